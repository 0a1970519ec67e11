/*
 * Does the manager's administration work: it registers the control, keeps the root-folder variable
 * in its file and in the process, removes old shortcuts, and writes, removes and opens reports.
 * The functions that return int answer 1 for success and 0 for failure. RegisterControl fills a
 * message, which RegisterControlWithReport turns into a report file. OpenReport and
 * OpenEventLogView go the same way: the desktop's opener is tried first, and when it refuses, the
 * content is read and shown in a text window.
 */
#include "tools/manager/ManagerTasks.h"

#include "platform/core/FileNames.h"
#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/Library.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/service/EventLog.h"
#include "tools/manager/ManagerLog.h"
#include "tools/manager/ManagerTextWindow.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRFileTree.h"
#include "vqlib/vqbas/util/ZRPath.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

CString ManagerLogFile(const char* name)
{
    CZRPath path(GetLogDirectory());
    return path.Append(name);
}

// The variable's line as environment.d reads it: the value in double quotes, with the
// characters that the quoting or the expansion would take escaped.
std::string RootDirLine(const std::string& value)
{
    // The value /opt/a$b gives KORVEL_ROOT_DIR="/opt/a\$b"; without the backslash the reader would
    // take $b for a variable.
    std::string line = std::string(kManagerRootDirVariable) + "=\"";
    for (const char c : value) {
        if (c == '"' || c == '\\' || c == '$' || c == '`')
            line += '\\';
        line += c;
    }
    return line + "\"";
}

bool IsRootDirLine(const std::string& line)
{
    // Blanks before the name are passed over, so an indented line counts as the variable's too.
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos)
        return false;
    // The "=" belongs to the comparison, so a longer name such as KORVEL_ROOT_DIR_OLD does not
    // match. A line that starts with "#" does not match either and is kept.
    const std::string name = std::string(kManagerRootDirVariable) + "=";
    return line.compare(start, name.size(), name) == 0;
}

// The file with every line of the variable replaced by `line` (empty: removed), the other
// lines kept; false when the file exists and cannot be read or the new one cannot be written.
bool RewriteRootDirFile(const std::string& path, const std::string& newLine)
{
    std::string old;
    // A file that does not exist counts as empty. One that exists but cannot be read ends the work
    // here, because writing on would lose its other lines.
    if (::access(path.c_str(), F_OK) == 0 && !platform::ReadWholeFile(path, old))
        return false;
    std::string text;
    std::istringstream lines(old);
    std::string line;
    // getline takes the line feed off and each kept line gets one back, so a last line without a
    // break gains it. Several lines of the variable shrink to the single new one, which goes to
    // the end of the file.
    while (std::getline(lines, line))
        if (!IsRootDirLine(line))
            text += line + "\n";
    if (!newLine.empty())
        text += newLine + "\n";
    // Read at login by every user's session manager.
    return static_cast<bool>(platform::AtomicWriteFile(path, text, 0644));
}

}  // namespace

CString GetRegisterReportPath()
{
    return ManagerLogFile("env_register.txt");
}

CString GetImportReportPath()
{
    return ManagerLogFile("env_import.txt");
}

CString GetValidateReportPath()
{
    return ManagerLogFile("env_validate.txt");
}

CString GetBackupReportPath()
{
    return ManagerLogFile("env_backup.txt");
}

CString GetManagerIniPath(const char* directory)
{
    CZRPath path(directory != nullptr ? directory : "");
    return path.Append("CockpitManager.ini");
}

bool WriteManagerReport(const char* path, const CString& text)
{
    // An empty text leaves a report of an earlier run in place; taking that away is left to
    // RemoveManagerReport.
    if (text.IsEmpty() || path == nullptr)
        return false;
    // The result is not looked at here, because a folder that is still missing makes the write
    // below fail.
    CZRPath(path).GetDirectory().EnsureDirectory();
    if (!WriteTextFile(path, text, ZR_ENCODING_UTF8))
        return false;
    ::chmod(path, 0640);
    return true;
}

void RemoveManagerReport(const char* path)
{
    if (path != nullptr && *path != '\0')
        ::unlink(path);
}

