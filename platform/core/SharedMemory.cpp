#include "platform/core/SharedMemory.h"

#include "platform/core/internal/KernelObject.h"
#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/SharedMemoryNames.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <strings.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// How a named mapping knows it is held: every holder (an open mapping handle or a view in
// some process) keeps a shared flock on its own descriptor of the shared-memory object. The
// kernel drops those locks when a process ends, however it ends. Whoever can take an
// exclusive lock on the object therefore holds it alone: the last holder removes the
// object when it lets go, and a creator that finds an object nobody holds (its holders
// crashed) removes it and starts afresh. All of these steps run under one per-user
// namespace lock, so no two processes ever interleave them.

using platform::kernel::FailHandle;
using platform::kernel::KernelObject;
using platform::kernel::RetryOnEintr;
using platform::kernel::UniqueFd;

namespace {

constexpr size_t kMaxEscapedNameBytes = 180;  // shm names must stay below NAME_MAX (255 bytes)

std::string UserPrefix()
{
    const std::string prefix = "/kv-" + std::to_string(geteuid());
    return prefix + platform::kernel::SharedMemoryScopeSuffix(prefix.size());
}

// The per-user namespace lock, held for the life of the object. A fresh descriptor each
// time: flock excludes descriptors, not threads, and a forked child must not share it.
class NamespaceLock {
public:
    NamespaceLock() : m_fd(shm_open((UserPrefix() + ".mapping-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd.IsValid() && RetryOnEintr([&] { return flock(m_fd.Get(), LOCK_EX); }) != 0)
            m_fd.Reset();
    }
    NamespaceLock(const NamespaceLock&) = delete;
    NamespaceLock& operator=(const NamespaceLock&) = delete;

    bool IsHeld() const { return m_fd.IsValid(); }

private:
    UniqueFd m_fd;  // closing it releases the lock
};

bool TakeLock(int fd, int operation)
{
    return RetryOnEintr([&] { return flock(fd, operation | LOCK_NB); }) == 0;
}

class FileMappingObject final : public KernelObject {
public:
    FileMappingObject(UniqueFd fd, uint64_t size, bool writable, std::string objectName)
        : m_fd(std::move(fd)), m_size(size), m_writable(writable), m_objectName(std::move(objectName))
    {
    }
    ~FileMappingObject() override
    {
        if (m_objectName.empty())
            return;
        NamespaceLock lock;
        if (lock.IsHeld() && TakeLock(m_fd.Get(), LOCK_EX))
            shm_unlink(m_objectName.c_str());  // the last holder anywhere
    }

    int Fd() const { return m_fd.Get(); }
    uint64_t Size() const { return m_size; }
    bool IsWritable() const { return m_writable; }

private:
    const UniqueFd m_fd;             // holds the shared holder lock while open
    const uint64_t m_size;           // bytes
    const bool m_writable;           // the handle may map views for writing
    const std::string m_objectName;  // empty for an unnamed mapping
};

struct View {
    size_t length;                               // bytes
    std::shared_ptr<FileMappingObject> mapping;  // a view holds its mapping
};

struct ViewTable {
    std::mutex lock;
    std::map<uintptr_t, View> views;  // by base address
};

ViewTable& Views()
{
    static ViewTable* table = new ViewTable;  // never destroyed: views may outlive static destruction
    return *table;
}

HANDLE FailFromErrno()
{
    platform::SetLastErrorFromErrno();
    return nullptr;
}

HANDLE Insert(UniqueFd fd, uint64_t size, bool writable, std::string objectName, DWORD lastError)
{
    auto mapping = std::make_shared<FileMappingObject>(std::move(fd), size, writable, std::move(objectName));
    const HANDLE handle = platform::kernel::InsertHandle(std::move(mapping));
    SetLastError(lastError);
    return handle;
}

// A name other users cannot have made: the object must belong to us.
bool IsOwnedByUser(int fd, uint64_t* size)
{
    struct stat status {};
    if (fstat(fd, &status) != 0 || status.st_uid != geteuid())
        return false;
    *size = static_cast<uint64_t>(status.st_size);
    return true;
}

// An object nobody holds is removed (its holders ended without letting go). True when it
// was stale. Runs under the namespace lock on a descriptor that holds no lock yet.
bool RemoveIfStale(int fd, const std::string& objectName)
{
    if (!TakeLock(fd, LOCK_EX))
        return false;
    shm_unlink(objectName.c_str());
    return true;
}

HANDLE CreateUnnamed(uint64_t size, bool writable)
{
    UniqueFd fd(memfd_create("kv-mapping", MFD_CLOEXEC));
    if (!fd.IsValid())
        return FailFromErrno();
    if (RetryOnEintr([&] { return ftruncate(fd.Get(), static_cast<off_t>(size)); }) != 0)
        return FailFromErrno();
    return Insert(std::move(fd), size, writable, {}, ERROR_SUCCESS);
}

HANDLE CreateNamed(const std::string& objectName, uint64_t size, bool writable)
{
    NamespaceLock lock;
    if (!lock.IsHeld())
        return FailFromErrno();

    UniqueFd existing(shm_open(objectName.c_str(), O_RDWR | O_CLOEXEC, 0));
    if (existing.IsValid()) {
        uint64_t existingSize = 0;
        if (!IsOwnedByUser(existing.Get(), &existingSize))
            return FailHandle(ERROR_ACCESS_DENIED);
        if (!RemoveIfStale(existing.Get(), objectName)) {
            if (!TakeLock(existing.Get(), LOCK_SH))
                return FailFromErrno();
            return Insert(std::move(existing), existingSize, writable, objectName, ERROR_ALREADY_EXISTS);
        }
        existing.Reset();
    } else if (errno != ENOENT) {
        return FailFromErrno();
    }

    UniqueFd fd(shm_open(objectName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.IsValid())
        return FailFromErrno();
    if (RetryOnEintr([&] { return ftruncate(fd.Get(), static_cast<off_t>(size)); }) != 0 ||
        !TakeLock(fd.Get(), LOCK_SH)) {
        const int error = errno;
        shm_unlink(objectName.c_str());
        platform::SetLastErrorFromErrno(error);
        return nullptr;
    }
    return Insert(std::move(fd), size, writable, objectName, ERROR_SUCCESS);
}

std::shared_ptr<FileMappingObject> ResolveMapping(HANDLE handle)
{
    return platform::kernel::ResolveHandleOrFail<FileMappingObject>(handle);
}

}  // namespace

namespace platform {

namespace kernel {

std::string SharedMemoryScopeSuffix(size_t prefixLength)
{
    // Tests that start programs side by side give each group its own names: with
    // KV_SHARED_MEMORY_SCOPE set, only processes of the same scope share names.
    std::string suffix;
    const char* scope = std::getenv("KV_SHARED_MEMORY_SCOPE");
    if (scope != nullptr && *scope != '\0') {
        suffix += '-';
        for (const char* c = scope; *c != '\0' && prefixLength + suffix.size() < 64; ++c)
            suffix += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return suffix;
}

std::string EscapedMappingName(const std::string& mappingName)
{
    std::string name = mappingName;
    for (const char* scope : {"Global\\", "Local\\"}) {
        const size_t length = std::char_traits<char>::length(scope);
        if (name.size() >= length && strncasecmp(name.c_str(), scope, length) == 0) {
            name.erase(0, length);
            break;
        }
    }
    std::string escaped;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.';
        if (plain) {
            escaped += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", byte);
            escaped += hex;
        }
    }
    if (escaped.size() > kMaxEscapedNameBytes) {
        // Long names keep a readable start and a hash (FNV-1a, 64 bit) of the whole name.
        uint64_t hash = 14695981039346656037ull;
        for (const char c : name) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
        char suffix[20];
        std::snprintf(suffix, sizeof suffix, "~%016llx", static_cast<unsigned long long>(hash));
        escaped = escaped.substr(0, kMaxEscapedNameBytes - 20) + suffix;
    }
    return escaped;
}

}  // namespace kernel

std::string SharedMemoryObjectName(const std::string& mappingName)
{
    return UserPrefix() + "-" + kernel::EscapedMappingName(mappingName);
}

}  // namespace platform

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name)
{
    if (file != INVALID_HANDLE_VALUE)
        return FailHandle(ERROR_INVALID_HANDLE);  // mappings of files are not offered
    const uint64_t size = (static_cast<uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
    const DWORD protection = protect & 0xFFu;
    if (size == 0 || (protection != PAGE_READWRITE && protection != PAGE_READONLY && protection != PAGE_WRITECOPY))
        return FailHandle(ERROR_INVALID_PARAMETER);
    const bool writable = protection != PAGE_READONLY;
    if (!name || !*name)
        return CreateUnnamed(size, writable);
    return CreateNamed(platform::SharedMemoryObjectName(name), size, writable);
}

HANDLE OpenFileMappingA(DWORD desiredAccess, BOOL, LPCSTR name)
{
    if (!name || !*name)
        return FailHandle(ERROR_INVALID_PARAMETER);
    const bool writable = (desiredAccess & FILE_MAP_WRITE) != 0;
    const std::string objectName = platform::SharedMemoryObjectName(name);

    NamespaceLock lock;
    if (!lock.IsHeld())
        return FailFromErrno();
    UniqueFd fd(shm_open(objectName.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0));
    if (!fd.IsValid())
        return FailFromErrno();  // ENOENT: ERROR_FILE_NOT_FOUND
    uint64_t size = 0;
    if (!IsOwnedByUser(fd.Get(), &size))
        return FailHandle(ERROR_ACCESS_DENIED);
    if (RemoveIfStale(fd.Get(), objectName))
        return FailHandle(ERROR_FILE_NOT_FOUND);
    if (!TakeLock(fd.Get(), LOCK_SH))
        return FailFromErrno();
    return Insert(std::move(fd), size, writable, objectName, ERROR_SUCCESS);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes)
{
    const auto object = ResolveMapping(mapping);
    if (!object)
        return nullptr;
    const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    if (offset % page != 0 || offset >= object->Size())
        return FailHandle(ERROR_INVALID_PARAMETER);
    const uint64_t length = bytes ? bytes : object->Size() - offset;
    if (length > object->Size() - offset)
        return FailHandle(ERROR_INVALID_PARAMETER);

    const bool copy = desiredAccess == FILE_MAP_COPY;
    const bool write = !copy && (desiredAccess & FILE_MAP_WRITE) != 0;
    if (write && !object->IsWritable())
        return FailHandle(ERROR_ACCESS_DENIED);
    const int protection = PROT_READ | (write || copy ? PROT_WRITE : 0);
    void* base = mmap(nullptr, static_cast<size_t>(length), protection, copy ? MAP_PRIVATE : MAP_SHARED, object->Fd(),
                      static_cast<off_t>(offset));
    if (base == MAP_FAILED)
        return FailFromErrno();

    ViewTable& table = Views();
    std::lock_guard lock(table.lock);
    table.views.emplace(reinterpret_cast<uintptr_t>(base), View{static_cast<size_t>(length), object});
    return base;
}

BOOL UnmapViewOfFile(LPCVOID baseAddress)
{
    View view{};
    {
        ViewTable& table = Views();
        std::lock_guard lock(table.lock);
        const auto it = table.views.find(reinterpret_cast<uintptr_t>(baseAddress));
        if (it == table.views.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        view = std::move(it->second);
        table.views.erase(it);
    }
    munmap(const_cast<void*>(baseAddress), view.length);
    return TRUE;  // the mapping goes with `view` if this was its last holder
}

BOOL FlushViewOfFile(LPCVOID baseAddress, SIZE_T bytes)
{
    const auto address = reinterpret_cast<uintptr_t>(baseAddress);
    uintptr_t viewBase = 0;
    size_t viewLength = 0;
    {
        ViewTable& table = Views();
        std::lock_guard lock(table.lock);
        auto it = table.views.upper_bound(address);
        if (it == table.views.begin()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        --it;
        if (address >= it->first + it->second.length) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        viewBase = it->first;
        viewLength = it->second.length;
    }
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = address - (address - viewBase) % page;
    const uintptr_t end = bytes ? std::min(address + bytes, viewBase + viewLength) : viewBase + viewLength;
    if (msync(reinterpret_cast<void*>(start), end - start, MS_SYNC) != 0) {
        platform::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}
