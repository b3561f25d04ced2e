// Counts every allocation of the test program (the global operator new is replaced in
// allocation_counter.cpp), so a test can show that a repeated frame allocates nothing.
#pragma once

namespace sl {

long allocationCount();

}  // namespace sl
