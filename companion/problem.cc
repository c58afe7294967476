/*
 * Gives a companion program one way to end. A Problem thrown by Fail, or another standard
 * exception, unwinds to RunProgram, which prints it through Complain and turns it into an exit
 * status; a normal return goes through Finished, which checks the standard output first.
 */
#include "companion/problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "companion/console.h"

namespace companion {

void Fail(std::string message, int status) {
  throw Problem{std::move(message), status};
}

void Complain(std::string_view program, std::string_view message) {
  // Pushes out earlier output first, so it precedes the complaint where both streams share a
  // terminal.
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(message.size()), message.data());
}

namespace {

// `status`, unless the standard output could not be written to its end: then the program has
// failed, and says so.
int Finished(std::string_view program, int status) {
  // Cleared so that a nonzero value afterwards comes from the flushing and not from older calls.
  errno = 0;
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0;
  const int why = errno;
  if (flushed && !std::ferror(stdout) && std::cout) return status;
  std::string message = "the standard output could not be written";
  if (why != 0) message += std::string(": ") + std::strerror(why);
  Complain(program, message);
  // A program that had already failed keeps its own, more specific status.
  return status == kSucceeded ? kFailed : status;
}

}  // namespace

int RunProgram(std::string_view program, const std::function<int()>& body) {
  ConsoleText console;
  try {
    return Finished(program, body());
  } catch (const Problem& problem) {
    Complain(program, problem.Message);
    return problem.Status;
  } catch (const std::bad_alloc&) {
    Complain(program, "out of memory");
  } catch (const std::exception& error) {
    Complain(program, error.what());
  }
  return kFailed;
}

}  // namespace companion
