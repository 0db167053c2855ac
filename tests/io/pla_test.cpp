#include "io/pla.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "workspace/app_error.h"

namespace velmor::io {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Written and read back: the same values and names, for seeded tables of every size up to 5
// inputs and 4 outputs.
TEST(Pla, RoundTrip) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    PlaTable t;
    t.inputs = 1 + static_cast<int>(rng() % 5);
    t.outputs = 1 + static_cast<int>(rng() % 4);
    if (rng() % 2) {
      for (int p = 0; p < t.inputs; ++p) t.inputNames.push_back("a" + std::to_string(p));
      for (int k = 0; k < t.outputs; ++k) t.outputNames.push_back("y" + std::to_string(k));
    }
    t.values.assign(std::size_t{1} << t.inputs, std::string());
    for (std::string& v : t.values)
      for (int k = 0; k < t.outputs; ++k) v += "10-"[rng() % 3];
    const PlaTable back = ParsePla(WritePla(t), 16, 64);
    ASSERT_EQ(back.inputs, t.inputs);
    ASSERT_EQ(back.outputs, t.outputs);
    EXPECT_EQ(back.values, t.values) << WritePla(t);
    EXPECT_EQ(back.inputNames, t.inputNames);
    EXPECT_EQ(back.outputNames, t.outputNames);
  }
}

// What the outputs of the cubes mean under each type, and lines no cube mentions.
TEST(Pla, TypesAndCubes) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> values;  // per line, per output
  };
  const Case cases[] = {
      {"default fd: 1 on, - unspecified, the rest 0",
       ".i 2\n.o 2\n1- 1-\n00 ~1\n.e\n",
       {"01", "00", "1-", "1-"}},
      {"f: only 1 counts", ".i 2\n.o 1\n.type f\n0- 1\n11 -\n1- 0\n", {"1", "1", "0", "0"}},
      {"fr: 1 and 0, the rest unspecified",
       ".i 2\n.o 1\n.type fr\n01 1\n1- 0\n",
       {"-", "1", "0", "0"}},
      {"fdr: all three", ".i 2\n.o 1\n.type fdr\n00 1\n01 0\n10 -\n", {"1", "0", "-", "-"}},
      {"first input is the most significant; blanks and comments anywhere",
       "# a comment\n.i 3 # inputs\n.o 1\n.ilb a b c\n.ob y\n1 0 0  1\n",
       {"0", "0", "0", "0", "1", "0", "0", "0"}},
      {"1 over - for the same line: on", ".i 1\n.o 1\n- -\n1 1\n", {"-", "1"}},
      {"nothing after .e is read", ".i 1\n.o 1\n1 1\n.e\n0 1\nrubbish\n", {"0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParsePla(c.text, 16, 64).values, c.values);
  }
  const PlaTable named = ParsePla(".i 2\n.o 1\n.ilb a b\n.ob y\n11 1\n", 16, 64);
  EXPECT_THAT(named.inputNames, ElementsAre("a", "b"));
  EXPECT_THAT(named.outputNames, ElementsAre("y"));
}

// Malformed files: refused with the line and what is wrong.
TEST(Pla, MalformedFilesAreRefusedWithTheirLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"", "PLA, строка 0: нет .i или .o"},
      {".i 2\n11 1\n", "PLA, строка 2: куб до .i и .o"},
      {".i 0\n", "PLA, строка 1: число входов .i требует одно положительное число"},
      {".i x\n", "PLA, строка 1: число входов .i требует одно положительное число"},
      {".i 17\n", "PLA, строка 1: число входов .i 17: больше 16"},
      {".i 2\n.o 65\n", "PLA, строка 2: число выходов .o 65: больше 64"},
      {".i 2\n.o 1\n1 1\n", "PLA, строка 3: в кубе 2 знака, а нужно 3: 2 входа и 1 выход"},
      {".i 2\n.o 1\n1x 1\n", "PLA, строка 3: вход 2 'x' не 0, 1 или -"},
      {".i 2\n.o 1\n11 2\n", "PLA, строка 3: выход 1 '2' не 1, 0, - или ~"},
      {".i 2\n.o 1\n.type fr\n1- 1\n\n11 0\n", "PLA, строка 6: набор 3 функции 1 уже задан"},
      {".i 2\n.o 1\n.type q\n", "PLA, строка 3: тип 'q' не f, fd, fr или fdr"},
      {".i 2\n.o 1\n.mv 3 2\n", "PLA, строка 3: неизвестная директива '.mv'"},
      // A wrong count of names is reported at the line that gives them.
      {".i 2\n.o 1\n.ilb a\n11 1\n", "PLA, строка 3: в .ilb 1 имя, а входов 2"},
      {".i 2\n.o 2\n.ob y\n11 11\n\n", "PLA, строка 3: в .ob 1 имя, а выходов 2"},
      {".i 1\n.o 1\n.ilb a b c d e f g h i j k l m n o p q r\n",
       "PLA, строка 3: в .ilb 18 имён, а больше 16 не бывает"},
      // The count of a long cube is its whole length, not the part a line reader kept.
      {".i 2\n.o 1\n1 1 1 1 1\n", "PLA, строка 3: в кубе 5 знаков, а нужно 3"},
      {".i 2\n.o 1\n11 1\n.o 2\n", "PLA, строка 4: .o после первого куба"},
      // CR alone between lines makes one line: said so, not read as a bad ".i".
      {".i 2\r.o 1\r11 1\r", "PLA, строка 1: строки разделены одним CR, а должны — LF или CR LF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT([&] { static_cast<void>(ParsePla(c.text, 16, 64)); },
                ThrowsMessage<AppError>(HasSubstr(c.message)));
  }
  // A file whose in-place save was stopped starts with NUL.
  EXPECT_THAT([] { static_cast<void>(ParsePla(std::string("\0.i 1\n", 6), 16, 64)); },
              ThrowsMessage<AppError>(msg::kUnfinishedFile));
}

