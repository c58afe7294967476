#pragma once

#include <malloc.h>

namespace companion {

/// Keeps the memory that the program frees for what it takes next, instead of giving it back to
/// the system to be faulted in again: a block above `mapped` bytes gets a mapping of its own,
/// the heap is given back only above `trimmed` bytes free, and it grows `pad` bytes at a time
/// (an arena of each thread too, which else grows a page at a time, each growth holding up the
/// page faults of the other threads). Nothing where the C library has no such settings.
inline void KeepFreedMemory(int mapped, int trimmed, int pad) {
#ifdef M_TRIM_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, mapped);
  mallopt(M_TRIM_THRESHOLD, trimmed);
  mallopt(M_TOP_PAD, pad);
#else
  (void)mapped;
  (void)trimmed;
  (void)pad;
#endif
}

}  // namespace companion
