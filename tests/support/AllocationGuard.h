#pragma once

#include <cstddef>

namespace orvane::test
{
/** Counts the heap allocations and frees made on the calling thread while it is alive: every form
    of operator new and delete, and the C allocator (malloc, calloc, realloc, aligned forms, free).
    Wrap a processBlock call in one to prove that the call allocates nothing:

        AllocationGuard guard;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (guard.allocations(), 0u);

    Guards nest; each counts only what happened during its own lifetime. */
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

    /** Allocations (operator new or the C allocator) on this thread since construction. */
    std::size_t allocations() const noexcept;
    /** Frees (operator delete or free, null pointers excluded) on this thread since construction. */
    std::size_t deallocations() const noexcept;

private:
    std::size_t allocationsAtStart, deallocationsAtStart;
};
} // namespace orvane::test
