// Fuzz target: the safe save. The input is split into two texts at its first byte 0xFF (or
// taken whole as the first); each is saved through io::SaveText, in chunks of varying size, to
// one name in a fresh folder, the second over the first, once directly and once through a
// link of the user's own. After each save the name (or the link's file) holds exactly that
// text, the link is still a link, and the folder holds no temporary file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "io/safe_file.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folder every run saves in, emptied before each.
const fs::path& Folder() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "velmor-save-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) Fail("no temporary folder");
    return fs::path(pattern);
  }();
  return folder;
}

// Writes `text` in pieces whose sizes come from its own bytes, as a writer of lines does.
velmor::io::TextWriter InPieces(std::string_view text) {
  return [text](std::ostream& out) {
    std::size_t at = 0;
    while (at < text.size()) {
      const std::size_t size =
          std::min(text.size() - at, std::size_t{1} + static_cast<unsigned char>(text[at]) % 97);
      if (size == 1)
        out.put(text[at]);
      else
        out.write(text.data() + at, static_cast<std::streamsize>(size));
      at += size;
    }
  };
}

void ExpectOnlyFiles(std::size_t count) {
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    if (entry.path().filename().string().starts_with(".velmor-"))
      Fail("temporary file left: " + entry.path().string());
    ++files;
  }
  if (files != count) Fail("files in the folder: " + std::to_string(files));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.find('\xFF');
  const std::string_view first = input.substr(0, cut), second = cut == std::string_view::npos
                                                                    ? std::string_view()
                                                                    : input.substr(cut + 1);
  for (const auto& entry : fs::directory_iterator(Folder())) fs::remove_all(entry.path());
  const fs::path target = Folder() / "t.txt", link = Folder() / "link.txt";
  for (const std::string_view text : {first, second}) {
    velmor::io::SaveText(target, InPieces(text));
    if (ReadAll(target) != text) Fail("saved text differs");
    ExpectOnlyFiles(1);
  }
  fs::create_symlink("t.txt", link);
  velmor::io::SaveText(link, InPieces(first));
  if (!fs::is_symlink(link)) Fail("the link was replaced");
  if (ReadAll(target) != first) Fail("text saved through the link differs");
  ExpectOnlyFiles(2);
  return 0;
}
