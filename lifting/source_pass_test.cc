#include "lifting/source_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/failure_of.h"
#include "tests/scratch_folder.h"

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace {

// A disk that fills up within the second block of TEMP1.TMP (the first is written at once, the
// ones after it by a thread of their own where the system allows it), and a source that goes on
// to a header that cannot be taken apart a few lines after that block is full. The block fails
// first, named by the line that filled it.
TEST(LiftHeights, AFullDiskFailsBeforeTheLinesReadAfterTheBlock) {
#ifdef _WIN32
  GTEST_SKIP() << "a limit on the size of files is POSIX's";
#else
  std::string source = "lwmfileheader 513, 2\r\n";
  std::size_t in_block = 22;  // "lwmfileheader 768, 2" CR LF
  int blocks = 0;
  long filled = 0;  // the line at which the second block of TEMP1.TMP is full
  for (long line = 2; line < 1700; ++line) {
    std::string copied = "copied line " + std::to_string(line + 1000) + std::string(80, '.');
    source += copied + "\r\n";
    in_block += copied.size() + 2;
    if (in_block >= 65536) {
      in_block = 0;
      if (++blocks == 2) filled = line;
    }
  }
  ASSERT_GT(filled, 0);
  const long bad = filled + 3;
  source.insert(source.find("copied line " + std::to_string(bad + 1000)), "lwmpoly2 3\r\n");

  for (bool full : {false, true}) {
    SCOPED_TRACE(full ? "on a full disk" : "on a disk with room");
    TempFolder folder;
    folder.Put("SRC.LWM", source);
    rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limit = before;
    if (full) limit.rlim_cur = 100000;  // the disk is full half way through the second block
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    auto run = std::make_unique< ::Run>();
    run->Mode = ConversionMode::NoHeights;
    OpenChannel(run->Files, kReadChannel, "SRC.LWM", ChannelMode::TextReading);
    const int failure = FailureOf([&] { LiftHeights(*run); });
    const long line = run->Files.List[kReadChannel].LineNumber;
    CloseAllQuietly(run->Files);
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(failure, full ? kDiskFull : kInvalidArgument);
    EXPECT_EQ(line, full ? filled : bad);
  }
#endif
}

}  // namespace
