// Fuzz target: VlmReader against a plain splitting of the same bytes into lines.
// The first byte, when odd, puts some 64 KiB of 'a' before the rest, so that line ends, CRs and
// byte 26 fall on the reader's block boundary, and the first line passes kMaxKeptLine.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "io/vlm_file.h"
#include "workspace/app_error.h"

namespace {

[[noreturn]] void Fail(const char* what, std::size_t line) {
  std::fprintf(stderr, "%s at line %zu\n", what, line);
  std::abort();
}

// Lines as the reader's header describes them: the text ends at byte 26; a line ends at LF, and
// a CR right before that LF belongs to the line end; every line keeps its first kMaxKeptLine
// bytes.
std::vector<std::string> PlainLines(std::string_view text) {
  text = text.substr(0, text.find('\x1a'));
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != text.npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line.substr(0, velmor::io::kMaxKeptLine));
    text.remove_prefix(end == text.npos ? text.size() : end + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text;
  if (size >= 2 && (data[0] & 1u) != 0) text.assign(64 * 1024 - 16 + data[1] % 32, 'a');
  text.append(reinterpret_cast<const char*>(data), size);

  const int fd = ::memfd_create("vlm", MFD_CLOEXEC);
  if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
    std::abort();
  const std::vector<std::string> want = PlainLines(text);
  {
    velmor::io::VlmReader reader("/proc/self/fd/" + std::to_string(fd));
    for (std::size_t i = 0; i < want.size() + 2; ++i) {
      const std::string got = reader.NextLine();
      if (got != (i < want.size() ? want[i] : std::string())) Fail("lines differ", i + 1);
    }
  }
  ::close(fd);
  return 0;
}
