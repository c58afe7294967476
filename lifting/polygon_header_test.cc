#include "lifting/polygon_header.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/texts.h"
#include "tests/failure_of.h"

namespace {

TEST(ReadPolyHeader, RewritesTheKeywordAndKeepsThreeArguments) {
  const struct {
    const char* Line;
    const char* Keyword;
    const char* Ex;
    const char* Header;
    float Count;
  } rows[] = {
      {"    lwmPoly2ex 5, 1, 0, 12, 7 ", "lwmpoly2", "lwmpoly2ex", "    LWMPoly3ex 5, 1, 0", 5},
      {"lwmpoly2 3, 1, 0, 4", "lwmpoly2", "lwmpoly2ex", "LWMPoly3 3, 1, 0", 3},
      {"LWMPOLY2 2.5,1,0,", "lwmpoly2", "lwmpoly2ex", "LWMPoly3 2.5,1,0", 2.5f},
      // The count is read from the second character after the keyword: the "7" is not read.
      {"lwmpoly27, 1, 0, 4", "lwmpoly2", "lwmpoly2ex", "LWMPoly37, 1, 0", 0},
      // The output pass reads its own headers the same way, the old range dropped.
      {"  lwmpoly3EX 4, 2, 0,  10, 0, 99, 0", "lwmpoly3", "lwmpoly3ex", "  LWMPoly3EX 4, 2, 0", 4},
      {"    LWMPoly3 3, 1, 0,  150, 0, 300, 0", "lwmpoly3", "lwmpoly3ex", "    LWMPoly3 3, 1, 0",
       3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Line);
    auto run = std::make_unique<::Run>();
    run->CurrentLine = row.Line;
    run->PointIndex = 9;
    ReadPolyHeader(*run, SearchLower(1, run->CurrentLine, row.Keyword), row.Ex);
    EXPECT_EQ(run->PolyHeader, row.Header);
    EXPECT_EQ(run->PointCount, row.Count);
    EXPECT_EQ(run->PointIndex, 0u);
  }
}

TEST(ReadPolyHeader, HeadersThatCannotBeTakenApartAreInvalidArguments) {
  const char* lines[] = {
      "lwmpoly2 3",              // no comma at all
      "lwmpoly2 3, 1",           // one: the third search would find it again
      "lwmpoly2 3, 1, 0",        // two
      "lwmpoly2ex, 1, 0, 4",     // the ex form with its comma right behind the keyword
      "a, b, c, lwmpoly2 3, 1",  // commas before the keyword do not count
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    auto run = std::make_unique<::Run>();
    run->CurrentLine = line;
    long p = SearchLower(1, run->CurrentLine, "lwmpoly2");
    EXPECT_EQ(FailureOf([&] { ReadPolyHeader(*run, p, "lwmpoly2ex"); }), kInvalidArgument);
  }
}

}  // namespace
