#include "workspace/quoted_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmor {
namespace {

using namespace std::string_literals;

struct QuoteCase {
  std::string raw, shown;
};

const QuoteCase kQuoteCases[] = {
    {"", ""},
    {"abc 12", "abc 12"},
    {"2\0"s, "2\\x00"},
    {"\0\0\0"s, "\\x00\\x00\\x00"},
    {"1\r", "1\\r"},
    {"\n\t\x1a\x1b\x7f", "\\n\\t\\x1a\\x1b\\x7f"},
    {"a\\x00", "a\\x00"},  // a backslash stays
    {"Кол-во", "Кол-во"},  // UTF-8 shows as it is
    {"\xEF\xBB\xBF"
     "2",
     "\\ufeff2"},  // byte-order mark
    {"1\xE2\x80\x8B"
     "0",
     "1\\u200b0"},                        // zero-width space
    {"\xC2\x85", "\\u0085"},              // C1 control
    {"\xF3\xA0\x81\x81", "\\U000e0041"},  // tag character
    {"\xFF\xFE"
     "1",
     "\\xff\\xfe1"},    // not UTF-8
    {"\xD0", "\\xd0"},  // cut-off sequence at the end
    {"\xD0"
     "1",
     "\\xd01"},                                    // cut-off sequence inside
    {"\xC0\xB1", "\\xc0\\xb1"},                    // overlong '1'
    {"\xED\xA0\x80", "\\xed\\xa0\\x80"},           // surrogate
    {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
    {std::string(60, '7'), std::string(60, '7')},
    {std::string(61, '7'), std::string(59, '7') + "…"},
    {std::string(1 << 20, '\0'),
     [] {
       std::string s;
       for (int i = 0; i < 14; ++i) s += "\\x00";  // 56 characters; one more would pass 59
       return s + "…";
     }()},
    {std::string(58, 'a') + "\xD0\x9F\xD0\x9F", std::string(58, 'a') + "ПП"},
    {std::string(58, 'a') + "\xD0\x9F\xD0\x9F!", std::string(58, 'a') + "П…"},
    {std::string(58, 'a') + "\r\r", std::string(58, 'a') + "…"},  // an escape is never split
};

TEST(QuotedText, Cases) {
  for (const QuoteCase& c : kQuoteCases) {
    SCOPED_TRACE(c.raw.substr(0, 80));
    EXPECT_EQ(QuotedText(c.raw), c.shown);
  }
}

// A name that can stand as one word: visible UTF-8 without blanks or control characters.
TEST(QuotedText, PrintableWords) {
  for (const char* word : {"x1", "вход_1", "a\\b", "∨", "\xF0\x9F\x99\x82", "#"})
    EXPECT_TRUE(IsPrintableWord(word)) << word;
  for (const std::string& word :
       {std::string(), std::string("a b"), std::string("a\tb"), std::string("\x1b[31m"),
        std::string("\x7f"), std::string("a\xff"), std::string("\xd0"),
        std::string("a\xC2\xA0"
                    "b"),
        std::string("\xE3\x80\x80"), std::string("\xE2\x80\x8B"), std::string("\xC2\x85"),
        std::string("\xEF\xBB\xBF"
                    "x"),
        std::string("a\0b", 3)})
    EXPECT_FALSE(IsPrintableWord(word)) << QuotedText(word);
  EXPECT_EQ(ValidUtf8("ok П"), "ok П");
  EXPECT_EQ(ValidUtf8("\xff"
                      "a\xd0"),
            "\xEF\xBF\xBD"
            "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velmor
