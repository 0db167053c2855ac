#include "io/pla.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
      {".i 2\n.o 1\n1 1\n", "PLA, строка 3: в кубе 2 знаков, а нужно 3"},
      {".i 2\n.o 1\n1x 1\n", "PLA, строка 3: вход 2 'x' не 0, 1 или -"},
      {".i 2\n.o 1\n11 2\n", "PLA, строка 3: выход 1 '2' не 1, 0, - или ~"},
      {".i 2\n.o 1\n.type fr\n1- 1\n\n11 0\n", "PLA, строка 6: набор 3 функции 1 уже задан"},
      {".i 2\n.o 1\n.type q\n", "PLA, строка 3: тип 'q' не f, fd, fr или fdr"},
      {".i 2\n.o 1\n.mv 3 2\n", "PLA, строка 3: неизвестная директива '.mv'"},
      {".i 2\n.o 1\n.ilb a\n11 1\n", "PLA, строка 4: в .ilb 1 имён, а входов 2"},
      {".i 2\n.o 1\n11 1\n.o 2\n", "PLA, строка 4: .o после первого куба"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_THAT([&] { static_cast<void>(ParsePla(c.text, 16, 64)); },
                ThrowsMessage<AppError>(HasSubstr(c.message)));
  }
}

}  // namespace
}  // namespace velmor::io
