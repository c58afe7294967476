// Runs every case folder under cases/ as one test.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/e2e/case_runner.h"

namespace {

// Every entry but the folder's README is a case, so that a case folder that lost its console
// file fails its test instead of dropping out of the run unseen.
std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(OROLIFT_CASES))
    if (entry.path().filename() != "README.md") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class Case : public testing::TestWithParam<std::string> {};

TEST_P(Case, Runs) {
  std::filesystem::path case_dir = std::filesystem::path(OROLIFT_CASES) / GetParam();
  if (e2e::SkippedHere(case_dir)) GTEST_SKIP() << "the case needs a POSIX system";
  std::string report = e2e::RunCase(case_dir);
  EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(Cases, Case, testing::ValuesIn(CaseNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace_if(
                               name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                           return name;
                         });

}  // namespace
