#include "io/pla.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <sstream>

#include "io/safe_file.h"
#include "workspace/app_error.h"
#include "workspace/quoted_text.h"
#include "workspace/russian_plural.h"
#include "workspace/text_int.h"

namespace velmor::io {
namespace {

enum class PlaType { kF, kFd, kFr, kFdr };

using Word = std::uint64_t;
constexpr std::size_t kWordBits = 64;
constexpr int kWordInputs = 6;  // the last 6 inputs choose a line's bit inside its word

[[noreturn]] void Fail(std::size_t line, const std::string& what) {
  throw AppError("PLA, строка " + std::to_string(line) + ": " + what);
}

std::int64_t Count(std::size_t count) { return static_cast<std::int64_t>(count); }

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The words of a line: the first `keep` of them, and how many there are.
struct Words {
  std::vector<std::string_view> kept;
  std::size_t count = 0;
};

Words SplitWords(std::string_view text, std::size_t keep) {
  Words words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    const std::size_t start = at;
    while (at < text.size() && !IsBlank(text[at])) ++at;
    if (at == start) continue;
    if (words.kept.size() < keep) words.kept.push_back(text.substr(start, at - start));
    ++words.count;
  }
  return words;
}

// A cube as written: the lines it covers (the inputs that are 1, and the free ones, as bits of a
// line number) and one output character per output.
struct Cube {
  std::uint32_t ones = 0, free = 0;
  std::string outputs;
};

// What has been read so far.
struct Reading {
  int maxInputs = 0, maxOutputs = 0;
  PlaTable table;
  PlaType type = PlaType::kFd;
  std::size_t inputNamesLine = 0, outputNamesLine = 0;  // where .ilb and .ob were, 0: nowhere
  std::size_t inputNameCount = 0, outputNameCount = 0;  // how many names they gave
  // Per output, the lines said to be on, off and unspecified: output k's words are
  // [k * words, (k + 1) * words). Empty until the first cube.
  std::vector<Word> on, off, dc;
  std::size_t words = 0;
  // Per output: whether any line is on, or off, yet (a cube need not look for a clash before).
  std::vector<char> anyOn, anyOff;
  bool ended = false;
};

// The positive count a `.i` or `.o` line states, at most `max`.
int DirectiveCount(std::size_t line, const Words& words, int max, const char* what) {
  const auto value = words.count == 2 ? TryTextToInt(words.kept[1]) : std::nullopt;
  if (!value || *value < 1) Fail(line, std::string(what) + " требует одно положительное число");
  if (*value > max)
    Fail(line, std::string(what) + " " + std::to_string(*value) + ": больше " +
                   std::to_string(max) + ", чем можно минимизировать");
  return *value;
}

// The names of .ilb or .ob: at most `max`, each a printable word.
std::vector<std::string> Names(std::size_t line, const Words& words, int max, const char* what) {
  if (words.count - 1 > static_cast<std::size_t>(max))
    Fail(line, std::string("в ") + what + " " +
                   CountWith(Count(words.count - 1), "имя", "имени", "имён") + ", а больше " +
                   std::to_string(max) + " не бывает");
  std::vector<std::string> names;
  for (std::size_t i = 1; i < words.kept.size(); ++i) {
    const std::string_view name = words.kept[i];
    if (name.size() > kMaxNameBytes)
      Fail(line,
           "имя '" + QuotedText(name) + "' длиннее " + std::to_string(kMaxNameBytes) + " байт");
    if (!IsPrintableWord(name))
      Fail(line, "имя '" + QuotedText(name) +
                     "' не годится: имя — текст UTF-8 из видимых знаков без пробелов");
    names.emplace_back(name);
  }
  return names;
}

// All names together stay within kMaxNamesBytes: the texts built from them (a formula names a
// variable in every literal) then grow with the table, not with the names.
void CheckNamesTotal(const Reading& r, std::size_t line) {
  std::size_t total = 0;
  for (const auto* names : {&r.table.inputNames, &r.table.outputNames})
    for (const std::string& name : *names) total += name.size();
  if (total > kMaxNamesBytes)
    Fail(line, "имена входов и выходов вместе длиннее " + std::to_string(kMaxNamesBytes) + " байт");
}

// A line that starts with '.'.
void ReadDirective(Reading& r, std::size_t line, std::string_view text) {
  const Words words =
      SplitWords(text, static_cast<std::size_t>(std::max(r.maxInputs, r.maxOutputs) + 2));
  const std::string_view head = words.kept[0];
  if (head == ".i") {
    if (!r.on.empty()) Fail(line, ".i после первого куба");
    r.table.inputs = DirectiveCount(line, words, r.maxInputs, "число входов .i");
  } else if (head == ".o") {
    if (!r.on.empty()) Fail(line, ".o после первого куба");
    r.table.outputs = DirectiveCount(line, words, r.maxOutputs, "число выходов .o");
  } else if (head == ".ilb") {
    r.table.inputNames = Names(line, words, r.maxInputs, ".ilb");
    r.inputNameCount = words.count - 1;
    r.inputNamesLine = line;
    CheckNamesTotal(r, line);
  } else if (head == ".ob") {
    r.table.outputNames = Names(line, words, r.maxOutputs, ".ob");
    r.outputNameCount = words.count - 1;
    r.outputNamesLine = line;
    CheckNamesTotal(r, line);
  } else if (head == ".p") {
    // The cube count is only a hint.
  } else if (head == ".type") {
    const std::string_view kind = words.count == 2 ? words.kept[1] : std::string_view();
    if (kind == "f")
      r.type = PlaType::kF;
    else if (kind == "fd")
      r.type = PlaType::kFd;
    else if (kind == "fr")
      r.type = PlaType::kFr;
    else if (kind == "fdr")
      r.type = PlaType::kFdr;
    else
      Fail(line, "тип '" + QuotedText(kind) + "' не f, fd, fr или fdr");
  } else if (head == ".e" || head == ".end") {
    r.ended = true;
  } else {
    Fail(line, "неизвестная директива '" + QuotedText(head) + "'");
  }
}

// A cube line: its characters with the blanks between them left out, checked.
Cube ReadCube(const Reading& r, std::size_t line, std::string_view text) {
  const std::size_t n = static_cast<std::size_t>(r.table.inputs),
                    m = static_cast<std::size_t>(r.table.outputs);
  std::string chars;
  std::size_t count = 0;
  for (const char c : text) {
    if (IsBlank(c)) continue;
    if (count < n + m) chars += c;
    ++count;
  }
  if (count != n + m)
    Fail(line, "в кубе " + CountWith(Count(count), "знак", "знака", "знаков") + ", а нужно " +
                   std::to_string(n + m) + ": " + CountWith(Count(n), "вход", "входа", "входов") +
                   " и " + CountWith(Count(m), "выход", "выхода", "выходов"));
  Cube cube;
  for (std::size_t p = 0; p < n; ++p) {
    const char c = chars[p];
    if (c != '0' && c != '1' && c != '-')
      Fail(line, "вход " + std::to_string(p + 1) + " '" + QuotedText(chars.substr(p, 1)) +
                     "' не 0, 1 или -");
    const std::uint32_t bit = std::uint32_t{1} << (n - 1 - p);
    if (c == '-')
      cube.free |= bit;
    else if (c == '1')
      cube.ones |= bit;
  }
  for (std::size_t k = 0; k < m; ++k) {
    const char c = chars[n + k];
    if (c != '0' && c != '1' && c != '-' && c != '~')
      Fail(line, "выход " + std::to_string(k + 1) + " '" + QuotedText(chars.substr(n + k, 1)) +
                     "' не 1, 0, - или ~");
  }
  cube.outputs = chars.substr(n);
  return cube;
}

// The value a cube's output character sets under a type: '1', '0', '-', or 0 for nothing.
char Meaning(PlaType type, char out) {
  switch (out) {
    case '1':
      return '1';
    case '0':
      return type == PlaType::kFr || type == PlaType::kFdr ? '0' : 0;
    case '-':
      return type == PlaType::kFd || type == PlaType::kFdr ? '-' : 0;
    default:
      return 0;
  }
}

// Sets the cube's lines in the bit sets of every output it says something about. The lines a
// cube covers are, in every word, the same bits (chosen by its last kWordInputs inputs), in the
// words its other inputs choose; those come in runs of consecutive words, one run for each
// combination of the free inputs above the run.
void ApplyCube(Reading& r, std::size_t line, const Cube& cube) {
  const int n = r.table.inputs;
  const std::size_t lines = std::size_t{1} << n;
  if (r.on.empty()) {
    r.words = (lines + kWordBits - 1) / kWordBits;
    const std::size_t all = r.words * static_cast<std::size_t>(r.table.outputs);
    r.on.assign(all, 0);
    r.off.assign(all, 0);
    r.dc.assign(all, 0);
    r.anyOn.assign(static_cast<std::size_t>(r.table.outputs), 0);
    r.anyOff.assign(static_cast<std::size_t>(r.table.outputs), 0);
  }
  const int low = std::min(n, kWordInputs);
  const std::uint32_t lowAll = (std::uint32_t{1} << low) - 1;
  const std::uint32_t lowFixed = lowAll & ~cube.free, lowOnes = cube.ones & lowAll;
  Word mask = 0;
  for (std::uint32_t b = 0; b <= lowAll; ++b)
    if ((b & lowFixed) == lowOnes) mask |= Word{1} << b;
  const std::uint32_t highOnes = cube.ones >> low, highFree = cube.free >> low;
  const std::uint32_t run = std::uint32_t{1} << std::countr_one(highFree);
  const std::uint32_t runStarts = highFree & ~(run - 1);

  for (std::size_t k = 0; k < cube.outputs.size(); ++k) {
    const char value = Meaning(r.type, cube.outputs[k]);
    if (value == 0) continue;
    const std::size_t base = k * r.words;
    Word* const target = (value == '1' ? r.on : value == '0' ? r.off : r.dc).data() + base;
    const Word* const opposite = value == '1' && r.anyOff[k] != 0  ? r.off.data() + base
                                 : value == '0' && r.anyOn[k] != 0 ? r.on.data() + base
                                                                   : nullptr;
    if (value == '1') r.anyOn[k] = 1;
    if (value == '0') r.anyOff[k] = 1;
    std::uint32_t sub = 0;
    do {
      const std::size_t first = highOnes | sub, last = first + run;
      if (opposite != nullptr) {
        Word clash = 0;
        for (std::size_t w = first; w < last; ++w) clash |= opposite[w] & mask;
        if (clash != 0) {
          std::size_t w = first;
          while ((opposite[w] & mask) == 0) ++w;
          const std::size_t at =
              w * kWordBits + static_cast<std::size_t>(std::countr_zero(opposite[w] & mask));
          Fail(line, "набор " + std::to_string(at) + " функции " + std::to_string(k + 1) +
                         " уже задан противоположным значением");
        }
      }
      for (std::size_t w = first; w < last; ++w) target[w] |= mask;
      sub = (sub - runStarts) & runStarts;
    } while (sub != 0);
  }
}

// The names all different, inputs and outputs together; a repeat is refused at its line. A side
// the file leaves unnamed takes the default names (x<n> ... x1, f1 ... f<m>), so a name of the
// other side may not be one of those: the table could not be written as a PLA again.
void CheckNamesDiffer(const Reading& r) {
  std::set<std::string_view> seen;
  for (const std::string& name : r.table.inputNames)
    if (!seen.insert(name).second)
      Fail(r.inputNamesLine, "имя '" + QuotedText(name) + "' повторяется");
  for (const std::string& name : r.table.outputNames)
    if (!seen.insert(name).second)
      Fail(r.outputNamesLine, "имя '" + QuotedText(name) + "' повторяется");
  const auto clash = [](std::size_t line, const std::vector<std::string>& names, char letter,
                        int count, const char* side, const char* directive) {
    for (const std::string& name : names)
      for (int k = 1; k <= count; ++k)
        if (name == letter + std::to_string(k))
          Fail(line, "имя '" + QuotedText(name) + "' совпадает с именем " + side + " " +
                         std::to_string(letter == 'x' ? count + 1 - k : k) +
                         ", которое тот получает без " + directive);
  };
  if (r.table.outputNames.empty())
    clash(r.inputNamesLine, r.table.inputNames, 'f', r.table.outputs, "выхода", ".ob");
  if (r.table.inputNames.empty())
    clash(r.outputNamesLine, r.table.outputNames, 'x', r.table.inputs, "входа", ".ilb");
}

PlaTable Finish(Reading& r, std::size_t lastLine) {
  PlaTable& t = r.table;
  if (t.inputs == 0 || t.outputs == 0) Fail(lastLine, "нет .i или .o");
  // A bare ".ilb" or ".ob" names nothing: the layout's names stay.
  if (r.inputNameCount != 0 && r.inputNameCount != static_cast<std::size_t>(t.inputs))
    Fail(r.inputNamesLine, "в .ilb " + CountWith(Count(r.inputNameCount), "имя", "имени", "имён") +
                               ", а входов " + std::to_string(t.inputs));
  if (r.outputNameCount != 0 && r.outputNameCount != static_cast<std::size_t>(t.outputs))
    Fail(r.outputNamesLine, "в .ob " + CountWith(Count(r.outputNameCount), "имя", "имени", "имён") +
                                ", а выходов " + std::to_string(t.outputs));
  CheckNamesDiffer(r);
  const std::size_t lines = std::size_t{1} << t.inputs;
  const std::size_t m = static_cast<std::size_t>(t.outputs);
  const char unsaid = r.type == PlaType::kF || r.type == PlaType::kFd ? '0' : '-';
  t.values.assign(lines, std::string(m, unsaid));
  if (r.on.empty()) return std::move(t);
  for (std::size_t k = 0; k < m; ++k) {
    const std::size_t base = k * r.words;
    for (std::size_t l = 0; l < lines; ++l) {
      const std::size_t w = base + l / kWordBits;
      const Word bit = Word{1} << (l % kWordBits);
      char& v = t.values[l][k];
      if ((r.on[w] & bit) != 0)
        v = '1';
      else if ((r.off[w] & bit) != 0)
        v = '0';
      else if ((r.dc[w] & bit) != 0)
        v = '-';
    }
  }
  return std::move(t);
}

}  // namespace

