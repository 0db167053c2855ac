#include "tests/app/form_fixture.h"

namespace velmor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST_F(FormTest, SaveAsWritesAndOpenReadsBack) {
  Next("2", "2");
  Fill({"1", "0", "", "2", "abc", "1", "0", "0"});
  form_.StringGrid1KeyUp('1');
  host_.saveAnswers.push_back((dir_ / "table").string());
  form_.mensasClick();
  const fs::path file = dir_ / "table.vlm";
  EXPECT_EQ(form_.ws.fileName, file.string());
  EXPECT_EQ(ReadAll(file), "2\r\n2\r\n10\r\n33\r\n31\r\n00\r\n");
  EXPECT_FALSE(form_.mens.enabled);

  // Open on a table that was typed over: every function cell comes from the file.
  form_.Button2Click();
  Next("2", "2");
  Fill({"9", "9", "9", "9", "9", "9", "9", "9"});
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  OpenFile(file);
  EXPECT_EQ(form_.Edit1.text, "2");
  EXPECT_EQ(form_.Edit2.text, "2");
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+Button1 +StringGrid1 -StringGrid2");
  EXPECT_THAT(Row(form_.StringGrid1, 1, 4), ElementsAre("0", "0", "1", "0"));
  EXPECT_THAT(Row(form_.StringGrid1, 2, 4), ElementsAre("0", "1", "", ""));
  EXPECT_THAT(Row(form_.StringGrid1, 3, 4), ElementsAre("1", "0", "", "1"));
  EXPECT_THAT(Row(form_.StringGrid1, 4, 4), ElementsAre("1", "1", "0", "0"));
  // Open keeps the name Save writes to, and "Сохранить" as it was.
  EXPECT_EQ(form_.ws.fileName, file.string());
  EXPECT_FALSE(form_.mens.enabled);
}

TEST_F(FormTest, OpenReadsOtherCharactersAndShortLinesAsUnspecified) {
  OpenFile(WriteFile("odd.vlm", "1\r\n3\r\nx13\n1"));
  EXPECT_EQ(form_.ws.varCount, 1);
  EXPECT_THAT(Row(form_.StringGrid1, 0, 4), ElementsAre("x1", "f1", "f2", "f3"));
  // Unspecified shows one way: empty, for "3" as for any other character.
  EXPECT_THAT(Row(form_.StringGrid1, 1, 4), ElementsAre("0", "", "1", ""));
  // "1" gives f1 only; the missing positions read as unspecified.
  EXPECT_THAT(Row(form_.StringGrid1, 2, 4), ElementsAre("1", "1", "", ""));
  EXPECT_EQ(form_.openWarning,
            "odd.vlm: Файл повреждён, строка 3: значение 'x' функции f1 — не 0, 1 и не 3; "
            "прочитано как неопределённое. Строк с ошибками: 2.");
  EXPECT_FALSE(form_.Modified());
}

