// Tab at a prompt for a name, on a small tree of files and folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/name_completion.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(NameCompletion, CompletesTheLastPartOfTheTypedName) {
  TempFolder folder;
  fs::create_directories("tiles/N49");
  fs::create_directories("H\xC3\xB6hen");  // Höhen
  fs::create_directory("Lakes");
  folder.Put("LAKES.LWM", "s");
  folder.Put("tiles/N49E007.DEM", "t");
  folder.Put("tiles/N49E008.DEM", "t");
  folder.Put(".hidden", "h");
  folder.Put("\xC3\x84\xC3\x96\xC3\x9C\xE1\xBA\x9E.LWM", "s");  // ÄÖÜẞ.LWM
  struct Case {
    const char* Typed;
    std::size_t Replace;
    const char* Insert;
    std::vector<std::string> Choices;
  };
  const Case cases[] = {
      {"ti", 2, "tiles\\", {}},    // a folder gets the DOS separator
      {"  TI", 2, "tiles\\", {}},  // any letter case, blanks before
      {"\"ti", 2, "tiles\\", {}},  // a quoted answer
      {"C:ti", 2, "tiles\\", {}},  // a drive letter is dropped
      {"tiles\\", 0, "N49", {}},   // what the entries share
      {"tiles\\n49e", 4, "N49E00", {}},
      {"tiles\\N49E00", 0, "", {"N49E007.DEM", "N49E008.DEM"}},
      {"tiles/N49E00", 0, "", {"N49E007.DEM", "N49E008.DEM"}},
      {"TILES\\N49E007", 7, "N49E007.DEM", {}},  // a file gets nothing behind it
      {"tiles/N4", 2, "N49", {}},
      {"tiles/N49/", 0, "", {}},               // an empty folder
      {"h\xC3\x96", 3, "H\xC3\xB6hen\\", {}},  // hÖ: Höhen
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", 8, "\xC3\x84\xC3\x96\xC3\x9C\xE1\xBA\x9E.LWM", {}},
      {"La", 2, "LAKES", {}},  // what the same but for letter case share
      {"lakes", 0, "", {"LAKES.LWM", "Lakes\\"}},
      {"x", 0, "", {}},          // nothing fits
      {".h", 2, ".hidden", {}},  // hidden entries only when asked for
      {"missing\\a", 0, "", {}},
      {"LAKES.LWM\\", 0, "", {}},  // a file is no folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    host::NameCompletion got = host::CompleteName(c.Typed);
    EXPECT_EQ(got.Insert, c.Insert);
    if (!got.Insert.empty()) {
      EXPECT_EQ(got.Replace, c.Replace);
    }
    EXPECT_EQ(got.Choices, c.Choices);
  }
  // Hidden entries are left out of what fits an empty part.
  EXPECT_EQ(host::CompleteName("").Choices.size(), 5u);
}

}  // namespace
