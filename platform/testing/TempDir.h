// TempDir: a private folder for one test, removed with everything in it when the object dies.
// ReachableCopy: a copy of a helper program or fixture file that every user can reach.
// Used on the test's own thread; owned by the test.
#pragma once

#include <string>

namespace kvtest {

// Who may enter a TempDir: its owner alone (mode 0700), or every user (mode 0755, always below
// /tmp, which every user can enter whatever TMPDIR says), for what a test acting as another
// user (ScopedUnprivileged) must reach.
enum class TempDirAccess { OwnerOnly, Everyone };

class TempDir {
public:
    explicit TempDir(TempDirAccess access = TempDirAccess::OwnerOnly);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of an entry inside the folder ("a/b.txt" -> "<folder>/a/b.txt").
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// A copy of the file at `source` (a helper program, a fixture script) in a folder of its own that
// every user may enter (TempDirAccess::Everyone), readable by every user and executable by every
// user when the source is executable by its owner; removed with the object. A test that runs a
// helper as another user hands that user this copy: the build or source folder may lie below a
// folder only the test's own user can enter. Throws std::runtime_error when the copy fails.
class ReachableCopy {
public:
    explicit ReachableCopy(const std::string& source);

    const std::string& Path() const { return m_path; }

private:
    TempDir m_dir{TempDirAccess::Everyone};
    std::string m_path;
};

// Writes a whole file (binary); returns false on failure.
bool WriteFile(const std::string& path, const std::string& content);
// Reads a whole file (binary); empty when missing.
std::string ReadFile(const std::string& path);

// Sets an environment variable for the life of the object and restores the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);  // value nullptr unsets
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_hadOld = false;
};

}  // namespace kvtest
