#pragma once

namespace qd {

// Number of global operator new calls so far in this program. The counting operators live in
// AllocationCount.cpp, replacing the library's for the whole program.
long AllocationCount();

}  // namespace qd
