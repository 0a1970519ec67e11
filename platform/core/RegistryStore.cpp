#include "platform/core/internal/RegistryStore.h"

#include "platform/core/LastError.h"
#include "platform/core/internal/RegistryStoreText.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::registry {

using kernel::UniqueFd;

namespace {

constexpr auto kLockTimeout = std::chrono::seconds(10);
constexpr unsigned kFileMode = 0600;
constexpr unsigned kFolderMode = 0700;

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/tmp";
}

// Creates the folder and every missing folder above it with `mode`.
DWORD CreateFolders(const std::string& dir, unsigned mode)
{
    std::string partial;
    size_t start = 0;
    while (start <= dir.size()) {
        size_t end = dir.find('/', start);
        if (end == std::string::npos)
            end = dir.size();
        partial = dir.substr(0, end);
        start = end + 1;
        if (partial.empty() || partial == "." || partial == "..")
            continue;
        if (::mkdir(partial.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST)
            return fs::PathErrorFromErrno(errno, partial.c_str());
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0)
        return fs::PathErrorFromErrno(errno, dir.c_str());
    return S_ISDIR(st.st_mode) ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_PATH_NOT_FOUND);
}

}  // namespace

Store& Store::Instance()
{
    static Store* store = new Store;  // lives until the process ends, so exit handlers may use it
    return *store;
}

void Store::SetFile(const std::string& path)
{
    std::lock_guard lock(m_mutex);
    m_override = path;
    ForgetLocked();  // the next call reads the file afresh, even when it is the same one
}

std::string Store::FilePath()
{
    std::lock_guard lock(m_mutex);
    return CurrentPathLocked();
}

std::string Store::LastLoadError()
{
    std::lock_guard lock(m_mutex);
    return m_lastLoadError;
}

std::string Store::CurrentPathLocked() const
{
    if (!m_override.empty())
        return m_override;
    if (const char* file = std::getenv("KV_REGISTRY_FILE"); file && *file)
        return file;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/')
        return std::string(config) + "/korvel/registry.reg";
    return HomeFolder() + "/.config/korvel/registry.reg";
}

void Store::ForgetLocked()
{
    m_valid = false;
    m_signature = Signature();
    m_state = ERROR_SUCCESS;
    m_tree.reset();
    m_fileTime = FILETIME{};
    m_loadedFd.Reset();
}

Store::Signature Store::SignatureOf(const struct stat& st)
{
    Signature signature;
    signature.exists = true;
    signature.device = st.st_dev;
    signature.inode = st.st_ino;
    signature.size = st.st_size;
    signature.modifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    signature.changedNs = st.st_ctim.tv_sec * 1000000000LL + st.st_ctim.tv_nsec;
    return signature;
}

LONG Store::RefreshLocked()
{
    const std::string path = CurrentPathLocked();
    if (path != m_path) {
        ForgetLocked();
        m_path = path;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) {
            if (m_valid && !m_signature.exists && m_tree)
                return ERROR_SUCCESS;
            ForgetLocked();
            m_tree = MakeEmptyTree();
            m_valid = true;
            m_mode = kFileMode;
            m_lastLoadError.clear();
            return ERROR_SUCCESS;
        }
        // The folder cannot be searched: nothing is cached, every call looks again.
        ForgetLocked();
        m_state = static_cast<LONG>(ErrorFromErrno(err));
        m_lastLoadError = path + ": " + ErrorText(static_cast<DWORD>(m_state));
        return m_state;
    }
    if (m_valid && SignatureOf(st) == m_signature)
        return m_state;
    return LoadLocked(path);
}

