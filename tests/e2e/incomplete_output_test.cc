// Runs that end while a file is being written, driven from here rather than from case folders:
// an interrupt sent at a chosen moment (a signal while the program waits on a pipe, or while it
// works on a large source), and a disk that fills up for real (a small tmpfs). In every one no
// file is left under an output name, TEMP1.TMP is gone or whole, and the files there before
// keep their bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/case_runner.h"
#include "tests/file_bytes.h"
#include "tests/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The console up to and including the answered menu prompt.
std::string Menu() {
  return e2e::ReadFile(fs::path(OROLIFT_CASES) / "menu_quit" / "console");
}

// A temporary file of `polygons` polygons of 50 points each, in the form the lifting pass writes.
std::string TempFile(int polygons) {
  std::string text = "lwmfileheader 768, 2\r\n";
  for (int p = 0; p < polygons; ++p) {
    text += "LWMPoly3 50, 1, 0,  100, 0, 900, 0\r\n \r\n";
    for (int i = 0; i < 50; ++i)
      text += "      LWMPoint3   " + std::to_string(i + 1) + ",   " + std::to_string(p % 256 + 1) +
              ",   " + std::to_string(100 + (p * 50 + i) % 800) + "\r\n";
    text += " \r\n\r\n";
  }
  return text + "\r\n";
}

// An LWM2 source of `polygons` polygons of 50 points each.
std::string Source(int polygons) {
  std::string text = "lwmfileheader 513, 2\r\nlwmcellid       16, 401, 116\r\n";
  for (int p = 0; p < polygons; ++p) {
    text += "lwmdataareadrawpolygons 1, 0, 0, " + std::to_string(p % 32) + ", 7\r\n";
    text += "lwmpoly2 50, 1, 0, 4\r\n";
    for (int i = 0; i < 50; ++i)
      text += "lwmpoint " + std::to_string(i * 5) + ", " + std::to_string(p % 256) + "\r\n";
  }
  return text;
}

// One run of the program in a folder of its own, started here and watched from here.
class Started {
 public:
  // Starts the program in `folder`; its answers come through a pipe that stays open, so that
  // it waits at a prompt once they are used up.
  Started(const fs::path& folder, const std::string& answers) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) throw std::runtime_error("no pipe");
    console_ = folder.parent_path() / (folder.filename().string() + ".console");
    child_ = fork();
    if (child_ == 0) {
      int out = open(console_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || chdir(folder.c_str()) != 0) _exit(127);
      dup2(pipe_ends[0], 0);
      dup2(out, 1);
      close(pipe_ends[1]);
      execl(OROLIFT_BINARY, OROLIFT_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[0]);
    answers_ = pipe_ends[1];
    if (write(answers_, answers.data(), answers.size()) != static_cast<ssize_t>(answers.size()))
      throw std::runtime_error("answers not written");
  }
  ~Started() {
    if (answers_ >= 0) close(answers_);
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(console_, ignored);
  }

  void Signal(int number) { kill(child_, number); }

  // Whether the program has `file` open now (read from /proc, this test is Linux's).
  bool HasOpen(const fs::path& file) const {
    std::error_code ignored;
    for (const auto& entry :
         fs::directory_iterator("/proc/" + std::to_string(child_) + "/fd", ignored))
      if (fs::read_symlink(entry.path(), ignored) == file) return true;
    return false;
  }

  // The status as a shell gives it: the exit status, or 128 and the signal.
  int Wait() {
    int status = 0;
    waitpid(child_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  std::string Screen() const { return e2e::ReadFile(console_); }

 private:
  pid_t child_ = -1;
  int answers_ = -1;
  bool waited_ = false;
  fs::path console_;
};

// Waits until `done` holds, for at most ten seconds.
template <typename Done>
bool WaitFor(Done done) {
  for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(1ms))
    if (done()) return true;
  return false;
}

std::vector<std::string> Outputs(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("OUTPUT", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class IncompleteOutput : public testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("OROLIFT_COMMAND")) GTEST_SKIP() << "signals and pipes of a POSIX system";
    folder_ = MakeScratchFolder("incomplete");
  }
  void TearDown() override {
    std::error_code ignored;
    if (!HasFailure())
      fs::remove_all(folder_, ignored);
    else
      std::cout << "the run is kept in " << folder_ << "\n";
  }
  fs::path folder_;
};

