/*
 * Converts single-precision numbers to decimal text and decimal text to numbers. For output,
 * PutGeneralNumberText takes the exact digits from ExactDecimal, rounds them once to seven and
 * then chooses the plain or scientific form; small whole numbers come from a table built at
 * compile time. For input, NumericValue tries the short way for plain whole numbers, hands texts
 * that start with "&" to BasedValue, and otherwise collects digits and a power of ten that are
 * combined in one correctly rounded step. Values too large leave through Fail(kOverflow).
 */
#include "base/numbers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/failures.h"

// ---- The number text ----

namespace {

// Wide enough for both short ways of ExactDecimal: the largest shift gives a value below 2^128,
// and m * 5^44 stays below 2^127.
__extension__ typedef unsigned __int128 Wide;

// The exact decimal value of a positive finite float as digits (no leading zero) times a power
// of ten. A float is m * 2^e with m below 2^24; for e < 0 that is m * 5^-e * 10^e.
struct Decimal {
  // The longest case, a 24-bit m times 5^149, has 112 digits.
  char Digits[120];
  int Count = 0;
  int Exponent = 0;
};

void PutDigits(Decimal& d, Wide v) {
  char reversed[40];
  int n = 0;
  std::uint64_t low = 0;
  // Digits come off in 128-bit steps just until the rest fits 64 bits, where division is much
  // cheaper.
  while (v > std::numeric_limits<std::uint64_t>::max()) {
    reversed[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  for (low = static_cast<std::uint64_t>(v); low != 0; low /= 10)
    reversed[n++] = static_cast<char>('0' + low % 10);
  d.Count = n;
  for (int i = 0; i < n; ++i) d.Digits[i] = reversed[n - 1 - i];
}

// m * 5^n for the smallest floats, where the product no longer fits 128 bits.
void PutBigDigits(Decimal& d, std::uint32_t m, int n) {
  // Little-endian limbs in base 2^32. The largest product needs about 370 of the 512 bits.
  std::uint32_t limbs[16] = {m};
  int used = 1;
  while (n > 0) {
    // 5^13 is 1220703125, the largest power of five below 2^32, so a limb times the factor plus
    // the carry fits 64 bits.
    int step = n < 13 ? n : 13;
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= 5;
    std::uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      std::uint64_t p = limbs[i] * factor + carry;
      limbs[i] = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limbs[used++] = static_cast<std::uint32_t>(carry);
    n -= step;
  }
  char reversed[130];
  int count = 0;
  while (used > 0) {
    std::uint64_t rest = 0;
    // Divides the whole number by 10^9 from the top limb down. The remainder is below 2^30, so
    // with the next limb behind it the value still fits 64 bits.
    for (int i = used - 1; i >= 0; --i) {
      std::uint64_t cur = rest << 32 | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(cur / 1000000000u);
      rest = cur % 1000000000u;
    }
    while (used > 0 && limbs[used - 1] == 0) --used;
    // Each group yields nine digits, zeros included, because inner groups need theirs; the surplus
    // zeros of the top group are dropped after the loop.
    for (int i = 0; i < 9; ++i) {
      reversed[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
  }
  while (count > 1 && reversed[count - 1] == '0') --count;
  d.Count = count;
  for (int i = 0; i < count; ++i) d.Digits[i] = reversed[count - 1 - i];
}

Decimal ExactDecimal(float a) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(a);
  std::uint32_t field = bits >> 23 & 0xff;
  std::uint32_t m = bits & 0x7fffff;
  // A zero exponent field marks a subnormal: no hidden bit, and the same power of two as the
  // smallest normal floats.
  int e = -149;
  if (field != 0) {
    m |= 0x800000;
    e = static_cast<int>(field) - 150;
  }
  // Taking out factors of two keeps the product short: 0.5 arrives as 2^23 * 2^-24 and leaves as 1
  // * 2^-1, which gives digit 5 and exponent -1.
  while ((m & 1) == 0 && e < 0) {
    m >>= 1;
    ++e;
  }
  Decimal d;
  if (e >= 0) {
    PutDigits(d, static_cast<Wide>(m) << e);
  } else if (e >= -44) {
    Wide v = m;
    for (int i = 0; i < -e; ++i) v *= 5;
    PutDigits(d, v);
    d.Exponent = e;
  } else {
    PutBigDigits(d, m, -e);
    d.Exponent = e;
  }
  return d;
}

char* PutExponent(char* at, int x) {
  *at++ = 'E';
  *at++ = x < 0 ? '-' : '+';
  x = x < 0 ? -x : x;
  char digits[8];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + x % 10);
    x /= 10;
  } while (x);
  // At least two exponent digits, as in "E+07". The digits are stored in reverse, so the zero
  // added last is written first.
  if (n < 2) digits[n++] = '0';
  while (n) *at++ = digits[--n];
  return at;
}

char* PutCharacters(char* at, const char* from, int n) {
  std::memcpy(at, from, static_cast<std::size_t>(n));
  return at + n;
}

char* PutZeros(char* at, int n) {
  std::memset(at, '0', static_cast<std::size_t>(n));
  return at + n;
}

}  // namespace

namespace {

constexpr std::array<std::array<char, 8>, kSmallTexts> SmallNumberTexts() {
  std::array<std::array<char, 8>, kSmallTexts> texts{};
  for (std::uint32_t whole = 0; whole < kSmallTexts; ++whole) {
    std::array<char, 8>& text = texts[whole];
    int n = 1;
    for (std::uint32_t rest = whole; rest >= 10; rest /= 10) ++n;
    text[0] = ' ';
    std::uint32_t rest = whole;
    for (int i = n; i >= 1; --i, rest /= 10)
      text[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
    // The longest text, " 9999", takes places 0 to 4, so place 7 is free for the length, here 5.
    text[7] = static_cast<char>(n + 1);
  }
  return texts;
}

}  // namespace

// constinit makes the build fail if the table could not be computed at compile time, so code that
// runs before main finds it filled.
constinit const std::array<std::array<char, 8>, kSmallTexts> kSmallNumberTexts = SmallNumberTexts();

char* PutGeneralNumberText(char* at, float v) {
  *at++ = std::signbit(v) ? '-' : ' ';
  float a = std::fabs(v);
  if (!std::isfinite(v))
    return PutCharacters(at, std::isnan(v) ? "NaN" : "Inf", 3);  // never stored

  Decimal exact = ExactDecimal(a);
  char d[8];
  int n = exact.Count < 7 ? exact.Count : 7;
  // The power of ten of the last kept digit. 1234567.5 has eight digits and exponent -1; seven are
  // kept and e becomes 0.
  int e = exact.Exponent + (exact.Count - n);
  std::memcpy(d, exact.Digits, static_cast<std::size_t>(n));
  if (exact.Count > 7 && exact.Digits[7] >= '5') {  // half a unit rounds away from zero
    int i = n - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i >= 0) {
      ++d[i];
    } else {
      // All kept digits were nines and are zeros now: 9999999|6 becomes 1000000 with e one higher.
      d[0] = '1';
      ++e;
    }
  }
  // This must follow the rounding, which can create new zeros, and precede the choice of form,
  // which depends on n and e. For 100 it leaves digit 1 with e = 2.
  while (n > 1 && d[n - 1] == '0') {
    --n;
    ++e;
  }

