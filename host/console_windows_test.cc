// The Windows console layer on files standing in for the screen and the keyboard, as when the
// program's output and answers are redirected.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/console.h"
#include "tests/scratch_folder.h"

namespace {

// Makes the file `name` the process's standard handle `which` while the object lives.
class StandardHandle {
 public:
  StandardHandle(DWORD which, const wchar_t* name, DWORD access, DWORD disposition)
      : which_(which), previous_(GetStdHandle(which)) {
    handle_ = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE);
    SetStdHandle(which_, handle_);
  }
  ~StandardHandle() {
    SetStdHandle(which_, previous_);
    CloseHandle(handle_);
  }
  StandardHandle(const StandardHandle&) = delete;
  StandardHandle& operator=(const StandardHandle&) = delete;

 private:
  DWORD which_;
  HANDLE previous_;
  HANDLE handle_;
};

TEST(WindowsConsole, LinesEndWithCrLfAndTheTextKeepsItsBytes) {
  TempFolder folder;
  {
    StandardHandle screen(STD_OUTPUT_HANDLE, L"SCREEN.TXT", GENERIC_WRITE, CREATE_ALWAYS);
    host::Console console;
    host::Write(console, "Select  ? ");
    host::Write(console, "\n");
    host::Write(console,
                "\xC3\x9C"
                "berlauf in the menu\n\n");  // the message texts are UTF-8
    host::Write(console, "no line end");
    host::Flush(console);
  }
  EXPECT_EQ(folder.Get("SCREEN.TXT"),
            "Select  ? \r\n\xC3\x9C"
            "berlauf in the menu\r\n\r\nno line end");
}

TEST(WindowsConsole, PipedAnswersAreTakenLineByLine) {
  TempFolder folder;
  folder.Put("ANSWERS.TXT", "t\r\n  TEMP1.TMP\n\nSEE\x94.LWM\r\nlast");
  StandardHandle keyboard(STD_INPUT_HANDLE, L"ANSWERS.TXT", GENERIC_READ, OPEN_EXISTING);
  host::Console console;
  EXPECT_FALSE(host::EchoesLineEnd(console));  // a file is no console
  std::string line;
  for (const char* want : {"t", "  TEMP1.TMP", "", "SEE\x94.LWM", "last"}) {
    ASSERT_TRUE(host::ReadTypedLine(console, line)) << want;
    EXPECT_EQ(line, want);
  }
  EXPECT_FALSE(host::ReadTypedLine(console, line));
}

}  // namespace