// Bytes that a line reader of text files treats specially mean nothing here: byte 26 (which
// ends a text file) in a comment, a line far longer than 64 KiB, a byte-order mark, CR LF.
TEST(Pla, ReadsTheWholeText) {
  const std::string tail = "11 1\n00 0\n01 0\n10 0\n.e\n";
  const std::vector<std::string> want = {"0", "0", "0", "1"};
  struct Case {
    const char* name;
    std::string text;
  } const cases[] = {
      {"byte 26 in a comment", ".i 2\n.o 1\n.type fr\n# note \x1a\n" + tail},
      {"a blank line of 70000 bytes", ".i 2\n.o 1\n.type fr\n" + std::string(70000, ' ') + tail},
      {"blanks inside a cube longer than 64 KiB",
       ".i 2\n.o 1\n.type fr\n1" + std::string(70000, ' ') + "1 1\n00 0\n01 0\n10 0\n"},
      {"byte-order mark", "\xEF\xBB\xBF.i 2\n.o 1\n.type fr\n" + tail},
      {"CR LF", ".i 2\r\n.o 1\r\n.type fr\r\n11 1\r\n00 0\r\n01 0\r\n10 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParsePla(c.text, 16, 64).values, want);
  }
}

// Names are printable words, all different: anything else is refused at its line, with the
// name shown so that the user can find it.
TEST(Pla, NamesAreCheckedAtTheirLine) {
  struct Case {
    std::string text;
    std::string message;
  } const cases[] = {
      {".i 2\n.o 1\n.ilb a \xff\n", "PLA, строка 3: имя '\\xff' не годится"},
      {".i 2\n.o 1\n.ob \x1b[31m\n", "PLA, строка 3: имя '\\x1b[31m' не годится"},
      {".i 2\n.o 1\n.ilb a\xC2\xA0"
       "b c\n",
       "PLA, строка 3: имя 'a\xC2\xA0"
       "b' не годится"},
      {".i 2\n.o 1\n.ilb a \xE2\x80\x8B\n", "PLA, строка 3: имя '\\u200b' не годится"},
      {".i 2\n.o 1\n.ilb a a\n11 1\n", "PLA, строка 3: имя 'a' повторяется"},
      {".i 2\n.o 1\n.ilb a b\n# c\n.ob b\n11 1\n", "PLA, строка 5: имя 'b' повторяется"},
      // Bounded names: one of 257 bytes, shown cut short; all of them past 4096 bytes.
      {".i 2\n.o 1\n.ilb a " + std::string(257, 'b') + "\n",
       "PLA, строка 3: имя '" + std::string(59, 'b') + "…' длиннее 256 байт"},
      {".i 16\n.o 1\n.ob " + std::string(200, 'y') + "\n.ilb" +
           [] {
             std::string names;
             for (char c = 'a'; c < 'a' + 16; ++c) names += ' ' + std::string(250, c);
             return names;
           }() +
           "\n",
       "PLA, строка 4: имена входов и выходов вместе длиннее 4096 байт"},
      // A side left unnamed keeps its default names: the other side may not take them.
      {".i 2\n.o 2\n.ilb f2 f1\n11 11\n",
       "PLA, строка 3: имя 'f2' совпадает с именем выхода 2, которое тот получает без .ob"},
      {".i 3\n.o 1\n.ob x3\n111 1\n",
       "PLA, строка 3: имя 'x3' совпадает с именем входа 1, которое тот получает без .ilb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT([&] { static_cast<void>(ParsePla(c.text, 16, 64)); },
                ThrowsMessage<AppError>(HasSubstr(c.message)));
  }
  const PlaTable t = ParsePla(".i 2\n.o 1\n.ilb вход_1 x\\y\n.ob выход\n11 1\n", 16, 64);
  EXPECT_THAT(t.inputNames, ElementsAre("вход_1", "x\\y"));
  EXPECT_THAT(t.outputNames, ElementsAre("выход"));
  // At the bounds, and default names where both sides are named (or on their own side).
  const std::string longest(256, 'n');
  EXPECT_THAT(ParsePla(".i 2\n.o 1\n.ilb a " + longest + "\n11 1\n", 16, 64).inputNames,
              ElementsAre("a", longest));
  EXPECT_THAT(ParsePla(".i 2\n.o 2\n.ilb f2 f1\n.ob x2 x1\n11 11\n", 16, 64).inputNames,
              ElementsAre("f2", "f1"));
  EXPECT_THAT(ParsePla(".i 2\n.o 1\n.ilb x1 x2\n11 1\n", 16, 64).inputNames,
              ElementsAre("x1", "x2"));
}

// Cubes on the bit sets: for 10 inputs (16 words a function), every kind of cube against the
// value of each line worked out alone, and a clash found at its lowest line.
TEST(Pla, CubesCoverTheirLinesAcrossWords) {
  std::mt19937 rng(11);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + static_cast<int>(rng() % 10);
    std::string text = ".i " + std::to_string(n) + "\n.o 2\n.type fd\n";
    std::vector<std::string> want(std::size_t{1} << n, "00");
    for (int c = 0; c < 4; ++c) {
      std::string in;
      for (int p = 0; p < n; ++p) in += "01---"[rng() % 5];
      const std::string out = std::string(1, "1-~"[rng() % 3]) + "1-~"[rng() % 3];
      text += in + " " + out + "\n";
      for (std::size_t l = 0; l < want.size(); ++l) {
        bool covered = true;
        for (int p = 0; p < n; ++p) {
          const char bit = (l >> (n - 1 - p) & 1u) != 0 ? '1' : '0';
          if (in[static_cast<std::size_t>(p)] != '-' && in[static_cast<std::size_t>(p)] != bit)
            covered = false;
        }
        if (!covered) continue;
        for (std::size_t k = 0; k < 2; ++k) {
          if (out[k] == '1') want[l][k] = '1';
          if (out[k] == '-' && want[l][k] == '0') want[l][k] = '-';
        }
      }
    }
    // Under fd an unsaid line is 0 and '-' marks it unspecified; 1 wins over '-'.
    EXPECT_EQ(ParsePla(text, 16, 64).values, want) << text;
  }
  EXPECT_THAT(
      [] {
        static_cast<void>(ParsePla(".i 9\n.o 1\n.type fr\n-1--1---- 1\n1-------- 0\n", 16, 64));
      },
      ThrowsMessage<AppError>(HasSubstr("строка 5: набор 400 функции 1")));
}

// Progress after every cube, and a cancel from it ends the reading.
TEST(Pla, ReportsProgressAndCanBeCancelled) {
  std::string text = ".i 16\n.o 4\n";
  for (int c = 0; c < 50; ++c) text += std::string(16, '-') + " 1111\n";
  std::vector<std::size_t> done;
  static_cast<void>(ParsePla(text, 16, 64, [&](std::size_t d, std::size_t total) {
    EXPECT_EQ(total, text.size());
    done.push_back(d);
  }));
  ASSERT_EQ(done.size(), 50u);
  EXPECT_EQ(done.back(), text.size());
  EXPECT_TRUE(std::ranges::is_sorted(done));
  int calls = 0;
  EXPECT_THAT(
      [&] {
        static_cast<void>(ParsePla(text, 16, 64, [&](std::size_t, std::size_t) {
          if (++calls == 3) throw AppError(msg::kCancelled);
        }));
      },
      ThrowsMessage<AppError>(msg::kCancelled));
  EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace velmor::io
