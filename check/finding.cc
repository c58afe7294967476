/*
 * Turns Kind and FileForm values into the fixed names shown in the JSON document, using each value
 * as an index into a table, so a table's entries must stand in the order of the enumerators.
 */
#include "check/finding.h"

#include <array>

namespace check {

namespace {

// In the order of Kind.
constexpr std::array<std::string_view, 20> kKindNames = {
    "unreadable",  "file-name",  "cell-line",       "line-ends",       "file-header",
    "area",        "count",      "count-too-large", "count-too-small", "dropped-line",
    "stray-point", "number",     "outside-cell",    "few-points",      "comment",
    "void",        "range-scan", "tiles",           "invented-height", "ends-run",
};
// EndsRun must stay the last enumerator: its value 19 plus 1 matches the 20 entries. A Kind added
// before it stops the build here until the array grows; two names swapped go unnoticed.
static_assert(kKindNames.size() == static_cast<std::size_t>(Kind::EndsRun) + 1);

constexpr std::array<std::string_view, 3> kFormNames = {"source", "temporary", "output"};

}  // namespace

std::string_view KindName(Kind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

std::string_view FormName(FileForm form) {
  return kFormNames[static_cast<std::size_t>(form)];
}

}  // namespace check
