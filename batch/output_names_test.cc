/*
 * Checks which number a NameBook hands out for a series and what a move does when its target name
 * is taken. The series tests work in memory: names go in through Take, and Claim answers with the
 * lowest number free for the extensions asked. Only the folder test and the move test touch real
 * files, inside a scratch folder.
 */
#include "batch/output_names.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/scratch_folder.h"

namespace batch {
namespace {

TEST(NameBook, FindsTheFirstFreeNameOfTheSeriesInAnyLetterCase) {
  NameBook book;
  book.Take("lakes.asm");
  book.Take("LAKES2.ASM");
  EXPECT_EQ(book.Claim("LAKES", {".ASM"}), 1);  // the first gap
  EXPECT_EQ(book.Claim("LAKES", {".ASM"}), 3);  // handed out names are taken
  EXPECT_EQ(book.Claim("Lakes", {".asm"}), 4);
  // Number 0 stands for the bare name, here OTHER.ASM, so a series with nothing taken starts
  // there.
  EXPECT_EQ(book.Claim("OTHER", {".ASM"}), 0);
}

TEST(NameBook, ClaimsTheOutputAndTheTemporaryFileUnderOneNumber) {
  NameBook book;
  book.Take("LAKES.TMP");
  book.Take("LAKES1.ASM");
  EXPECT_EQ(book.Claim("LAKES", {".ASM", ".TMP"}), 2);
  // LAKES.TMP blocks number 0 only for a claim that wants .TMP as well, so LAKES.ASM was still
  // free.
  EXPECT_EQ(book.Claim("LAKES", {".ASM"}), 0);
}

TEST(NameBook, TheSeriesEndsAt98) {
  NameBook book;
  for (int number = 0; number <= 97; ++number) book.Take(SeriesName("A", number, ".ASM"));
  EXPECT_EQ(book.Claim("A", {".ASM"}), 98);
  EXPECT_EQ(book.Claim("A", {".ASM"}), std::nullopt);
}

TEST(NameBook, ReadsTheFolder) {
  TempFolder folder;
  folder.Put("Lakes.Asm", "x");
  NameBook book;
  ASSERT_TRUE(book.Read(folder.path().string()));
  EXPECT_TRUE(book.Taken("LAKES.ASM"));
  EXPECT_FALSE(book.Read((folder.path() / "missing").string()));
}

TEST(PlaceWithoutReplacing, NeverReplacesAFile) {
  TempFolder folder;
  folder.Put("new", "new bytes");
  folder.Put("old", "old bytes");
  std::string base = folder.path().string() + "/";
  EXPECT_EQ(PlaceWithoutReplacing(base + "new", base + "old"), EEXIST);
  EXPECT_EQ(folder.Get("old"), "old bytes");
  EXPECT_EQ(folder.Get("new"), "new bytes");
  EXPECT_EQ(PlaceWithoutReplacing(base + "new", base + "placed"), 0);
  EXPECT_EQ(folder.Get("placed"), "new bytes");
  EXPECT_FALSE(std::filesystem::exists(base + "new"));
}

}  // namespace
}  // namespace batch
