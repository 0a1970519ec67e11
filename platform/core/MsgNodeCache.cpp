#include "platform/core/internal/MsgNodeCache.h"

#include <mutex>
#include <new>
#include <vector>

namespace platform::detail {

namespace {

// Enough blocks for a few busy queues; a deque node holds a few dozen messages.
constexpr std::size_t kCachedBlocks = 256;

struct MessageNodeCache {
    std::mutex mutex;
    std::size_t blockSize = 0;  // the size of the cached blocks (one node), set by the first one
    std::vector<void*> blocks;
};

MessageNodeCache& NodeCache()
{
    // Never destroyed: queues of threads that end late may still give blocks back.
    static MessageNodeCache* cache = [] {
        auto* made = new MessageNodeCache;
        made->blocks.reserve(kCachedBlocks);
        return made;
    }();
    return *cache;
}

}  // namespace

void* TakeMessageNode(std::size_t bytes)
{
    MessageNodeCache& cache = NodeCache();
    {
        std::lock_guard lock(cache.mutex);
        if (bytes == cache.blockSize && !cache.blocks.empty()) {
            void* block = cache.blocks.back();
            cache.blocks.pop_back();
            return block;
        }
    }
    return ::operator new(bytes);
}

void GiveMessageNode(void* block, std::size_t bytes) noexcept
{
    if (block == nullptr)
        return;
    MessageNodeCache& cache = NodeCache();
    {
        std::lock_guard lock(cache.mutex);
        if (cache.blockSize == 0)
            cache.blockSize = bytes;
        if (bytes == cache.blockSize && cache.blocks.size() < kCachedBlocks) {
            cache.blocks.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}

}  // namespace platform::detail