int RegisterControl(int registerFlag, CString& message)
{
    const std::string path = platform::MapSystemFileName(GetControlFilePath().GetString());
    // Tested apart from the loading, so that a missing file gets a message of its own and not the
    // general load error.
    if (!CZRPath::FileExists(path.c_str())) {
        message = "tarvos.ocx not found";
        return 0;
    }
    // Loaded by its full path; it stays loaded until the process ends.
    const HMODULE library = ::LoadLibraryA(path.c_str());
    if (library == nullptr) {
        message = "tarvos.ocx could not be loaded (module load error)";
        return 0;
    }
    using EntryPoint = HRESULT (*)();
    auto registerServer = reinterpret_cast<EntryPoint>(::GetProcAddress(library, "DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<EntryPoint>(::GetProcAddress(library, "DllUnregisterServer"));
    // Both entry points are needed whichever one is asked for, so a library that lacks one is
    // refused in both directions.
    if (registerServer == nullptr || unregisterServer == nullptr) {
        message = "tarvos.ocx could not be loaded (function not found)";
        return 0;
    }
    const HRESULT result = registerFlag != 0 ? registerServer() : unregisterServer();
    // Every value other than 0 counts as a failure, also a positive HRESULT such as S_FALSE (1),
    // which the FAILED macro would let pass.
    if (result != 0) {
        // The text comes from the last error and not from the HRESULT, so it is fetched before the
        // log call, which could change that error.
        message = "tarvos.ocx runtime error '" + GetLastErrorText() + "'";
        MANAGER_LOG(LOGLEVEL_INFO, "control %s failed: %s", registerFlag != 0 ? "registration" : "unregistration",
                    message.GetString());
        return 0;
    }
    MANAGER_LOG(LOGLEVEL_INFO, "control %s: %s", registerFlag != 0 ? "registered" : "unregistered", path.c_str());
    return 1;
}

int RegisterControlWithReport()
{
    CString message;
    // Each way in which RegisterControl returns 0 sets a message, so a failed registration has a
    // text for its report.
    const int result = RegisterControl(1, message);
    if (result != 0)
        RemoveManagerReport(GetRegisterReportPath());
    else if (!message.IsEmpty())
        WriteManagerReport(GetRegisterReportPath(), message);
    return result;
}

CString GetRootDirVariableFilePath()
{
    CString folder = GetEnvironmentText(kManagerEnvironmentDirSetting);
    if (folder.IsEmpty())
        folder = kManagerEnvironmentDefaultDir;
    CZRPath path(folder);
    return path.Append(kManagerEnvironmentFileName);
}

int SetRootDirVariable(const char* path)
{
    const std::string value = path != nullptr ? path : "";
    // A line break would end the variable's line in the file early and make the rest of the path a
    // line of its own. It is refused before the folder, the file or the process is touched.
    if (value.find_first_of("\r\n") != std::string::npos)
        return 0;
    const CZRPath file(GetRootDirVariableFilePath());
    if (!file.GetDirectory().EnsureDirectory())
        return 0;
    // The file comes before the process: when it cannot be written, the process keeps its old
    // value too. An empty value passes an empty line, which takes the variable out of the file.
    if (!RewriteRootDirFile(file.GetString(), value.empty() ? std::string() : RootDirLine(value)))
        return 0;
    // The process gets the plain value, because the quotes and backslashes of RootDirLine belong
    // to the file's format. The last argument 1 lets setenv replace a value that is already set.
    const int set =
        value.empty() ? ::unsetenv(kManagerRootDirVariable) : ::setenv(kManagerRootDirVariable, value.c_str(), 1);
    return set == 0 ? 1 : 0;
}

int RemoveStartMenuFolder(const char* programsFolder, const char* relative)
{
    // With "/p" and "Office/Tool" the shortcut is "/p/Office/Tool.desktop" and the folder looked
    // at afterwards is "/p/Office".
    CZRPath shortcut(programsFolder != nullptr ? programsFolder : "");
    shortcut.Append(relative);
    shortcut.AppendExtension(kManagerShortcutExtension);
    // A shortcut that is not there counts as removed, so a repeated call succeeds; the folder is
    // then left alone, even an empty one.
    if (!shortcut.IsFile())
        return 1;
    if (!DeleteFileEx(shortcut, false))
        return 0;
    const CZRPath folder = shortcut.GetDirectory();
    // For a relative name without a folder part the shortcut lies in the programs folder itself,
    // which must stay. That folder is normalized first, so that another spelling of the same path
    // does not get past the comparison.
    if (!IsSamePath(folder, CZRPath(programsFolder).Normalize()) && folder.IsDirectory()) {
        CStringList files;
        CZRPath pattern(folder);
        pattern.Append("*");
        // Sub-folders do not hold the deletion back; they go with the folder.
        if (!ListFiles(pattern, files, 0, 0))
            DeleteDirectoryTree(folder);
    }
    return 1;
}

namespace {

// How long the desktop's opener may take to say that it cannot open a file; one still running
// then has found a program for it.
constexpr DWORD kDesktopOpenerWaitMs = 3000;

// Hands the file or folder to the desktop's opener; false when there is none or it refused.
bool OpenOnDesktop(const std::string& path)
{
    // The path is one argument, never an option.
    const std::string argument = !path.empty() && path[0] == '-' ? "./" + path : path;
    const HANDLE opener = platform::StartProcess({"xdg-open", argument});
    if (opener == nullptr)
        return false;
    bool opened = true;
    // The calling thread stands still here for up to 3000 ms. An opener that ends in time is
    // judged by its exit code, 0 for opened and any other for refused. One that is still running
    // leaves `opened` true, and closing its handle afterwards does not end it.
    if (::WaitForSingleObject(opener, kDesktopOpenerWaitMs) == WAIT_OBJECT_0) {
        DWORD exitCode = 0;
        opened = ::GetExitCodeProcess(opener, &exitCode) && exitCode == 0;
    }
    ::CloseHandle(opener);
    return opened;
}

bool ShowInTextWindow(const CString& title, const CString& text)
{
    // The pointer is only tested and not kept, because the window deletes itself when it is
    // closed.
    if (CManagerTextWindow::Show(title, text) != nullptr)
        return true;
    ErrorMessageBox("%s cannot be shown: no window could be made.", title.GetString());
    return false;
}

}  // namespace

bool OpenReport(const char* path)
{
    const std::string file = path != nullptr ? path : "";
    // The file is read only after the desktop has refused it, so the error box below tells of the
    // reading and not of the opener.
    if (OpenOnDesktop(file))
        return true;
    std::string bytes;
    const platform::FileResult read = platform::ReadWholeFile(file, bytes);
    if (!read) {
        ErrorMessageBox("The report %s cannot be read: %s", file.c_str(), platform::ErrorText(read.error).c_str());
        return false;
    }
    // A report starts with its byte-order mark.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        bytes.erase(0, 3);
    return ShowInTextWindow(file.c_str(), bytes.c_str());
}

bool OpenEventLogView()
{
    const std::string folder = platform::CEventLog::GetFolder();
    // Tested before the opener starts, so that a missing folder is named as the reason and no time
    // is spent waiting.
    if (!IsDirectory(folder.c_str())) {
        ErrorMessageBox("The event log folder %s does not exist.", folder.c_str());
        return false;
    }
    if (OpenOnDesktop(folder))
        return true;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened does not throw; the loop then has no
    // entries.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // The comparison is exact, so a name that ends in ".EVT" is left out.
        if (entry.path().extension() == ".evt")
            names.push_back(entry.path().filename().string());
    }
    // The directory is listed in no fixed order; sorting gives the same order of logs each time.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        std::string bytes;
        const platform::FileResult read = platform::ReadWholeFile(folder + "/" + name, bytes);
        text += "--- " + name + " ---\n";
        // A log that cannot be read gets a note in its place, and the others are still shown.
        text += read ? bytes : "(cannot be read: " + platform::ErrorText(read.error) + ")\n";
        text += "\n";
    }
    if (names.empty())
        text = "The event log " + folder + " holds no entries.\n";
    return ShowInTextWindow(("Event log " + folder).c_str(), text.c_str());
}

