/*
 * Checks the text operations against tables of small cases, with weight on the edges: counts of 0,
 * counts past the end, empty texts and start positions below 1. A refused argument is seen through
 * FailureOf, whose result must be 5, the invalid argument. SearchLower is compared with Search
 * over LowerCase, so it relies on the tests of those two for its expected values.
 */
#include "base/texts.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failures.h"
#include "tests/failure_of.h"

namespace {

TEST(TextPieces, LeftAndRight) {
  // One text and count with the piece expected from either end; a count of 5 on "abcd" must give
  // the whole text both ways.
  struct Case {
    const char* T;
    long N;
    const char* LeftPiece;
    const char* RightPiece;
  };
  const Case cases[] = {
      {"abcd", 0, "", ""},
      {"abcd", 1, "a", "d"},
      {"abcd", 3, "abc", "bcd"},
      {"abcd", 4, "abcd", "abcd"},
      {"abcd", 5, "abcd", "abcd"},
      {"abcd", 32767, "abcd", "abcd"},
      {"", 0, "", ""},
      {"", 3, "", ""},
  };
  for (const Case& c : cases) {
    // Two expectations share each case, so the trace names the text and count for whichever of
    // them fails.
    SCOPED_TRACE(testing::Message() << '"' << c.T << "\", " << c.N);
    EXPECT_EQ(Left(c.T, c.N), c.LeftPiece);
    EXPECT_EQ(Right(c.T, c.N), c.RightPiece);
  }
  for (long n : {-1L, -32768L}) {
    EXPECT_EQ(FailureOf([&] { Left("abcd", n); }), 5);
    EXPECT_EQ(FailureOf([&] { Right("abcd", n); }), 5);
    // The count is tested before the text is looked at, so even an empty text does not excuse -1.
    EXPECT_EQ(FailureOf([&] { Left("", n); }), 5);
  }
}

TEST(TextPieces, Middle) {
  struct Case {
    const char* T;
    long S;
    long N;
    const char* Piece;
  };
  const Case cases[] = {
      {"abcd", 3, 10, "cd"}, {"abcd", 5, 1, ""},  {"abcd", 1, 0, ""}, {"abcd", 1, 4, "abcd"},
      {"abcd", 2, 2, "bc"},  {"abcd", 4, 1, "d"}, {"abcd", 9, 0, ""}, {"abcd", 32767, 5, ""},
      {"", 1, 1, ""},        {"", 5, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Mid(c.T, c.S, c.N), c.Piece) << '"' << c.T << "\", " << c.S << ", " << c.N;
  }
  EXPECT_EQ(FailureOf([] { Mid("abcd", 0, 1); }), 5);
  EXPECT_EQ(FailureOf([] { Mid("abcd", 1, -1); }), 5);
  EXPECT_EQ(FailureOf([] { Mid("abcd", -3, 2); }), 5);
  // Unlike Search, which answers 0 for an empty text whatever the start, Mid refuses position 0
  // here too.
  EXPECT_EQ(FailureOf([] { Mid("", 0, 0); }), 5);
  EXPECT_EQ(FailureOf([] { Mid("abcd", 9, -1); }), 5);  // s beyond the end does not excuse n

  // Without a count: the rest of the text from s on.
  EXPECT_EQ(Mid("abcd", 2), "bcd");
  EXPECT_EQ(Mid("abcd", 4), "d");
  EXPECT_EQ(Mid("abcd", 5), "");
  EXPECT_EQ(Mid("", 1), "");
  EXPECT_EQ(FailureOf([] { Mid("abcd", 0); }), 5);
}

TEST(Search, PositionsAndOrderOfRules) {
  // The cases pin the order of the rules. An empty text gives 0 before the start is tested, so -5
  // passes there. A start past the end gives 0 before the empty pattern is considered, so 6 in
  // "a,b,c" finds 0, while 3 in "abc" finds 3.
  struct Case {
    long S;
    const char* T;
    const char* P;
    long Found;
  };
  const Case cases[] = {
      {5, "a,b,c", ",", 0},   {3, "a,b,c", ",", 4},    {1, "a,b,c", ",", 2}, {2, "a,b,c", ",", 2},
      {0, "", ",", 0},        {-5, "", "", 0},         {1, "", "", 0},       {6, "a,b,c", ",", 0},
      {6, "a,b,c", "", 0},    {3, "abc", "", 3},       {5, "abcde", "", 5},  {1, "abc", "bcd", 0},
      {1, "abcabc", "ca", 3}, {1, "aaab", "aab", 2},   {1, "ABC", "b", 0},   {1, "abc", "abc", 1},
      {1, "abc", "abcd", 0},  {2, "abcabc", "abc", 4}, {1, "x;y", ";", 2},   {4, "abcabc", "c", 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Search(c.S, c.T, c.P), c.Found) << c.S << ", \"" << c.T << "\", \"" << c.P << '"';
  }
  // A NUL inside the text is an ordinary character.
  EXPECT_EQ(Search(1, std::string("a\0b", 3), "b"), 3);
  EXPECT_EQ(FailureOf([] { Search(0, "a,b,c", ","); }), 5);
  EXPECT_EQ(FailureOf([] { Search(-1, "a", ""); }), 5);
  // A bad start fails even when the pattern does not occur in the text.
  EXPECT_EQ(FailureOf([] { Search(0, "abc", "zzz"); }), 5);
}

// The keyword search in the lower-cased copy finds exactly what the search in LowerCase(t)
// finds, in every letter case and from every start position.
TEST(Search, LowerCasedKeywords) {
  struct Case {
    const char* T;
    const char* Keyword;
  };
  // Several cases hold partial matches that overlap the real one. In "aAaAaAb" the keyword "aaab"
  // fails at positions 1 to 3 and fits at 4, so the search must move on by one character after a
  // failed comparison.
  const Case cases[] = {
      {"LWMPoint3 A", "point3"},
      {"  lwmPOLY2EX 1, 2, 3", "lwmpoly2"},
      {"lwmpoly2 lwmPoly2ex", "lwmpoly2ex"},
      {"AAAB", "aab"},
      {"aAaAaAb", "aaab"},
      {"ababABABc", "abc"},
      {"x;y;Z", ";z"},
      {"12,34,56", ",5"},
      {"LWMPOINT", "lwmpoint"},
      {"lwmpoin", "lwmpoint"},
      {"\xC4LWM\xE4lwm", "lwm"},
      {"[LWM] [lwm]", "[lwm]"},
      {"nothing here", "lwm"},
      {"LLLWMLWM", "lwm"},
      {"aBc", "abc"},
      {"x", "x"},
      {"X", "x"},
  };
  for (const Case& c : cases) {
    std::string lower = LowerCase(c.T);
    long size = static_cast<long>(std::string_view(c.T).size());
    // The last start, size + 1, lies just past the text, where both searches must give 0.
    for (long s = 1; s <= size + 1; ++s) {
      EXPECT_EQ(SearchLower(s, c.T, c.Keyword), Search(s, lower, c.Keyword))
          << '"' << c.T << "\" from " << s << " for \"" << c.Keyword << '"';
    }
  }
  EXPECT_EQ(SearchLower(1, "LWMPoint3 A", "point3"), 4);
  EXPECT_EQ(SearchLower(1, "", "a"), 0);
  EXPECT_EQ(SearchLower(0, "", "a"), 0);
  EXPECT_EQ(SearchLower(2, "ABC", ""), 2);
  EXPECT_EQ(FailureOf([] { SearchLower(0, "ABC", "a"); }), 5);
}

TEST(LowerCase, OnlyAToZChange) {
  EXPECT_EQ(LowerCase("LWMPoint3 A"), "lwmpoint3 a");
  EXPECT_EQ(LowerCase(""), "");
  std::string all;
  // Appended one by one, so that the NUL of code 0 becomes part of the text instead of ending it.
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  std::string lower = LowerCase(all);
  // Stops the test on a wrong length, because the loop below indexes all 256 places.
  ASSERT_EQ(lower.size(), all.size());
  for (int c = 0; c < 256; ++c) {
    char expected = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : static_cast<char>(c);
    EXPECT_EQ(lower[static_cast<std::size_t>(c)], expected) << "code " << c;
  }
}

TEST(DropLeadingBlanks, BlanksOnly) {
  struct Case {
    const char* T;
    const char* Result;
  };
  // The tab cases show that stripping ends at the first character other than a blank: " \ta" keeps
  // its tab.
  const Case cases[] = {
      {"  a b ", "a b "}, {"\t a", "\t a"}, {" \ta", "\ta"}, {"   ", ""},
      {"", ""},           {" -5", "-5"},    {"abc", "abc"},  {" \n x", "\n x"},
  };
  for (const Case& c : cases) EXPECT_EQ(DropLeadingBlanks(c.T), c.Result) << '"' << c.T << '"';
}

TEST(Join, UpToTheLongestText) {
  std::string text = "ab";
  Join(text, "cd");
  EXPECT_EQ(text, "abcd");
  Join(text, "");
  EXPECT_EQ(text, "abcd");

  // One below the limit, so that a single character fills the text to exactly 32767 and the next
  // one is refused.
  std::string full(kMaxText - 1, 'x');
  Join(full, "y");
  EXPECT_EQ(full.size(), 32767u);
  EXPECT_EQ(full.back(), 'y');
  EXPECT_EQ(FailureOf([&] { Join(full, "z"); }), 5);
  Join(full, "");  // still fits

  // Each half is far below the limit, but together they make 32768, one too many.
  std::string half(16384, 'a');
  EXPECT_EQ(FailureOf([&] { Join(half, std::string(16384, 'b')); }), 5);
  std::string empty;
  EXPECT_EQ(FailureOf([&] { Join(empty, std::string(32768, 'b')); }), 5);
}

TEST(CharacterOf, CodesFrom0To255) {
  for (long code : {0L, 1L, 26L, 65L, 127L, 128L, 255L}) {
    std::string one = CharacterOf(code);
    ASSERT_EQ(one.size(), 1u) << code;
    // Compared as an unsigned byte, because where char is signed code 128 would read as -128.
    EXPECT_EQ(static_cast<unsigned char>(one[0]), code);
  }
  for (long code : {-1L, 256L, 32767L, -32768L}) {
    EXPECT_EQ(FailureOf([&] { CharacterOf(code); }), 5) << code;
  }
}

}  // namespace
