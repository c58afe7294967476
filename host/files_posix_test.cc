#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/files.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The DOS-form names of a small tree resolve to the entries that exist, whatever their letter
// case, and tell whether the entry is there.
TEST(ResolveDosName, ExistingEntries) {
  TempFolder folder;
  fs::create_directories("Tiles/N47");
  folder.Put("Source.Lwm", "s");
  folder.Put("Tiles/N47/N47E007.dem", "t");
  struct Case {
    const char* Name;
    const char* Entry;  // relative to the folder
  };
  const Case cases[] = {
      {"Source.Lwm", "Source.Lwm"},
      {"SOURCE.LWM", "Source.Lwm"},
      {"C:source.lwm", "Source.Lwm"},
      {"TILES", "Tiles"},
      {"TILES\\N47\\N47E007.DEM", "Tiles/N47/N47E007.dem"},
      {"tiles/n47/n47e007.dem", "Tiles/N47/N47E007.dem"},
      {"d:Tiles\\N47/N47E007.DEM", "Tiles/N47/N47E007.dem"},
      {".\\Tiles\\.\\N47\\..\\N47\\N47E007.DEM", "Tiles/N47/N47E007.dem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path;
    // Starts as the opposite of the expected answer, so a Resolve that left it unset would fail.
    bool exists = false;
    ASSERT_EQ(host::Resolve(c.Name, path, exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_TRUE(fs::equivalent(path, folder.path() / c.Entry)) << path;
  }
}

// A missing last part still gives 0, but the folders before it must be found in any letter case:
// sub\Made.Tmp becomes Made.Tmp inside SUB.
TEST(ResolveDosName, MissingLastPartKeepsTheNameAsGiven) {
  TempFolder folder;
  fs::create_directory("SUB");
  struct Case {
    const char* Name;
    const char* Entry;
  };
  const Case cases[] = {
      {"New.Out", "New.Out"},
      {"C:OUTPUT1.ASM", "OUTPUT1.ASM"},
      {"sub\\Made.Tmp", "SUB/Made.Tmp"},
      {"Sub/lower.dem", "SUB/lower.dem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path;
    bool exists = true;
    ASSERT_EQ(host::Resolve(c.Name, path, exists), 0);
    EXPECT_FALSE(exists);
    EXPECT_EQ(fs::path(path).filename().string(), fs::path(c.Entry).filename().string());
    // The file does not exist, so only its folder can be compared. New.Out has an empty parent
    // path, which stands for the current folder.
    EXPECT_TRUE(fs::equivalent(
        fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path(),
        (folder.path() / c.Entry).parent_path()))
        << path;
  }
  EXPECT_EQ(fs::directory_iterator("SUB"), fs::directory_iterator());  // nothing was made
}

TEST(ResolveDosName, Failures) {
  TempFolder folder;
  folder.Put("FILE.TXT", "x");
  struct Case {
    // A std::string keeps the zero byte of the last row, where a C string would end.
    std::string Name;
    int Failure;
  };
  // 52 is for an empty name, 76 for a folder part that is missing or a file, 64 for characters
  // that are refused. \x7 and B are split because \x7B would be one character.
  const Case cases[] = {
      {"", 52},
      {"NOSUCH\\X.TXT", 76},
      {"nosuch/x.txt", 76},
      {"C:NOSUCH\\X.TXT", 76},
      {"FILE.TXT\\X.TXT", 76},
      {"A*.TXT", 64},
      {"?.TXT", 64},
      {"\"A\".TXT", 64},
      {"A<B", 64},
      {"A>B", 64},
      {"A|B", 64},
      {"AB:C", 64},
      {"7:ABC", 64},
      {"C:D:ABC", 64},
      {"A\x7"
       "B",
       64},
      {"A\nB", 64},
      {"A\rB", 64},
      {std::string("A\0B", 3), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path;
    bool exists = false;
    EXPECT_EQ(host::Resolve(c.Name, path, exists), c.Failure);
  }
}

// Needs a file system that tells letter case apart, or the three files would be one. Capitals sort
// first (A is 41h, a is 61h), so aB.dEm gets AB.DEM.
TEST(ResolveDosName, ExactNameBeforeOtherLetterCases) {
  TempFolder folder;
  folder.Put("ab.dem", "1");
  folder.Put("AB.DEM", "2");
  folder.Put("Ab.Dem", "3");
  struct Case {
    const char* Name;
    const char* Entry;
  };
  const Case cases[] = {
      {"ab.dem", "ab.dem"}, {"AB.DEM", "AB.DEM"},
      {"Ab.Dem", "Ab.Dem"}, {"aB.dEm", "AB.DEM"},  // no exact match: the first in byte order
      {"ab.DEM", "AB.DEM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string path;
    bool exists = false;
    ASSERT_EQ(host::Resolve(c.Name, path, exists), 0);
    EXPECT_TRUE(exists);
    EXPECT_EQ(fs::path(path).filename().string(), c.Entry);
  }
}

// A file read at any place, as the scan of a file in parts reads it, while its own reading stays
// where it is, until it is put back at the start; a pipe or a device has no size to tell.
TEST(FilesAtPlaces, ReadAtAndRewind) {
  TempFolder folder;
  folder.Put("PLACES.TXT", "0123456789");
  host::File file;
  host::FileKey key;
  ASSERT_EQ(host::Open("PLACES.TXT", host::Access::Read, file, key), 0);
  std::uint64_t size = 0;
  ASSERT_EQ(host::Size(file, size), 0);
  EXPECT_EQ(size, 10u);
  char bytes[16];
  std::size_t got = 0;
  // Asks for 16 bytes where 4 are left: a short count is no failure, and at position 10, the end,
  // the count is 0.
  ASSERT_EQ(host::ReadAt(file, 6, bytes, sizeof bytes, got), 0);
  EXPECT_EQ(std::string(bytes, got), "6789");
  ASSERT_EQ(host::ReadAt(file, 10, bytes, sizeof bytes, got), 0);
  EXPECT_EQ(got, 0u);
  // Still starts at 0, although ReadAt has been to the end.
  ASSERT_EQ(host::Read(file, bytes, 3, got), 0);
  EXPECT_EQ(std::string(bytes, got), "012");
  ASSERT_EQ(host::Rewind(file), 0);
  ASSERT_EQ(host::Read(file, bytes, 2, got), 0);
  EXPECT_EQ(std::string(bytes, got), "01");
  EXPECT_EQ(host::Close(file), 0);

  ASSERT_EQ(host::Open("/dev/null", host::Access::Read, file, key), 0);
  EXPECT_EQ(host::Size(file, size), kFileAccessError);
  EXPECT_EQ(host::Close(file), 0);
}

// Whether a byte is anywhere from a place on, in a file larger than the window Holds reads at
// once, the place of the file's own reading left where it was; a device is no file for it.
TEST(FilesAtPlaces, HoldsLooksAtTheRestOfTheFile) {
  TempFolder folder;
  std::string bytes(std::size_t{200000}, '\0');
  bytes[3] = '\n';
  bytes[150000] = '\r';
  folder.Put("SPARSE.TXT", bytes);
  host::File file;
  host::FileKey key;
  ASSERT_EQ(host::Open("SPARSE.TXT", host::Access::Read, file, key), 0);
  char first[4];
  std::size_t got = 0;
  ASSERT_EQ(host::Read(file, first, sizeof first, got), 0);
  const struct {
    std::uint64_t From;
    char Byte;
    bool Found;
  } cases[] = {
      {0, '\r', true}, {150000, '\r', true}, {150001, '\r', false}, {4, '\n', false},
      {0, '\n', true}, {199999, '\0', true}, {200000, '\0', false}, {900000, '\0', false},
  };
  for (const auto& c : cases) {
    bool found = !c.Found;
    ASSERT_EQ(host::Holds(file, c.From, c.Byte, found), 0) << c.From;
    EXPECT_EQ(found, c.Found) << c.From << " " << int{c.Byte};
  }
  ASSERT_EQ(host::Read(file, first, 1, got), 0);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(first[0], '\0');  // byte 4, where the reading stood
  EXPECT_EQ(host::Close(file), 0);

  ASSERT_EQ(host::Open("/dev/null", host::Access::Read, file, key), 0);
  bool found = false;
  EXPECT_EQ(host::Holds(file, 0, '\r', found), kFileAccessError);
  EXPECT_EQ(host::Close(file), 0);
}

}  // namespace
