/*
 * Drives the in-memory file layer through the same functions the program calls, and uses the
 * `memory` helpers to lay out files and look at the result. The store lasts for the whole process,
 * so each test begins with Reset. The tests cover name resolution, the life of a file from open to
 * removal, planned failures and the return of a kept layout.
 */
#include "host/files_memory.h"

#include <gtest/gtest.h>

#include "host/files.h"

namespace {

namespace memory = host::memory;

int ResolveName(const std::string& name, std::string& path, bool& exists) {
  return host::Resolve(name, path, exists);
}

TEST(MemoryFiles, NamesResolveAsOnPosix) {
  memory::Reset();
  memory::PutFile("Tiles/N49E007.DEM", "t");
  memory::PutFile("SRC.LWM", "s");
  const struct {
    const char* Name;
    int Failure;
    const char* Path;
    bool Exists;
  } rows[] = {
      {"src.lwm", 0, "/SRC.LWM", true},
      {"C:\\TILES\\n49e007.dem", 0, "/Tiles/N49E007.DEM", true},  // drive dropped, any case
      {"tiles/N49E008.DEM", 0, "/Tiles/N49E008.DEM", false},      // a new file in a folder
      {".\\TILES\\..\\SRC.LWM", 0, "/SRC.LWM", true},
      {"NOPE\\X.DEM", kPathNotFound, "", false},
      {"SRC.LWM\\X", kPathNotFound, "", false},  // a file is no folder
      {"A*B", kBadFileName, "", false},
      {"", kBadFileNameOrNumber, "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    std::string path;
    // Starts as the opposite of the expected answer, so a Resolve that never set it would fail the
    // row.
    bool exists = !row.Exists;
    EXPECT_EQ(ResolveName(row.Name, path, exists), row.Failure);
    // After a failure the path and `exists` are not compared.
    if (row.Failure != 0) continue;
    EXPECT_EQ(path, row.Path);
    EXPECT_EQ(exists, row.Exists);
  }
}

TEST(MemoryFiles, OpenReadWriteMapAndRemoveByKey) {
  memory::Reset();
  memory::PutFile("OLD.ASM", "old bytes");
  host::File file;
  host::FileKey key;
  EXPECT_EQ(host::Open("/NEW.LWM", host::Access::Read, file, key), kFileNotFound);
  ASSERT_EQ(host::Open("/OLD.ASM", host::Access::Write, file, key), 0);
  // Without this the write would cover only the first three bytes and leave "new bytes".
  ASSERT_EQ(host::Truncate(file), 0);
  ASSERT_EQ(host::Write(file, "new", 3), 0);
  ASSERT_EQ(host::Close(file), 0);
  std::string bytes;
  ASSERT_TRUE(memory::GetFile("OLD.ASM", bytes));
  EXPECT_EQ(bytes, "new");

  host::File view;
  host::FileKey same;
  ASSERT_EQ(host::Open("/OLD.ASM", host::Access::Bytes, view, same), 0);
  // Truncating and writing keep the node, so a second open finds the same key.
  EXPECT_EQ(same, key);
  host::Mapping mapping;
  ASSERT_EQ(host::Map(view, mapping), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapping.Data), mapping.Size), "new");
  host::Unmap(mapping);
  std::uint64_t size = 0;
  ASSERT_EQ(host::Size(view, size), 0);
  EXPECT_EQ(size, 3u);
  char two[2];
  std::size_t got = 0;
  ASSERT_EQ(host::ReadAt(view, 1, two, 2, got), 0);
  EXPECT_EQ(std::string(two, got), "ew");
  // Byte 3 is just past the end of "new": success with nothing read, not a failure.
  ASSERT_EQ(host::ReadAt(view, 3, two, 2, got), 0);
  EXPECT_EQ(got, 0u);
  ASSERT_EQ(host::Read(view, two, 2, got), 0);
  // The read before it moved the place to 2, so without the rewind the next one would give only
  // "w".
  ASSERT_EQ(host::Rewind(view), 0);
  ASSERT_EQ(host::Read(view, two, 2, got), 0);
  EXPECT_EQ(std::string(two, got), "ne");
  // Only `view` is open; mapping and unmapping do not count as open files.
  EXPECT_EQ(memory::OpenFiles(), 1);
  ASSERT_EQ(host::Close(view), 0);

  // Another file under the same name is not removed; the file of the key is.
  memory::PutFile("OTHER.ASM", "other");
  host::File other;
  host::FileKey other_key;
  ASSERT_EQ(host::Open("/OTHER.ASM", host::Access::Read, other, other_key), 0);
  host::Close(other);
  // The path is right but the key is that of OTHER.ASM, so the file must stay.
  EXPECT_EQ(host::Remove("/OLD.ASM", other_key), kFileAccessError);
  EXPECT_TRUE(memory::GetFile("OLD.ASM", bytes));
  EXPECT_EQ(host::Remove("/OLD.ASM", key), 0);
  EXPECT_FALSE(memory::GetFile("OLD.ASM", bytes));
  EXPECT_EQ(memory::OpenFiles(), 0);
}

TEST(MemoryFiles, TheKthCallFailsOnceWithTheNumberGiven) {
  memory::Reset();
  memory::PutFile("A.TXT", "abc");
  host::File file;
  host::FileKey key;
  memory::FailCall(2, kDeviceError);  // the identification inside the open
  EXPECT_EQ(host::Open("/A.TXT", host::Access::Read, file, key), kDeviceError);
  EXPECT_EQ(memory::OpenFiles(), 0);
  // The plan was used up by the failed open, so the same open now succeeds.
  ASSERT_EQ(host::Open("/A.TXT", host::Access::Read, file, key), 0);
  memory::FailCall(1, kDiskFull);
  EXPECT_EQ(host::Close(file), kDiskFull);
  EXPECT_EQ(memory::OpenFiles(), 0);  // released all the same

  // A file that a failed open created goes again.
  memory::FailCall(2, kFileAccessError);
  EXPECT_EQ(host::Open("/NEW.TMP", host::Access::Write, file, key), kFileAccessError);
  std::string bytes;
  EXPECT_FALSE(memory::GetFile("NEW.TMP", bytes));
  // Three opens at two calls each and one close make seven. PutFile, GetFile, FailCall and
  // OpenFiles leave no entry, and the failed calls are listed too.
  const std::vector<memory::Call> expected = {
      memory::Call::Open,  memory::Call::Identify, memory::Call::Open,    memory::Call::Identify,
      memory::Call::Close, memory::Call::Open,     memory::Call::Identify};
  EXPECT_EQ(memory::CallsMade(), expected);
}

TEST(MemoryFiles, AKeptLayoutComesBackAsItWas) {
  memory::Reset();
  memory::PutFile("tiles/T.DEM", "tile");
  memory::KeepLayout();
  host::File file;
  host::FileKey key;
  ASSERT_EQ(host::Open("/tiles/T.DEM", host::Access::Write, file, key), 0);
  // Gives "XXle" in a string of its own; the kept "tile" is not touched.
  ASSERT_EQ(host::Write(file, "XX", 2), 0);
  host::Close(file);
  memory::PutFile("OUTPUT.ASM", "out");
  memory::RestoreLayout();
  // T.DEM is laid out again because its bytes moved, and OUTPUT.ASM goes because the kept layout
  // lacks it.
  EXPECT_EQ(memory::Files(), (std::map<std::string, std::string>{{"tiles/T.DEM", "tile"}}));
  EXPECT_TRUE(memory::CallsMade().empty());
}

}  // namespace
