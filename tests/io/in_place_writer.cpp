// Saves two truth tables of the same size (n = 16, m = 32: every value 0, then every value 1)
// to the file named on the command line, one after the other, until it is killed. Run where the
// folder takes no new file, every save writes over the file in place; in_place_kills.sh kills it
// at random moments after it printed "saving", and looks at what each kill left.
//   in_place_writer FILE
#include <cstdio>
#include <string>

#include "io/safe_file.h"
#include "workspace/app_error.h"

namespace {

std::string Table(char value) {
  std::string text = "16\r\n32\r\n";
  const std::string line = std::string(32, value) + "\r\n";
  for (int r = 0; r < 1 << 16; ++r) text += line;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string texts[2] = {Table('0'), Table('1')};
  // The texts are made: from here on the process only saves.
  std::puts("saving");
  std::fflush(stdout);
  try {
    for (unsigned i = 0;; ++i) velmor::io::SaveTextFile(argv[1], texts[i % 2]);
  } catch (const velmor::AppError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
