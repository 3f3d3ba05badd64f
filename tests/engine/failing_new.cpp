// The engine tests' global allocation functions: malloc and free, except that
// the allocation after fail_next_allocation() throws std::bad_alloc. Every
// plain form of new and delete is replaced, so that under the address
// sanitizer no block is given back through another family than its own.
#include "failing_new.h"

#include <cstdlib>
#include <new>

namespace {

bool fail_next = false;

void* allocate(std::size_t size) {
    if (fail_next) {
        fail_next = false;
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void fail_next_allocation() { fail_next = true; }

void* operator new(std::size_t size) {
    void* p = allocate(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
