/*
 * Does exact arithmetic on non-negative integers of any size, kept as 32-bit limbs with the lowest
 * first. The top limb is never zero and zero has no limbs; comparison and BitLength rely on this,
 * so operations that can leave zero limbs on top end with Trim. ToDecimal divides by ten through
 * DivMod, which is itself built from ShiftInBit, comparison, Subtract and SetBit. Broken
 * preconditions go to Require.
 */
#include "big_uint.h"

#include <algorithm>

#include "model_check.h"

namespace quarnel::testing {

BigUInt::BigUInt(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= 32;
  }
}

BigUInt BigUInt::PowerOfTen(int n) {
  BigUInt result(1);
  const BigUInt ten(10);
  for (int i = 0; i < n; ++i) result = result * ten;
  return result;
}

// Leading zeros have no effect, and an empty string gives zero.
BigUInt BigUInt::FromDecimal(const std::string& digits) {
  BigUInt result;
  const BigUInt ten(10);
  for (char c : digits) {
    Require(c >= '0' && c <= '9', "decimal digit");
    result = result * ten + BigUInt(static_cast<std::uint64_t>(c - '0'));
  }
  return result;
}

// 2^32 has the limbs 0 and 1, so it gives 32 + 1 = 33 bits.
int BigUInt::BitLength() const {
  if (limbs_.empty()) return 0;
  int bits = 32 * static_cast<int>(limbs_.size() - 1);
  for (std::uint32_t top = limbs_.back(); top != 0; top >>= 1) ++bits;
  return bits;
}

bool BigUInt::Bit(int index) const {
  const auto limb = static_cast<std::size_t>(index / 32);
  // Bits above the top limb read as 0; a negative index must return before the shift.
  if (index < 0 || limb >= limbs_.size()) return false;
  return ((limbs_[limb] >> (index % 32)) & 1u) != 0;
}

void BigUInt::SetBit(int index) {
  const auto limb = static_cast<std::size_t>(index / 32);
  if (limbs_.size() <= limb) limbs_.resize(limb + 1, 0);
  // The bit set here keeps a newly added top limb non-zero, so no Trim is needed.
  limbs_[limb] |= 1u << (index % 32);
}

std::uint64_t BigUInt::ToU64() const {
  Require(limbs_.size() <= 2, "value below 2^64");
  std::uint64_t value = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) value = (value << 32) | limbs_[i];
  return value;
}

std::string BigUInt::ToDecimal() const {
  // This also covers zero, for which the loop below would give an empty string.
  if (BitLength() <= 64) return std::to_string(ToU64());
  std::string digits;
  const BigUInt ten(10);
  BigUInt rest = *this;
  while (!rest.IsZero()) {
    BigUInt quotient, remainder;
    DivMod(rest, ten, quotient, remainder);
    digits.push_back(static_cast<char>('0' + remainder.ToU64()));
    rest = quotient;
  }
  std::reverse(digits.begin(), digits.end());
  return digits;
}

void BigUInt::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

std::strong_ordering operator<=>(const BigUInt& a, const BigUInt& b) {
  // More limbs mean a larger value only because neither side has zero limbs on top.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  }
  return std::strong_ordering::equal;
}

BigUInt operator+(const BigUInt& a, const BigUInt& b) {
  BigUInt sum;
  sum.limbs_.resize(std::max(a.limbs_.size(), b.limbs_.size()) + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < sum.limbs_.size(); ++i) {
    if (i < a.limbs_.size()) carry += a.limbs_[i];
    if (i < b.limbs_.size()) carry += b.limbs_[i];
    sum.limbs_[i] = static_cast<std::uint32_t>(carry);
    carry >>= 32;
  }
  sum.Trim();
  return sum;
}

void BigUInt::Subtract(const BigUInt& b) {
  Require(*this >= b, "no negative difference");
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    std::int64_t limb = static_cast<std::int64_t>(limbs_[i]) - borrow;
    if (i < b.limbs_.size()) limb -= b.limbs_[i];
    borrow = limb < 0 ? 1 : 0;
    // A borrow adds 2^32 back: for 2^32 - 1 the low limb goes from -1 to 4294967295 and the upper
    // one drops to 0, which Trim removes.
    limbs_[i] = static_cast<std::uint32_t>(limb + (borrow << 32));
  }
  Trim();
}

// Turns the value into 2 * value + bit. Zero with a 0 bit stays without limbs.
void BigUInt::ShiftInBit(bool bit) {
  std::uint32_t carry = bit ? 1 : 0;
  for (std::uint32_t& limb : limbs_) {
    const std::uint32_t out = limb >> 31;
    limb = (limb << 1) | carry;
    carry = out;
  }
  if (carry != 0) limbs_.push_back(carry);
}

BigUInt operator-(const BigUInt& a, const BigUInt& b) {
  BigUInt difference = a;
  difference.Subtract(b);
  return difference;
}

BigUInt operator*(const BigUInt& a, const BigUInt& b) {
  BigUInt product;
  if (a.IsZero() || b.IsZero()) return product;
  product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // Cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      const std::uint64_t t = static_cast<std::uint64_t>(a.limbs_[i]) * b.limbs_[j] +
                              product.limbs_[i + j] + carry;
      product.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  product.Trim();
  return product;
}

BigUInt operator<<(const BigUInt& a, int bits) {
  Require(bits >= 0, "shift by a non-negative count");
  if (a.IsZero()) return a;
  BigUInt shifted;
  const auto whole = static_cast<std::size_t>(bits / 32);
  const int part = bits % 32;
  shifted.limbs_.assign(a.limbs_.size() + whole + 1, 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    const std::uint64_t t = static_cast<std::uint64_t>(a.limbs_[i]) << part;
    shifted.limbs_[i + whole] |= static_cast<std::uint32_t>(t);
    // Bits pushed out of a limb land in the next one: 2^31 << 33 has whole 1 and part 1, so t is
    // 2^32 and limb 2 becomes 1, which is 2^64.
    shifted.limbs_[i + whole + 1] |= static_cast<std::uint32_t>(t >> 32);
  }
  shifted.Trim();
  return shifted;
}

BigUInt operator>>(const BigUInt& a, int bits) {
  Require(bits >= 0, "shift by a non-negative count");
  BigUInt shifted;
  const int length = a.BitLength();
  for (int i = bits; i < length; ++i) {
    if (a.Bit(i)) shifted.SetBit(i - bits);
  }
  return shifted;
}

void BigUInt::DivMod(const BigUInt& n, const BigUInt& d, BigUInt& quotient,
                     BigUInt& remainder) {
  Require(!d.IsZero(), "division by a non-zero value");
  // The outputs are cleared before n and d are read, so they must be other objects than these.
  quotient = BigUInt();
  remainder = BigUInt();
  // Long division in base 2: bring down one bit of n at a time.
  for (int i = n.BitLength() - 1; i >= 0; --i) {
    remainder.ShiftInBit(n.Bit(i));
    // The remainder was below d before the shift, so one subtraction is enough. 13 / 5 brings down
    // 1, 1, 0, 1: the remainder runs 1, 3, 6 - 5 = 1, 3, and bit 1 gives the quotient 2.
    if (remainder >= d) {
      remainder.Subtract(d);
      quotient.SetBit(i);
    }
  }
}

}  // namespace quarnel::testing
