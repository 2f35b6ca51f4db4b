/*
 * Applies page hints with madvise on Linux and does nothing on other systems. PrefaultForWrite
 * rounds the start down to a page boundary; AdviseLargePages rounds it up, so only whole pages
 * inside the range are advised.
 */
#include "platform/memory.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace q3 {

#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
const bool kCanPrefault = true;

void PrefaultForWrite(void* from, std::size_t n) {
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto at = std::uintptr_t(from);
  const auto begin = at / page * page;
  // E.g. page 4096, from 5000, n 100: begin 4096, length 1004.
  madvise(reinterpret_cast<void*>(begin), at + n - begin, MADV_POPULATE_WRITE);
}
#else
const bool kCanPrefault = false;

void PrefaultForWrite(void*, std::size_t) {}
#endif

void AdviseLargePages(void* from, std::size_t n) {
#ifdef __linux__
  const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const auto begin = (std::uintptr_t(from) + page - 1) / page * page;
  const auto end = std::uintptr_t(from) + n;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)from;
  (void)n;
#endif
}

}  // namespace q3
