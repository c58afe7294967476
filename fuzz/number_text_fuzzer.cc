// The number text and the numeric value.
//
// Floats: every four bytes of the input (up to 64 groups), taken as the bits of a single, give
// a value v. For every finite v the number text must be the one built here from the exact
// decimal value of v by the rules of the number text, and reading it back through the numeric
// value and storing it as a single must give a value within one unit of the 7th significant
// digit of v.
//
// Texts: the whole input, as a text, goes through the numeric value, which may fail only with
// failure 6 (a magnitude beyond the double range). Its result, stored as a single (failure 6
// again when beyond the single range), must equal the value of the same text read by a plain
// model of the numeric value's rules over the C library's strtod, and it goes through the
// number text check as well.

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/failures.h"
#include "base/numbers.h"
#include "fuzz_support.h"

namespace {

std::string Show(float v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (bits %08X)", static_cast<double>(v),
                std::bit_cast<std::uint32_t>(v));
  return text;
}

// The number text of v, from the exact decimal digits of |v| as printf gives them.
std::string ModelNumberText(float v) {
  if (v == 0) return " 0";
  // A single has at most 112 significant decimal digits; 150 after the point are exact.
  char exact[200];
  std::snprintf(exact, sizeof exact, "%.150e", std::fabs(static_cast<double>(v)));
  std::string all;
  const char* p = exact;
  for (; *p != 'e'; ++p)
    if (*p != '.') all += *p;
  int lead = std::atoi(p + 1);  // |v| = all[0].all[1...] x 10^lead

  std::string d = all.substr(0, 7);
  int e = lead - 6;
  if (all[7] >= '5') {  // half a unit or more rounds away from zero
    int i = 6;
    while (i >= 0 && d[static_cast<std::size_t>(i)] == '9') d[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++d[static_cast<std::size_t>(i)];
    } else {
      d = "1000000";
      ++e;
    }
  }
  while (d.size() > 1 && d.back() == '0') {
    d.pop_back();
    ++e;
  }
  int n = static_cast<int>(d.size());

  std::string text(1, v < 0 ? '-' : ' ');
  if (e > 7 || e < -7 || e + n > 7) {
    text += d[0];
    if (n > 1) text += "." + d.substr(1);
    int x = e + n - 1;
    char exponent[8];
    std::snprintf(exponent, sizeof exponent, "E%c%02d", x < 0 ? '-' : '+', x < 0 ? -x : x);
    text += exponent;
  } else if (e + n <= 0) {
    text += "." + std::string(static_cast<std::size_t>(-(e + n)), '0') + d;
  } else if (e >= 0) {
    text += d + std::string(static_cast<std::size_t>(e), '0');
  } else {
    text += d.substr(0, static_cast<std::size_t>(e + n)) + "." +
            d.substr(static_cast<std::size_t>(e + n));
  }
  return text;
}

// One unit of the 7th significant digit of v (v finite, not 0).
long double SeventhDigitUnit(float v) {
  long double a = std::fabs(static_cast<long double>(v));
  int k = static_cast<int>(std::floor(std::log10(a)));
  while (std::pow(10.0L, k) > a) --k;
  while (std::pow(10.0L, k + 1) <= a) ++k;
  return std::pow(10.0L, k - 6);
}

void CheckNumberText(float v) {
  std::string text;
  try {
    text = NumberText(v);
  } catch (const Failure& failure) {
    Finding("the number text failed",
            "failure " + std::to_string(failure.Number) + " for " + Show(v));
  }
  std::string model = ModelNumberText(v);
  FUZZ_CHECK(text == model,
             "\"" + text + "\" for " + Show(v) + ", the rules give \"" + model + "\"");

  float back = 0;
  try {
    back = StoreSingle(NumericValue(text));
  } catch (const Failure& failure) {
    Finding("reading the number text back failed",
            "failure " + std::to_string(failure.Number) + " for \"" + text + "\"");
  }
  if (v == 0) {
    FUZZ_CHECK(back == 0, "\"" + text + "\" read back as " + Show(back));
    return;
  }
  long double off = std::fabs(static_cast<long double>(back) - static_cast<long double>(v));
  FUZZ_CHECK(off <= SeventhDigitUnit(v),
             Show(v) + " gives \"" + text + "\", which reads back as " + Show(back));
}

