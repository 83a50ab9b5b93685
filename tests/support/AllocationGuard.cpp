/*
 * Keeps running totals of heap allocations and frees for each thread, and lets a guard report how
 * far its thread's totals have moved since it was constructed. In a sanitizer build the totals are
 * raised by hooks; otherwise by the malloc family and the operators new and delete defined here,
 * which forward to the C library's __libc_ functions. The totals are never reset, so a guard must
 * be read on the thread that constructed it.
 */
#include "tests/support/AllocationGuard.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define ORVANE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // The test is nested because a preprocessor without __has_feature could not parse the call, even
  // behind a defined() in the same condition.
  #define ORVANE_SANITIZER_ALLOCATOR 1
 #endif
#endif

namespace
{
// Being thread-local, the totals need no lock or atomic, and other threads' allocations don't
// disturb a guard.
thread_local std::size_t threadAllocations = 0;
thread_local std::size_t threadDeallocations = 0;
} // namespace

#if ORVANE_SANITIZER_ALLOCATOR
// Under AddressSanitizer and ThreadSanitizer the allocator is the sanitizer's own: replacing malloc
// or operator new would blind it. Its hooks see every allocation and free (C and C++) instead.
 #include <sanitizer/allocator_interface.h>

namespace
{
void countAllocation (const volatile void*, std::size_t) { ++threadAllocations; }
void countFree (const volatile void* p)
{
    if (p != nullptr)
        ++threadDeallocations;
}

// The initialiser exists to run the installation during static initialisation; the stored result
// is not read.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (countAllocation, countFree);
} // namespace
#else

// The C allocator is counted too (JUCE's HeapBlock and many libraries allocate with malloc):
// these definitions take the place of the C library's and forward to its own entry points.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    // Counted before the call, so a request that fails counts as well.
    ++threadAllocations;
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    ++threadAllocations;
    // Both factors are passed on unmultiplied, which leaves the check for an overflowing product
    // to the C library.
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    // A resize counts as one allocation and no free, whether or not the block moves.
    ++threadAllocations;
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    ++threadAllocations;
    return __libc_memalign (alignment, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    ++threadAllocations;
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** result, std::size_t alignment, std::size_t size)
{
    ++threadAllocations;
    *result = __libc_memalign (alignment, size);
    // The error is the return value here, not a null pointer as in the other forms.
    return *result != nullptr ? 0 : 12; // ENOMEM
}

void free (void* p)
{
    if (p != nullptr)
        ++threadDeallocations;
    __libc_free (p);
}
}

namespace
{
void* allocate (std::size_t size)
{
    // Calls __libc_malloc, not the malloc above, so that one new counts once. A size of 0 asks for
    // 1 byte, because operator new must return a non-null pointer even then.
    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
    {
        ++threadAllocations;
        return p;
    }
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    const auto align = static_cast<std::size_t> (alignment);
    // The order of the arguments turns round: 100 bytes aligned to 64 arrive as (100, 64) and go
    // on as (64, 100).
    if (auto* p = __libc_memalign (align, size == 0 ? 1 : size))
    {
        ++threadAllocations;
        return p;
    }
    throw std::bad_alloc();
}

// Serves plain, sized and aligned deletes alike, since __libc_free needs neither size nor
// alignment.
void release (void* p) noexcept
{
    if (p != nullptr)
    {
        ++threadDeallocations;
        __libc_free (p);
    }
}
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // An exception leaving a noexcept function would end the program, so failure becomes null
    // here.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try { return allocateAligned (size, a); } catch (...) { return nullptr; }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
#endif

namespace orvane::test
{
AllocationGuard::AllocationGuard() noexcept
    : allocationsAtStart (threadAllocations), deallocationsAtStart (threadDeallocations)
{
}

AllocationGuard::~AllocationGuard() = default;

// With a total of 40 at construction and 43 now, the result is 3. A nested guard starts from its
// own snapshot and leaves this one's unchanged.
std::size_t AllocationGuard::allocations() const noexcept { return threadAllocations - allocationsAtStart; }
std::size_t AllocationGuard::deallocations() const noexcept { return threadDeallocations - deallocationsAtStart; }
} // namespace orvane::test
