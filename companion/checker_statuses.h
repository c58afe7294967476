#pragma once

namespace companion {

/// The exit statuses of orolift-check beside those every companion shares (2, wrong usage), as
/// the checker ends with them and orolift-batch reads them.
enum CheckerStatus : int {
  kNoFindings = 0,     ///< no findings
  kFindings = 1,       ///< findings, but the converter converts every file
  kUnconvertible = 3,  ///< a file the converter could not convert
};

}  // namespace companion
