#pragma once

namespace companion {

/// The exit statuses that every companion program shares.
enum ExitStatus : int {
  kSucceeded = 0,   ///< all was done
  kFailed = 1,      ///< an input could not be read or an output not written
  kWrongUsage = 2,  ///< a wrong command line
};

}  // namespace companion
