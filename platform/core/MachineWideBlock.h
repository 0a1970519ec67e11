// A small named block of shared memory of the whole machine: the processes of every user that
// use the same name (and carry the same KV_SHARED_MEMORY_SCOPE, as the shared-memory mappings
// do) reach the same bytes. The single-instance guard keeps its record in one, so that a program
// runs once per machine whichever user starts it.
//
// Since every local user may read and write such a block (mode 0666), it must hold nothing but
// data that its readers check before they act on it. It is read and written through the
// descriptor (never mapped), so a peer that shrinks or grows the block only makes a read fail.
// Like the mappings, a block exists while some process holds it: the last holder removes it,
// and a block nobody holds any more (its holders crashed) counts as none. Objects in the
// shared-memory folder that are not plain files of one link are never used.
//
// Any thread; the caller owns each block object. Creating and opening wait at most
// kMachineBlockLockWaitMs for the machine's name lock (held only for these few steps); past
// that they fail.
#pragma once

#include "platform/core/Export.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

inline constexpr int kMachineBlockLockWaitMs = 2000;

class PLATFORM_API MachineWideBlock {
public:
    enum class Join { Created, Existing };

    // The block `name` of `bytes` bytes (not 0), made (zeroed) when no process holds it, else the
    // one held; null when neither is possible (errno tells why).
    static std::unique_ptr<MachineWideBlock> Create(const std::string& name, size_t bytes, Join* joined);
    // The block `name`, for reading, when some process holds it; null otherwise.
    static std::unique_ptr<MachineWideBlock> Open(const std::string& name);

    ~MachineWideBlock();
    MachineWideBlock(const MachineWideBlock&) = delete;
    MachineWideBlock& operator=(const MachineWideBlock&) = delete;

    // True when all `bytes` bytes from `offset` were read (false past the block's end).
    bool Read(size_t offset, void* data, size_t bytes) const;
    // True when all `bytes` bytes were written.
    bool Write(size_t offset, const void* data, size_t bytes);

private:
    MachineWideBlock(int fd, std::string objectName);

    int m_fd;                  // holds the shared holder lock while open
    std::string m_objectName;  // in the shared-memory folder
};

// The POSIX shared-memory object name of a block ("/kv-machine[-<scope>]-<escaped name>"),
// for diagnostics and tests.
PLATFORM_API std::string MachineWideBlockObjectName(const std::string& name);

}  // namespace platform
