/*
 * Reads and writes truth-table text files: two lines of sizes, then one line per row with one
 * character per function, 0, 1 or 3 for undefined. Blocks from the descriptor pass through Fill to
 * NextLine, which cuts them into lines and keeps its position in the reader between calls.
 * ReadVlmValues continues from that position, so the two size lines must already have been taken
 * from the same reader. Damage in the values does not stop the reading: it is gathered into one
 * message for the user. Writing goes the other way, from the sheet through a stream into SaveText.
 */
#include "io/vlm_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string_view>

#include "workspace/app_error.h"
#include "workspace/progress.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace velmor::io {
namespace {

using detail::kBlockSize;
using detail::ThrowFileError;

// Ends the text wherever it stands; NextLine reads nothing after it.
constexpr char kEndOfText = 26;

// Appends no more than fits under kMaxKeptLine and drops the rest, so a huge line is still
// consumed to its end without filling memory.
void Keep(std::string& line, std::string_view part) {
  const std::size_t room = kMaxKeptLine - std::min(line.size(), kMaxKeptLine);
  line.append(part.substr(0, room));
}

}  // namespace

VlmReader::VlmReader(const std::filesystem::path& path,
                     std::optional<std::chrono::steady_clock::time_point> deadline)
    : file_(detail::OpenForReading(path)),
      buf_(std::make_unique_for_overwrite<char[]>(kBlockSize)),
      deadline_(deadline) {
  // The first block is read at once, so an empty file counts as ended before any line is asked
  // for.
  ended_ = !Fill();
}

