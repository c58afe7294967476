#include "companion/json_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace companion {
namespace {

// Each maximal part of an ill-formed character becomes one U+FFFD; well-formed characters,
// the longest and the highest of each length among them, stay.
TEST(ValidUtf8, ReplacesEachMaximalIllFormedPart) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string In, Out;
  } cases[] = {
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"\xF4\x8F\xBF\xBF\xED\x9F\xBF\xDF\xBF", "\xF4\x8F\xBF\xBF\xED\x9F\xBF\xDF\xBF"},
      {"caf\xE9", "caf" + r},      // Latin-1
      {"\xE9t\xE9", r + "t" + r},  // each byte alone
      {"\xE2\x82", r},             // cut short at the end: one
      {"\xE2\x82"
       "A",
       r + "A"},                            // cut short before another character
      {"\xF0\x9F\x98", r},                  // four bytes cut short
      {"\x80\xBF", r + r},                  // continuation bytes without a lead
      {"\xC0\xAF", r + r},                  // an overlong form: no lead byte of two
      {"\xE0\x80\x80", r + r + r},          // an overlong form of three
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xF5\xFF", r + r},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidUtf8(c.In), c.Out) << testing::PrintToString(c.In);
}

TEST(JsonWriter, WritesStringsEscapedAndValid) {
  std::ostringstream out;
  JsonWriter json(out);
  json.BeginObject();
  json.Key("file");
  json.String("a\"b\\c\n\xE9");
  json.Key("empty");
  json.BeginArray();
  json.EndArray();
  json.EndObject();
  EXPECT_EQ(out.str(), "{\n  \"file\": \"a\\\"b\\\\c\\u000A\xEF\xBF\xBD\",\n  \"empty\": []\n}\n");
}

}  // namespace
}  // namespace companion
