/*
 * Makes throwaway folders and files for tests and sets environment variables for a scope, with
 * destructors that undo the change. A ReachableCopy keeps its file in a TempDir member open to
 * everyone, so the copy goes when that folder goes. Failure to set up a folder or a copy throws,
 * while folder removal drops the error codes it collects.
 */
#include "platform/testing/TempDir.h"

#include "platform/core/Environment.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kvtest {

TempDir::TempDir(TempDirAccess access)
{
    const std::filesystem::path parent =
        access == TempDirAccess::Everyone ? std::filesystem::path("/tmp") : std::filesystem::temp_directory_path();
    std::string pattern = (parent / "kvtest-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
    // mkdtemp makes the folder with mode 0700; chmod then sets exactly 0755, as the umask does not
    // apply to it.
    if (access == TempDirAccess::Everyone && ::chmod(m_path.c_str(), 0755) != 0)
        throw std::runtime_error("chmod of " + m_path + " failed");
}

TempDir::~TempDir()
{
    std::error_code ec;
    // Deleting entries needs write and search rights on their folder, which a test may have taken
    // away. The owner gets them back from the top down: a folder's rights are restored before the
    // iterator steps into it.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ec))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

ReachableCopy::ReachableCopy(const std::string& source)
{
    namespace fs = std::filesystem;
    m_path = m_dir / fs::path(source).filename().string();
    std::error_code ec;
    const fs::perms sourcePerms = fs::status(source, ec).permissions();
    if (ec || !fs::copy_file(source, m_path, ec) || ec)
        throw std::runtime_error("copying " + source + " to " + m_path + " failed");
    // The owner's execute bit alone decides: a 0700 source gives a 0755 copy, a 0600 source a 0644
    // one.
    const bool executable = (sourcePerms & fs::perms::owner_exec) != fs::perms::none;
    if (::chmod(m_path.c_str(), executable ? 0755 : 0644) != 0)
        throw std::runtime_error("chmod of " + m_path + " failed");
}

bool WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Through the layer's guarded environment, so that the product's threads reading it while a
// test changes it never race.
ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    if (const auto old = platform::GetEnv(name)) {
        // An empty m_old could not tell an unset variable from an empty one; the flag makes the
        // destructor unset the former.
        m_hadOld = true;
        m_old = *old;
    }
    platform::SetEnv(name, value ? std::optional<std::string>(value) : std::nullopt);
}

ScopedEnv::~ScopedEnv()
{
    platform::SetEnv(m_name, m_hadOld ? std::optional<std::string>(m_old) : std::nullopt);
}

}  // namespace kvtest
