// Letter case of names on a file system whose names are UTF-8.
#include "host/names.h"

#include <gtest/gtest.h>

namespace {

TEST(NameLetterCase, SameIgnoringCase) {
  struct Case {
    const char* A;
    const char* B;
    bool Same;
  };
  const Case cases[] = {
      {"LAKES.LWM", "lakes.lwm", true},
      {"LAKES.LWM", "LAKES.LWX", false},
      {"LAKES.LWM", "LAKES.LW", false},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F.LWM", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F.lwm",
       true},                                                  // ÄÖÜß
      {"\xE1\xBA\x9E.LWM", "\xC3\x9F.lwm", true},              // ẞ and ß, of different lengths
      {"\xCE\xA3\xD0\x96.LWM", "\xCF\x82\xD0\xB6.lwm", true},  // ΣЖ and ςж
      {"\xC3\x84.LWM", "A.LWM", false},
      {"SEE\x84.LWM", "see\x84.lwm", true},   // not UTF-8: the bytes, A to Z
      {"SEE\x8E.LWM", "see\x84.lwm", false},  // Ä and ä of code page 437 are bytes
      {"\xC3\x84.LWM", "\xC4.LWM", false},    // UTF-8 and Latin-1 Ä
      {"\xC3\xA4", "\xC3\x84\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::SameIgnoringCase(c.A, c.B), c.Same) << c.A << " " << c.B;
    EXPECT_EQ(host::SameIgnoringCase(c.B, c.A), c.Same) << c.B << " " << c.A;
  }
}

TEST(NameLetterCase, StartsIgnoringCaseTellsTheBytesOfTheStart) {
  struct Case {
    const char* Name;
    const char* Prefix;
    bool Starts;
    std::size_t Bytes;
  };
  const Case cases[] = {
      {"Tiles", "TI", true, 2},
      {"Tiles", "", true, 0},
      {"Tiles", "Tilesx", false, 0},
      {"H\xC3\xB6hen", "H\xC3\x96", true, 3},  // Höhen, typed HÖ
      {"\xE1\xBA\x9E"
       "x",
       "\xC3\x9F", true, 3},            // ẞx starts with ß: three bytes of it
      {"SEE\x84.LWM", "see", true, 3},  // a name that is not UTF-8: bytes
      {"SEE\x84.LWM", "SEE\x84", true, 4},
      {"SEE\x84.LWM", "SEE\x8E", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Name) + " / " + c.Prefix);
    std::size_t bytes = 99;
    EXPECT_EQ(host::StartsIgnoringCase(c.Name, c.Prefix, bytes), c.Starts);
    if (c.Starts) {
      EXPECT_EQ(bytes, c.Bytes);
    }
  }
}

}  // namespace
