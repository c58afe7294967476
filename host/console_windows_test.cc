// The Windows console layer on files standing in for the screen and the keyboard, as when the
// program's output and answers are redirected.
#include "host/console_windows.h"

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

// The bytes 128 to 255 of names are characters of the OEM code page; a console window in UTF-8
// output is given their UTF-8. The message texts, already UTF-8, must come through unchanged.
TEST(WindowsConsole, CodePageConversionShowsEachByteAsItsCharacter) {
  struct Case {
    const char* Text;
    unsigned From;
    unsigned To;
    const char* Want;
  };
  const Case cases[] = {
      {"File - \x8E\x99\x9A\xE1.LWM - not found!!", 437, CP_UTF8,
       "File - \xC3\x84\xC3\x96\xC3\x9C\xC3\x9F.LWM - not found!!"},       // ÄÖÜß
      {"H\x94hen\\", 437, CP_UTF8, "H\xC3\xB6hen\\"},                      // Höhen
      {"\x9D \xB0 \xFF", 437, CP_UTF8, "\xC2\xA5 \xE2\x96\x91 \xC2\xA0"},  // ¥ ░ no-break space
      {"\x9D \xB0 \xFF", 850, CP_UTF8, "\xC3\x98 \xE2\x96\x91 \xC2\xA0"},  // Ø in code page 850
      {"\xC3\x9C"
       "berlauf",
       CP_UTF8, CP_UTF8,
       "\xC3\x9C"
       "berlauf"},  // a message: Überlauf
      {"\xC3\x9C"
       "berlauf",
       CP_UTF8, 437,
       "\x9A"
       "berlauf"},  // on a console in 437
      {"plain ASCII\r\n", 437, CP_UTF8, "plain ASCII\r\n"},
      {"", 437, CP_UTF8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(host::ConvertCodePage(c.Text, c.From, c.To), c.Want);
  }
  // Every byte of code page 437 is one character, and comes back from its UTF-8.
  std::string all;
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  std::string utf8 = host::ConvertCodePage(all, 437, CP_UTF8);
  EXPECT_EQ(host::ConvertCodePage(utf8, CP_UTF8, 437), all);
  int characters = 0;
  for (char c : utf8) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  EXPECT_EQ(characters, 255);
}

// A console of its own: what the screen holds after a line that mixes a message text (UTF-8)
// and a name (OEM bytes), written in the two forms the console layer tells apart.
TEST(WindowsConsole, AConsoleWindowShowsNamesAndMessagesRight) {
  // The console of the process, or a new one; wine without a display has none for a process
  // whose standard handles are no terminal.
  bool own_console = false;
  HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (screen == INVALID_HANDLE_VALUE && AllocConsole()) {
    own_console = true;
    screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  }
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    if (own_console) FreeConsole();
    GTEST_SKIP() << "no console can be made here (run the tests in a terminal)";
  }
  HANDLE previous = GetStdHandle(STD_OUTPUT_HANDLE);
  SetStdHandle(STD_OUTPUT_HANDLE, screen);
  UINT code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  COORD start = info.dwCursorPosition;
  start.X = 0;
  {
    host::Console console;
    host::Write(console, "File - \x8E\x99\x9A\xE1.LWM - not found!!\n");  // ÄÖÜß, OEM 437
    host::WriteMessage(console,
                       "\xC3\x9C"
                       "berlauf");  // Überlauf, UTF-8
    host::Write(console, " in the cell locator, line 1 of \x8E\x99\x9A\xE1.LWM\n");
    host::Flush(console);
  }
  auto screen_line = [&](SHORT row) {
    wchar_t cells[80];
    DWORD got = 0;
    ReadConsoleOutputCharacterW(screen, cells, 80, COORD{0, static_cast<SHORT>(start.Y + row)},
                                &got);
    std::wstring line(cells, got);
    return line.substr(0, line.find_last_not_of(L' ') + 1);
  };
  std::wstring first = screen_line(0);
  std::wstring second = screen_line(1);
  SetConsoleOutputCP(code_page);
  SetStdHandle(STD_OUTPUT_HANDLE, previous);
  CloseHandle(screen);
  if (own_console) FreeConsole();
  if (GetOEMCP() != 437) GTEST_SKIP() << "the OEM code page is " << GetOEMCP() << ", not 437";
  EXPECT_EQ(first, L"File - \u00C4\u00D6\u00DC\u00DF.LWM - not found!!");
  EXPECT_EQ(second, L"\u00DCberlauf in the cell locator, line 1 of \u00C4\u00D6\u00DC\u00DF.LWM");
}

}  // namespace
