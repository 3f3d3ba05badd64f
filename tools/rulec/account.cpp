// The rulec program's global allocation functions, which keep the account
// of all of its memory (account.h).
//
// The account holds the address space that glibc's malloc takes for the
// blocks, as it gives them:
// - a block of a mapping of its own (128 KiB or more, at the start) is
//   counted at the mapping's size, and given back whole when it is freed;
// - the other blocks come from the heap, which brk grows and which gives
//   back only its top: a block freed below the top leaves a hole that only
//   blocks no larger fill again (the sets of the automaton's construction,
//   freed once it is built, leave the heap as large as it was while the
//   lists of the phases after it are mappings of their own; malloc raises
//   the threshold of a mapping to the size of each mapped block freed, up
//   to 32 MiB, and blocks below it come from the heap too). So the heap is
//   counted at its extent from where it ended at the first block (sbrk), or
//   at the bytes of the blocks that it holds where those are more (the
//   allocator of a sanitizer's build has no heap).
// A block's bytes are its usable bytes (malloc_usable_size) and the size
// words before them: two for a mapping, whose usable bytes are its size
// less those two words, a multiple of 16; one for a block of the heap,
// whose size is a multiple of 16, so that its usable bytes are 8 past one.
// The compiler runs on one thread: the counts are plain, and malloc uses its
// main heap alone (no arenas of threads). What the account does not hold
// (the program and its libraries, the stack, what malloc gave before the
// first block) its limit leaves room for (kMaxAllocatedBytes, limits.h).
#include "account.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "limits.h"

namespace rulec {

namespace {

char* heap_start = nullptr;  // where the heap ended before the first block

uint64_t limit = kMaxAllocatedBytes;
uint64_t mapped = 0;       // the blocks of mappings of their own
uint64_t heap_blocks = 0;  // the blocks of the heap
uint64_t peak = 0;

// A block as the account counts it: its bytes, and whether it is a mapping.
struct Block {
    uint64_t bytes;
    bool mapping;
};

// What malloc took for the block at p.
Block block_of(void* p) {
    const size_t usable = malloc_usable_size(p);
    const bool mapping = usable % 16 == 0;
    return {usable + (mapping ? 2 : 1) * sizeof(size_t), mapping};
}

void count(const Block& b, bool in) {
    uint64_t& total = b.mapping ? mapped : heap_blocks;
    total = in ? total + b.bytes : total - b.bytes;
}

uint64_t heap_extent = 0;  // as sbrk gave it after the last block made

void start_heap() {
    if (heap_start == nullptr) heap_start = static_cast<char*>(sbrk(0));
}

void measure_heap() {
    start_heap();
    const char* end = static_cast<char*>(sbrk(0));
    heap_extent = end > heap_start ? static_cast<uint64_t>(end - heap_start) : 0;
}

// What the account holds. The heap's extent is measured as each block is
// made; a block freed since may have shrunk it, which the next block made
// measures.
uint64_t held() { return mapped + std::max(heap_blocks, heap_extent); }

// A block of `size` bytes at `align` (0: malloc's own), counted; null when
// the account refuses it or the system has no memory for it, and then
// *refused says which. A block that the held bytes and its own would take
// past the limit is refused before it is made; one made that takes them
// past it (the heap grown past its size) is freed again.
void* make(std::size_t size, std::size_t align, bool* refused) {
    const uint64_t before = held();
    *refused = before > limit || size > limit - before;
    if (*refused) return nullptr;
    start_heap();
    void* p = nullptr;
    if (align == 0) {
        p = std::malloc(size == 0 ? 1 : size);
    } else if (posix_memalign(&p, align < sizeof(void*) ? sizeof(void*) : align, size == 0 ? 1 : size) != 0) {
        p = nullptr;
    }
    if (p == nullptr) return nullptr;
    const Block block = block_of(p);
    count(block, true);
    measure_heap();
    const uint64_t now = held();
    *refused = now > limit;
    if (*refused) {
        count(block, false);
        std::free(p);
        return nullptr;
    }
    peak = std::max(peak, now);
    return p;
}

void* make_or_throw(std::size_t size, std::size_t align) {
    bool refused;
    void* p = make(size, align, &refused);
    if (p != nullptr) return p;
    if (refused) throw AccountRefusal();
    throw std::bad_alloc();
}

void* make_or_null(std::size_t size, std::size_t align) noexcept {
    bool refused;
    return make(size, align, &refused);
}

void give_back(void* p) noexcept {
    if (p == nullptr) return;
    count(block_of(p), false);
    std::free(p);
}

}  // namespace

const char* AccountRefusal::what() const noexcept { return "the compiler's memory account is spent"; }

uint64_t account_held() {
    measure_heap();
    return held();
}
uint64_t account_peak() { return peak; }
uint64_t account_limit() { return limit; }
void set_account_limit(uint64_t bytes) {
    limit = bytes;
    measure_heap();
    peak = held();
}

}  // namespace rulec

using rulec::give_back;
using rulec::make_or_null;
using rulec::make_or_throw;

void* operator new(std::size_t size) { return make_or_throw(size, 0); }
void* operator new[](std::size_t size) { return make_or_throw(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return make_or_null(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return make_or_null(size, 0); }
void* operator new(std::size_t size, std::align_val_t align) {
    return make_or_throw(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return make_or_throw(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return make_or_null(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return make_or_null(size, static_cast<std::size_t>(align));
}
void operator delete(void* p) noexcept { give_back(p); }
void operator delete[](void* p) noexcept { give_back(p); }
void operator delete(void* p, std::size_t) noexcept { give_back(p); }
void operator delete[](void* p, std::size_t) noexcept { give_back(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { give_back(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { give_back(p); }
void operator delete(void* p, std::align_val_t) noexcept { give_back(p); }
void operator delete[](void* p, std::align_val_t) noexcept { give_back(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { give_back(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { give_back(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { give_back(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { give_back(p); }