TEST_F(IncompleteOutput, AnInterruptInTheOutputPassRemovesTheOutput) {
  // The temporary file to scale is a pipe: the program reads it once for its height range, then
  // again for the output pass, which waits here half way, with the output open.
  WriteFileBytes(folder_ / "OUTPUT.ASM", "an earlier output\r\n");
  ASSERT_EQ(mkfifo((folder_ / "BIG.TMP").c_str(), 0644), 0);
  const std::string temp = TempFile(40);
  e2e::Snapshot before = e2e::TakeSnapshot(folder_);

  Started run(folder_, "t\nBIG.TMP\n");
  for (int pass = 0; pass < 2; ++pass) {
    int fifo = open((folder_ / "BIG.TMP").c_str(), O_WRONLY);
    ASSERT_GE(fifo, 0);
    std::size_t size = pass == 0 ? temp.size() : temp.size() / 2;
    ASSERT_EQ(write(fifo, temp.data(), size), static_cast<ssize_t>(size));
    if (pass == 0) {
      // The height range has read it all once it lets go of the pipe; only then is the next
      // writer that of the second reading.
      close(fifo);
      ASSERT_TRUE(WaitFor([&] { return !run.HasOpen(folder_ / "BIG.TMP"); }));
      continue;
    }
    // The output is there, and the program waits for the rest of its input.
    ASSERT_TRUE(WaitFor([&] { return fs::exists(folder_ / "OUTPUT1.ASM"); }));
    std::this_thread::sleep_for(20ms);
    run.Signal(SIGINT);
    EXPECT_EQ(run.Wait(), 128 + SIGINT);
    close(fifo);
  }

  EXPECT_EQ(run.Screen(), Menu() +
                              "Name of the LWM-File  ? \n"
                              "The run was interrupted\n"
                              "OUTPUT1.ASM was incomplete and has been removed\n");
  EXPECT_EQ(Outputs(folder_), std::vector<std::string>{"OUTPUT.ASM"});
  EXPECT_EQ(e2e::ChangedFiles(before, folder_, {}), "");
}

TEST_F(IncompleteOutput, AnInterruptInTheLiftingPassRemovesTheTemporaryFile) {
  // The source is a pipe: the cell locator reads it once up to the cell line, then the lifting
  // pass again, which waits here half way, with TEMP1.TMP open.
  WriteFileBytes(folder_ / "OUTPUT.ASM", "an earlier output\r\n");
  ASSERT_EQ(mkfifo((folder_ / "SRC.LWM").c_str(), 0644), 0);
  const std::string source = Source(20);  // less than a pipe holds
  e2e::Snapshot before = e2e::TakeSnapshot(folder_);

  Started run(folder_, "2\nSRC.LWM\n");
  // One writer for both readings, held open all through: the source never ends, so the program
  // cannot read past what it is given, however quickly it opens the source again. Opened
  // without blocking, again and again until the program reads, so that a program that never
  // opens the source fails the test instead of holding it.
  int fifo = -1;
  ASSERT_TRUE(WaitFor([&] {
    fifo = open((folder_ / "SRC.LWM").c_str(), O_WRONLY | O_NONBLOCK);
    return fifo >= 0;
  }));
  fcntl(fifo, F_SETFL, fcntl(fifo, F_GETFL) & ~O_NONBLOCK);
  // The cell locator reads the whole source up to the cell line.
  ASSERT_EQ(write(fifo, source.data(), source.size()), static_cast<ssize_t>(source.size()));
  // The lifting pass has opened the source again and TEMP1.TMP; it gets half the source and
  // waits for the rest.
  ASSERT_TRUE(WaitFor([&] { return fs::exists(folder_ / "TEMP1.TMP"); }));
  std::size_t half = source.size() / 2;
  ASSERT_EQ(write(fifo, source.data(), half), static_cast<ssize_t>(half));
  std::this_thread::sleep_for(20ms);
  run.Signal(SIGINT);
  EXPECT_EQ(run.Wait(), 128 + SIGINT);
  close(fifo);

  EXPECT_EQ(run.Screen(), Menu() +
                              "Name of the LWM-File  ? \n"
                              "The run was interrupted\n"
                              "TEMP1.TMP was incomplete and has been removed\n");
  EXPECT_FALSE(fs::exists(folder_ / "TEMP1.TMP"));
  EXPECT_EQ(Outputs(folder_), std::vector<std::string>{"OUTPUT.ASM"});
  EXPECT_EQ(e2e::ChangedFiles(before, folder_, {}), "");
}