bool IsGap(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool IsSkipped(char c) {
  return IsGap(c) || c == '\r';
}

// What the numeric value's rules make of `t`.
struct Value {
  bool Known = true;  ///< false where the rules leave the result open
  bool Overflow = false;
  double Number = 0;
};

Value ModelNumericValue(std::string_view t) {
  Value value;
  std::size_t start = 0;
  while (start < t.size() && IsGap(t[start])) ++start;
  t = t.substr(start, 128);

  if (!t.empty() && t[0] == '&') {
    std::size_t i = 1;
    unsigned base = 8;
    if (i < t.size() && t[i] == 'H') {
      base = 16;
      ++i;
    } else if (i < t.size() && t[i] == 'O') {
      ++i;
    } else if (i < t.size() && (t[i] == 'h' || t[i] == 'o')) {
      value.Known = false;  // the rules name the capital letters only
      return value;
    }
    unsigned long whole = 0;
    for (; i < t.size(); ++i) {
      char c = t[i];
      unsigned digit = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                       : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                              : 99;
      if (digit >= base) break;
      whole = whole * base + digit;
      if (whole > 0xFFFF) {
        value.Known = false;  // beyond 16 bits the rules give no value
        return value;
      }
    }
    value.Number =
        whole >= 0x8000 ? static_cast<double>(whole) - 65536 : static_cast<double>(whole);
    return value;
  }

  // Gaps anywhere are skipped, so the number is read from the text without them.
  std::string s;
  for (char c : t)
    if (!IsSkipped(c)) s += c;
  std::string clean;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
  bool digit = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      digit = true;
      clean += s[i];
    } else if (s[i] == '.' && !point) {
      point = true;
      clean += '.';
    } else {
      break;
    }
  }
  if (!digit) return value;  // 0
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    std::string exponent = "e";
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent += s[i++];
    bool any = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      exponent += s[i];
      any = true;
    }
    if (any) clean += exponent;
  }
  errno = 0;
  value.Number = std::strtod(clean.c_str(), nullptr);
  value.Overflow = errno == ERANGE && std::isinf(value.Number);
  return value;
}

void CheckNumericValue(std::string_view t) {
  Value model = ModelNumericValue(t);
  std::string input = "\"" + Escaped(t) + "\"";
  double got = 0;
  try {
    got = NumericValue(t);
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.Number == 6, "failure " + std::to_string(failure.Number) + " for " + input);
    FUZZ_CHECK(!model.Known || model.Overflow, "failure 6 for " + input);
    return;
  }
  FUZZ_CHECK(std::isfinite(got), input);
  FUZZ_CHECK(!model.Known || !model.Overflow, "no failure for " + input);

  float stored = 0;
  bool too_big = false;
  try {
    stored = StoreSingle(got);
  } catch (const Failure& failure) {
    FUZZ_CHECK(failure.Number == 6, "storing gave failure " + std::to_string(failure.Number));
    too_big = true;
  }
  if (model.Known) {
    float expected = static_cast<float>(model.Number);
    FUZZ_CHECK(too_big == std::isinf(expected), input);
    if (!too_big)
      FUZZ_CHECK(stored == expected,
                 input + " gives " + Show(stored) + ", the rules give " + Show(expected));
  }
  if (!too_big) CheckNumberText(stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 4 <= size && i < 256; i += 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data + i, 4);
    float v = std::bit_cast<float>(bits);
    if (std::isfinite(v)) CheckNumberText(v);
  }
  CheckNumericValue(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
