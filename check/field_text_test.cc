/*
 * Tests which texts count as plain numbers and how a message text is quoted and escaped, each case
 * against a fixed result.
 */
#include "check/field_text.h"

#include <gtest/gtest.h>

namespace check {
namespace {

TEST(IsPlainNumber, WhatADesignerWrites) {
  const struct {
    const char* Text;
    bool Plain;
  } rows[] = {
      {" 120", true}, {"-5", true},    {"+5 ", true},  {"12.5", true},   {".5", true},
      {"5.", true},   {"\t7\t", true}, {"", false},    {"  ", false},    {"abc", false},
      {"1 2", false}, {"&H10", false}, {"1e2", false}, {"12E", false},   {"7.2.1", false},
      {"-", false},   {".", false},    {"- 5", false}, {"45, 7", false}, {"1\n2", false},
  };
  // All rows share this line, so the text is added to tell which one failed.
  for (const auto& row : rows) EXPECT_EQ(IsPlainNumber(row.Text), row.Plain) << row.Text;
}

TEST(Quoted, OneLineOfAscii) {
  EXPECT_EQ(Quoted("abc"), "\"abc\"");
  EXPECT_EQ(Quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(Quoted("1\n2\r\x81"), "\"1\\x0A2\\x0D\\x81\"");
}

}  // namespace
}  // namespace check
