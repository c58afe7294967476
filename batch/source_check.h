#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/check_scan.h"
#include "batch/children.h"

namespace batch {

/// What a run of the checker may take: past them the batch stops it.
struct CheckLimits {
  int Seconds = 600;     ///< how long it may run
  int Mebibytes = 4096;  ///< how much it may write, in MiB

  /// The bytes it may write.
  std::uint64_t Bytes() const { return static_cast<std::uint64_t>(Mebibytes) << 20; }
};

/// What the checker orolift-check said of a source before its conversion.
struct SourceCheck {
  bool Ran = false;              ///< the checker ran on the source to its end
  std::optional<long> Findings;  ///< the number of its findings, when the checker told it
  bool Unconvertible = false;    ///< the checker says that the converter could not convert it
  std::string Trouble;           ///< why the findings are not known, when it ran or failed to
};

/// The checker's arguments for the source `path`, its own name first: its JSON document, and
/// with `no_heights` the check of a conversion without heights.
std::vector<std::string> CheckerArguments(const std::string& checker, const std::string& path,
                                          bool no_heights);

/// The scan of the checker's JSON document that ReadCheck reads: it counts the findings of
/// the source's name.
CheckScan CheckAnswer();

/// What a run of the checker that ended as `end` and wrote what `answer` scanned (to its end:
/// Finish) says of its source, but for the findings of its name: the batch gives the converter
/// a name of its own where the converter's name test refuses the source's. A run that the batch
/// stopped past `limits`, or that a signal ended, tells nothing but that.
SourceCheck ReadCheck(const ChildEnd& end, const CheckScan& answer, const CheckLimits& limits);

/// How the batch points to a source's check: "see orolift-check region/B.LWM", naming the
/// source as `named` and, with `no_heights`, the checker's option for that mode.
std::string SeeCheck(const std::string& named, bool no_heights);

/// How the batch points to a source's findings: "3 findings; see orolift-check region/B.LWM",
/// as SeeCheck names the source.
std::string SeeFindings(long findings, const std::string& named, bool no_heights);

}  // namespace batch
