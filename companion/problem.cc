/*
 * Carries a companion program's failures from where they are found to its exit status: Fail throws
 * a Problem, and RunProgram, wrapped around the whole body, catches it, prints it through Complain
 * and returns its status.
 */
#include "companion/problem.h"

#include <cstdio>
#include <exception>
#include <new>

#include "companion/console.h"

namespace companion {

void Fail(std::string message, int status) {
  throw Problem{std::move(message), status};
}

void Complain(std::string_view program, std::string_view message) {
  // Flushed first so that earlier output appears ahead of the complaint.
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
               static_cast<int>(message.size()), message.data());
}

int RunProgram(std::string_view program, const std::function<int()>& body) {
  ConsoleText console;
  try {
    return body();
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
