#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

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

/// The number of findings that the summary of the checker's JSON document `json` gives, or none
/// when the document has no such summary.
std::optional<long> SummaryFindings(std::string_view json);

/// The number of findings of the kind `kind` in the checker's JSON document `json`.
long FindingsOfKind(std::string_view json, std::string_view kind);

/// What a run of the checker that ended with `status` and wrote `console` says of its source,
/// but for the findings of its name: the batch gives the converter a name of its own where the
/// converter's name test refuses the source's.
SourceCheck ReadCheck(int status, const std::string& console);

/// How the batch points to a source's check: "see orolift-check region/B.LWM", naming the
/// source as `named` and, with `no_heights`, the checker's option for that mode.
std::string SeeCheck(const std::string& named, bool no_heights);

/// How the batch points to a source's findings: "3 findings; see orolift-check region/B.LWM",
/// as SeeCheck names the source.
std::string SeeFindings(long findings, const std::string& named, bool no_heights);

}  // namespace batch
