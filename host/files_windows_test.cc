// The Windows host layer: names go to the system as they are, bytes are never translated, and
// the system's refusals get the program's failure numbers.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "host/files.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

struct Opened {
  host::File File;
  host::FileKey Key;
  ~Opened() { host::Close(File); }
};

int ResolveName(const std::string& name, bool& exists) {
  std::string path;
  int failure = host::Resolve(name, path, exists);
  if (failure == 0) {
    EXPECT_EQ(path, name) << "the name goes to the system as it is";
  }
  return failure;
}

TEST(WindowsNames, DrivesFoldersAndLetterCaseAreTheSystems) {
  TempFolder folder;
  folder.Put("Tiles/N47E007.DEM", "t");
  const struct {
    std::string Name;
    int Failure;
    bool Exists;
  } rows[] = {
      {"tiles\\n47e007.dem", 0, true},
      {".\\TILES\\N47E007.DEM", 0, true},
      {"Tiles/N47E007.DEM", 0, true},
      {"TILES", 0, true},
      {(folder.path() / "Tiles" / "N47E007.DEM").string(), 0, true},  // with its drive letter
      {"tiles\\N46E007.DEM", 0, false},
      {"NOSUCH\\N47E007.DEM", 76, false},
      {"tiles\\N47E007.DEM\\X", 76, false},  // a file is no folder
      {"", 52, false},
      {"TILES\\N4?E007.DEM", 64, false},
      {"TILES:N47E007.DEM", 64, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    bool exists = !row.Exists;
    EXPECT_EQ(ResolveName(row.Name, exists), row.Failure);
    EXPECT_EQ(exists, row.Exists);
  }
}

TEST(WindowsNames, TheDefaultTileFolderIsOnDriveC) {
  if (fs::exists("C:\\mapdata\\DEMs")) GTEST_SKIP() << "this machine has the tile folder";
  bool exists = true;
  EXPECT_EQ(ResolveName("C:\\mapdata\\DEMs\\N47E007.DEM", exists), 76);
  EXPECT_EQ(ResolveName("c:\\", exists), 0);
  EXPECT_TRUE(exists);
}

TEST(WindowsNames, BytesAreCharactersOfTheDosCodePage) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "the OEM code page is " << GetOEMCP();
  TempFolder folder;
  Opened made;
  ASSERT_EQ(host::Open("SEE\x94.LWM", host::Access::Write, made.File, made.Key),
            0);  // 94h is o-umlaut
  EXPECT_TRUE(fs::exists(fs::path(L"SEE\u00F6.LWM")));
  bool exists = false;
  EXPECT_EQ(ResolveName("see\x99.lwm", exists), 0);  // 99h, the capital: case is the system's
  EXPECT_TRUE(exists);
  EXPECT_EQ(ResolveName("SEE\x84.LWM", exists), 0);  // 84h is a-umlaut, another name
  EXPECT_FALSE(exists);
}

// Every byte value, line ends and Ctrl-Z included.
std::string AllBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\n\n\r\x1a\n";
}

TEST(WindowsFiles, BytesGoThroughUntranslated) {
  TempFolder folder;
  const std::string bytes = AllBytes();
  {
    Opened out;
    ASSERT_EQ(host::Open("BYTES.BIN", host::Access::Write, out.File, out.Key), 0);
    ASSERT_EQ(host::Write(out.File, bytes.data(), bytes.size()), 0);
  }
  EXPECT_EQ(folder.Get("BYTES.BIN"), bytes);

  Opened in;
  ASSERT_EQ(host::Open("BYTES.BIN", host::Access::Read, in.File, in.Key), 0);
  std::string read(bytes.size() + 10, '?');
  std::size_t got = 0;
  ASSERT_EQ(host::Read(in.File, read.data(), read.size(), got), 0);
  EXPECT_EQ(read.substr(0, got), bytes);
  ASSERT_EQ(host::Read(in.File, read.data(), read.size(), got), 0);
  EXPECT_EQ(got, 0u);  // the end of the file
  // At any place, the file's own reading left where it is.
  std::uint64_t size = 0;
  ASSERT_EQ(host::Size(in.File, size), 0);
  EXPECT_EQ(size, bytes.size());
  ASSERT_EQ(host::ReadAt(in.File, 250, read.data(), 10, got), 0);
  EXPECT_EQ(read.substr(0, got), bytes.substr(250, 10));
  ASSERT_EQ(host::ReadAt(in.File, bytes.size(), read.data(), 10, got), 0);
  EXPECT_EQ(got, 0u);
  // The file's own reading goes on from its start once it is put back there.
  ASSERT_EQ(host::Rewind(in.File), 0);
  ASSERT_EQ(host::Read(in.File, read.data(), 4, got), 0);
  EXPECT_EQ(read.substr(0, got), bytes.substr(0, 4));

  Opened view;
  ASSERT_EQ(host::Open("BYTES.BIN", host::Access::Bytes, view.File, view.Key), 0);
  host::Mapping mapping;
  ASSERT_EQ(host::Map(view.File, mapping), 0);
  ASSERT_EQ(mapping.Size, bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.Data), mapping.Size), bytes);
  host::Unmap(mapping);
}

