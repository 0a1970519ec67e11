/*
 * Wraps Win32-style calls for files, folders, processes and windows, reporting failure through
 * return values and in some places the last error as well. The file and folder functions build on
 * IsFile and IsDirectory, which treat NULL and empty paths as not there. Processes are started and
 * let go: their handles are closed at once and nobody waits for them. The window functions at the
 * end have the shape of enumeration callbacks: their LPARAM carries a value or a record owned by
 * the caller, TRUE asks for the next window and FALSE ends the search.
 */
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include "platform/core/Environment.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Messages.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/core/Time.h"
#include "platform/core/Window.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/ZRTrash.h"

#include <string>

namespace {

// Characters read of a window's class name (the system's longest class names fit).
constexpr int kClassNameChars = 260;

bool IsWindowDisabled(HWND window)
{
    return (static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)) & WS_DISABLED) != 0;
}

void SetWindowEnabled(HWND window, bool enable)
{
    // The two flags are opposites, so unequal means nothing to do: enable true with disabled false
    // is a window already enabled. This keeps WM_ENABLE from being sent without a change.
    if (enable != IsWindowDisabled(window))
        return;  // already in that state
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE));
    style = enable ? (style & ~DWORD(WS_DISABLED)) : (style | WS_DISABLED);
    // The style is stored before the message goes out, so a WM_ENABLE handler that asks for the
    // state sees the new one.
    SetWindowLongPtr(window, GWL_STYLE, static_cast<LONG_PTR>(style));
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
}

}  // namespace

CZRSecurityAttributes::CZRSecurityAttributes(bool withGuests) : m_withGuests(withGuests)
{
    MakeSecurityAttributes(m_attributes, withGuests);
}

void MakeSecurityAttributes(SECURITY_ATTRIBUTES& attributes, bool /*withGuests*/)
{
    attributes.nLength = sizeof(SECURITY_ATTRIBUTES);
    attributes.lpSecurityDescriptor = nullptr;  // the layer's default: kZRDirectoryMode
    attributes.bInheritHandle = FALSE;
}

