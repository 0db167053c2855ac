// Fuzz target: ParsePla against a plain reading of the same bytes, which visits every line a
// cube covers one by one. Both must refuse the same files at the same line, and read the others
// to the same table and names. Up to 10 inputs, so that a cube's lines span several words of
// the reader's bit sets, and 8 outputs.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "io/pla.h"
#include "workspace/app_error.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace {

constexpr int kMaxInputs = 10, kMaxOutputs = 8;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

// The outcome of a reading: the table, or the line of the refusal (0 for a refusal without
// one, as for an unfinished file).
struct Outcome {
  velmor::io::PlaTable table;
  std::optional<std::size_t> refusedAt;
};

struct Refused {
  std::size_t line;
};

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

int Count(std::size_t line, const std::vector<std::string>& words, int max) {
  if (words.size() != 2) throw Refused{line};
  const auto value = velmor::TryTextToInt(words[1]);
  if (!value || *value < 1 || *value > max) throw Refused{line};
  return *value;
}

// The format read the plain way: per line and output a value, '\0' while nothing is said.
velmor::io::PlaTable PlainRead(std::string_view text) {
  if (!text.empty() && text[0] == '\0') throw Refused{0};
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  velmor::io::PlaTable t;
  char type = 'd';  // f, d (fd), r (fr), b (fdr)
  std::vector<std::string> said;
  std::size_t lineNo = 0, ilbLine = 0, obLine = 0;
  std::size_t ilbCount = 0, obCount = 0;
  bool ended = false;
  while (!text.empty() && !ended) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++lineNo;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    // A CR anywhere but at the end of the line: lines separated by CR alone.
    if (const std::size_t cr = line.find('\r');
        cr != std::string_view::npos && cr + 1 < line.size())
      throw Refused{lineNo};
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    if (words[0][0] == '.') {
      const std::string& head = words[0];
      if (head == ".i") {
        if (!said.empty()) throw Refused{lineNo};
        t.inputs = Count(lineNo, words, kMaxInputs);
      } else if (head == ".o") {
        if (!said.empty()) throw Refused{lineNo};
        t.outputs = Count(lineNo, words, kMaxOutputs);
      } else if (head == ".ilb" || head == ".ob") {
        std::vector<std::string> names(words.begin() + 1, words.end());
        if (names.size() > static_cast<std::size_t>(head == ".ilb" ? kMaxInputs : kMaxOutputs))
          throw Refused{lineNo};
        for (const std::string& name : names)
          if (name.size() > velmor::io::kMaxNameBytes || !velmor::IsPrintableWord(name))
            throw Refused{lineNo};
        if (head == ".ilb") {
          t.inputNames = names;
          ilbCount = names.size();
          ilbLine = lineNo;
        } else {
          t.outputNames = names;
          obCount = names.size();
          obLine = lineNo;
        }
        std::size_t total = 0;
        for (const auto* side : {&t.inputNames, &t.outputNames})
          for (const std::string& name : *side) total += name.size();
        if (total > velmor::io::kMaxNamesBytes) throw Refused{lineNo};
      } else if (head == ".type") {
        if (words.size() != 2) throw Refused{lineNo};
        if (words[1] == "f")
          type = 'f';
        else if (words[1] == "fd")
          type = 'd';
        else if (words[1] == "fr")
          type = 'r';
        else if (words[1] == "fdr")
          type = 'b';
        else
          throw Refused{lineNo};
      } else if (head == ".e" || head == ".end") {
        ended = true;
      } else if (head != ".p") {
        throw Refused{lineNo};
      }
      continue;
    }
    if (t.inputs == 0 || t.outputs == 0) throw Refused{lineNo};
    std::string cube;
    for (const std::string& w : words) cube += w;
    const std::size_t n = static_cast<std::size_t>(t.inputs),
                      m = static_cast<std::size_t>(t.outputs);
    if (cube.size() != n + m) throw Refused{lineNo};
    for (std::size_t p = 0; p < n; ++p)
      if (cube[p] != '0' && cube[p] != '1' && cube[p] != '-') throw Refused{lineNo};
    for (std::size_t k = 0; k < m; ++k)
      if (std::string_view("01-~").find(cube[n + k]) == std::string_view::npos)
        throw Refused{lineNo};
    if (said.empty()) said.assign(std::size_t{1} << n, std::string(m, '\0'));
    for (std::size_t k = 0; k < m; ++k) {
      const char out = cube[n + k];
      char v = 0;
      if (out == '1') v = '1';
      if (out == '0' && (type == 'r' || type == 'b')) v = '0';
      if (out == '-' && (type == 'd' || type == 'b')) v = '-';
      if (v == 0) continue;
      for (std::size_t l = 0; l < said.size(); ++l) {
        bool covered = true;
        for (std::size_t p = 0; p < n; ++p) {
          const bool bit = (l >> (n - 1 - p) & 1u) != 0;
          if ((cube[p] == '1' && !bit) || (cube[p] == '0' && bit)) covered = false;
        }
        if (!covered) continue;
        char& now = said[l][k];
        if ((now == '1' && v == '0') || (now == '0' && v == '1')) throw Refused{lineNo};
        if (now == 0 || now == '-') now = v;
      }
    }
  }
  if (t.inputs == 0 || t.outputs == 0) throw Refused{lineNo};
  if (ilbCount != 0 && ilbCount != static_cast<std::size_t>(t.inputs)) throw Refused{ilbLine};
  if (obCount != 0 && obCount != static_cast<std::size_t>(t.outputs)) throw Refused{obLine};
  std::set<std::string> seen;
  for (const std::string& name : t.inputNames)
    if (!seen.insert(name).second) throw Refused{ilbLine};
  for (const std::string& name : t.outputNames)
    if (!seen.insert(name).second) throw Refused{obLine};
  // A side left unnamed takes the default names, which the other side's names may not repeat.
  for (int k = 1; t.outputNames.empty() && k <= t.outputs; ++k)
    for (const std::string& name : t.inputNames)
      if (name == "f" + std::to_string(k)) throw Refused{ilbLine};
  for (int k = 1; t.inputNames.empty() && k <= t.inputs; ++k)
    for (const std::string& name : t.outputNames)
      if (name == "x" + std::to_string(k)) throw Refused{obLine};
  const char unsaid = type == 'f' || type == 'd' ? '0' : '-';
  if (said.empty())
    said.assign(std::size_t{1} << t.inputs, std::string(static_cast<std::size_t>(t.outputs), 0));
  for (std::string& values : said)
    for (char& v : values)
      if (v == 0) v = unsaid;
  t.values = said;
  return t;
}

