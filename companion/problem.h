#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "companion/exit_status.h"

namespace companion {

/// A failure that ends a companion program: its message (without the program's name) and the
/// exit status it ends with. Thrown where it is found; RunProgram prints it.
struct Problem {
  std::string Message;
  int Status = kFailed;
};

/// Ends the program with `message` and `status`.
[[noreturn]] void Fail(std::string message, int status = kFailed);

/// Prints "`program`: `message`" on standard error: a complaint that does not end the program.
void Complain(std::string_view program, std::string_view message);

/// Runs `body`, the whole of the program `program`, and returns its exit status: a Problem
/// thrown out of it is printed with the program's name and ends it with its status; running out
/// of memory or another exception ends it with status 1. A standard output that could not be
/// written to its end (a full disk) makes a program that succeeded end with status 1, saying so.
/// The one catch of every companion.
int RunProgram(std::string_view program, const std::function<int()>& body);

}  // namespace companion
