/*
 * Reads, changes, expands and lists the process environment, with one mutex held around each
 * access. GetEnv and GetEnvironmentVariableA both read through Lookup, and SetEnvironmentVariableA
 * writes through SetEnv. The mutex is not recursive, so code that holds it must not call Lookup,
 * GetEnv or SetEnv. Callers get copies, which later changes to the environment cannot touch.
 */
#include "platform/core/Environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <unistd.h>

namespace {

// The one lock around the process environment for every reader and writer of the layer.
std::mutex& EnvironmentLock()
{
    static std::mutex* lock = new std::mutex;  // never destroyed: used until the last thread ends
    return *lock;
}

// Null is refused here too, because the C-style entry points pass their argument on unchecked.
bool IsValidName(const char* name)
{
    return name && *name && !std::strchr(name, '=');
}

std::optional<std::string> Lookup(const char* name)
{
    std::lock_guard lock(EnvironmentLock());
    // The copy is made under the lock, since a later setenv or unsetenv may invalidate the pointer
    // from getenv.
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}

}  // namespace

namespace platform {

std::optional<std::string> GetEnv(const std::string& name)
{
    if (!IsValidName(name.c_str()))
        return std::nullopt;
    return Lookup(name.c_str());
}

bool SetEnv(const std::string& name, const std::optional<std::string>& value)
{
    if (!IsValidName(name.c_str()))
        return false;
    std::lock_guard lock(EnvironmentLock());
    // No value removes the variable, and removing an absent one succeeds; an empty string leaves
    // it set but empty.
    return (value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str())) == 0;
}

std::string ExpandEnvironment(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        const size_t open = text.find('%', position);
        if (open == std::string::npos) {
            result.append(text, position, std::string::npos);
            break;
        }
        result.append(text, position, open - position);
        const size_t close = text.find('%', open + 1);
        if (close == std::string::npos) {
            result.append(text, open, std::string::npos);  // a lone '%' stays
            break;
        }
        // "%%" gives an empty name, which GetEnv refuses, so both signs stay.
        const std::string name = text.substr(open + 1, close - open - 1);
        if (const auto value = GetEnv(name))
            result += *value;
        else
            result.append(text, open, close - open + 1);  // unknown: "%NAME%" as written
        // Scanning resumes after the closing '%', so inserted values are not expanded again. With
        // NO unset and A set, "%NO%A%" stays whole: the second '%' is used up and the third stands
        // alone.
        position = close + 1;
    }
    return result;
}

std::vector<std::string> EnvironmentSnapshot()
{
    std::vector<std::string> entries;
    std::lock_guard lock(EnvironmentLock());
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

}  // namespace platform

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!IsValidName(name)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const auto value = Lookup(name);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const DWORD length = static_cast<DWORD>(value->size());
    // For "abc", size 3 returns 4 and copies nothing; size 4 copies and returns 3.
    if (!buffer || size <= length)
        return length + 1;
    std::memcpy(buffer, value->c_str(), length + 1);
    // An empty value also returns 0; the cleared error tells it from a missing variable.
    SetLastError(ERROR_SUCCESS);
    return length;
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    if (!IsValidName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!platform::SetEnv(name, value ? std::optional<std::string>(value) : std::nullopt)) {
        platform::SetLastErrorFromErrno();
        return FALSE;
    }
    return TRUE;
}

DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size)
{
    if (!source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string expanded = platform::ExpandEnvironment(source);
    // Counts the terminator, so a result above size means nothing was copied.
    const DWORD needed = static_cast<DWORD>(expanded.size() + 1);
    if (destination && size >= needed)
        std::memcpy(destination, expanded.c_str(), needed);
    return needed;
}
