// A small exact unsigned integer of any size, for the reference models in
// the tests. Written for plainness, not speed: schoolbook multiplication and
// bit-by-bit long division.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace quarnel::testing {

class BigUInt {
 public:
  BigUInt() = default;
  explicit BigUInt(std::uint64_t value);

  static BigUInt PowerOfTen(int n);
  // The value of a string of decimal digits ("" is zero).
  static BigUInt FromDecimal(const std::string& digits);

  bool IsZero() const { return limbs_.empty(); }
  // Number of bits up to and including the highest set bit; 0 for zero.
  int BitLength() const;
  bool Bit(int index) const;
  bool IsOdd() const { return Bit(0); }
  // The value; only for values below 2^64.
  std::uint64_t ToU64() const;
  std::string ToDecimal() const;

  friend bool operator==(const BigUInt&, const BigUInt&) = default;
  friend std::strong_ordering operator<=>(const BigUInt& a, const BigUInt& b);

  friend BigUInt operator+(const BigUInt& a, const BigUInt& b);
  // a - b for a >= b.
  friend BigUInt operator-(const BigUInt& a, const BigUInt& b);
  friend BigUInt operator*(const BigUInt& a, const BigUInt& b);
  friend BigUInt operator<<(const BigUInt& a, int bits);
  friend BigUInt operator>>(const BigUInt& a, int bits);

  // quotient = floor(n / d), remainder = n - quotient * d, for d != 0.
  static void DivMod(const BigUInt& n, const BigUInt& d, BigUInt& quotient,
                     BigUInt& remainder);

 private:
  void Trim();
  void SetBit(int index);
  // *this -= b, for *this >= b.
  void Subtract(const BigUInt& b);
  // *this = 2 * *this + bit.
  void ShiftInBit(bool bit);

  std::vector<std::uint32_t> limbs_;  // least significant first, no zero on top
};

}  // namespace quarnel::testing
