// tests/app/fake_host.h — a Host that answers dialogs from queues and records every call.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/host.h"

namespace velmor::app {

class FakeHost : public Host {
 public:
  // nullopt: the user cancels the dialog.
  std::deque<std::optional<std::string>> openAnswers, saveAnswers;
  // The filter pair the user picks in the next confirmed save dialog (1 = the first); none
  // left: the one offered.
  std::deque<int> saveFilters;
  std::deque<bool> printerAnswers;
  std::deque<SaveChoice> saveChoices;  // answers to "save the edits first?"
  std::string printedText;             // the text that came with the last print or preview
  // Answers WorkProgress; unset: go on.
  std::function<ProgressAnswer(std::string_view phase)> onProgress;
  // "open", "save <offered name>", "setup", "print <n> <cols>x<rows>", "preview <n>", "ask", "ask
  // pages", "ask in place", "work started", "work finished".
  std::vector<std::string> calls;

  bool ExecuteOpenDialog(FileDialogState& dialog) override {
    calls.push_back("open");
    return Answer(openAnswers, dialog);
  }
  bool ExecuteSaveDialog(FileDialogState& dialog) override {
    calls.push_back("save " + dialog.fileName);
    if (!Answer(saveAnswers, dialog)) return false;
    if (!saveFilters.empty()) {
      dialog.filterIndex = saveFilters.front();
      saveFilters.pop_front();
    }
    return true;
  }
  bool ExecutePrinterSetup() override {
    calls.push_back("setup");
    if (printerAnswers.empty()) {
      ADD_FAILURE() << "printer set-up dialog not expected";
      return false;
    }
    const bool ok = printerAnswers.front();
    printerAnswers.pop_front();
    return ok;
  }
  std::size_t printedPictures = 0;  // how many pictures came with the last print or preview
  void PrintTable(const Sheet& grid, int n, std::string_view text,
                  std::span<const io::Picture> pictures) override {
    printedPictures = pictures.size();
    calls.push_back("print " + std::to_string(n) + " " + std::to_string(grid.ColCount()) + "x" +
                    std::to_string(grid.RowCount()));
    printedText = std::string(text);
  }
  // What CountPages answers, and the answers to the question before that many pages.
  std::int64_t pages = 1;
  std::deque<bool> manyPagesAnswers;
  std::string pagesQuestion;
  std::int64_t CountPages(const Sheet&, int, std::string_view,
                          std::span<const io::Picture>) override {
    return pages;
  }
  bool AskManyPages(std::string_view question) override {
    calls.push_back("ask pages");
    pagesQuestion = std::string(question);
    if (manyPagesAnswers.empty()) {
      ADD_FAILURE() << "page question not expected";
      return false;
    }
    const bool ok = manyPagesAnswers.front();
    manyPagesAnswers.pop_front();
    return ok;
  }
  void PreviewTable(const Sheet& grid, int n, std::string_view text,
                    std::span<const io::Picture> pictures) override {
    printedPictures = pictures.size();
    static_cast<void>(grid);
    calls.push_back("preview " + std::to_string(n));
    printedText = std::string(text);
  }
  SaveChoice AskSaveChanges() override {
    calls.push_back("ask");
    if (saveChoices.empty()) {
      ADD_FAILURE() << "question about unsaved edits not expected";
      return SaveChoice::kCancel;
    }
    const SaveChoice choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
  }
  // Answers to "write over the file in place?"; the question asked last.
  std::deque<bool> inPlaceAnswers;
  std::string inPlaceQuestion;
  bool AskSaveInPlace(std::string_view question) override {
    calls.push_back("ask in place");
    inPlaceQuestion = std::string(question);
    if (inPlaceAnswers.empty()) {
      ADD_FAILURE() << "question about writing in place not expected";
      return false;
    }
    const bool ok = inPlaceAnswers.front();
    inPlaceAnswers.pop_front();
    return ok;
  }
  // Answers to "replace the existing file?"; the question asked last.
  std::deque<bool> overwriteAnswers;
  std::string overwriteQuestion;
  bool AskOverwrite(std::string_view question) override {
    calls.push_back("ask overwrite");
    overwriteQuestion = std::string(question);
    if (overwriteAnswers.empty()) {
      ADD_FAILURE() << "question about replacing a file not expected";
      return false;
    }
    const bool ok = overwriteAnswers.front();
    overwriteAnswers.pop_front();
    return ok;
  }
  void WorkStarted() override { calls.push_back("work started"); }
  ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t, std::uint64_t) override {
    return onProgress ? onProgress(phase) : ProgressAnswer::kGoOn;
  }
  void WorkFinished() override { calls.push_back("work finished"); }

 private:
  static bool Answer(std::deque<std::optional<std::string>>& answers, FileDialogState& dialog) {
    if (answers.empty()) {
      ADD_FAILURE() << "file dialog not expected";
      return false;
    }
    const std::optional<std::string> answer = answers.front();
    answers.pop_front();
    if (!answer) return false;
    dialog.fileName = *answer;
    return true;
  }
};

}  // namespace velmor::app
