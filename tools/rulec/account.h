// The account of all of the compiler's memory: the rulec program's own
// global allocation functions (every form of operator new and delete,
// account.cpp) count the bytes that each block takes of the allocator, from
// the block's making to its freeing, and refuse the block that would take
// what they hold past the account's limit (kMaxAllocatedBytes, limits.h).
// So no allocation of a compile, in whatever phase, takes the compiler past
// the memory that it promises (kPromisedMemoryMB). Only the program links
// it, and the test of the account: the compiler's library runs under the
// allocation functions of whatever program holds it (the tests' own, the
// fuzz targets' sanitizers).
#pragma once

#include <cstdint>
#include <new>

namespace rulec {

// What the throwing forms of operator new throw for a block that the
// account refuses: a bad_alloc of its own, told apart from the system's.
// (The forms that throw nothing give a null pointer.)
class AccountRefusal : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// What the blocks made and not yet freed take, and the most that they have
// taken since the limit was last set.
uint64_t account_held();
uint64_t account_peak();

// The limit, kMaxAllocatedBytes unless a test has set another.
uint64_t account_limit();
void set_account_limit(uint64_t bytes);

}  // namespace rulec
