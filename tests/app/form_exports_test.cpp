#include "export/solution_html.h"
#include "tests/app/form_fixture.h"

namespace velmor::app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The result's exports exist while a result is shown: at step 4, after the method finished.
TEST_F(FormTest, ResultExportsAreEnabledOnlyWithAResult) {
  const auto enabled = [&] {
    return std::pair(form_.menexportres.enabled, form_.menexportopt.enabled);
  };
  EXPECT_EQ(enabled(), std::pair(false, false));
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  EXPECT_EQ(enabled(), std::pair(false, false));
  form_.ExportResult();  // disabled: no dialog
  form_.ExportOptimum();
  EXPECT_THAT(host_.calls, testing::Not(testing::Contains(testing::StartsWith("save"))));
  form_.Button1Click();
  EXPECT_EQ(enabled(), std::pair(false, false));
  form_.Button1Click();
  EXPECT_EQ(enabled(), std::pair(true, true));
  form_.mentableClick();
  EXPECT_EQ(enabled(), std::pair(false, false));
  EXPECT_THAT([&] { static_cast<void>(form_.ResultExport(engine::ExportFormat::kText)); },
              ThrowsMessage<AppError>(StrEq("Нет результата для экспорта")));
  form_.Button1Click();
  form_.Button1Click();
  form_.menotherClick();
  EXPECT_EQ(enabled(), std::pair(true, true));
  // A cancelled step 3 -> 4 shows no result: back at step 3.
  form_.mentableClick();
  form_.Button1Click();
  host_.onProgress = [](std::string_view) { return ProgressAnswer::kCancel; };
  EXPECT_THROW(form_.Button1Click(), AppError);
  EXPECT_EQ(form_.ws.step, 3);
  EXPECT_EQ(enabled(), std::pair(false, false));
}