bool VlmReader::Fill() {
  // A block takes microseconds: the clock is read for each, so that no file, however long,
  // outlasts the deadline by more than one block.
  if (deadline_ && std::chrono::steady_clock::now() >= *deadline_)
    throw TimeLimitError(kReadingPhase);
  // A signal may interrupt the read before any data comes; that is no error, so it is repeated.
  ssize_t got;
  do {
    got = ::read(file_.Get(), buf_.get(), kBlockSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) ThrowFileError(errno);
  // A read may return less than a full block, so len_ marks where valid bytes stop; zero bytes
  // means the end of the file.
  pos_ = 0;
  len_ = static_cast<std::size_t>(got);
  return got > 0;
}

// Returns the next line without its LF or CR LF; a lone CR stays in the text. At the end it
// returns whatever was gathered, possibly nothing, so an empty result is a real blank line unless
// the reader has also ended.
std::string VlmReader::NextLine() {
  std::string line;
  bool pendingCr = false;  // a CR just read: dropped if LF follows, kept otherwise
  while (!ended_) {
    if (pos_ == len_ && !Fill()) {
      ended_ = true;
      break;
    }
    const char* const first = buf_.get() + pos_;
    const char* const last = buf_.get() + len_;
    const char* const stop =
        std::find_if(first, last, [](char c) { return c == '\n' || c == '\r' || c == kEndOfText; });
    // Decided here rather than at the CR because the LF may be the first byte of the next block.
    if (pendingCr && stop != first) {
      Keep(line, "\r");
      pendingCr = false;
    }
    Keep(line, std::string_view(first, static_cast<std::size_t>(stop - first)));
    pos_ = static_cast<std::size_t>(stop - buf_.get());
    // No terminator in this block: the line goes on in the next one, with pendingCr still
    // standing.
    if (stop == last) continue;
    ++pos_;
    if (*stop == '\n') return line;
    if (pendingCr) Keep(line, "\r");  // CR CR: the first one was a lone CR
    if (*stop == kEndOfText) {
      pendingCr = false;
      ended_ = true;
      break;
    }
    pendingCr = true;
  }
  if (pendingCr) Keep(line, "\r");
  return line;
}

namespace {

// "1 символ", "2 символа", "5 символов".
std::string Characters(std::size_t count) {
  // 11 to 14 are tested before the last digit: 21 gives "символ", but 11 and 112 give "символов".
  const std::size_t last = count % 10, lastTwo = count % 100;
  const char* noun = lastTwo >= 11 && lastTwo <= 14 ? " символов"
                     : last == 1                    ? " символ"
                     : last >= 2 && last <= 4       ? " символа"
                                                    : " символов";
  return std::to_string(count) + noun;
}

// "1 строка", "2 строки", "5 строк".
std::string Lines(long long count) {
  const long long last = count % 10, lastTwo = count % 100;
  const char* noun = lastTwo >= 11 && lastTwo <= 14 ? " строк"
                     : last == 1                    ? " строка"
                     : last >= 2 && last <= 4       ? " строки"
                                                    : " строк";
  return std::to_string(count) + noun;
}

// The first bad line of a file and how many there were.
struct DamageLog {
  long long firstLine = 0, badLines = 0;
  std::string what, how;
  // The texts of the first call are kept and later calls just add to the count, so damage must be
  // noted in file order.
  void Note(long long line, std::string whatWrong, std::string howRead, long long count = 1) {
    if (badLines == 0) {
      firstLine = line;
      what = std::move(whatWrong);
      how = std::move(howRead);
    }
    badLines += count;
  }
};

}  // namespace

// Calls `set` for every row and function, both counted from 0, with "0", "1" or an empty string
// for undefined, however damaged the file is. Returns an empty string when nothing was wrong.
std::string ReadVlmValues(VlmReader& reader, int lines, int m,
                          const std::function<void(int, int, std::string)>& set) {
  DamageLog log;
  const auto width = static_cast<std::size_t>(std::max(m, 0));
  for (int r = 0; r < lines; ++r) {
    const long long fileLine = 3LL + r;
    const std::string line = reader.NextLine();
    if (line.empty() && reader.AtEnd()) {
      // The text has ended: this line and every one after it are missing.
      for (int rest = r; rest < lines; ++rest)
        for (int k = 0; k < m; ++k) set(rest, k, std::string());
      log.Note(fileLine,
               "файл кончается после строки " + std::to_string(fileLine - 1) +
                   ", а в нём должно быть " + Lines(2LL + lines) + ": 2 строки размеров и " +
                   Lines(lines) + " значений",
               "недостающие значения прочитаны как неопределённые", lines - r);
      break;
    }
    std::size_t bad = width;  // the first position holding a character other than 0, 1 and 3
    for (std::size_t k = 0; k < width; ++k) {
      // Positions past the end of a short line read as '3', so they become undefined without
      // counting as a bad character.
      const char c = k < line.size() ? line[k] : '3';
      if (c != '0' && c != '1' && c != '3' && bad == width) bad = k;
      set(r, static_cast<int>(k), c == '0' || c == '1' ? std::string(1, c) : std::string());
    }
    // One note per line, a bad character before a wrong length: a two-byte letter also makes the
    // line longer, and the letter is the more useful thing to report.
    if (bad < width) {
      // The character whole, when it is one of several bytes (a Cyrillic "о" looks like a 0).
      std::size_t end = bad + 1;
      // Takes in UTF-8 continuation bytes (10xxxxxx), up to four bytes in total.
      while (end < line.size() && end < bad + 4 &&
             (static_cast<unsigned char>(line[end]) & 0xC0u) == 0x80u)
        ++end;
      log.Note(fileLine,
               "значение '" + QuotedText(std::string_view(line).substr(bad, end - bad)) +
                   "' функции f" + std::to_string(bad + 1) + " — не 0, 1 и не 3",
               "прочитано как неопределённое");
    } else if (line.size() < width) {
      log.Note(fileLine, "в строке " + Characters(line.size()) + ", а функций " + std::to_string(m),
               "недостающие значения прочитаны как неопределённые");
    } else if (line.size() > width) {
      log.Note(fileLine, "в строке " + Characters(line.size()) + ", а функций " + std::to_string(m),
               "лишние символы не прочитаны");
    }
  }
  // Blank lines after the table are accepted. The first one with text is noted once and ends the
  // reading, so the rest add nothing to the count.
  for (long long fileLine = 3LL + lines; !reader.AtEnd(); ++fileLine) {
    if (reader.NextLine().empty()) continue;
    log.Note(fileLine,
             "после последней строки таблицы (строки " + std::to_string(2LL + lines) +
                 ") есть ещё строки",
             "они не прочитаны");
    break;
  }
  if (log.badLines == 0) return {};
  std::string text = "Файл повреждён, строка " + std::to_string(log.firstLine) + ": " + log.what +
                     "; " + log.how + ".";
  if (log.badLines > 1) text += " Строк с ошибками: " + std::to_string(log.badLines) + ".";
  return text;
}

// Function k is taken from column n + k, rows from 1: with n = 2 and m = 3, columns 2 to 4. A cell
// that is not a number, or is neither 0 nor 1, is written as 3. The loop stops early once the
// stream has failed.
void WriteVlm(std::ostream& out, const Sheet& truthTable, int n, int m, int lineCount) {
  out << IntToText(n) << "\r\n" << IntToText(m) << "\r\n";
  std::string line;
  for (int r = 1; r <= lineCount && out; ++r) {
    line.clear();
    for (int k = 0; k < m; ++k) {
      const std::int32_t value = TextToIntDef(truthTable.Cell(n + k, r), 3);
      line += value == 0 ? '0' : value == 1 ? '1' : '3';
    }
    out << line << "\r\n";
  }
}

void SaveVlm(const std::filesystem::path& target, const Sheet& truthTable, int n, int m,
             int lineCount, const InPlaceConsent& consent) {
  // The writer holds references to the arguments, so it must not be kept beyond this call.
  SaveText(
      target, [&](std::ostream& out) { WriteVlm(out, truthTable, n, m, lineCount); }, consent);
}

}  // namespace velmor::io
