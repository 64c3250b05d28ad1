// Huge pages for the heap as well. A large book's open makes millions of small allocations
// (voucher lines, texts), and where the system hands out fresh memory page by page, faulting
// them in costs as much as the reading itself. glibc backs its heap with transparent huge pages
// when the tunable glibc.malloc.hugetlb=1 is set (glibc 2.35 and later); tunables are read only
// when a process starts, so the program starts itself once more with it.
#pragma once

namespace tallimo {

// Called first in main, before any thread or library starts. Returns at once when the heap is
// already so set up (and then takes the setting out of the environment again, so that programs
// this one starts get the user's own); otherwise starts argv[0]'s program anew with the setting,
// and returns only when that cannot be done, to go on as it is.
void UseHugePageHeap(char** argv);

}  // namespace tallimo
