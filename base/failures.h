#pragma once

#include <string_view>

#include "host/failure_numbers.h"

/// A failure of an operation: the run leaves the operation and goes to the nearest recovery
/// point, or, when none expects it, ends with the failure's message.
struct Failure {
  int Number;
};

/// Raises the failure with `number`, one of host/failure_numbers.h.
[[noreturn]] void Fail(int number);

/// Raises failure `number` when it is not 0, the way the host layer reports success.
inline void FailUnless0(int number) {
  if (number != 0) Fail(number);
}

/// The German message text of failure `number`, in UTF-8.
std::string_view FailureText(int number);
