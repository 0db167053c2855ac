// Both sizes of count pass through mpz_t: a count that fits 64 bits directly, a larger one as
// bytes. Small counts keep the library's own text.
#include "workspace/big_count.h"

#include <gmp.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace velmor {

namespace {

class Mpz {
 public:
  Mpz() { mpz_init(z_); }
  ~Mpz() { mpz_clear(z_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_ptr get() { return z_; }
  mpz_srcptr get() const { return z_; }

 private:
  mpz_t z_;
};

// REQUIRES: value >= 0.
void Set(Mpz& out, const BigCount& value) {
  if (value <= std::numeric_limits<unsigned long>::max()) {
    mpz_set_ui(out.get(), value.convert_to<unsigned long>());
    return;
  }
  std::vector<unsigned char> bytes;
  boost::multiprecision::export_bits(value, std::back_inserter(bytes), 8);
  mpz_import(out.get(), bytes.size(), 1, 1, 0, 0, bytes.data());
}

BigCount Get(const Mpz& in) {
  if (mpz_fits_ulong_p(in.get())) return BigCount(mpz_get_ui(in.get()));
  std::vector<unsigned char> bytes((mpz_sizeinbase(in.get(), 2) + 7) / 8);
  std::size_t written = 0;
  mpz_export(bytes.data(), &written, 1, 1, 0, 0, in.get());
  BigCount out;
  boost::multiprecision::import_bits(out, bytes.begin(),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(written), 8);
  return out;
}

// value and product of digits and radices [from, to), by halves: the two halves' products are
// of about equal size, which is where GMP's multiplication is fast.
void Build(std::span<const BigCount> digits, std::span<const BigCount> radices, std::size_t from,
           std::size_t to, Mpz& value, Mpz& product) {
  if (to - from == 1) {
    if (from < digits.size())
      Set(value, digits[from]);
    else
      mpz_set_ui(value.get(), 0);
    Set(product, radices[from]);
    return;
  }
  const std::size_t mid = from + (to - from) / 2;
  Mpz highValue, highProduct;
  Build(digits, radices, from, mid, value, product);
  Build(digits, radices, mid, to, highValue, highProduct);
  mpz_addmul(value.get(), product.get(), highValue.get());
  mpz_mul(product.get(), product.get(), highProduct.get());
}

}  // namespace

std::string CountToText(const BigCount& value) {
  // Up to a few thousand digits the library's own conversion is quick.
  constexpr unsigned kDirectBits = 1U << 14;
  const BigCount magnitude = boost::multiprecision::abs(value);
  if (magnitude.is_zero() || boost::multiprecision::msb(magnitude) < kDirectBits)
    return value.str();
  Mpz z;
  Set(z, magnitude);
  std::string text(mpz_sizeinbase(z.get(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, z.get());
  text.resize(std::char_traits<char>::length(text.c_str()));
  return value.sign() < 0 ? "-" + text : text;
}

MixedRadixValue MixedRadix(std::span<const BigCount> digits, std::span<const BigCount> radices) {
  if (radices.empty()) return {0, 1};
  Mpz value, product;
  Build(digits, radices, 0, radices.size(), value, product);
  return {Get(value), Get(product)};
}

}  // namespace velmor
