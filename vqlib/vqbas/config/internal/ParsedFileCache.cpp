/*
 * Holds parsed documents between uses in one list guarded by the mutex. Take unlinks an entry and
 * passes its ownership to the caller, Keep puts one at the front, and Forget takes an entry only
 * to destroy it, so an entry is never in the list and in a caller's hands together.
 */
#include "vqlib/vqbas/config/internal/ParsedFileCache.h"

CParsedFileCache& CParsedFileCache::Instance()
{
    // Never destroyed: store objects of other static objects give their documents back while
    // the process ends.
    static CParsedFileCache* const cache = new CParsedFileCache;
    return *cache;
}

std::unique_ptr<CParsedFileCache::Entry> CParsedFileCache::Take(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (it->path == path) {
            std::unique_ptr<Entry> entry = std::move(it->entry);
            m_slots.erase(it);
            return entry;
        }
    }
    return nullptr;
}

void CParsedFileCache::Keep(const std::string& path, std::unique_ptr<Entry> entry)
{
    if (entry == nullptr || !entry->identity.IsFile() || entry->diskSize > kMaxFileBytes)
        return;
    std::unique_ptr<Entry> dropped;  // freed outside the lock
    // Declared after dropped and therefore destroyed before it, which releases the mutex before
    // the replaced document is freed.
    std::lock_guard lock(m_mutex);
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (it->path == path) {
            dropped = std::move(it->entry);
            m_slots.erase(it);
            break;
        }
    }
    m_slots.push_front(Slot{path, std::move(entry)});
    if (m_slots.size() > kMaxFiles)
        m_slots.pop_back();
}

void CParsedFileCache::Forget(const std::string& path)
{
    std::unique_ptr<Entry> dropped = Take(path);
}
