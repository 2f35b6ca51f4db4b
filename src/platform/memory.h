#pragma once
// Asking the system for fresh memory in large pieces: where it offers that, faulting in a
// buffer's pages with one call instead of a trap per page is most of the cost of reading a
// large file into fresh memory. Elsewhere these do nothing and the first write faults the
// pages in as usual.
#include <cstddef>

namespace q3 {

// Whether PrefaultForWrite does anything on this system.
extern const bool kCanPrefault;

// Faults in the pages of [from, from + n) for writing.
void PrefaultForWrite(void* from, std::size_t n);

// Asks for large pages for [from, from + n) (a hint; whole pages inside the range only).
void AdviseLargePages(void* from, std::size_t n);

}  // namespace q3
