#include "companion/processors.h"

#ifdef __linux__
#include <sched.h>
#endif
#ifdef _WIN32
#include <windows.h>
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
#ifdef _WIN32
  DWORD groups_count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  if (groups_count > 0) return static_cast<int>(groups_count);
#endif
  unsigned count = std::thread::hardware_concurrency();
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace companion
