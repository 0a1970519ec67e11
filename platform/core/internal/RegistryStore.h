// The registry's store: the tree of the registry file, kept in memory while the file is
// unchanged and saved atomically under a FileLock on every change. One per process
// (Store::Instance()), used from any thread; it serialises its callers with one mutex.
// Internal to the registry of the layer (Registry.cpp).
#pragma once

#include "platform/core/FileSystem.h"
#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/RegistryStoreTree.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <sys/types.h>

struct stat;

namespace platform::registry {

class Store {
public:
    static Store& Instance();

    // A read: query runs on the current tree under the store's mutex; fileTime is the store
    // file's last-write time. Returns the query's result, or the store's error (ERROR_BADDB,
    // ERROR_ACCESS_DENIED, ...) without running it.
    using Query = std::function<LONG(const KeyNode& top, const FILETIME& fileTime)>;
    LONG Read(const Query& query);

    // A change: edit runs on a copy of the tree that was read again under the file's lock, and
    // sets `changed` when it changed something; the copy is then saved and becomes current. An
    // edit that returns an error (or changes nothing) saves nothing.
    using Edit = std::function<LONG(KeyNode& top, bool& changed)>;
    LONG Write(const Edit& edit);

    void SetFile(const std::string& path);
    std::string FilePath();
    std::string LastLoadError();

private:
    Store() = default;

    // What was found on disk the last time the file was looked at.
    struct Signature {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        long long size = 0;
        long long modifiedNs = 0;
        long long changedNs = 0;
        bool operator==(const Signature&) const = default;
    };

    static Signature SignatureOf(const struct stat& st);
    std::string CurrentPathLocked() const;
    // Brings the tree up to date with the file (no-op while its signature is unchanged).
    LONG RefreshLocked();
    LONG LoadLocked(const std::string& path);
    void ForgetLocked();

    std::mutex m_mutex;
    std::string m_override;  // SetRegistryFile; empty: environment or default
    std::string m_path;      // the file the cache belongs to
    bool m_valid = false;    // m_signature / m_state describe m_path
    Signature m_signature;
    LONG m_state = ERROR_SUCCESS;  // ERROR_SUCCESS or why the file cannot be used
    std::unique_ptr<KeyNode> m_tree;
    unsigned m_mode = 0600;  // permission bits the file is written with
    FILETIME m_fileTime{};
    // The loaded file stays open so that its inode number cannot be reused by a later file:
    // a replaced file always shows a new inode.
    kernel::UniqueFd m_loadedFd;
    std::string m_lastLoadError;
};

}  // namespace platform::registry
