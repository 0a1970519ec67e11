// The storage of the posted-message queues: a deque's nodes come from and go back to a small
// process-wide cache, so that a queue that fills and drains at a steady rate (a stream of posted
// values) stops allocating once it has seen its largest fill. The deques' maps come from the heap
// as usual.
// Threads: any; the cache is locked. Ownership: cached blocks belong to the cache and are kept
// until the process ends.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

namespace platform::detail {

// A block of `bytes` bytes: a cached one when there is one of that size, else a new one.
void* TakeMessageNode(std::size_t bytes);
// Gives a block back: kept for reuse while the cache has room for its size, else freed.
void GiveMessageNode(void* block, std::size_t bytes) noexcept;

template <class T>
struct MessageNodeAllocator {
    using value_type = T;

    MessageNodeAllocator() = default;
    template <class U>
    MessageNodeAllocator(const MessageNodeAllocator<U>&) noexcept  // NOLINT: rebinding, as std::allocator
    {
    }

    // The deque's nodes are arrays of its elements; its map (an array of node pointers) is not
    // cached.
    T* allocate(std::size_t count)
    {
        if constexpr (std::is_pointer_v<T>)
            return static_cast<T*>(::operator new(count * sizeof(T)));
        else
            return static_cast<T*>(TakeMessageNode(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        if constexpr (std::is_pointer_v<T>)
            ::operator delete(block);
        else
            GiveMessageNode(block, count * sizeof(T));
    }

    template <class U>
    bool operator==(const MessageNodeAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace platform::detail