// The line of an AppError's "PLA, строка L: ...", 0 for the unfinished file; any other message
// is a fault.
std::size_t LineOf(const std::string& message) {
  static constexpr std::string_view kHead = "PLA, строка ";
  if (message == velmor::msg::kUnfinishedFile) return 0;
  if (!message.starts_with(kHead)) Fail("a message without its line: " + message);
  return std::strtoull(message.c_str() + kHead.size(), nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Outcome want, got;
  try {
    want.table = PlainRead(text);
  } catch (const Refused& r) {
    want.refusedAt = r.line;
  }
  try {
    got.table = velmor::io::ParsePla(text, kMaxInputs, kMaxOutputs);
  } catch (const velmor::AppError& e) {
    got.refusedAt = LineOf(e.what());
  }
  if (want.refusedAt != got.refusedAt)
    Fail("refused differently: plain " +
         (want.refusedAt ? std::to_string(*want.refusedAt) : std::string("no")) + ", reader " +
         (got.refusedAt ? std::to_string(*got.refusedAt) : std::string("no")));
  if (want.refusedAt) return 0;
  if (want.table.inputs != got.table.inputs || want.table.outputs != got.table.outputs)
    Fail("counts differ");
  if (want.table.values != got.table.values) Fail("values differ");
  if (want.table.inputNames != got.table.inputNames ||
      want.table.outputNames != got.table.outputNames)
    Fail("names differ");
  return 0;
}
