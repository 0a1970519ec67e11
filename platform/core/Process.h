// Child processes: start a program (posix_spawn) and get a waitable HANDLE and its pid,
// read its exit code, terminate it, wait for it with a time-out through
// WaitForSingleObject. Also a CreateProcess-shaped wrapper, the Windows command-line
// splitting rules, and platform::Process, an owner of one child.
//
// Any thread may call these functions; the caller owns each process handle. Every child is
// reaped by a small thread of the layer that lives exactly as long as the child, so no
// zombie is left even when the handle was closed long before the child ended; no SIGCHLD
// handler is installed. The child gets stdin, stdout and stderr of the caller and no other
// descriptor. Closing a process handle does not stop the process.
//
// Exit codes: the code the child passed to exit(); for a child ended by
// TerminateProcess, the code given there; for a child killed by another signal N, 128 + N.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#define DEBUG_PROCESS 0x00000001u
#define DETACHED_PROCESS 0x00000008u
#define CREATE_NEW_CONSOLE 0x00000010u
#define NORMAL_PRIORITY_CLASS 0x00000020u
#define CREATE_NEW_PROCESS_GROUP 0x00000200u
#define CREATE_NO_WINDOW 0x08000000u

#define STARTF_USESHOWWINDOW 0x00000001u
#define STARTF_USESTDHANDLES 0x00000100u

struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
typedef STARTUPINFOA STARTUPINFO;
typedef STARTUPINFOA* LPSTARTUPINFOA;
typedef STARTUPINFOA* LPSTARTUPINFO;

struct PROCESS_INFORMATION {
    HANDLE hProcess;  // waitable; the caller closes it
    HANDLE hThread;   // a second handle to the same process (its main thread ends with it)
    DWORD dwProcessId;
    DWORD dwThreadId;  // the main thread's id, which is the pid on Linux
};
typedef PROCESS_INFORMATION* LPPROCESS_INFORMATION;

// Starts applicationName (or, when NULL, the first argument of commandLine) with the
// arguments that commandLine holds, split by the Windows rules (platform::SplitCommandLine).
// environment: NULL to pass on the caller's environment, else a block "A=1\0B=2\0\0" that
// replaces it. currentDirectory: NULL for the caller's. startupInfo is accepted and not
// used. CREATE_SUSPENDED is not supported (ERROR_NOT_SUPPORTED); other flags are ignored.
PLATFORM_API BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                                 LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                                 LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                                 LPPROCESS_INFORMATION processInformation);
inline BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                          LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                          LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                          LPPROCESS_INFORMATION processInformation)
{
    return CreateProcessA(applicationName, commandLine, processAttributes, threadAttributes, inheritHandles,
                          creationFlags, environment, currentDirectory, startupInfo, processInformation);
}

// STILL_ACTIVE while the process runs.
PLATFORM_API BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Asks the process to end (SIGTERM) and kills it (SIGKILL) if it has not ended within
// platform::kTerminateGraceMs; returns at once, wait on the handle for the end. The exit
// code becomes exitCode. FALSE + ERROR_ACCESS_DENIED when the process has already ended.
// On the pseudo-handle of GetCurrentProcess() the calling process ends at once.
PLATFORM_API BOOL TerminateProcess(HANDLE process, UINT exitCode);
PLATFORM_API DWORD GetProcessId(HANDLE process);
// A pseudo-handle for the calling process (no CloseHandle needed).
PLATFORM_API HANDLE GetCurrentProcess();
// Ends the calling process normally (exit handlers and static destructors run).
[[noreturn]] PLATFORM_API void ExitProcess(UINT exitCode);

namespace platform {

// How long a process asked to end by TerminateProcess has before it is killed.
inline constexpr DWORD kTerminateGraceMs = 1000;

struct ProcessOptions {
    std::string workingDirectory;  // empty: the caller's current folder
    // Variables set for the child on top of the caller's environment (same name: this value).
    std::vector<std::pair<std::string, std::string>> environment;
};

// Starts argv[0] with the arguments argv (argv[0] included, as the child sees them).
// argv[0] goes through MapSystemFileName ("tool.exe" -> "tool"); a name without '/' is
// looked for in the folder of the running executable first, then along PATH.
// Returns the process handle (and its pid in *processId) or NULL + last error:
// ERROR_FILE_NOT_FOUND for a missing program, ERROR_ACCESS_DENIED for one that may not be
// run, ERROR_DIRECTORY for a working directory that is not one.
PLATFORM_API HANDLE StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {},
                                 DWORD* processId = nullptr);

// Splits a Windows command line into arguments as the Windows C runtime does: blanks
// (space, tab) separate arguments unless inside double quotes; quotes are removed; ""
// inside quotes is a literal quote; 2n backslashes before a quote give n backslashes and
// the quote delimits, 2n+1 give n backslashes and a literal quote; other backslashes are
// literal. The program name (first argument) ends at the first blank, or at the closing
// quote when it starts with one, and knows no escapes.
PLATFORM_API std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// Owns one child process handle: starts it, waits for it, ends it. Closing (or destroying)
// the owner does not stop the child; call Terminate first for that. Used by one thread at a
// time; movable.
class PLATFORM_API Process {
public:
    Process() = default;
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // ERROR_SUCCESS, or the error of StartProcess. A child already owned is let go first.
    DWORD Start(const std::vector<std::string>& argv, const ProcessOptions& options = {});
    bool IsStarted() const { return m_handle != nullptr; }
    DWORD Pid() const { return m_pid; }
    HANDLE Handle() const { return m_handle; }

    // True when the child has ended within timeoutMs (ms; INFINITE waits for ever).
    bool WaitForExit(DWORD timeoutMs);
    bool IsRunning() const;
    // The exit code, STILL_ACTIVE while it runs (or when nothing was started).
    DWORD ExitCode() const;
    // SIGTERM now, SIGKILL after graceMs (ms) if still running; returns at once.
    bool Terminate(DWORD exitCode, DWORD graceMs = kTerminateGraceMs);
    // Lets the child go (it runs on) and forgets it.
    void Close();

private:
    HANDLE m_handle = nullptr;
    DWORD m_pid = 0;
};

}  // namespace platform
