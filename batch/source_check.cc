#include "batch/source_check.h"

#include <algorithm>
#include <charconv>

namespace batch {

namespace {

// The checker's exit statuses: no findings, findings, and a file the converter could not
// convert (2 is wrong usage).
constexpr int kClean = 0;
constexpr int kFindings = 1;
constexpr int kUnconvertible = 3;

// Where the value of the member `key` begins, searching `json` from `from`; npos when there is
// none. A quote inside a string is written \" in the document, so `"key":` is only ever a key.
std::size_t ValueOf(std::string_view json, std::string_view key, std::size_t from) {
  const std::string pattern = "\"" + std::string(key) + "\":";
  std::size_t at = json.find(pattern, from);
  if (at == std::string_view::npos) return at;
  at += pattern.size();
  while (at < json.size() && (json[at] == ' ' || json[at] == '\t')) ++at;
  return at;
}

}  // namespace

std::vector<std::string> CheckerArguments(const std::string& checker, const std::string& path,
                                          bool no_heights) {
  std::vector<std::string> args = {checker, "--json"};
  if (no_heights) args.push_back("--no-heights");
  args.push_back(path);
  return args;
}

std::optional<long> SummaryFindings(std::string_view json) {
  // The summary is the document's last member, and its findings the first after its key.
  std::size_t summary = ValueOf(json, "summary", 0);
  if (summary == std::string_view::npos || summary >= json.size() || json[summary] != '{')
    return std::nullopt;
  std::size_t at = ValueOf(json, "findings", summary);
  if (at == std::string_view::npos) return std::nullopt;
  long count = 0;
  auto [end, error] = std::from_chars(json.data() + at, json.data() + json.size(), count);
  if (error != std::errc() || count < 0) return std::nullopt;
  if (end != json.data() + json.size() && *end != ',' && *end != '\n' && *end != '\r' &&
      *end != ' ' && *end != '}')
    return std::nullopt;
  return count;
}

long FindingsOfKind(std::string_view json, std::string_view kind) {
  const std::string value = "\"" + std::string(kind) + "\"";
  long count = 0;
  for (std::size_t at = ValueOf(json, "kind", 0); at != std::string_view::npos;
       at = ValueOf(json, "kind", at))
    count += json.substr(at, value.size()) == value;
  return count;
}

SourceCheck ReadCheck(int status, const std::string& console) {
  SourceCheck check;
  check.Ran = true;
  if (status != kClean && status != kFindings && status != kUnconvertible) {
    check.Trouble = "orolift-check ended with status " + std::to_string(status);
    return check;
  }
  check.Unconvertible = status == kUnconvertible;
  check.Findings = SummaryFindings(console);
  if (check.Findings)
    *check.Findings -= std::min(*check.Findings, FindingsOfKind(console, "file-name"));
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
