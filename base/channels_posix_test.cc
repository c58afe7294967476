// Channels on a system that keeps names differing only in letter case apart, where the exact
// name wins, otherwise the first in byte order; and the blocks of a file written by the writer
// thread.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "base/channels.h"
#include "base/failures.h"
#include "tests/failure_of.h"
#include "tests/scratch_folder.h"

namespace {

TEST(ChannelNames, ExactNameWinsOtherwiseFirstInByteOrder) {
  TempFolder folder;
  auto channels = std::make_unique<Channels>();
  folder.Put("ab.txt", "lower\r\n");
  folder.Put("AB.TXT", "upper\r\n");
  folder.Put("Ab.txt", "mixed\r\n");
  struct Case {
    const char* Name;
    const char* Line;
  };
  const Case cases[] = {
      {"ab.txt", "lower"}, {"AB.TXT", "upper"}, {"Ab.txt", "mixed"},
      {"aB.txt", "upper"}, {"ab.TXT", "upper"}, {"C:aB.TxT", "upper"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    OpenChannel(*channels, 5, c.Name, ChannelMode::TextReading);
    std::string line;
    ReadLine(*channels, 5, line);
    EXPECT_EQ(line, c.Line);
    EXPECT_TRUE(AtEnd(*channels, 5));
    CloseChannel(*channels, 5);
  }
  // Writing goes to the same file that reading finds, and makes no new one.
  OpenChannel(*channels, 6, "aB.TXT", ChannelMode::TextWriting);
  WriteLine(*channels, 6, "written");
  CloseChannel(*channels, 6);
  EXPECT_EQ(folder.Get("AB.TXT"), "written\r\n");
  EXPECT_EQ(folder.Get("ab.txt"), "lower\r\n");
  EXPECT_EQ(folder.Get("Ab.txt"), "mixed\r\n");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"AB.TXT", "Ab.txt", "ab.txt"}));
}

}  // namespace

// A limit on the size of every file the process writes, a disk that is full at `bytes`: the
// write that passes it fails (failure 61) rather than ending the process.
class DiskFullAt {
 public:
  explicit DiskFullAt(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~DiskFullAt() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, previous_);
  }
  DiskFullAt(const DiskFullAt&) = delete;
  DiskFullAt& operator=(const DiskFullAt&) = delete;

 private:
  rlimit before_;
  void (*previous_)(int);
};

// The blocks of a file written by the writer thread, which takes every block of a file after
// its first: a block that cannot be written fails as it would have when it was handed over,
// named by the line read then, and fails before anything met after it. The disk is full after
// the first block and a half.
class BlockWriting : public testing::Test {
 protected:
  void SetUp() override {
    std::string source;
    for (int i = 1; i <= 9; ++i) source += "line " + std::to_string(i) + "\r\n";
    folder.Put("SRC.TXT", source);
    OpenChannel(*channels, 5, "SRC.TXT", ChannelMode::TextReading);
    OpenChannel(*channels, 6, "FULL.TXT", ChannelMode::TextWriting);
  }
  void TearDown() override { CloseAllQuietly(*channels); }

  // Reads lines up to line `number` of the source.
  void ReadUpTo(long number) {
    std::string line;
    while (channels->List[5].LineNumber < number) ReadLine(*channels, 5, line);
  }
  // Writes 70,000 bytes of lines, which fill a block and hand it on.
  void FillABlock() {
    for (int i = 0; i < 70; ++i) WriteLine(*channels, 6, std::string(998, 'x'));
  }

  TempFolder folder;
  std::unique_ptr<Channels> channels = std::make_unique<Channels>();
  DiskFullAt full{100000};
};

TEST_F(BlockWriting, AFailedBlockFailsAtALaterHandOverAsOfItsLine) {
  ReadUpTo(1);
  FillABlock();  // the file's first block, written at once
  ReadUpTo(2);
  FillABlock();  // handed over at line 2; its write fails meanwhile
  ReadUpTo(5);
  // A later hand-over tells of it, once the thread has met the failure, and at the latest when
  // every block is taken.
  int failure = 0;
  for (int i = 0; i < 20 && failure == 0; ++i) failure = FailureOf([&] { FillABlock(); });
  EXPECT_EQ(failure, kDiskFull);
  EXPECT_EQ(channels->List[5].LineNumber, 2);
  // Nothing of the failed file is left to fail again at its close.
  EXPECT_EQ(TryCloseChannel(*channels, 6), 0);
}

TEST_F(BlockWriting, AwaitingTheWritesFailsAsOfTheLineOfTheFailedBlock) {
  FillABlock();
  ReadUpTo(3);
  FillABlock();
  ReadUpTo(7);
  EXPECT_EQ(FailureOf([&] { AwaitWrites(*channels, 6); }), kDiskFull);
  EXPECT_EQ(channels->List[5].LineNumber, 3);
  EXPECT_EQ(FailureOf([&] { AwaitWrites(*channels, 6); }), 0);  // told once
}

TEST_F(BlockWriting, TheCloseTellsOfABlockNotAwaited) {
  FillABlock();
  ReadUpTo(1);
  FillABlock();
  EXPECT_EQ(TryCloseChannel(*channels, 6), kDiskFull);
}

TEST_F(BlockWriting, AFirstBlockThatCannotBeWrittenFailsAtOnce) {
  CloseChannel(*channels, 6);
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::filesystem::create_symlink("/dev/full", "DEVFULL.TXT");  // every write fails
  OpenChannel(*channels, 6, "DEVFULL.TXT", ChannelMode::TextWriting);
  ReadUpTo(4);
  EXPECT_EQ(FailureOf([&] { FillABlock(); }), kDiskFull);
  EXPECT_EQ(channels->List[5].LineNumber, 4);
}

TEST_F(BlockWriting, TheRestOfAFileIsWrittenAtItsClose) {
  // A file of many blocks and a rest, then another file on the same channel: both are whole.
  CloseChannel(*channels, 6);
  DiskFullAt room(RLIM_INFINITY);
  for (const char* name : {"ONE.TXT", "TWO.TXT"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    OpenChannel(*channels, 6, name, ChannelMode::TextWriting);
    for (int i = 0; i < 50000; ++i) {
      std::string line = std::string(name) + " " + std::to_string(i);
      WriteLine(*channels, 6, line);
      bytes += line + "\r\n";
    }
    EXPECT_EQ(FailureOf([&] { AwaitWrites(*channels, 6); }), 0);
    CloseChannel(*channels, 6);
    EXPECT_EQ(folder.Get(name), bytes);
  }
}