PlaTable ParsePla(std::string_view text, int maxInputs, int maxOutputs,
                  const PlaProgress& progress) {
  if (!text.empty() && text[0] == '\0') throw AppError(msg::kUnfinishedFile);
  const std::size_t total = text.size();
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Reading r;
  r.maxInputs = maxInputs;
  r.maxOutputs = maxOutputs;
  std::size_t lineNo = 0;
  while (!text.empty() && !r.ended) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++lineNo;
    line = line.substr(0, line.find('#'));
    // A CR that ends no line: the file was written with CR alone between its lines.
    if (const std::size_t cr = line.find('\r');
        cr != std::string_view::npos && cr + 1 < line.size())
      Fail(lineNo, "строки разделены одним CR, а должны — LF или CR LF");
    const std::size_t first =
        static_cast<std::size_t>(std::ranges::find_if_not(line, IsBlank) - line.begin());
    if (first == line.size()) continue;
    if (line[first] == '.') {
      ReadDirective(r, lineNo, line);
      continue;
    }
    if (r.table.inputs == 0 || r.table.outputs == 0) Fail(lineNo, "куб до .i и .o");
    ApplyCube(r, lineNo, ReadCube(r, lineNo, line));
    if (progress) progress(total - text.size(), total);
  }
  return Finish(r, lineNo);
}

std::string ReadPlaFile(const std::filesystem::path& path) {
  return ReadWholeFile(path, kMaxPlaBytes, "PLA-файл больше 64 МБ");
}

std::string WritePla(const PlaTable& t) {
  std::ostringstream out;
  out << ".i " << t.inputs << "\n.o " << t.outputs << "\n";
  const auto names = [&](const char* key, const std::vector<std::string>& list) {
    if (list.empty()) return;
    out << key;
    for (const std::string& name : list) out << ' ' << name;
    out << '\n';
  };
  names(".ilb", t.inputNames);
  names(".ob", t.outputNames);
  std::size_t cubes = 0;
  for (const std::string& v : t.values)
    if (v.find_first_not_of('-') != std::string::npos) ++cubes;
  out << ".type fr\n.p " << cubes << '\n';
  for (std::size_t l = 0; l < t.values.size(); ++l) {
    const std::string& v = t.values[l];
    if (v.find_first_not_of('-') == std::string::npos) continue;
    for (int p = t.inputs - 1; p >= 0; --p) out << ((l >> p & 1u) ? '1' : '0');
    out << ' ' << v << '\n';
  }
  out << ".e\n";
  return out.str();
}

}  // namespace velmor::io
