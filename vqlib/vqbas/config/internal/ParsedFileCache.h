// CParsedFileCache: the documents of store files that a store object of this process read and
// dropped unchanged, kept so that the next object that opens the same unchanged file takes the
// parsed document instead of reading and parsing the file again (a start opens the same few
// files dozens of times). A document is handed out to one object at a time: Take removes it, and
// the object gives it back when it closes without having changed it.
//
// Whether the file is still the one a document was read from is decided by the file's identity
// (device, inode, size, modification and status-change times; a save of this store replaces the
// file, so it is another inode). Only a file whose last change lay kSettledAge before it was read
// is trusted by its identity alone; for a younger one, whose times a writer within the same tick
// of the file system's clock could leave as they were, the caller reads the file and compares its
// bytes with the document's (Entry::settled false). Another process's write is never hidden.
//
// One cache per copy of the store's library, shared by all its threads (a mutex); it holds at
// most kMaxFiles documents of at most kMaxFileBytes each, so that large files cost no memory
// beyond their store objects.
#pragma once

#include "platform/core/FileSystem.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>

class CParsedFileCache {
public:
    static constexpr size_t kMaxFiles = 8;
    static constexpr size_t kMaxFileBytes = 1u << 20;
    // How long before its reading a file must have last changed to be trusted by its identity.
    static constexpr std::chrono::seconds kSettledAge{3};

    struct Entry {
        platform::FileIdentity identity;  // of the file the document was read from
        bool settled = false;             // the file had last changed kSettledAge before it was read
        size_t diskSize = 0;              // bytes of the file (with a byte-order mark)
        size_t diskHash = 0;              // CVQXMLConfig's hash of those bytes
        CZRXMLData document;
    };

    // The cache of this copy of the library.
    static CParsedFileCache& Instance();

    // Removes and returns the document kept for `path`; null when there is none.
    std::unique_ptr<Entry> Take(const std::string& path);
    // Keeps a document read from `path` (replacing what was kept for it); a file larger than
    // kMaxFileBytes is not kept. The oldest document goes when more than kMaxFiles are kept.
    void Keep(const std::string& path, std::unique_ptr<Entry> entry);
    // Drops what is kept for `path` (after this process wrote the file).
    void Forget(const std::string& path);

private:
    struct Slot {
        std::string path;
        std::unique_ptr<Entry> entry;
    };
    std::mutex m_mutex;
    std::list<Slot> m_slots;  // newest first
};
