/*
 * Counts processors from the affinity mask on Linux, falling back to the hardware count, and to 1
 * when that is unknown.
 */
#include "companion/processors.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <thread>

namespace companion {

int ProcessorCount() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace companion