LONG Store::LoadLocked(const std::string& path)
{
    ForgetLocked();
    auto fail = [&](LONG error, const std::string& why) {
        m_state = error;
        m_lastLoadError = path + ": " + why;
        return error;
    };
    auto remember = [&](const struct stat& st) {
        m_signature = SignatureOf(st);
        m_valid = true;
    };

    struct stat st;
    UniqueFd fd(fs::OpenRegularFile(path.c_str(), O_RDONLY, st));
    if (!fd.IsValid()) {
        const int err = errno;
        if (st.st_mode != 0) {
            remember(st);
            return fail(ERROR_ACCESS_DENIED, "not a regular file");
        }
        if (::stat(path.c_str(), &st) == 0)
            remember(st);  // try again once the file changes (a chmod changes its ctime)
        const auto error = static_cast<LONG>(ErrorFromErrno(err));
        return fail(error, ErrorText(static_cast<DWORD>(error)));
    }
    remember(st);
    m_loadedFd = std::move(fd);

    std::string text;
    if (!fs::ReadToEnd(m_loadedFd.Get(), text, kMaxRegistryFileBytes)) {
        if (errno == EFBIG)
            return fail(ERROR_BADDB, "larger than 64 MiB");
        const auto error = static_cast<LONG>(ErrorFromErrno(errno));
        return fail(error, ErrorText(static_cast<DWORD>(error)));
    }
    ParseResult parsed = ParseRegistryText(text);
    if (!parsed.tree)
        return fail(ERROR_BADDB, "line " + std::to_string(parsed.errorLine) + ": " + parsed.error);

    m_tree = std::move(parsed.tree);
    m_mode = st.st_mode & 07777;
    m_fileTime = fs::FileTimeFromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    m_state = ERROR_SUCCESS;
    m_lastLoadError.clear();
    return ERROR_SUCCESS;
}

LONG Store::Read(const Query& query)
{
    std::lock_guard lock(m_mutex);
    const LONG state = RefreshLocked();
    if (state != ERROR_SUCCESS)
        return state;
    return query(*m_tree, m_fileTime);
}

LONG Store::Write(const Edit& edit)
{
    std::lock_guard lock(m_mutex);
    // A file that cannot be used is left alone before anything (folder, lock file) is created.
    if (const LONG state = RefreshLocked(); state != ERROR_SUCCESS)
        return state;
    const std::string path = m_path;
    if (const DWORD error = CreateFolders(fs::DirectoryOf(path), kFolderMode); error != ERROR_SUCCESS)
        return static_cast<LONG>(error);

    FileLock fileLock;
    if (const FileResult locked = fileLock.LockCompanion(path, FileLock::Mode::Exclusive, kLockTimeout); !locked)
        return static_cast<LONG>(locked.error);
    // Another process may have written the file since it was last read.
    if (const LONG state = RefreshLocked(); state != ERROR_SUCCESS)
        return state;
    if (m_signature.exists) {
        // Windows refuses to change a registry the user may not write; so do we, even though
        // replacing the file would only need the folder's permission.
        UniqueFd writable(fs::OpenFd(path.c_str(), O_WRONLY | O_NONBLOCK));
        if (!writable.IsValid())
            return static_cast<LONG>(ErrorFromErrno(errno));
    }

    std::unique_ptr<KeyNode> copy = m_tree->Clone();
    bool changed = false;
    const LONG result = edit(*copy, changed);
    if (result != ERROR_SUCCESS || !changed)
        return result;

    // A text the store could not read back is never written: the change is refused instead.
    const std::optional<std::string> text = FormatRegistryText(*copy, kMaxRegistryFileBytes);
    if (!text)
        return ERROR_REGISTRY_QUOTA_LIMIT;
    const unsigned mode = m_signature.exists ? m_mode : kFileMode;
    if (const FileResult written = AtomicWriteFile(path, *text, mode); !written)
        return static_cast<LONG>(written.error);

    // Adopt the new file while still holding the lock, so that no other writer came between.
    m_tree = std::move(copy);
    UniqueFd fd(fs::OpenFd(path.c_str(), O_RDONLY));
    struct stat st;
    if (!fd.IsValid() || ::fstat(fd.Get(), &st) != 0) {
        ForgetLocked();  // read again next time
        return ERROR_SUCCESS;
    }
    m_signature = SignatureOf(st);
    m_valid = true;
    m_state = ERROR_SUCCESS;
    m_mode = mode;
    m_fileTime = fs::FileTimeFromTimespec(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    m_loadedFd = std::move(fd);
    m_lastLoadError.clear();
    return ERROR_SUCCESS;
}

}  // namespace platform::registry