// Every kind of damage is read as the file format says and warned about: the first bad line of
// the file, what was wrong, how it was read, and how many lines were bad. A sound file (also one
// with empty lines after the table, a byte 26 at the end or no last line end) gives no warning.
TEST_F(FormTest, DamagedFilesAreReadAndWarnedAbout) {
  struct Case {
    std::string_view name, content;
    std::vector<std::string> f1, f2;  // lines 1 to 4 as the sheet shows them
    std::string_view warning;
  };
  const Case cases[] = {
      {"sound", "2\r\n2\r\n10\r\n03\r\n31\r\n00\r\n", {"1", "0", "", "0"}, {"0", "", "1", "0"}, ""},
      {"trailing",
       "2\r\n2\r\n10\r\n03\r\n31\r\n00\r\n\r\n\n",
       {"1", "0", "", "0"},
       {"0", "", "1", "0"},
       ""},
      {"eof_byte",
       "2\r\n2\r\n10\r\n03\r\n31\r\n00\x1a"
       "11\r\n",
       {"1", "0", "", "0"},
       {"0", "", "1", "0"},
       ""},
      {"no_last_end",
       "2\r\n2\r\n10\r\n03\r\n31\r\n00",
       {"1", "0", "", "0"},
       {"0", "", "1", "0"},
       ""},
      {"missing",
       "2\r\n2\r\n10\r\n01\r\n",
       {"1", "0", "", ""},
       {"0", "1", "", ""},
       "Файл повреждён, строка 5: файл кончается после строки 4, а в нём должно быть 6 строк: "
       "2 строки размеров и 4 строки значений; недостающие значения прочитаны как "
       "неопределённые. Строк с ошибками: 2."},
      {"short",
       "2\r\n2\r\n10\r\n0\r\n11\r\n00\r\n",
       {"1", "0", "1", "0"},
       {"0", "", "1", "0"},
       "Файл повреждён, строка 4: в строке 1 символ, а функций 2; недостающие значения "
       "прочитаны как неопределённые."},
      {"long",
       "2\r\n2\r\n10\r\n011\r\n11\r\n00\r\n",
       {"1", "0", "1", "0"},
       {"0", "1", "1", "0"},
       "Файл повреждён, строка 4: в строке 3 символа, а функций 2; лишние символы не "
       "прочитаны."},
      {"bad_value",
       "2\r\n2\r\n10\r\n17\r\n11\r\n00\r\n",
       {"1", "1", "1", "0"},
       {"0", "", "1", "0"},
       "Файл повреждён, строка 4: значение '7' функции f2 — не 0, 1 и не 3; прочитано как "
       "неопределённое."},
      {"cyrillic_o",
       "2\r\n2\r\n10\r\n01\r\n11\r\n\xd0\xbe"
       "0\r\n",
       {"1", "0", "1", ""},
       {"0", "1", "1", ""},
       "Файл повреждён, строка 6: значение 'о' функции f1 — не 0, 1 и не 3; прочитано как "
       "неопределённое."},
      {"extra",
       "2\r\n2\r\n10\r\n01\r\n11\r\n00\r\n\r\n11\r\n",
       {"1", "0", "1", "0"},
       {"0", "1", "1", "0"},
       "Файл повреждён, строка 8: после последней строки таблицы (строки 6) есть ещё строки; они "
       "не прочитаны."},
      {"several",
       "2\r\n2\r\n1a\r\n01\r\n1\r\n00\r\n11\r\n",
       {"1", "0", "1", "0"},
       {"", "1", "", "0"},
       "Файл повреждён, строка 3: значение 'a' функции f2 — не 0, 1 и не 3; прочитано как "
       "неопределённое. Строк с ошибками: 3."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".vlm";
    if (form_.Modified()) host_.saveChoices.push_back(SaveChoice::kDiscard);
    OpenFile(WriteFile(name, c.content));
    ASSERT_EQ(form_.ws.step, 2);
    EXPECT_EQ(form_.openWarning, c.warning.empty() ? "" : name + ": " + std::string(c.warning));
    for (int r = 1; r <= 4; ++r) {
      EXPECT_EQ(form_.StringGrid1.Cell(2, r), c.f1[Ix(r - 1)]) << r;
      EXPECT_EQ(form_.StringGrid1.Cell(3, r), c.f2[Ix(r - 1)]) << r;
    }
    EXPECT_FALSE(form_.Modified());
    EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — " + name);
  }
}

TEST_F(FormTest, OpenCancelledChangesNothing) {
  host_.openAnswers.push_back(std::nullopt);
  form_.Action3Execute();
  EXPECT_EQ(form_.ws.step, 1);
  ExpectStates(form_, "+Edit1 -mensas");
}

TEST_F(FormTest, OpenOfAMissingFileFailsBeforeAnyChange) {
  Next("2", "1");
  EXPECT_THAT([&] { OpenFile(dir_ / "none.vlm"); },
              ThrowsMessage<AppError>(StrEq("File not found")));
  EXPECT_EQ(form_.Edit1.text, "2");
  EXPECT_EQ(form_.ws.step, 2);
}

// A damaged number line is refused with the file and the line before anything changes.
TEST_F(FormTest, OpenOfABadNumberChangesNothing) {
  Next("2", "1");
  Fill({"1", "1", "1", "1"});
  form_.Button2Click();
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  EXPECT_THAT([&] { OpenFile(WriteFile("bad.vlm", "abc\r\n1\r\n0\r\n0\r\n")); },
              ThrowsMessage<AppError>(
                  StrEq("bad.vlm: Файл повреждён, строка 1: кол-во переменных должно быть целым "
                        "числом от 0 до 16, а в строке 'abc'.")));
  EXPECT_EQ(form_.Edit1.text, "2");
  EXPECT_EQ(form_.ws.step, 1);
  EXPECT_TRUE(form_.Edit1.visible);
  EXPECT_EQ(form_.StringGrid1.Cell(2, 1), "1");
  EXPECT_TRUE(form_.Modified());
}

TEST_F(FormTest, SaveWithoutANameAsksForOne) {
  Next("1", "1");
  Fill({"1", "0"});
  form_.StringGrid1KeyUp('1');
  host_.saveAnswers.push_back(std::nullopt);
  form_.mensClick();
  EXPECT_THAT(host_.calls, ElementsAre("save "));
  EXPECT_TRUE(form_.mens.enabled);
  EXPECT_EQ(form_.ws.fileName, "");

  host_.saveAnswers.push_back((dir_ / "asked").string());
  form_.mensClick();
  EXPECT_EQ(ReadAll(dir_ / "asked.vlm"), "1\r\n1\r\n1\r\n0\r\n");
  EXPECT_FALSE(form_.mens.enabled);

  // Now Save writes to that name without asking.
  form_.StringGrid1.SetCell(1, 2, "1");
  form_.mensClick();
  EXPECT_EQ(host_.calls.size(), 2u);
  EXPECT_EQ(ReadAll(dir_ / "asked.vlm"), "1\r\n1\r\n1\r\n1\r\n");
}

TEST_F(FormTest, SaveAsNameRule) {
  struct NameCase {
    std::string_view chosen, written;
  };
  constexpr NameCase kNames[] = {{"a", "a.vlm"},
                                 {"a.vlm", "a.vlm"},
                                 {"a.vlm.txt", "a.vlm.txt"},
                                 {"A.VLM", "A.VLM.vlm"},
                                 {"dir.vlm/b", "dir.vlm/b"}};  // the folder counts too
  fs::create_directory(dir_ / "dir.vlm");
  Next("1", "1");
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.chosen);
    host_.saveAnswers.push_back((dir_ / c.chosen).string());
    // A name written before is asked about, and replaced.
    if (fs::exists(dir_ / c.written)) host_.overwriteAnswers.push_back(true);
    form_.mensasClick();
    EXPECT_TRUE(host_.overwriteAnswers.empty());
    EXPECT_EQ(form_.ws.fileName, (dir_ / c.written).string());
    EXPECT_EQ(form_.SaveDialog1.fileName, form_.ws.fileName);  // offered the next time
    EXPECT_TRUE(fs::exists(dir_ / c.written));
  }
  // The dialog offers the name it gave last.
  EXPECT_EQ(host_.calls.back(), "save " + (dir_ / "A.VLM.vlm").string());
}