  // e + n is the number of digits before the point. 0.01234567 has its last digit at e = -8 and
  // goes scientific, while 0.0123456 with e = -7 stays plain; 10000000 has e + n = 8 and goes
  // scientific.
  if (e > 7 || e < -7 || e + n > 7) {
    *at++ = d[0];
    if (n > 1) {
      *at++ = '.';
      at = PutCharacters(at, d + 1, n - 1);
    }
    return PutExponent(at, e + n - 1);
  }
  if (e + n <= 0) {
    *at++ = '.';
    // For 0.00001, n is 1 and e is -5, so four zeros stand between the point and the digit.
    at = PutZeros(at, -(e + n));
    return PutCharacters(at, d, n);
  }
  if (e >= 0) return PutZeros(PutCharacters(at, d, n), e);
  at = PutCharacters(at, d, e + n);
  *at++ = '.';
  return PutCharacters(at, d + (e + n), -e);
}

void AppendNumberText(std::string& out, float v) {
  // Room for the longest text, and also for the eight characters that the table copy writes even
  // for " 0".
  char text[kNumberTextMax];
  out.append(text, PutNumberText(text, v));
}

std::string NumberText(float v) {
  std::string text;
  AppendNumberText(text, v);
  return text;
}

// ---- The numeric value ----

namespace {

bool IsSkipped(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

double BasedValue(std::string_view t) {
  // t starts with "&". Blanks end the number here.
  std::size_t i = 1;
  int base = 8;
  if (i < t.size() && (t[i] == 'H' || t[i] == 'h')) {
    base = 16;
    ++i;
  } else if (i < t.size() && (t[i] == 'O' || t[i] == 'o')) {
    ++i;
  }
  std::uint32_t value = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
    if (digit >= base) break;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    // Checked after each digit, so the value is at most 0xFFFF before the next step and cannot
    // wrap 32 bits, however many digits follow.
    if (value > 0xFFFF) Fail(kOverflow);
  }
  // The 16 bits are read as a signed number: &HFFFF is 65535 - 65536 = -1.
  return value >= 0x8000 ? static_cast<double>(value) - 65536.0 : static_cast<double>(value);
}

}  // namespace

double NumericValue(std::string_view t) {
  if (std::uint32_t plain; PlainWholeValue(t, plain)) return plain;
  std::size_t start = 0;
  while (start < t.size() && (t[start] == ' ' || t[start] == '\t' || t[start] == '\n')) ++start;
  // The cut comes after the leading gaps, so they do not count towards the 128 characters. It also
  // bounds the digits that the buffers below must hold.
  t = t.substr(start, 128);
  if (!t.empty() && t[0] == '&') return BasedValue(t);

  std::size_t i = 0;
  auto skip = [&] {
    while (i < t.size() && IsSkipped(t[i])) ++i;
  };
  skip();
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    negative = t[i] == '-';
    ++i;
  }

