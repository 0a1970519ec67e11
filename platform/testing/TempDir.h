// TempDir: a private folder for one test, removed with everything in it when the object dies.
// Used on the test's own thread; owned by the test.
#pragma once

#include <string>

namespace kvtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    // Path of an entry inside the folder ("a/b.txt" -> "<folder>/a/b.txt").
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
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