TEST(WindowsFiles, EachUseOpensAsTheProgramNeeds) {
  TempFolder folder;
  folder.Put("OLD.ASM", "old bytes");
  fs::create_directory("SUB");

  Opened missing;
  EXPECT_EQ(host::Open("NEW.LWM", host::Access::Read, missing.File, missing.Key), 53);
  EXPECT_FALSE(fs::exists("NEW.LWM"));

  {
    Opened bytes;  // created empty, and an empty file has no view
    ASSERT_EQ(host::Open("N47E007.DEM", host::Access::Bytes, bytes.File, bytes.Key), 0);
    host::Mapping mapping;
    ASSERT_EQ(host::Map(bytes.File, mapping), 0);
    EXPECT_EQ(mapping.Data, nullptr);
    EXPECT_EQ(mapping.Size, 0u);
    host::Unmap(mapping);
  }
  EXPECT_TRUE(fs::exists("N47E007.DEM"));
  EXPECT_EQ(fs::file_size("N47E007.DEM"), 0u);

  {
    Opened out;  // an existing file keeps its bytes until it is emptied
    ASSERT_EQ(host::Open("old.asm", host::Access::Write, out.File, out.Key), 0);
    EXPECT_EQ(folder.Get("OLD.ASM"), "old bytes");
    ASSERT_EQ(host::Truncate(out.File), 0);
    ASSERT_EQ(host::Write(out.File, "new", 3), 0);
  }
  EXPECT_EQ(folder.Get("OLD.ASM"), "new");

  for (host::Access access : {host::Access::Read, host::Access::Write, host::Access::Bytes}) {
    SCOPED_TRACE(static_cast<int>(access));
    Opened sub;
    EXPECT_EQ(host::Open("SUB", access, sub.File, sub.Key), 75);
  }
}

TEST(WindowsFiles, SharingConflictsWithOtherProgramsAreFailure70) {
  TempFolder folder;
  folder.Put("HELD.TMP", "x");
  folder.Put("READ.ASM", "x");
  // Another program holds one file for itself and lets the other be read only.
  HANDLE held = CreateFileW(L"HELD.TMP", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE read =
      CreateFileW(L"READ.ASM", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ASSERT_NE(read, INVALID_HANDLE_VALUE);
  Opened a, b, c;
  EXPECT_EQ(host::Open("HELD.TMP", host::Access::Read, a.File, a.Key), 70);
  EXPECT_EQ(host::Open("READ.ASM", host::Access::Write, b.File, b.Key), 70);
  EXPECT_EQ(host::Open("READ.ASM", host::Access::Bytes, c.File, c.Key), 0);
  CloseHandle(held);
  CloseHandle(read);
}

TEST(WindowsFiles, KeyTellsOneFileFromAnother) {
  TempFolder folder;
  folder.Put("A.TXT", "a");
  folder.Put("B.TXT", "b");
  Opened a1, a2, b;
  ASSERT_EQ(host::Open("A.TXT", host::Access::Read, a1.File, a1.Key), 0);
  ASSERT_EQ(host::Open(".\\a.txt", host::Access::Bytes, a2.File, a2.Key), 0);
  ASSERT_EQ(host::Open("B.TXT", host::Access::Read, b.File, b.Key), 0);
  EXPECT_EQ(a1.Key, a2.Key);
  EXPECT_FALSE(a1.Key == b.Key);
}

TEST(WindowsFiles, TheNullDeviceTakesLinesAndKeepsNothing) {
  Opened out, again;
  ASSERT_EQ(host::Open("NUL", host::Access::Write, out.File, out.Key), 0);
  EXPECT_EQ(host::Truncate(out.File), 0);  // a device is not emptied
  EXPECT_EQ(host::Write(out.File, "line\r\n", 6), 0);
  ASSERT_EQ(host::Open("NUL", host::Access::Read, again.File, again.Key), 0);
  EXPECT_FALSE(out.Key == again.Key);  // each opening of a device stands for itself
  host::Mapping mapping;
  EXPECT_EQ(host::Map(again.File, mapping), 75);  // no bytes at positions
}

}  // namespace