  // The significant digits, without leading zeros, and the power of ten they stand at; the
  // first 19 of them also as a whole number.
  char digits[130];
  int count = 0;
  std::uint64_t whole = 0;
  long scale = 0;
  bool any_digit = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      any_digit = true;
      // Counted before leading zeros are dropped, since they still move the point: "0.05" gives
      // digit 5 with scale -2.
      if (point) --scale;
      if (count == 0 && c == '0') continue;
      digits[count++] = c;
      if (count <= 19) whole = whole * 10 + static_cast<unsigned>(c - '0');
    } else if (IsSkipped(c)) {
      continue;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
    ++i;
    skip();
    bool exponent_negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      exponent_negative = t[i] == '-';
      ++i;
    }
    for (; i < t.size(); ++i) {
      char c = t[i];
      if (IsSkipped(c)) continue;
      if (c < '0' || c > '9') break;
      // Stops growing at six digits: no overflow of the variable, yet far beyond any power that
      // 128 digits could bring back into range.
      if (exponent < 100000) exponent = exponent * 10 + (c - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  // Zero leaves before the range checks, so "0E999" is 0 and not an overflow.
  if (!any_digit || count == 0) return negative ? -0.0 : 0.0;

  long power = scale + exponent;
  double value;
  if (count <= 15 && power >= -22 && power <= 22) {
    // Both parts are exact in double precision, so one operation rounds correctly.
    static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double exact = static_cast<double>(whole);
    value = power >= 0 ? exact * kPowers[power] : exact / kPowers[-power];
  } else {
    // count + power - 1 is the power of ten of the first digit. Clearly hopeless magnitudes are
    // settled here; the exact limits of double are left to from_chars.
    if (count + power - 1 > 400) Fail(kOverflow);
    if (count + power - 1 < -400) return negative ? -0.0 : 0.0;
    char text[160];
    std::memcpy(text, digits, static_cast<std::size_t>(count));
    int length = count;
    text[length++] = 'e';
    auto written = std::to_chars(text + length, text + sizeof text, power);
    auto parsed = std::from_chars(text, written.ptr, value);
    // from_chars reports too large and too small alike and leaves `value` unset, so the sign of
    // the magnitude tells the two apart.
    if (parsed.ec == std::errc::result_out_of_range) {
      if (count + power - 1 > 0) Fail(kOverflow);
      value = 0;
    }
  }
  return negative ? -value : value;
}
