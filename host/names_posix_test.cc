// The characters of a typed name on Linux: UTF-8 characters of a valid UTF-8 name, else bytes.
#include <gtest/gtest.h>

#include <string>

#include "host/names.h"

namespace {

TEST(NameCharacters, Utf8NamesCountCharactersOtherNamesBytes) {
  struct Case {
    const char* Name;
    std::size_t Bytes;
    std::size_t Characters;
  };
  const Case cases[] = {
      {"ABCDEFGH.LWM", 8, 8},
      {"ABCDEFGH.LWM", 12, 12},
      {"", 0, 0},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"
       "ABC.LWM",
       11, 7},  // ÄÖÜßABC: seven letters
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"
       "ABC.LWM",
       15, 11},
      {"\xE1\xBA\x9E\xCE\xA3\xD0\x96", 7, 3},              // ẞΣЖ
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F\xFF.LWM", 9, 9},  // not UTF-8 as a whole: bytes
      {"SEE\x84.LWM", 4, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::CountCharacters(c.Name, c.Bytes), c.Characters) << c.Name << " " << c.Bytes;
}

}  // namespace