TEST_F(FormTest, FailedWriteLeavesSaveEnabled) {
  Next("1", "1");
  form_.StringGrid1KeyUp('1');
  host_.saveAnswers.push_back((dir_ / "missing-folder" / "t").string());
  EXPECT_THAT([&] { form_.mensasClick(); }, ThrowsMessage<AppError>(StrEq("File not found")));
  EXPECT_TRUE(form_.mens.enabled);
}

TEST_F(FormTest, OpenAtStepFourReturnsToStepTwo) {
  const fs::path file = WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");
  OpenFile(file);
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_EQ(form_.ws.step, 4);
  const Sheet result = form_.StringGrid2;

  OpenFile(file);
  EXPECT_EQ(form_.ws.step, 2);
  ExpectStates(form_, "+Button1 +Button2 +StringGrid1 -StringGrid2 -Memo1");
  // Hidden, the result sheet keeps its texts until the next step 2 -> 3.
  for (int r = 0; r < result.RowCount(); ++r)
    EXPECT_EQ(Row(form_.StringGrid2, r, result.ColCount()), Row(result, r, result.ColCount()));

  // A new pass offers the method choice again.
  form_.Button1Click();
  EXPECT_EQ(form_.ws.step, 3);
  EXPECT_TRUE(form_.RadioGroup1.visible);
}