TEST_F(IncompleteOutput, AKillLeavesNoCutOffTemporaryFile) {
  const std::string source = Source(12000);  // 600,000 points
  // The whole TEMP1.TMP, from a run of its own.
  fs::path clean = folder_ / "clean";
  fs::create_directory(clean);
  WriteFileBytes(clean / "BIG.LWM", source);
  ASSERT_EQ(e2e::RunProgramIn(clean, "2\nBIG.LWM\n").Status, 0);
  const std::string whole = e2e::ReadFile(clean / "TEMP1.TMP");
  fs::remove_all(clean);

  WriteFileBytes(folder_ / "BIG.LWM", source);
  e2e::Snapshot before = e2e::TakeSnapshot(folder_);
  Started run(folder_, "2\nBIG.LWM\n");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(folder_ / "TEMP1.TMP"); }));
  run.Signal(SIGTERM);
  int status = run.Wait();
  ASSERT_NE(status, 0) << "the run ended before the signal came";
  EXPECT_EQ(status, 128 + SIGTERM);

  // Wherever the signal found the run, nothing under an output name stays, and TEMP1.TMP is
  // either removed, by the lifting pass it was cut off in, or whole.
  std::string console = run.Screen();
  EXPECT_EQ(console.substr(0, Menu().size()), Menu());
  std::string tail = console.substr(Menu().size());
  const std::string prompt = "Name of the LWM-File  ? \n";
  const std::string interrupted = "The run was interrupted\n";
  const std::string output_removed = "OUTPUT.ASM was incomplete and has been removed\n";
  if (tail == prompt + interrupted + "TEMP1.TMP was incomplete and has been removed\n") {
    EXPECT_FALSE(fs::exists(folder_ / "TEMP1.TMP"));
  } else {
    EXPECT_TRUE(tail == prompt + interrupted || tail == prompt + interrupted + output_removed ||
                tail == prompt + "\n\n" + interrupted + output_removed)
        << tail;
    EXPECT_TRUE(e2e::ReadFile(folder_ / "TEMP1.TMP") == whole) << "a cut-off TEMP1.TMP stays";
  }
  EXPECT_EQ(Outputs(folder_), std::vector<std::string>{});
  EXPECT_EQ(e2e::ChangedFiles(before, folder_, {"TEMP1.TMP"}), "");
}

TEST_F(IncompleteOutput, AnInterruptAtAPromptEndsTheRun) {
  Started run(folder_, "");  // nothing typed yet
  // The menu's prompt is on the screen, without the line end that an answer would bring.
  ASSERT_TRUE(WaitFor([&] { return run.Screen().size() == Menu().size() - 1; }));
  run.Signal(SIGINT);
  EXPECT_EQ(run.Wait(), 128 + SIGINT);
  EXPECT_EQ(run.Screen(), Menu() + "The run was interrupted\n");
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(IncompleteOutput, ADiskThatFillsUpInTheOutputPass) {
  // The output folder is a small file system of its own; the temporary file to scale lies
  // beside it, so that only the output fills it.
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  fs::path small = folder_ / "SMALL";
  fs::create_directory(small);
  if (mount("tmpfs", small.c_str(), "tmpfs", 0, "size=16k") != 0)
    GTEST_SKIP() << "this machine does not let a test mount a tmpfs";
  struct Unmount {
    fs::path Where;
    ~Unmount() { umount2(Where.c_str(), MNT_DETACH); }
  } unmount{small};

  WriteFileBytes(folder_ / "BIG.TMP", TempFile(200));  // an output of about 400 KB
  WriteFileBytes(small / "OUTPUT.ASM", "an earlier output\r\n");
  e2e::Snapshot before = e2e::TakeSnapshot(folder_);
  e2e::ProgramRun run = e2e::RunProgramIn(small, "t\n..\\BIG.TMP\n");
  EXPECT_EQ(run.Status, 255);
  // The output fills the disk as one of its lines is read.
  const std::string failed = "Diskette/Festplatte voll in the output pass, line ";
  std::string console = run.Console;
  ASSERT_EQ(console.substr(0, Menu().size()), Menu());
  console.erase(0, Menu().size());
  EXPECT_EQ(console.substr(0, 25 + failed.size()), "Name of the LWM-File  ? \n" + failed);
  EXPECT_NE(console.find(" of ..\\BIG.TMP\nOUTPUT1.ASM was incomplete and has been removed\n"),
            std::string::npos)
      << console;
  EXPECT_EQ(Outputs(small), std::vector<std::string>{"OUTPUT.ASM"});
  EXPECT_EQ(e2e::ChangedFiles(before, folder_, {}), "");
}

}  // namespace
