#pragma once

#include <string_view>

/// A failure of an operation: the run leaves the operation and goes to the nearest recovery
/// point, or, when none expects it, ends with the failure's message.
struct Failure {
  int Number;
};

/// Raises the failure with `number` (5 an invalid argument, 6 an overflow, 62 reading past the
/// end, and so on through the table in failures.cc).
[[noreturn]] void Fail(int number);

/// Raises failure `number` when it is not 0, the way the host layer reports success.
inline void FailUnless0(int number) {
  if (number != 0) Fail(number);
}

/// The German message text of failure `number`, in UTF-8.
std::string_view FailureText(int number);
