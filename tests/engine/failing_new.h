// An allocation that fails on demand in the engine tests: the program's
// global operator new answers the next request with std::bad_alloc.
#pragma once

// The next allocation through operator new fails; the ones after it succeed.
void fail_next_allocation();
