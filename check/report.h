#pragma once

#include <string>
#include <vector>

#include "check/finding.h"

namespace check {

/// The exit statuses of orolift-check beside those every companion shares (2, wrong usage).
enum CheckStatus : int {
  kClean = 0,          ///< no findings
  kFindings = 1,       ///< findings, but the converter converts every file
  kUnconvertible = 3,  ///< a file the converter could not convert
};

/// The exit status of a check that made `reports`.
int StatusOf(const std::vector<FileReport>& reports);

/// The findings of `reports`, one line each ("LAKES.LWM:12: what, and what the converter
/// does"), then the summary line.
std::string ConsoleText(const std::vector<FileReport>& reports);

/// The findings of `reports` as one JSON document: the files, the findings (file, line, kind,
/// message) and the summary.
std::string JsonText(const std::vector<FileReport>& reports);

}  // namespace check
