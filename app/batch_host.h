// app/batch_host.h — the window's surroundings when no one sits in front of it: velmor-cli and
// the pipeline fuzz target. The open dialog is answered with one file name, every other dialog
// is cancelled, nothing prints, an unsaved table is never saved behind the user's back, and a
// save that can only write over the file itself goes on (there is no one to ask; the name was
// given on purpose).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/host.h"

namespace velmor::app {

class BatchHost : public Host {
 public:
  // `showProgress`: while a phase runs, its progress is shown on one line of stderr (meant for
  // a terminal).
  explicit BatchHost(std::string path, bool showProgress = false);

  // 0: no limit. Past it (counted from construction), the variant search is stopped with the
  // best variant found so far, as the window's stop button does.
  void SetTimeLimit(double seconds) { limit_ = seconds; }
  // The moment the limit strikes; nullopt without a limit.
  [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> WorkDeadline() const override;
  // Seconds since construction.
  [[nodiscard]] double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

  bool ExecuteOpenDialog(FileDialogState& dialog) override;
  bool ExecuteSaveDialog(FileDialogState&) override { return false; }
  bool ExecutePrinterSetup() override { return false; }
  void PrintTable(const Sheet&, int, std::string_view, std::span<const io::Picture>) override {}
  void PreviewTable(const Sheet&, int, std::string_view, std::span<const io::Picture>) override {}
  SaveChoice AskSaveChanges() override { return SaveChoice::kCancel; }
  bool AskSaveInPlace(std::string_view) override { return true; }
  void WorkFinished() override;
  ProgressAnswer WorkProgress(std::string_view phase, std::uint64_t done,
                              std::uint64_t total) override;

 private:
  std::string path_;
  bool showProgress_;
  double limit_ = 0;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace velmor::app
