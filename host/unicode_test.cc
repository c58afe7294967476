#include "host/unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, ValidTextGivesItsCharactersAndWhereEachEnds) {
  std::u32string chars, ends;
  ASSERT_TRUE(host::DecodeUtf8("a\xC3\x84\xE1\xBA\x9E\xF0\x9F\x98\x80", chars, &ends));  // a Ä ẞ 😀
  EXPECT_EQ(chars, (std::u32string{U'a', 0xC4, 0x1E9E, 0x1F600}));
  EXPECT_EQ(ends, (std::u32string{1, 3, 6, 10}));
  ASSERT_TRUE(host::DecodeUtf8("", chars, &ends));
  EXPECT_TRUE(chars.empty());
  EXPECT_TRUE(ends.empty());
}

TEST(Utf8, InvalidTextIsRefused) {
  const char* cases[] = {
      "SEE\x84.LWM",       // a byte of the DOS code page
      "\xC3",              // cut short
      "\xC3\x28",          // no continuation byte
      "\x80",              // a continuation byte alone
      "\xC0\xAF",          // overlong "/"
      "\xE0\x80\xAF",      // overlong "/" in three bytes
      "\xED\xA0\x80",      // a surrogate half
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF5\x80\x80\x80",  // no such lead byte
      "\xC4\xD6\xDC\xDF",  // Latin-1 bytes of ÄÖÜß
  };
  for (const char* text : cases) {
    std::u32string chars;
    EXPECT_FALSE(host::DecodeUtf8(text, chars)) << text;
  }
}

TEST(SimpleCaseFold, LettersOfEachCoveredBlock) {
  struct Case {
    char32_t From;
    char32_t To;
  };
  const Case cases[] = {
      {U'A', U'a'},    {U'Z', U'z'},   {U'a', U'a'},     {U'@', U'@'},     {U'[', U'['},
      {0xC4, 0xE4},    {0xD6, 0xF6},   {0xDC, 0xFC},     {0xC0, 0xE0},     {0xDE, 0xFE},
      {0xD7, 0xD7},   // × is no letter
      {0xDF, 0xDF},   // ß folds only to "ss", which is two characters
      {0xB5, 0x3BC},  // micro sign to mu
      {0x100, 0x101},  {0x101, 0x101}, {0x130, 0x130},  // İ folds only with a combining dot
      {0x131, 0x131},  {0x139, 0x13A}, {0x141, 0x142},   {0x152, 0x153},   {0x178, 0xFF},
      {0x17D, 0x17E},  {0x17F, U's'},                   // long s
      {0x1C4, 0x1C6},  {0x1C5, 0x1C6}, {0x18F, 0x259},  // Ǆ ǅ Ə
      {0x391, 0x3B1},  {0x3A3, 0x3C3}, {0x3C2, 0x3C3},   {0x3A9, 0x3C9},   {0x3A2, 0x3A2},
      {0x386, 0x3AC},  {0x38F, 0x3CE}, {0x3D0, 0x3B2},   {0x3F4, 0x3B8},  // Greek
      {0x401, 0x451},  {0x410, 0x430}, {0x416, 0x436},   {0x42F, 0x44F},   {0x430, 0x430},
      {0x460, 0x461},  {0x4C1, 0x4C2}, {0x4C0, 0x4CF},   {0x500, 0x501},  // Cyrillic
      {0x531, 0x561},  {0x1E9E, 0xDF}, {0x1EA0, 0x1EA1}, {0x1F08, 0x1F00}, {0x1F88, 0x1F80},
      {0x2126, 0x3C9}, {0x212A, U'k'}, {0x212B, 0xE5},   {0xFF21, 0xFF41}, {0x4E00, 0x4E00},
  };
  for (const Case& c : cases)
    EXPECT_EQ(static_cast<unsigned>(host::SimpleCaseFold(c.From)), static_cast<unsigned>(c.To))
        << std::hex << static_cast<unsigned>(c.From);
}

// Folding twice is folding once, and every lower-case letter of the blocks stays as it is.
TEST(SimpleCaseFold, IsStable) {
  for (char32_t c = 0; c < 0x2000; ++c) {
    char32_t folded = host::SimpleCaseFold(c);
    EXPECT_EQ(host::SimpleCaseFold(folded), folded) << std::hex << static_cast<unsigned>(c);
  }
}

}  // namespace
