#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "check/finding.h"
#include "companion/checker_statuses.h"
#include "companion/json_writer.h"

namespace check {

using companion::JsonWriter;
using companion::kFindings;
using companion::kNoFindings;
using companion::kUnconvertible;

/// The report of a check, written as the check goes: each finding as soon as it is handed on,
/// then the summary. In lines, one for each finding ("LAKES.LWM:12: what, and what the
/// converter does") and the summary line; or as one JSON document: the findings (file, line,
/// kind, message), the files, and last the summary.
class Report {
 public:
  /// Writes the report to `out`, with `json` as one JSON document.
  Report(std::ostream& out, bool json);

  /// Writes `finding` of the file `file`.
  void Write(const std::string& file, const Finding& finding);

  /// Counts the file whose check made `file` (its findings written before).
  void Add(const FileReport& file);

  /// Writes the summary and gives the exit status of the check.
  int Finish();

 private:
  struct Totals {
    long Files = 0, Lines = 0, Polygons = 0, Points = 0, Findings = 0, Unconvertible = 0;
  };

  int Status() const;

  std::ostream& out_;
  std::unique_ptr<JsonWriter> json_;  // none for the report in lines
  std::vector<FileReport> files_;     // for the JSON document's files, after its findings
  Totals totals_;
  std::string line_;
};

}  // namespace check