// "Экспорт решения…" follows "Экспорт…": the name's extension (.html, .htm, .tex, any case)
// decides HTML or LaTeX, a name without one takes the filter's format and extension; the exact
// minimum goes in as Memo2 shows it. Disabled, it asks nothing; cancelled, it writes nothing.
TEST_F(FormTest, SolutionExportWritesHtmlOrLatexByNameOrFilter) {
  EXPECT_FALSE(form_.menexportsol.enabled);
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  form_.ExportSolution();
  EXPECT_THAT(host_.calls, testing::Not(testing::Contains(testing::StartsWith("save"))));
  EXPECT_THAT([&] { static_cast<void>(form_.SolutionExport(true)); },
              ThrowsMessage<AppError>(StrEq("Нет результата для экспорта")));
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_TRUE(form_.menexportsol.enabled);
  struct Case {
    const char* answer;
    int filter;
    const char* written;
    bool html;
  };
  const Case cases[] = {{"a", 1, "a.html", true},
                        {"b", 2, "b.tex", false},
                        {"c.HTM", 2, "c.HTM", true},
                        {"d.tex", 1, "d.tex", false},
                        {"e.txt", 2, "e.txt.tex", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host_.saveAnswers.push_back((dir_ / c.answer).string());
    host_.saveFilters.push_back(c.filter);
    form_.ExportSolution();
    const std::string text = ReadAll(dir_ / c.written);
    EXPECT_EQ(text, form_.SolutionExport(c.html));
    EXPECT_TRUE(text.starts_with(c.html ? "<!DOCTYPE html>" : "\\documentclass")) << c.answer;
  }
  // The exact minimum beside the result, as the window shows it.
  const std::string firstLine = form_.Memo2.text.substr(0, form_.Memo2.text.find('\n'));
  ASSERT_FALSE(firstLine.empty());
  EXPECT_THAT(ReadAll(dir_ / "a.html"), HasSubstr("<p>" + engine::HtmlEscaped(firstLine) + "</p>"));
  host_.saveAnswers.push_back(std::nullopt);
  form_.ExportSolution();
  form_.mentableClick();
  EXPECT_FALSE(form_.menexportsol.enabled);
}

// The name's extension decides the format; a name without a known one takes the chosen
// filter's format and its extension. Cancel writes nothing.
TEST_F(FormTest, ExportWritesTheFormatOfTheNameOrTheFilter) {
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_TRUE(form_.menexportres.enabled);
  struct Case {
    const char* answer;
    int filter;
    const char* written;
    engine::ExportFormat format;
    const char* starts;
  };
  const Case cases[] = {
      {"a", 1, "a.txt", engine::ExportFormat::kText, "ДНФ системы по методу:\nf1 = "},
      {"b", 2, "b.tex", engine::ExportFormat::kLatex, "\\documentclass"},
      {"c", 3, "c.v", engine::ExportFormat::kVerilog, "// The minimized system (DNF)"},
      {"d", 4, "d.json", engine::ExportFormat::kJson, "{\n  \"method\": \"dnf\""},
      {"e", 5, "e.pla", engine::ExportFormat::kPla, ".i 2\n.o 1\n"},
      {"f.V", 1, "f.V", engine::ExportFormat::kVerilog, "// The minimized system"},
      {"g.json", 2, "g.json", engine::ExportFormat::kJson, "{"},
      {"h.out", 2, "h.out.tex", engine::ExportFormat::kLatex, "\\documentclass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    host_.saveAnswers.push_back((dir_ / c.answer).string());
    host_.saveFilters.push_back(c.filter);
    form_.ExportResult();
    const std::string text = ReadAll(dir_ / c.written);
    EXPECT_TRUE(text.starts_with(c.starts)) << text;
    EXPECT_EQ(text, form_.ResultExport(c.format));
  }
  EXPECT_TRUE(form_.Memo1.text.starts_with(ReadAll(dir_ / "a.txt")));
  EXPECT_THAT(ReadAll(dir_ / "d.json"), HasSubstr("\"optimum\": {\"status\": \"proven\""));

  const auto files = [&] {
    return std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
  };
  const auto before = files();
  host_.saveAnswers.push_back(std::nullopt);
  form_.ExportResult();
  host_.saveAnswers.push_back(std::nullopt);
  form_.ExportOptimum();
  EXPECT_EQ(files(), before);
}

// A write that fails throws the message the window shows, and leaves what was there.
TEST_F(FormTest, FailedExportShowsTheMessageAndKeepsTheTarget) {
  OpenFile(WriteFile("xor.vlm", "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n"));
  form_.Button1Click();
  form_.Button1Click();
  host_.saveAnswers.push_back((dir_ / "missing-folder" / "t.txt").string());
  EXPECT_THAT([&] { form_.ExportResult(); }, ThrowsMessage<AppError>(StrEq("File not found")));
  fs::create_directory(dir_ / "taken.pla");
  host_.saveAnswers.push_back((dir_ / "taken.pla").string());
  host_.overwriteAnswers.push_back(true);  // a folder is there: asked, then refused
  EXPECT_THAT([&] { form_.ExportOptimum(); }, ThrowsMessage<AppError>(StrEq("File access denied")));
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.pla"));
  EXPECT_TRUE(form_.menexportres.enabled);
}

// The exact minimum as a PLA cover gives the table's values back; imported names carry into
// the result text and the exports.
TEST_F(FormTest, OptimumExportAndImportedNames) {
  host_.openAnswers.push_back(WriteFile("adder.pla",
                                        ".i 3\n.o 2\n.ilb a b cin\n.ob sum cout\n.type fr\n"
                                        "000 00\n001 10\n010 10\n011 01\n100 10\n101 01\n"
                                        "110 01\n111 11\n.e\n")
                                  .string());
  form_.ImportPla();
  form_.Button1Click();
  form_.Button1Click();
  ASSERT_TRUE(form_.menexportopt.enabled);
  host_.saveAnswers.push_back((dir_ / "min").string());
  form_.ExportOptimum();
  const io::PlaTable back = io::ParsePla(ReadAll(dir_ / "min.pla"), 16, 64);
  EXPECT_THAT(back.values, ElementsAre("00", "10", "10", "01", "10", "01", "01", "11"));
  EXPECT_THAT(form_.Memo1.text, HasSubstr("\nsum = "));
  EXPECT_THAT(form_.Memo1.text, HasSubstr("\ncout = "));
  EXPECT_THAT(form_.Memo2.text, HasSubstr("\nsum = "));
  EXPECT_THAT(form_.Memo2.text, testing::Not(HasSubstr("x3")));
  EXPECT_THAT(form_.ResultExport(engine::ExportFormat::kVerilog),
              HasSubstr("input wire a, input wire b, input wire cin, output wire sum"));
  EXPECT_THAT(form_.ResultExport(engine::ExportFormat::kPla),
              HasSubstr(".ilb a b cin\n.ob sum cout\n"));
}

}  // namespace
}  // namespace velmor::app
