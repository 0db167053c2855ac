#include "workspace/big_count.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velmor {
namespace {

using boost::multiprecision::cpp_int;

// Counts past 16,384 bits take the fast conversion: it must give the library's own text, at the
// switch, with a run of nines (one digit fewer than a power of ten) and with a sign.
TEST(CountToText, SameAsTheLibrarysText) {
  const cpp_int ten = boost::multiprecision::pow(cpp_int(10), 20000);
  const cpp_int cases[] = {
      0,
      -1,
      (cpp_int(1) << 16383) - 1,
      cpp_int(1) << 16384,
      boost::multiprecision::pow(cpp_int(3), 20000) + 12345,
      -(boost::multiprecision::pow(cpp_int(7), 9000) + 1),
      ten,
      ten - 1,
  };
  for (const cpp_int& value : cases) {
    const std::string text = CountToText(value);
    ASSERT_EQ(text, value.str()) << "bits " << (value == 0 ? 0 : msb(abs(value)));
  }
  EXPECT_EQ(CountToText(ten).size(), 20001u);
  EXPECT_EQ(CountToText(ten - 1), std::string(20000, '9'));
}

// The mixed-radix value against the plain sum of products, on radices of every size: small,
// past 64 bits and past the fast conversion's switch, with digits shorter than radices.
TEST(MixedRadix, SameAsThePlainSum) {
  std::mt19937_64 rng(7);
  for (const std::size_t count : {0u, 1u, 2u, 3u, 7u, 64u, 333u}) {
    SCOPED_TRACE(count);
    std::vector<BigCount> radices, digits;
    for (std::size_t i = 0; i < count; ++i) {
      BigCount radix = 1 + rng() % 1000;
      if (i % 5 == 1) radix = (BigCount(rng()) << 64) + rng();                  // past 64 bits
      if (i % 97 == 3) radix = boost::multiprecision::pow(BigCount(3), 12000);  // past the switch
      radices.push_back(radix);
      if (i + 1 < count || count < 3) digits.push_back(BigCount(rng()) % radix);
    }
    BigCount value = 0, place = 1;
    for (std::size_t i = 0; i < count; ++i) {
      if (i < digits.size()) value += digits[i] * place;
      place *= radices[i];
    }
    const MixedRadixValue got = MixedRadix(digits, radices);
    EXPECT_EQ(got.value, value);
    EXPECT_EQ(got.product, place);
  }
}

}  // namespace
}  // namespace velmor
