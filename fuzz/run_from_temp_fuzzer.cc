// The whole conversion in mode FromTemp over an arbitrary source file (see run_harness.h).

#include <cstddef>
#include <cstdint>

#include "run_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzOneRun(data, size, ConversionMode::FromTemp);
  return 0;
}
