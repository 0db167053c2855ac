// A save keeps the replaced file's extended attributes and its access control list.
#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "io/safe_file.h"
#include "tests/support/temp_dir.h"

namespace velmor::io {
namespace {

namespace fs = std::filesystem;

std::string Attribute(const fs::path& path, const char* name) {
  const ssize_t length = ::getxattr(path.c_str(), name, nullptr, 0);
  if (length < 0) return "(none)";
  std::string value(static_cast<std::size_t>(length), '\0');
  if (::getxattr(path.c_str(), name, value.data(), value.size()) != length) return "(changed)";
  return value;
}

// An access control list as the kernel stores it (version 2, then tag, permissions and id of
// each entry): the owner rw, user 65534 r, the group r, the mask r, others nothing.
std::string AccessList() {
  std::string bytes;
  const auto word = [&](std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(v >> (8 * i) & 0xFFu);
  };
  word(2, 4);
  const std::uint32_t entries[][3] = {{0x01, 6, 0xFFFFFFFFu},
                                      {0x02, 4, 65534},
                                      {0x04, 4, 0xFFFFFFFFu},
                                      {0x10, 4, 0xFFFFFFFFu},
                                      {0x20, 0, 0xFFFFFFFFu}};
  for (const auto& e : entries) {
    word(e[0], 2);
    word(e[1], 2);
    word(e[2], 4);
  }
  return bytes;
}

TEST(SaveAttributes, ExtendedAttributesAndTheAccessListStay) {
  support::TempDir dir("velmor-attr");
  const fs::path file = dir.Path() / "t.txt";
  std::ofstream(file) << "old";
  const std::string note = "kept", acl = AccessList();
  if (::setxattr(file.c_str(), "user.velmor.note", note.data(), note.size(), 0) != 0)
    GTEST_SKIP() << "this file system takes no user attributes";
  const bool withAcl =
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  SaveTextFile(file, "new");
  EXPECT_EQ(Attribute(file, "user.velmor.note"), note);
  if (withAcl)
    EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
  else
    std::cout << "no access lists on this file system: only the user attribute checked\n";
  std::ifstream in(file);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
}

}  // namespace
}  // namespace velmor::io
