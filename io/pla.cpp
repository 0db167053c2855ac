#include "io/pla.h"

#include <cctype>
#include <cstddef>
#include <sstream>

#include "workspace/app_error.h"
#include "workspace/quoted_text.h"
#include "workspace/text_int.h"

namespace velmor::io {
namespace {

enum class PlaType { kF, kFd, kFr, kFdr };

[[noreturn]] void Fail(int line, const std::string& what) {
  throw AppError("PLA, строка " + std::to_string(line) + ": " + what);
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    const std::size_t start = at;
    while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    if (at > start) words.emplace_back(text.substr(start, at - start));
  }
  return words;
}

// The positive count a `.i` or `.o` line states, at most `max`.
int DirectiveCount(int line, const std::vector<std::string>& words, int max, const char* what) {
  const auto value = words.size() == 2 ? TryTextToInt(words[1]) : std::nullopt;
  if (!value || *value < 1) Fail(line, std::string(what) + " требует одно положительное число");
  if (*value > max)
    Fail(line, std::string(what) + " " + std::to_string(*value) + ": больше " +
                   std::to_string(max) + ", чем можно минимизировать");
  return *value;
}

// The values a cube's output character sets under a type: '1', '0', '-', or 0 for nothing.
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

}  // namespace

PlaTable ParsePla(std::string_view text, int maxInputs, int maxOutputs) {
  PlaTable t;
  PlaType type = PlaType::kFd;
  // Per line and output: 0 unsaid, or the value said (with '+' for on and off both).
  std::vector<std::string> said;
  int lineNo = 0;
  std::size_t at = 0;
  bool ended = false;
  while (at < text.size() && !ended) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++lineNo;
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& head = words[0];
    if (head[0] == '.') {
      if (head == ".i") {
        if (!said.empty()) Fail(lineNo, ".i после первого куба");
        t.inputs = DirectiveCount(lineNo, words, maxInputs, "число входов .i");
      } else if (head == ".o") {
        if (!said.empty()) Fail(lineNo, ".o после первого куба");
        t.outputs = DirectiveCount(lineNo, words, maxOutputs, "число выходов .o");
      } else if (head == ".ilb") {
        t.inputNames.assign(words.begin() + 1, words.end());
      } else if (head == ".ob") {
        t.outputNames.assign(words.begin() + 1, words.end());
      } else if (head == ".p") {
        // The cube count is only a hint.
      } else if (head == ".type") {
        const std::string kind = words.size() == 2 ? words[1] : std::string();
        if (kind == "f")
          type = PlaType::kF;
        else if (kind == "fd")
          type = PlaType::kFd;
        else if (kind == "fr")
          type = PlaType::kFr;
        else if (kind == "fdr")
          type = PlaType::kFdr;
        else
          Fail(lineNo, "тип '" + QuotedText(kind) + "' не f, fd, fr или fdr");
      } else if (head == ".e" || head == ".end") {
        ended = true;
      } else {
        Fail(lineNo, "неизвестная директива '" + QuotedText(head) + "'");
      }
      continue;
    }
    if (t.inputs == 0 || t.outputs == 0) Fail(lineNo, "куб до .i и .o");
    std::string cube;
    for (const std::string& w : words) cube += w;
    const std::size_t n = static_cast<std::size_t>(t.inputs),
                      m = static_cast<std::size_t>(t.outputs);
    if (cube.size() != n + m)
      Fail(lineNo, "в кубе " + std::to_string(cube.size()) + " знаков, а нужно " +
                       std::to_string(n + m) + " (" + std::to_string(n) + " входов и " +
                       std::to_string(m) + " выходов)");
    for (std::size_t p = 0; p < n; ++p)
      if (cube[p] != '0' && cube[p] != '1' && cube[p] != '-')
        Fail(lineNo, "вход " + std::to_string(p + 1) + " '" + QuotedText(cube.substr(p, 1)) +
                         "' не 0, 1 или -");
    for (std::size_t k = 0; k < m; ++k) {
      const char c = cube[n + k];
      if (c != '0' && c != '1' && c != '-' && c != '~')
        Fail(lineNo, "выход " + std::to_string(k + 1) + " '" + QuotedText(cube.substr(n + k, 1)) +
                         "' не 1, 0, - или ~");
    }
    if (said.empty()) said.assign(std::size_t{1} << n, std::string(m, '\0'));
    // Every line the cube covers: its fixed bits, and each combination of its free ones.
    std::size_t fixed = 0, free = 0;
    for (std::size_t p = 0; p < n; ++p) {
      const std::size_t bit = std::size_t{1} << (n - 1 - p);
      if (cube[p] == '-')
        free |= bit;
      else if (cube[p] == '1')
        fixed |= bit;
    }
    for (std::size_t sub = free;; sub = (sub - 1) & free) {
      std::string& values = said[fixed | sub];
      for (std::size_t k = 0; k < m; ++k) {
        const char v = Meaning(type, cube[n + k]);
        if (v == 0) continue;
        char& now = values[k];
        if ((now == '1' && v == '0') || (now == '0' && v == '1'))
          Fail(lineNo, "набор " + std::to_string(fixed | sub) + " функции " +
                           std::to_string(k + 1) + " уже задан противоположным значением");
        if (now == 0 || now == '-') now = v;
      }
      if (sub == 0) break;
    }
  }
  if (t.inputs == 0 || t.outputs == 0) Fail(lineNo, "нет .i или .o");
  if (!t.inputNames.empty() && t.inputNames.size() != static_cast<std::size_t>(t.inputs))
    Fail(lineNo, "в .ilb " + std::to_string(t.inputNames.size()) + " имён, а входов " +
                     std::to_string(t.inputs));
  if (!t.outputNames.empty() && t.outputNames.size() != static_cast<std::size_t>(t.outputs))
    Fail(lineNo, "в .ob " + std::to_string(t.outputNames.size()) + " имён, а выходов " +
                     std::to_string(t.outputs));
  const std::size_t lines = std::size_t{1} << t.inputs;
  if (said.empty()) said.assign(lines, std::string(static_cast<std::size_t>(t.outputs), '\0'));
  const char unsaid = type == PlaType::kF || type == PlaType::kFd ? '0' : '-';
  t.values.resize(lines);
  for (std::size_t l = 0; l < lines; ++l) {
    t.values[l] = said[l];
    for (char& v : t.values[l])
      if (v == 0) v = unsaid;
  }
  return t;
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
