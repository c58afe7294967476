/*
 * Tests the answer parser on its own and the prompts through a scripted console. The prompt tests
 * feed input lines as a script, call Prompt or Pause, and compare both the answer and the whole
 * transcript, so a missing or extra line end shows up as a difference. Successive prompts on one
 * console use up the script line by line, which several tests rely on.
 */
#include "base/console_forms.h"

#include <gtest/gtest.h>

#include <string>

#include "base/failures.h"
#include "tests/failure_of.h"

namespace {

// Typed input comes from `script`, one line per read; what the prompts write is collected in
// Transcript. The script's own text does not appear there.
host::Console ScriptedConsole(std::string_view script) {
  host::Console console;
  console.Scripted = true;
  console.Script = script;
  return console;
}

// What a refused line adds to the transcript. The first line feed is the empty line, since Ask has
// already ended the prompt's line.
const char kRefusal[] = "\nEingabe korrigieren\n";

TEST(ParseAnswer, TypedLines) {
  struct Case {
    std::string Typed;
    bool Accepted;
    std::string Answer;
  };
  const Case cases[] = {
      {"abc", true, "abc"},
      {"  abc  ", true, "abc"},
      {"\"a,b\"", true, "a,b"},
      {"\"abc", true, "abc"},  // no closing quote: up to the end of the line
      {"\"a, b  ", true, "a, b  "},
      {"\"a\"b", false, ""},
      {"\"a\" b", false, ""},
      {"\"a\",", false, ""},
      {"\"a\" ,", false, ""},
      {"\"a\"\"b\"", false, ""},
      {"\"a\"  \t\n", true, "a"},
      {"\" a b \"", true, " a b "},
      {"  \"x\"  ", true, "x"},
      {"\"\"", true, ""},
      {"\"\"x", false, ""},
      {"\"", true, ""},
      {"a,b", false, ""},
      {"a,", false, ""},
      {",", false, ""},
      {" ,x", false, ""},
      {"a , b", false, ""},
      {"abc  \t", true, "abc  \t"},  // tabs stay, so the blanks before them are not trailing
      {"abc\t  ", true, "abc\t"},
      {"abc \t ", true, "abc \t"},
      {"\t\tabc", true, "abc"},
      {" \t \n abc", true, "abc"},
      {"", true, ""},
      {"    ", true, ""},
      {"\t", true, ""},
      {"a b", true, "a b"},
      {"a\"b\"", true, "a\"b\""},  // a quote that does not come first is an ordinary character
      {"SOURCE.LWM", true, "SOURCE.LWM"},
      {"C:\\mapdata\\DEMs\\", true, "C:\\mapdata\\DEMs\\"},
      {"  2  ", true, "2"},
      {"\r", true, "\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "typed \"" << c.Typed << '"');
    // The old content shows that an accepted line replaces it, also when the answer is empty.
    std::string answer = "previous";
    bool accepted = ParseAnswer(c.Typed, answer);
    EXPECT_EQ(accepted, c.Accepted);
    // A refused line leaves no promise about `answer`, so its content is compared for accepted
    // lines alone.
    if (c.Accepted) {
      EXPECT_EQ(answer, c.Answer);
    }
  }
}

TEST(PlainLineAndTextNoEnd, Transcript) {
  host::Console console = ScriptedConsole("");
  TextNoEnd(console, "a");
  TextNoEnd(console, "b");
  EXPECT_FALSE(console.AtLineStart);
  PlainLine(console, "c");
  EXPECT_TRUE(console.AtLineStart);
  PlainLine(console, "");
  // An empty text must add nothing, not even a line end.
  TextNoEnd(console, "");
  EXPECT_EQ(console.Transcript, "abc\n\n");
}

TEST(PromptForm, ShowsQuestionMarkAndBlank) {
  struct Case {
    std::string Question;
    std::string Script;
    std::string Answer;
    std::string Transcript;
  };
  // The blanks of a question are kept and the mark follows directly, so "Select  " shows as
  // "Select  ? ". The line end in each transcript is the one Ask writes, because scripted input is
  // not echoed.
  const Case cases[] = {
      {"Select  ", "abc\n", "abc", "Select  ? \n"},
      {"", "anything\n", "anything", "? \n"},
      {"Name", "  SOURCE.LWM  \n", "SOURCE.LWM", "Name? \n"},
      {"Name", "\"a,b\"\n", "a,b", "Name? \n"},
      {"Name", "\n", "", "Name? \n"},
      {"Name", "last", "last", "Name? \n"},  // a last line without a line end counts
      {"Name", "crlf\r\n", "crlf", "Name? \n"},
      {"Name", "first\nsecond\n", "first", "Name? \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    host::Console console = ScriptedConsole(c.Script);
    EXPECT_EQ(Prompt(console, c.Question), c.Answer);
    EXPECT_EQ(console.Transcript, c.Transcript);
    EXPECT_TRUE(console.AtLineStart);
  }
}

TEST(PromptForm, RefusedLinesAskAgain) {
  // The first line fails on its comma, the second on the text after the closing quote; the third
  // gives "ok" without its blanks.
  host::Console console = ScriptedConsole("a,b\n\"x\"y\n ok \n");
  EXPECT_EQ(Prompt(console, "Name"), "ok");
  EXPECT_EQ(console.Transcript,
            std::string("Name? \n") + kRefusal + "Name? \n" + kRefusal + "Name? \n");

  // The next prompt takes the next line.
  host::Console two = ScriptedConsole("one\ntwo\n");
  EXPECT_EQ(Prompt(two, "A"), "one");
  EXPECT_EQ(Prompt(two, "B"), "two");
  EXPECT_EQ(two.Transcript, "A? \nB? \n");
}

TEST(PromptForm, TypedLineIsCutTo255Characters) {
  struct Case {
    std::string Script;
    std::string Answer;
    int Refusals;
  };
  // With 254 letters the comma is character 255 and survives the cut, so the line is refused and
  // "ok" answers. 250 blanks, the opening quote and four letters also make 255, which leaves
  // "abcd".
  const Case cases[] = {
      {std::string(300, 'a') + "\n", std::string(255, 'a'), 0},
      {std::string(255, 'a') + "\n", std::string(255, 'a'), 0},
      {std::string(255, 'a') + ",b\n", std::string(255, 'a'), 0},  // the comma is cut off
      {std::string(254, 'a') + ",b\nok\n", "ok", 1},
      {std::string(250, ' ') + "\"abcdefgh\"\n", "abcd", 0},  // the closing quote is cut off
      {std::string(200, ' ') + std::string(100, 'z') + "\n", std::string(55, 'z'), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script.substr(0, 20));
    host::Console console = ScriptedConsole(c.Script);
    EXPECT_EQ(Prompt(console, "Q"), c.Answer);
    std::string transcript = "Q? \n";
    // One more question is shown for each refusal, after the text of the refusal.
    for (int i = 0; i < c.Refusals; ++i) transcript += kRefusal + std::string("Q? \n");
    EXPECT_EQ(console.Transcript, transcript);
  }
}

TEST(PromptForm, EndedInputIsFailure62) {
  host::Console empty = ScriptedConsole("");
  EXPECT_EQ(FailureOf([&] { Prompt(empty, "Name"); }), 62);
  // No line end follows the mark, since the failure is raised before Ask would write one.
  EXPECT_EQ(empty.Transcript, "Name? ");

  host::Console refused = ScriptedConsole("a,b\n");
  EXPECT_EQ(FailureOf([&] { Prompt(refused, "Name"); }), 62);
  EXPECT_EQ(refused.Transcript, std::string("Name? \n") + kRefusal + "Name? ");

  // Once the one line is used up, each further prompt fails, and Pause fails the same way because
  // it is a prompt too.
  host::Console used = ScriptedConsole("x\n");
  EXPECT_EQ(Prompt(used, "A"), "x");
  EXPECT_EQ(FailureOf([&] { Prompt(used, "B"); }), 62);
  EXPECT_EQ(FailureOf([&] { Pause(used); }), 62);
}

TEST(Pause, ShowsOnlyTheMarkAndThrowsTheAnswerAway) {
  // Pause judges its line like any other prompt: the comma refuses the first line and the empty
  // second one is accepted. The third is left for the next prompt.
  host::Console console = ScriptedConsole("whatever, with a comma\n\nnext\n");
  Pause(console);
  EXPECT_EQ(console.Transcript, std::string("? \n") + kRefusal + "? \n");
  EXPECT_EQ(Prompt(console, "Q"), "next");
}

}  // namespace