// "Сохранить" writes the file that is open, and the title names it.
TEST_F(FormTest, SaveWritesTheOpenFile) {
  Next("1", "1");
  Fill({"1", "1"});
  host_.saveAnswers.push_back((dir_ / "A").string());
  form_.mensasClick();
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — A.vlm");
  const fs::path b = WriteFile("B.vlm", "1\r\n1\r\n0\r\n0\r\n");
  OpenFile(b);
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — B.vlm");
  form_.StringGrid1.SetCell(1, 2, "1");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — B.vlm *");
  form_.StringGrid1KeyUp('1');
  form_.mensClick();
  EXPECT_EQ(ReadAll(b), "1\r\n1\r\n0\r\n1\r\n");
  EXPECT_EQ(ReadAll(dir_ / "A.vlm"), "1\r\n1\r\n1\r\n1\r\n");
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — B.vlm");
  // The save dialog offers the open file's name.
  host_.saveAnswers.push_back(std::nullopt);
  form_.mensasClick();
  EXPECT_EQ(host_.calls.back(), "save " + b.string());
}

// A PLA file read into the truth table (by "Импорт PLA…" and by any Open of a ".pla" name), its
// names in the headers, and the table written back as a PLA file with the same values.
TEST_F(FormTest, PlaImportAndExport) {
  const fs::path pla = WriteFile("adder.PLA",
                                 ".i 3\n.o 2\n.ilb a b cin\n.ob sum cout\n.type fr\n"
                                 "000 00\n001 10\n01- 1~\n011 ~1\n1-- -1\n.e\n");
  host_.openAnswers.push_back(pla.string());
  form_.ImportPla();
  // The dialog, then the reading as a phase.
  EXPECT_THAT(host_.calls, ElementsAre("open", "work started", "work finished"));
  EXPECT_EQ(form_.ws.step, 2);
  EXPECT_THAT(Row(form_.StringGrid1, 0, 5), ElementsAre("a", "b", "cin", "sum", "cout"));
  EXPECT_THAT(Row(form_.StringGrid1, 1, 5), ElementsAre("0", "0", "0", "0", "0"));
  EXPECT_THAT(Row(form_.StringGrid1, 3, 5), ElementsAre("0", "1", "0", "1", ""));
  EXPECT_THAT(Row(form_.StringGrid1, 4, 5), ElementsAre("0", "1", "1", "1", "1"));
  EXPECT_THAT(Row(form_.StringGrid1, 6, 5), ElementsAre("1", "0", "1", "", "1"));
  EXPECT_EQ(form_.ws.fileName, "");  // "Сохранить" asks: this is no .vlm file
  EXPECT_FALSE(form_.Modified());    // ... but nothing is edited yet
  EXPECT_EQ(form_.WindowTitle(), "Метод Вельмора — adder.PLA");
  EXPECT_TRUE(form_.menexport.enabled);

  host_.saveAnswers.push_back((dir_ / "out").string());
  form_.ExportPla();
  const io::PlaTable back = io::ParsePla(ReadAll(dir_ / "out.pla"), 16, 64);
  EXPECT_THAT(back.inputNames, ElementsAre("a", "b", "cin"));
  EXPECT_THAT(back.values, ElementsAre("00", "10", "1-", "11", "-1", "-1", "-1", "-1"));

  // Open of a ".pla" name reads it as a PLA; a bad one is refused with its line, nothing read.
  host_.saveChoices.push_back(SaveChoice::kDiscard);
  EXPECT_THAT([&] { OpenFile(WriteFile("bad.pla", ".i 2\n.o 1\n1x 1\n")); },
              ThrowsMessage<AppError>(StrEq("PLA, строка 3: вход 2 'x' не 0, 1 или -")));
  EXPECT_EQ(form_.StringGrid1.Cell(0, 0), "a");
}

