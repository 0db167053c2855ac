// workspace/app_error.h — the one error type of the program and the texts it carries.
// An AppError's what() is exactly the text the user reads (before the error box appends its
// full stop). Logic layers throw it where a rule breaks; only the window and the CLI catch it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmor {

struct AppError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace msg {
inline constexpr const char* kGridIndex = "Grid index out of range";
inline constexpr const char* kFixedCols = "Fixed column count must be less than column count";
inline constexpr const char* kFixedRows = "Fixed row count must be less than row count";
inline constexpr const char* kRangeCheck = "Range check error";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kFileAccessDenied = "File access denied";
inline constexpr const char* kDiskFull = "Disk full";
// A file to open or save over that is a pipe, a device or a socket: reading it could wait for
// ever, writing could go anywhere.
inline constexpr const char* kNotRegularFile = "Это не обычный файл";
inline constexpr const char* kNoPrinter = "There is no default printer currently selected";
inline constexpr const char* kCancelled = "Операция прервана пользователем";
// A name longer than the file system takes (ENAMETOOLONG).
inline constexpr const char* kNameTooLong = "Слишком длинное имя файла";
// A file whose first byte is NUL: a save that wrote over the file in place was stopped before
// it ended (io/vlm_file.h); no truth table or PLA file starts so.
inline constexpr const char* kUnfinishedFile =
    "Файл не дописан: его сохранение было прервано, и он не может быть прочитан";

// "'abc' is not a valid integer value"; the field's text as QuotedText shows it (escapes for
// bytes that do not show, cut with "…" when long), so the message reaches the user whole.
[[nodiscard]] std::string NotAnInteger(std::string_view fieldText);
// "I/O error 5"
[[nodiscard]] std::string IoError(int code);
// A save that wrote over the file itself (its folder is closed for new files) and failed:
// "Disk full: файл перезаписывался на месте и мог быть повреждён".
[[nodiscard]] std::string InPlaceWriteFailed(std::string_view fileError);
}  // namespace msg

}  // namespace velmor
