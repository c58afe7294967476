#pragma once

#include "base/failures.h"

/// The number of the failure that `f` raises, or 0 when it raises none.
int FailureOf(auto f) {
  try {
    f();
  } catch (const Failure& e) {
    return e.Number;
  }
  return 0;
}
