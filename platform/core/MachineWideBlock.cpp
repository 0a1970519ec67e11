#include "platform/core/MachineWideBlock.h"

#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/SharedMemoryNames.h"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// How a block knows it is held: as for the mappings (SharedMemory.cpp), every holder keeps a
// shared flock on its own descriptor of the object, which the kernel drops when the process
// ends; whoever can take an exclusive lock holds it alone. The steps that create, join and
// remove run under the machine's name lock, a lock file every user may lock: one that never lets
// go only makes the others give up after kMachineBlockLockWaitMs. (glibc keeps shared-memory
// objects in /dev/shm, where the lock's name is looked up again.)

namespace platform {

namespace {

using kernel::RetryOnEintr;
using kernel::UniqueFd;

constexpr mode_t kEveryUser = 0666;
constexpr auto kLockPoll = std::chrono::milliseconds(5);

std::string MachinePrefix()
{
    const std::string prefix = "/kv-machine";
    return prefix + kernel::SharedMemoryScopeSuffix(prefix.size());
}

bool TakeLock(int fd, int operation)
{
    return RetryOnEintr([&] { return flock(fd, operation | LOCK_NB); }) == 0;
}

// A plain file of one link (or of none, when it may have been removed meanwhile): what this
// layer makes, not something a peer put in its place.
bool IsPlainObject(int fd, bool mayBeRemoved = false)
{
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_nlink == 1 || (mayBeRemoved && status.st_nlink == 0)))
        return true;
    errno = EPERM;
    return false;
}

// Opens the object, or makes it (mode 0666 whatever the umask) when it is missing. An object that
// exists is never opened with O_CREAT: the kernel refuses that for another user's file in the
// sticky shared-memory folder (fs.protected_regular).
UniqueFd OpenOrMake(const std::string& objectName, bool* made)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        UniqueFd fd(shm_open(objectName.c_str(), O_RDWR, 0));
        if (fd.IsValid()) {
            *made = false;
            return fd;
        }
        if (errno != ENOENT)
            return {};
        fd = UniqueFd(shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL, kEveryUser));
        if (fd.IsValid()) {
            if (fchmod(fd.Get(), kEveryUser) != 0) {
                const int error = errno;
                shm_unlink(objectName.c_str());
                errno = error;
                return {};
            }
            *made = true;
            return fd;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// The machine's name lock, held for the life of the object. Its holder removes the lock file
// when it lets go (where it may: another user's file stays), so no file outlives the programs. A
// process that waited on a file removed meanwhile sees that the name now stands for another
// file, or none, and starts over.
class MachineNameLock {
public:
    MachineNameLock() : m_objectName(MachinePrefix() + ".block-lock")
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMachineBlockLockWaitMs);
        for (;;) {
            bool made = false;
            m_fd = OpenOrMake(m_objectName, &made);
            if (!m_fd.IsValid() || !IsPlainObject(m_fd.Get(), true)) {
                m_fd.Reset();
                return;
            }
            while (!TakeLock(m_fd.Get(), LOCK_EX)) {
                if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
                    m_fd.Reset();
                    errno = ETIMEDOUT;
                    return;
                }
                std::this_thread::sleep_for(kLockPoll);
            }
            if (IsStillNamed())
                return;
            m_fd.Reset();
        }
    }
    ~MachineNameLock()
    {
        if (m_fd.IsValid())
            shm_unlink(m_objectName.c_str());
    }
    MachineNameLock(const MachineNameLock&) = delete;
    MachineNameLock& operator=(const MachineNameLock&) = delete;

    bool IsHeld() const { return m_fd.IsValid(); }

private:
    // True when the lock's name still stands for the locked file.
    bool IsStillNamed() const
    {
        struct stat locked {};
        struct stat named {};
        return fstat(m_fd.Get(), &locked) == 0 && stat(("/dev/shm" + m_objectName).c_str(), &named) == 0 &&
               locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
    }

    const std::string m_objectName;
    UniqueFd m_fd;  // closing it releases the lock
};

}  // namespace

std::string MachineWideBlockObjectName(const std::string& name)
{
    return MachinePrefix() + "-" + kernel::EscapedMappingName(name);
}

MachineWideBlock::MachineWideBlock(int fd, std::string objectName) : m_fd(fd), m_objectName(std::move(objectName)) {}

std::unique_ptr<MachineWideBlock> MachineWideBlock::Create(const std::string& name, size_t bytes, Join* joined)
{
    if (name.empty() || bytes == 0 || joined == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string objectName = MachineWideBlockObjectName(name);
    const MachineNameLock lock;
    if (!lock.IsHeld())
        return nullptr;
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool made = false;
        UniqueFd fd = OpenOrMake(objectName, &made);
        if (!fd.IsValid() || !IsPlainObject(fd.Get()))
            return nullptr;
        if (!made && TakeLock(fd.Get(), LOCK_EX)) {
            // Nobody holds it: its holders ended without letting go. Made afresh, or, when it is
            // another user's that this one may not remove, used again.
            if (shm_unlink(objectName.c_str()) == 0)
                continue;
            made = true;
        }
        if (made && (RetryOnEintr([&] { return ftruncate(fd.Get(), 0); }) != 0 ||
                     RetryOnEintr([&] { return ftruncate(fd.Get(), static_cast<off_t>(bytes)); }) != 0))
            return nullptr;
        if (!TakeLock(fd.Get(), LOCK_SH))  // for a block used again: the exclusive lock becomes shared
            return nullptr;
        *joined = made ? Join::Created : Join::Existing;
        return std::unique_ptr<MachineWideBlock>(new MachineWideBlock(fd.Release(), objectName));
    }
    errno = EAGAIN;
    return nullptr;
}

std::unique_ptr<MachineWideBlock> MachineWideBlock::Open(const std::string& name)
{
    if (name.empty()) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string objectName = MachineWideBlockObjectName(name);
    const MachineNameLock lock;
    if (!lock.IsHeld())
        return nullptr;
    UniqueFd fd(shm_open(objectName.c_str(), O_RDONLY, 0));
    if (!fd.IsValid() || !IsPlainObject(fd.Get()))
        return nullptr;
    if (TakeLock(fd.Get(), LOCK_EX)) {
        errno = ENOENT;  // nobody holds it
        return nullptr;
    }
    if (!TakeLock(fd.Get(), LOCK_SH))
        return nullptr;
    return std::unique_ptr<MachineWideBlock>(new MachineWideBlock(fd.Release(), objectName));
}

MachineWideBlock::~MachineWideBlock()
{
    {
        const MachineNameLock lock;
        if (lock.IsHeld() && TakeLock(m_fd, LOCK_EX))
            shm_unlink(m_objectName.c_str());  // the last holder; another user's block may stay
    }
    ::close(m_fd);
}

bool MachineWideBlock::Read(size_t offset, void* data, size_t bytes) const
{
    auto* out = static_cast<char*>(data);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got =
            RetryOnEintr([&] { return pread(m_fd, out + done, bytes - done, static_cast<off_t>(offset + done)); });
        if (got <= 0)
            return false;  // an error, or the end of a block shorter than asked
        done += static_cast<size_t>(got);
    }
    return true;
}

bool MachineWideBlock::Write(size_t offset, const void* data, size_t bytes)
{
    const auto* in = static_cast<const char*>(data);
    size_t done = 0;
    while (done < bytes) {
        const ssize_t put =
            RetryOnEintr([&] { return pwrite(m_fd, in + done, bytes - done, static_cast<off_t>(offset + done)); });
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

}  // namespace platform
