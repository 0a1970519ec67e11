#include "vqlib/vqbas/util/internal/ZRXMLArena.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KV_XDB_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_XDB_ARENA_ASAN 1
#endif
#endif
#ifdef KV_XDB_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace {

// Under the address sanitizer a piece on a free list is poisoned, so that a pointer kept to a
// removed element is reported when it is used, as it would be with one heap block each.
void XdbArenaPoison([[maybe_unused]] void* piece, [[maybe_unused]] size_t bytes)
{
#ifdef KV_XDB_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(piece, bytes);
#endif
}

void XdbArenaUnpoison([[maybe_unused]] void* piece, [[maybe_unused]] size_t bytes)
{
#ifdef KV_XDB_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(piece, bytes);
#endif
}

// The first block is small (most documents are a few kilobytes); each further one doubles up
// to the largest, so a large document wastes at most a fraction of one block.
constexpr size_t kFirstBlockBytes = 2048;
constexpr size_t kLargestBlockBytes = 1u << 20;

}  // namespace

struct CZRXMLArena::Block {
    Block* next;
    size_t bytes;  // with this header
};

struct alignas(std::max_align_t) CZRXMLArena::Large {
    Large* previous;
    Large* next;
};

void* CZRXMLArena::Allocate(size_t bytes)
{
    bytes = Rounded(std::max<size_t>(bytes, 1));
    if (bytes > kLargeBytes) {
        auto* large = static_cast<Large*>(::operator new(sizeof(Large) + bytes));
        large->previous = nullptr;
        large->next = m_large;
        if (m_large != nullptr)
            m_large->previous = large;
        m_large = large;
        return large + 1;
    }
    void*& free = m_free[bytes / kGrain - 1];
    if (free != nullptr) {
        void* piece = free;
        XdbArenaUnpoison(piece, bytes);
        free = *static_cast<void**>(piece);
        return piece;
    }
    return Carve(bytes);
}

void CZRXMLArena::Release(void* piece, size_t bytes)
{
    if (piece == nullptr)
        return;
    bytes = Rounded(std::max<size_t>(bytes, 1));
    if (bytes > kLargeBytes) {
        Large* large = static_cast<Large*>(piece) - 1;
        if (large->previous != nullptr)
            large->previous->next = large->next;
        else
            m_large = large->next;
        if (large->next != nullptr)
            large->next->previous = large->previous;
        ::operator delete(large);
        return;
    }
    void*& free = m_free[bytes / kGrain - 1];
    *static_cast<void**>(piece) = free;
    free = piece;
    XdbArenaPoison(piece, bytes);
}

void* CZRXMLArena::Carve(size_t bytes)
{
    if (static_cast<size_t>(m_end - m_next) < bytes) {
        // The rest of the block is kept for a piece of its size.
        if (const auto rest = static_cast<size_t>(m_end - m_next); rest >= kGrain && rest <= kLargeBytes)
            Release(m_next, rest);
        AddBlock(bytes);
    }
    void* piece = m_next;
    m_next += bytes;
    return piece;
}

void CZRXMLArena::AddBlock(size_t atLeast)
{
    m_blockBytes = m_blockBytes == 0 ? kFirstBlockBytes : std::min(m_blockBytes * 2, kLargestBlockBytes);
    const size_t bytes = std::max(m_blockBytes, atLeast + sizeof(Block));
    auto* block = static_cast<Block*>(::operator new(bytes));
    block->next = m_blocks;
    block->bytes = bytes;
    m_blocks = block;
    m_next = reinterpret_cast<char*>(block) + Rounded(sizeof(Block));
    m_end = reinterpret_cast<char*>(block) + bytes;
}

void CZRXMLArena::Clear()
{
    while (m_blocks != nullptr) {
        Block* next = m_blocks->next;
        XdbArenaUnpoison(m_blocks, m_blocks->bytes);
        ::operator delete(m_blocks);
        m_blocks = next;
    }
    while (m_large != nullptr) {
        Large* next = m_large->next;
        ::operator delete(m_large);
        m_large = next;
    }
    std::fill(std::begin(m_free), std::end(m_free), nullptr);
    m_next = nullptr;
    m_end = nullptr;
    m_blockBytes = 0;
}

const char* CZRXMLArena::CopyString(std::string_view text)
{
    if (text.empty())
        return nullptr;
    auto* copy = static_cast<char*>(Allocate(text.size() + 1));
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

void CZRXMLArena::ReleaseString(const char* text)
{
    if (text != nullptr)
        Release(const_cast<char*>(text), std::strlen(text) + 1);
}