bool IsFile(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    const DWORD attributes = GetFileAttributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsDirectory(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    const DWORD attributes = GetFileAttributes(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too; without the first test a
    // missing path would pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool CreateEmptyFile(const char* path, bool keepExisting)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A folder of that name counts as existing too. Without keepExisting, an existing file is
    // replaced by an empty one.
    if (keepExisting && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) {
        SetLastError(ERROR_FILE_EXISTS);
        return false;
    }
    const platform::FileResult result = platform::AtomicWriteFile(path, std::string_view());
    if (!result)
        SetLastError(result.error);
    return static_cast<bool>(result);
}

bool CopyFileChecked(const char* source, const char* target, bool keepExisting)
{
    if (source == nullptr || target == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return CopyFile(source, target, keepExisting ? TRUE : FALSE) != FALSE;
}

bool DeleteFileEx(const char* path, bool toRecycleBin)
{
    // NULL, empty and missing paths also end here as success, so true means that no file is left
    // to delete, not that one was deleted.
    if (!IsFile(path))
        return true;  // nothing to delete; a folder is left alone
    if (toRecycleBin)
        return MoveToTrash(path, [](const std::string& source, const std::string& target) {
            // MOVEFILE_COPY_ALLOWED lets the move fall back to copy and delete when the target
            // lies on another volume.
            return MoveFileEx(source.c_str(), target.c_str(), MOVEFILE_COPY_ALLOWED) != FALSE;
        });
    return ::DeleteFile(path) != FALSE;
}

bool CreateDirectoryPath(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (IsDirectory(path))
        return true;
    CZRSecurityAttributes attributes(true);
    // The last folder is tried first, and its parents are made only if that fails. For "a/b/c"
    // with only "a" present, c fails, the recursion makes "a/b", and the second attempt below
    // makes c.
    if (CreateDirectory(path, attributes.Get()))
        return true;
    const CZRPath self(path);
    const CZRPath parent = self.GetDirectory();
    // Ends the recursion at a path without a parent or one that is its own parent, which would
    // otherwise recurse without end.
    if (parent.IsEmpty() || parent == self)
        return IsDirectory(path);
    if (!CreateDirectoryPath(parent))
        return false;
    // Another process may have made it meanwhile: what counts is that it exists afterwards.
    return CreateDirectory(path, attributes.Get()) || IsDirectory(path);
}

bool EnsureDirectory(const char* path)
{
    return IsDirectory(path) || CreateDirectoryPath(path);
}

bool ListSubdirectories(const char* pattern, CStringList& list, bool append, bool sort)
{
    if (!append)
        list.RemoveAll();
    WIN32_FIND_DATA found{};
    HANDLE search = pattern != nullptr ? FindFirstFile(pattern, &found) : INVALID_HANDLE_VALUE;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const bool directory = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            const bool hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
            // The dot test leaves out "." and ".." along with other names that start with a dot.
            if (directory && !hidden && found.cFileName[0] != '.')
                list.AddTail(CString(found.cFileName));
        } while (FindNextFile(search, &found));
        FindClose(search);
    }
    // Sorts the whole list, including entries it held before when append is set. Likewise the
    // result is true for such old entries even if the pattern matched nothing.
    if (sort)
        SortStringList(list);
    return !list.IsEmpty();
}

bool StartProcess(const char* program, const char* arguments, DWORD /*waitMs*/)
{
    if (program == nullptr || *program == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    std::string commandLine = program;
    // The two parts are joined by one blank and nothing is quoted, so a caller whose arguments
    // contain blanks must quote them.
    if (arguments != nullptr && *arguments != '\0') {
        commandLine += ' ';
        commandLine += arguments;
    }
    STARTUPINFO startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = 9;  // "restore"
    PROCESS_INFORMATION process{};
    // CreateProcess may write into the command line, hence the std::string's own buffer instead of
    // a constant text.
    if (!CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    // Closing the handles does not end the process; keeping them would leak two handles for each
    // start.
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return true;
}

bool StartProcessAsUser(const char* program, const char* arguments, DWORD waitMs)
{
    // Linux starts every program as the calling user; there is no token to pass.
    return StartProcess(program, arguments, waitMs);
}

CString MakeOpenURLAddress(const char* url)
{
    // Lower-casing would change the path of the address, and "http://" in front of another
    // scheme breaks it: an address that names its scheme is kept as it is.
    const std::string given(url != nullptr ? url : "");
    if (given.empty() || given.front() == '-')
        return CString();  // never handed to the opener as an option
    return CString(given.find("://") != std::string::npos ? given : "http://" + given);
}

bool OpenURL(const char* url)
{
    const CString address = MakeOpenURLAddress(url);
    if (address.IsEmpty())
        return false;
    // Passed as one argument: the address is never split or read as an option.
    HANDLE process = platform::StartProcess({"xdg-open", address.StdString()});
    if (process == nullptr)
        return false;
    // True tells only that the opener was started, not that it could show the address.
    CloseHandle(process);
    return true;
}

BOOL EnableWindowIfChanged(HWND window, LPARAM enable)
{
    SetWindowEnabled(window, enable != 0);
    return TRUE;
}

BOOL EnableChildWindowsExcept(HWND window, LPARAM param)
{
    const auto* record = reinterpret_cast<const ZREnableExceptParam*>(param);
    if (record == nullptr)
        return TRUE;
    const int id = GetDlgCtrlID(window);
    if (id == -1)
        return TRUE;  // static texts
    // A NULL id list means no exceptions, whatever count says.
    for (int i = 0; i < record->count && record->ids != nullptr; ++i) {
        if (record->ids[i] == id)
            return TRUE;
    }
    SetWindowEnabled(window, record->enable != 0);
    return TRUE;
}

BOOL FindWindowByClassAndTitle(HWND window, LPARAM param)
{
    auto* record = reinterpret_cast<ZRFindWindowParam*>(param);
    if (record == nullptr)
        return FALSE;
    // An empty class name or title is not compared and so fits any window; with both empty, the
    // first window offered is taken.
    if (!record->className.IsEmpty()) {
        char className[kClassNameChars] = {};
        GetClassName(window, className, kClassNameChars);
        if (record->className != className)
            return TRUE;
    }
    if (!record->title.IsEmpty()) {
        const int length = GetWindowTextLength(window);
        // One more byte for the terminating zero: the title "Log" has length 3 and needs 4. The
        // text is then cut to the count really copied, as the title may have changed since its
        // length was asked.
        std::string title(static_cast<size_t>(length) + 1, '\0');
        const int copied = GetWindowText(window, title.data(), length + 1);
        title.resize(static_cast<size_t>(copied > 0 ? copied : 0));
        if (record->title != title.c_str())
            return TRUE;
    }
    // Written only on a match, so the record keeps its earlier value when no window fits.
    record->found = window;
    return FALSE;
}
