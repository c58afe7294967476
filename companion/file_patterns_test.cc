/*
 * Tests the matching of single names on a table of cases, then the expansion of a list against
 * files in a temporary folder. The second test calls ExpandEveryPattern directly, so the expansion
 * is tested on systems other than Windows too.
 */
#include "companion/file_patterns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace companion {
namespace {

TEST(FilePatterns, MatchAsWindowsMatchesNames) {
  struct Case {
    const char* Name;
    const char* Pattern;
    bool Matches;
  };
  // "abcbcd" passes only if the matcher goes back to its "*" after a first failed try. In UTF-8
  // the "Ä" is two bytes, of which "?" takes one and "*" the other.
  const Case cases[] = {
      {"C397114.LWM", "*.LWM", true},
      {"c397114.lwm", "*.LWM", true},
      {"C397114.LWMX", "*.LWM", false},
      {"C397114.LWM", "C39?114.*", true},
      {"C397114.LWM", "C39?14.*", false},
      {"LAKES.LWM", "*", true},
      {"", "*", true},
      {"a", "", false},
      {"abcbcd", "a*bcd", true},
      {"abcbce", "a*bcd", false},
      {"SEEÄ.LWM", "SEE?*.LWM", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.Name, c.Pattern), c.Matches) << c.Name << " " << c.Pattern;
}

TEST(FilePatterns, ExpandedInTheirFolderInTheOrderOfTheNames) {
  TempFolder folder;
  std::filesystem::create_directory(folder.path() / "sources");
  for (const char* name : {"C397115.LWM", "C397114.LWM", "notes.txt"})
    folder.Put(std::string("sources/") + name, "x");
    // The separator of the folder as it was given: on Windows either kind.
#ifdef _WIN32
  const std::string folder_of = "sources\\";
#else
  const std::string folder_of = "sources/";
#endif
  // The first name has no pattern and stays without being looked up; the second matches in the
  // other case and comes back sorted; the third repeats a file already found, which is kept twice.
  std::vector<std::string> names = {"first.LWM", folder_of + "*.lwm", "sources/C3971?4.LWM"};
  std::string unmatched;
  ASSERT_TRUE(ExpandEveryPattern(names, unmatched)) << unmatched;
  EXPECT_EQ(names, (std::vector<std::string>{"first.LWM", folder_of + "C397114.LWM",
                                             folder_of + "C397115.LWM", "sources/C397114.LWM"}));
  std::vector<std::string> none = {"sources/*.DEM"};
  EXPECT_FALSE(ExpandEveryPattern(none, unmatched));
  EXPECT_EQ(unmatched, "sources/*.DEM");
}

}  // namespace
}  // namespace companion
