/*
 * Exercises FindSources and Stem on small trees of empty files in a scratch folder. The names
 * passed in are relative, so the tests hold only while that folder is the working directory.
 * Results are compared by console name and order, along with the notes and the error.
 */
#include "batch/sources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/scratch_folder.h"

namespace batch {
namespace {

std::vector<std::string> Named(const FoundSources& found) {
  std::vector<std::string> names;
  for (const Source& source : found.List) names.push_back(source.Named);
  return names;
}

TEST(Sources, AFolderStandsForItsSourcesInAnyLetterCaseInByteOrder) {
  TempFolder folder;
  folder.Put("region/b.lwm", "");
  folder.Put("region/A.LWM", "");
  folder.Put("region/C.Lwm", "");
  folder.Put("region/notes.txt", "");
  folder.Put("region/.LWM", "");
  folder.Put("region/sub.lwm/inner.lwm", "");  // a folder is no source, nor is it entered
  folder.Put("single.txt", "");
  // The slash that ends "region/" serves as the separator, so the joined names hold one slash, not
  // two.
  FoundSources found = FindSources({"region/", "single.txt"}, ".LWM");
  EXPECT_EQ(found.Error, "");
  // Capitals sort before small letters: A is 65, C 67, b 98. `.LWM` drops out because it is no
  // longer than the extension.
  EXPECT_EQ(Named(found), (std::vector<std::string>{"region/A.LWM", "region/C.Lwm", "region/b.lwm",
                                                    "single.txt"}));
  EXPECT_EQ(found.List[0].FileName, "A.LWM");
  EXPECT_EQ(found.List[0].Path, (folder.path() / "region" / "A.LWM").string());
}

TEST(Sources, AFileNamedTwiceIsTakenOnce) {
  TempFolder folder;
  folder.Put("r/A.LWM", "");
  // The target is resolved from the link's own folder, so stat on the link reaches the inode of
  // r/A.LWM.
  std::filesystem::create_symlink("r/A.LWM", folder.path() / "link.LWM");
  FoundSources found = FindSources({"r", "r/A.LWM", "link.LWM"}, ".LWM");
  EXPECT_EQ(Named(found), (std::vector<std::string>{"r/A.LWM"}));
  EXPECT_EQ(found.Notes,
            (std::vector<std::string>{"r/A.LWM is r/A.LWM again; it is converted once",
                                      "link.LWM is r/A.LWM again; it is converted once"}));
}

TEST(Sources, SayWhatCannotBeUsed) {
  TempFolder folder;
  folder.Put("empty/notes.txt", "");
  folder.Put("A.LWM", "");
  EXPECT_EQ(FindSources({"A.LWM", "missing.LWM"}, ".LWM").Error,
            "missing.LWM: no such file or folder");
  FoundSources found = FindSources({"empty"}, ".LWM");
  EXPECT_EQ(found.Error, "no sources found");
  EXPECT_EQ(found.Notes, (std::vector<std::string>{"empty holds no *.LWM sources"}));
  // Temporary files are the sources of a folder in mode FromTemp.
  folder.Put("empty/T.tmp", "");
  EXPECT_EQ(Named(FindSources({"empty"}, ".TMP")), (std::vector<std::string>{"empty/T.tmp"}));
}

TEST(Sources, TheStemIsTheNameBeforeItsLastPoint) {
  EXPECT_EQ(Stem("LAKES.LWM"), "LAKES");
  EXPECT_EQ(Stem("my.lakes.lwm"), "my.lakes");
  EXPECT_EQ(Stem("LAKES"), "LAKES");
  // A point at position 0 does not split the name, as the stem would be empty.
  EXPECT_EQ(Stem(".LWM"), ".LWM");
}

}  // namespace
}  // namespace batch
