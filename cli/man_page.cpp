// velmor-cli-man OUT — writes velmor-cli's man page (troff, from the tables of usage.cpp that
// --help prints) to the file OUT. The build runs it to make velmor-cli.1.
#include <fstream>
#include <iostream>

#include "cli/usage.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velmor-cli-man OUT\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  velmor::cli::WriteManPage(out);
  out.close();
  if (!out) {
    std::cerr << "velmor-cli-man: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