// A big PLA import runs as a phase does: its progress is reported ("Чтение PLA"), and a cancel
// ends it before anything of the window changed.
TEST_F(FormTest, PlaImportReportsProgressAndCanBeCancelled) {
  std::string text = ".i 16\n.o 64\n";
  for (int c = 0; c < 400; ++c) text += std::string(16, '-') + " " + std::string(64, '1') + "\n";
  const fs::path pla = WriteFile("dash.pla", text);
  Next("2", "1");
  const std::vector<std::string> before = Row(form_.StringGrid1, 0, 3);
  std::vector<std::string> phases;
  host_.onProgress = [&](std::string_view phase) {
    phases.emplace_back(phase);
    return ProgressAnswer::kCancel;
  };
  host_.openAnswers.push_back(pla.string());
  // The first cube reports at once (the clock is read at every cube).
  EXPECT_THAT([&] { form_.ImportPla(); }, ThrowsMessage<AppError>(StrEq(msg::kCancelled)));
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.front(), "Чтение PLA");
  EXPECT_EQ(host_.calls.back(), "work finished");
  EXPECT_EQ(form_.ws.varCount, 2);
  EXPECT_EQ(Row(form_.StringGrid1, 0, 3), before);
  // Let through, the same file is read whole.
  host_.onProgress = nullptr;
  host_.openAnswers.push_back(pla.string());
  form_.ImportPla();
  EXPECT_EQ(form_.ws.varCount, 16);
  EXPECT_EQ(form_.StringGrid1.Cell(16 + 63, 65536), "1");
}

// A save that can only write over the file itself asks first; "no" leaves the file and the
// edits as they were. As root (who may write into any folder) the test runs as another user,
// in a child process.
TEST_F(FormTest, SaveInPlaceAsksFirst) {
  const fs::path file = WriteFile("t.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  }
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_EXIT(
      {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
          std::_Exit(20);
        OpenFile(file);
        form_.StringGrid1.SetCell(2, 1, "1");
        host_.inPlaceAnswers.push_back(false);
        host_.inPlaceAnswers.push_back(true);
        try {
          form_.mensClick();
          std::_Exit(10);
        } catch (const AppError& e) {
          if (std::string(e.what()) != msg::kCancelled) std::_Exit(11);
        }
        if (host_.calls.back() != "ask in place" || !form_.Modified()) std::_Exit(12);
        if (host_.inPlaceQuestion.find("«t.vlm»") == std::string::npos) std::_Exit(13);
        if (ReadAll(file) != "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n") std::_Exit(14);
        form_.mensClick();
        if (form_.Modified()) std::_Exit(15);
        std::_Exit(ReadAll(file) == "2\r\n1\r\n1\r\n1\r\n1\r\n0\r\n" ? 0 : 16);
      },
      testing::ExitedWithCode(0), "");
  fs::permissions(dir_, fs::perms::owner_all);
}

}  // namespace
}  // namespace velmor::app
