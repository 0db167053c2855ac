// Save As and every export ask before they replace a file that exists; a Save As that fails
// leaves the window's file name and title as they were.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/form.h"
#include "tests/app/fake_host.h"
#include "tests/support/temp_dir.h"
#include "workspace/app_error.h"

namespace velmor::app {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::StartsWith;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FormOverwriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.FormCreate();
    std::ofstream(dir_.Path() / "xor.vlm", std::ios::binary) << "2\r\n1\r\n0\r\n1\r\n1\r\n0\r\n";
    host_.openAnswers.push_back((dir_.Path() / "xor.vlm").string());
    form_.Action3Execute();
  }
  // Steps 2 -> 3 -> 4: the result and the exact minimum exist, every export is enabled.
  void ToResult() {
    form_.Button1Click();
    form_.Button1Click();
  }
  fs::path Existing(const std::string& name) {
    const fs::path path = dir_.Path() / name;
    std::ofstream(path, std::ios::binary) << "old";
    return path;
  }

  support::TempDir dir_{"velmor-overwrite"};
  FakeHost host_;
  Form form_{host_};
};

// Every command that writes to a chosen name: no leaves the file as it was and asks nothing
// more; yes replaces it. The question names the file.
TEST_F(FormOverwriteTest, EveryChosenNameIsAskedAboutBeforeItIsReplaced) {
  ToResult();
  struct Case {
    const char* name;
    std::function<void(Form&)> command;
    const char* file;
  };
  const Case cases[] = {
      {"Сохранить как", [](Form& f) { f.mensasClick(); }, "t.vlm"},
      {"Экспорт PLA", [](Form& f) { f.ExportPla(); }, "t.pla"},
      {"Экспорт", [](Form& f) { f.ExportResult(); }, "t.json"},
      {"Экспорт минимума", [](Form& f) { f.ExportOptimum(); }, "m.pla"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = Existing(c.file);
    host_.saveAnswers.push_back(target.string());
    host_.overwriteAnswers.push_back(false);
    host_.calls.clear();
    c.command(form_);
    EXPECT_THAT(host_.calls, ElementsAre(StartsWith("save "), "ask overwrite"));
    EXPECT_EQ(host_.overwriteQuestion,
              "Файл «" + std::string(c.file) + "» уже существует. Заменить его?");
    EXPECT_EQ(ReadAll(target), "old");

    host_.saveAnswers.push_back(target.string());
    host_.overwriteAnswers.push_back(true);
    c.command(form_);
    EXPECT_NE(ReadAll(target), "old");
    EXPECT_TRUE(host_.overwriteAnswers.empty());
  }
  // A new name is written without a question.
  host_.saveAnswers.push_back((dir_.Path() / "new.pla").string());
  host_.calls.clear();
  form_.ExportPla();
  EXPECT_THAT(host_.calls, ElementsAre(StartsWith("save ")));
  EXPECT_TRUE(fs::exists(dir_.Path() / "new.pla"));
}

// A link that leads nowhere is something at the name: the save would create its target.
TEST_F(FormOverwriteTest, ADanglingLinkIsAskedAbout) {
  fs::create_symlink(dir_.Path() / "nowhere.vlm", dir_.Path() / "link.vlm");
  host_.saveAnswers.push_back((dir_.Path() / "link.vlm").string());
  host_.overwriteAnswers.push_back(false);
  form_.mensasClick();
  EXPECT_EQ(host_.overwriteQuestion, "Файл «link.vlm» уже существует. Заменить его?");
  EXPECT_FALSE(fs::exists(dir_.Path() / "nowhere.vlm"));
}

// Answering no, or a write that fails: "Сохранить" still writes to the file it wrote before,
// and the title still names it.
TEST_F(FormOverwriteTest, SaveAsThatWritesNothingKeepsTheFileNameAndTitle) {
  const std::string first = (dir_.Path() / "first.vlm").string();
  host_.saveAnswers.push_back(first);
  form_.mensasClick();
  ASSERT_EQ(form_.ws.fileName, first);
  const std::string title = form_.WindowTitle();
  ASSERT_NE(title.find("first.vlm"), std::string::npos) << title;

  host_.saveAnswers.push_back((dir_.Path() / "missing-folder" / "t.vlm").string());
  EXPECT_THAT([&] { form_.mensasClick(); }, ThrowsMessage<AppError>(StrEq("File not found")));
  EXPECT_EQ(form_.ws.fileName, first);
  EXPECT_EQ(form_.WindowTitle(), title);

  const fs::path other = Existing("other.vlm");
  host_.saveAnswers.push_back(other.string());
  host_.overwriteAnswers.push_back(false);
  form_.mensasClick();
  EXPECT_EQ(form_.ws.fileName, first);
  EXPECT_EQ(form_.WindowTitle(), title);

  // Ctrl+S goes to the file of the last save that wrote.
  form_.StringGrid1.SetCell(2, 1, "1");
  form_.mensClick();
  EXPECT_EQ(ReadAll(first), "2\r\n1\r\n1\r\n1\r\n1\r\n0\r\n");
  EXPECT_EQ(ReadAll(other), "old");
}

}  // namespace
}  // namespace velmor::app