CString GetManagerHelpText()
{
    // Neighbouring literals without a comma between them join into one line, as in the syntax
    // line, so a comma lost at the end of an entry would merge it with the next.
    static const char* const lines[] = {
        "To run this tool from the cmd line, at least one of the following parametes must be given:",
        "",
        "Syntax: CockpitManager [/i (opt.) /n /c /r] [/r] [/u] [/[no-]voxa] [/backup] [/[un]register-root-dir] "
        "[/validate-root-dir]",
        "/i - import existing installation, register tarvos ctrl",
        "/n - do not register ctrl. Must be used whith /i",
        "/c - do not disable mouse support for com ports. Must be used whith /i",
        "/r - start cockpit.exe after import. Must be used whith /i",
        "",
        "/r - register tarvos ctrl",
        "/u - unregister tarvos ctrl",
        "",
        "/voxa - enables VOXA integration",
        "/no-voxa - disables VOXA integration",
        "",
        "/backup - creates a backup for config files",
        "",
        "/register-root-dir - register this application as default (sets system environment variable "
        "KORVEL_ROOT_DIR)",
        "/unregister-root-dir - unregister this application as default (unsets system environment variable "
        "KORVEL_ROOT_DIR)",
        "/validate-root-dir - validates if this directory is the default root directory (checks base path of this "
        "CockpitManager and KORVEL_ROOT_DIR",
    };
    CString text;
    for (const char* line : lines)
        text += CString(line) + "\r\n";
    return text;
}
