// Environment variables with Windows semantics for sizes and errors, and %NAME% expansion.
// Any thread may call these functions: the layer guards the process environment with one
// lock, so its own readers and writers never race (code that calls setenv/putenv directly
// bypasses that lock and must not run concurrently). Names are case-sensitive, as on Linux.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <optional>
#include <string>
#include <vector>

// Copies the value into buffer (size in chars, including room for the NUL) and returns its
// length without the NUL. When the buffer is too small (or NULL) nothing is copied and the
// size needed including the NUL is returned. A missing variable returns 0 with
// ERROR_ENVVAR_NOT_FOUND; a variable with an empty value returns 0 with ERROR_SUCCESS.
PLATFORM_API DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// Sets a variable; value NULL deletes it (deleting a missing variable succeeds). A name that
// is empty or contains '=' fails with ERROR_INVALID_PARAMETER.
PLATFORM_API BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
// Replaces each %NAME% of source by the variable's value; names that are not set stay as
// written ("%NAME%"), a lone '%' stays. Returns the size of the result including the NUL;
// when that exceeds size (chars) nothing useful is in destination. 0 on failure.
PLATFORM_API DWORD ExpandEnvironmentStringsA(LPCSTR source, LPSTR destination, DWORD size);

inline DWORD GetEnvironmentVariable(LPCSTR name, LPSTR buffer, DWORD size)
{
    return GetEnvironmentVariableA(name, buffer, size);
}
inline BOOL SetEnvironmentVariable(LPCSTR name, LPCSTR value)
{
    return SetEnvironmentVariableA(name, value);
}
inline DWORD ExpandEnvironmentStrings(LPCSTR source, LPSTR destination, DWORD size)
{
    return ExpandEnvironmentStringsA(source, destination, size);
}

namespace platform {

// The value of a variable, nullopt when it is not set.
PLATFORM_API std::optional<std::string> GetEnv(const std::string& name);
// Sets (value) or deletes (nullopt) a variable; false for an invalid name.
PLATFORM_API bool SetEnv(const std::string& name, const std::optional<std::string>& value);
// The text with every %NAME% of a set variable replaced.
PLATFORM_API std::string ExpandEnvironment(const std::string& text);
// A consistent copy of the whole environment as "NAME=value" entries (for starting
// processes).
PLATFORM_API std::vector<std::string> EnvironmentSnapshot();

}  // namespace platform
