/*
 * Builds the command line for a checker run, turns that run's end and scanned output into a
 * SourceCheck, and words the pointers to its findings. CheckAnswer's scan must have taken the
 * whole output before ReadCheck reads it. The exit status decides whether the counts are used at
 * all.
 */
#include "batch/source_check.h"

#include <algorithm>

#include "companion/checker_statuses.h"

namespace batch {

using companion::kFindings;
using companion::kNoFindings;
using companion::kUnconvertible;

std::vector<std::string> CheckerArguments(const std::string& checker, const std::string& path,
                                          bool no_heights) {
  std::vector<std::string> args = {checker, "--json"};
  if (no_heights) args.push_back("--no-heights");
  args.push_back(path);
  return args;
}

CheckScan CheckAnswer() {
  return CheckScan("file-name");
}

SourceCheck ReadCheck(const ChildEnd& end, const CheckScan& answer, const CheckLimits& limits) {
  SourceCheck check;
  check.Ran = true;
  const int status = end.Status;
  // The batch's own stops are tested before the signal, since a stopped run can also carry the
  // signal that ended it.
  if (end.Stopped) {
    check.Trouble =
        "orolift-check wrote more than " + std::to_string(limits.Mebibytes) + " MiB; stopped";
  } else if (end.TimedOut) {
    check.Trouble =
        "orolift-check took longer than " + std::to_string(limits.Seconds) + " s; stopped";
  } else if (end.Signal != 0) {
    check.Trouble = "orolift-check was ended by " + SignalText(end.Signal);
  } else if (status != kNoFindings && status != kFindings && status != kUnconvertible) {
    check.Trouble = "orolift-check ended with status " + std::to_string(status);
  }
  if (!check.Trouble.empty()) return check;
  check.Unconvertible = status == kUnconvertible;
  check.Findings = answer.SummaryFindings();
  // Findings about the source's name are taken off, never below zero: a summary of 2 with 1 of
  // that kind leaves 1.
  if (check.Findings) *check.Findings -= std::min(*check.Findings, answer.OfKind());
  // Unconvertible stays set even without a summary, as the status alone tells it.
  if (!check.Findings) check.Trouble = "orolift-check wrote no summary of its findings";
  return check;
}

std::string SeeCheck(const std::string& named, bool no_heights) {
  return std::string("see orolift-check ") + (no_heights ? "--no-heights " : "") + named;
}

std::string SeeFindings(long findings, const std::string& named, bool no_heights) {
  return std::to_string(findings) + (findings == 1 ? " finding; " : " findings; ") +
         SeeCheck(named, no_heights);
}

}  // namespace batch
