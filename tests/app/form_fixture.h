// tests/app/form_fixture.h — what the window model's tests share: a fresh Form on a FakeHost
// with a temporary folder, and checks of its controls and sheets.
#pragma once

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/clipboard.h"
#include "app/form.h"
#include "app/karnaugh_picture.h"
#include "io/pla.h"
#include "io/print_table.h"
#include "report/karnaugh.h"
#include "report/optimum_text.h"
#include "report/result_summary.h"
#include "tests/app/fake_host.h"
#include "workspace/app_error.h"
#include "workspace/index.h"
#include "workspace/quoted_text.h"

namespace velmor::app {

namespace fs = std::filesystem;

inline std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The texts of one sheet row, columns 0 .. cols-1.
inline std::vector<std::string> Row(const Sheet& sheet, int row, int cols) {
  std::vector<std::string> texts;
  for (int c = 0; c < cols; ++c) texts.push_back(sheet.Cell(c, row));
  return texts;
}

// Checks controls by name in one line: "+Name" shown (a button or menu item: enabled), "-Name"
// hidden (disabled).
inline void ExpectStates(const Form& f, std::string_view states) {
  const std::map<std::string, bool, std::less<>> now = {{"Label1", f.Label1.visible},
                                                        {"Label2", f.Label2.visible},
                                                        {"Edit1", f.Edit1.visible},
                                                        {"Edit2", f.Edit2.visible},
                                                        {"StringGrid1", f.StringGrid1.visible},
                                                        {"StringGrid2", f.StringGrid2.visible},
                                                        {"RadioGroup1", f.RadioGroup1.visible},
                                                        {"Memo1", f.Memo1.visible},
                                                        {"Memo2", f.Memo2.visible},
                                                        {"Karnaugh1", f.Karnaugh1.visible},
                                                        {"Button1", f.Button1.enabled},
                                                        {"Button2", f.Button2.enabled},
                                                        {"mens", f.mens.enabled},
                                                        {"mensas", f.mensas.enabled},
                                                        {"menpr", f.menpr.enabled},
                                                        {"menpv", f.menpv.enabled},
                                                        {"menexport", f.menexport.enabled},
                                                        {"menexportres", f.menexportres.enabled},
                                                        {"menexportopt", f.menexportopt.enabled},
                                                        {"menother", f.menother.enabled},
                                                        {"mentable", f.mentable.enabled}};
  std::istringstream in{std::string(states)};
  for (std::string word; in >> word;) {
    const auto it = now.find(std::string_view(word).substr(1));
    ASSERT_NE(it, now.end()) << word;
    EXPECT_EQ(it->second, word[0] == '+') << word;
  }
}

// A fresh form (FormCreate) with the truth table of n variables and m functions laid out.
inline void NewTable(Form& form, int n, int m) {
  form.FormCreate();
  form.Edit1.text = std::to_string(n);
  form.Edit2.text = std::to_string(m);
  form.Button1Click();
}

// The exclusive or (n = 2, m = 1: 1 at 01 and 10, 0 at 00 and 11) up to its difference table.
inline void XorDifferenceTable(Form& form) {
  NewTable(form, 2, 1);
  for (int r = 1; r <= 4; ++r) form.StringGrid1.SetCell(2, r, r == 2 || r == 3 ? "1" : "0");
  form.Button1Click();
}

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmor-form-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    form_.FormCreate();
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Next(std::string n, std::string m) {
    form_.Edit1.text = std::move(n);
    form_.Edit2.text = std::move(m);
    form_.Button1Click();
  }
  // Types the texts into the function cells of the truth table, line by line.
  void Fill(const std::vector<std::string>& values) {
    const int n = form_.ws.varCount, m = form_.ws.funcCount;
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int line = static_cast<int>(i) / m, k = static_cast<int>(i) % m;
      form_.StringGrid1.SetCell(n + k, line + 1, values[i]);
    }
  }
  fs::path WriteFile(std::string_view name, std::string_view content) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }
  void OpenFile(const fs::path& path) {
    host_.openAnswers.push_back(path.string());
    form_.Action3Execute();
  }
  // The state every step 1 -> 2 failure leaves before its own part.
  void ExpectStep2Started() {
    EXPECT_EQ(form_.ws.step, 2);
    ExpectStates(form_, "+mensas +Button2");
  }

  FakeHost host_;
  Form form_{host_};
  fs::path dir_;
};

}  // namespace velmor::app
