/*
 * Keeps a program's registry profile, recent-file list, document templates and command line behind
 * one application object. Constructing the object appends it to a shared list of live objects, and
 * AfxGetApp returns the last of them; the recent-file list reaches the profile calls through that
 * function. SetRegistryKey has to run before LoadStdProfileSettings, because without a key profile
 * reads give their defaults and profile writes return FALSE. ParseCommandLine fills a record from
 * the stored arguments, and ProcessShellCommand then opens a new or a named document through the
 * first template.
 */
#include "platform/ui/WinApp.h"

#include "platform/core/Library.h"
#include "platform/core/Registry.h"
#include "platform/ui/FrameWnd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The application objects alive, in the order they were made. A program has one; tests make
// several, and the one made last is the application while it lives, the one before it again
// once it is gone (never a destroyed object, never none while one lives).
std::vector<CWinApp*>& WinAppLiveObjects()
{
    // A function-local static is built at first use, so an application object that is a global of
    // another source file can register itself before this file's own globals are set up.
    static std::vector<CWinApp*> live;
    return live;
}

// The program's file name without folder and extension.
CString WinAppFileTitle()
{
    std::string path = platform::ExecutablePath();
    const size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        path.erase(0, slash + 1);
    const size_t dot = path.find_last_of('.');
    // A dot at position 0 belongs to the name: ".tool" stays whole, while "editor.bin" becomes
    // "editor" and "a.b.c" becomes "a.b".
    if (dot != std::string::npos && dot > 0)
        path.erase(dot);
    return CString(path.c_str());
}

// "File%d" with the number in place of its %d.
CString WinAppEntryName(const CString& format, int number)
{
    std::string name(static_cast<LPCTSTR>(format));
    // The first "%d" alone is replaced, so "File%d" with 3 gives "File3". A format without the
    // mark comes back unchanged, and all numbers would then share one entry.
    const size_t mark = name.find("%d");
    if (mark != std::string::npos)
        name.replace(mark, 2, std::to_string(number));
    return CString(name.c_str());
}

}  // namespace

CWinApp* AfxGetApp()
{
    const std::vector<CWinApp*>& live = WinAppLiveObjects();
    return live.empty() ? nullptr : live.back();
}

// --- CRecentFileList -----------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT /*start*/, LPCTSTR section, LPCTSTR entryFormat, int size)
    : m_section(section), m_entryFormat(entryFormat), m_size(size < 0 ? 0 : size)
{
}

CString CRecentFileList::operator[](int index) const
{
    // An index outside the list gives an empty string, so callers may probe past the end.
    return index >= 0 && index < GetCount() ? m_names[static_cast<size_t>(index)] : CString();
}

void CRecentFileList::Add(LPCTSTR path)
{
    if (path == nullptr || *path == '\0' || m_size == 0)
        return;
    const CString name(path);
    // A known path is taken out before it goes to the front, which moves it instead of doubling
    // it. With size 4 and A B C D, adding C gives C A B D, and adding E to the first list gives E
    // A B C.
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (m_names[i] == name) {
            m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    m_names.insert(m_names.begin(), name);
    if (static_cast<int>(m_names.size()) > m_size)
        m_names.resize(static_cast<size_t>(m_size));
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < GetCount())
        m_names.erase(m_names.begin() + index);
}

void CRecentFileList::ReadList()
{
    // Cleared before the application is looked up, so the list ends up empty when there is none.
    m_names.clear();
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // Entry numbers start at 1 and empty values are skipped, so gaps close up: with File1 and
    // File3 filled and File2 empty, the two paths get the indexes 0 and 1.
    for (int i = 0; i < m_size; ++i) {
        const CString entry = WinAppEntryName(m_entryFormat, i + 1);
        const CString name = app->GetProfileString(m_section, entry, "");
        if (!name.IsEmpty())
            m_names.push_back(name);
    }
}

void CRecentFileList::WriteList()
{
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return;
    // Runs to the full size, not to the count: slots past the end are overwritten with empty text,
    // or old paths of a longer list would return at the next ReadList. Two names at size 4 fill
    // File1 and File2 and blank File3 and File4.
    for (int i = 0; i < m_size; ++i) {
        const CString entry = WinAppEntryName(m_entryFormat, i + 1);
        app->WriteProfileString(m_section, entry,
                                i < GetCount() ? static_cast<LPCTSTR>(m_names[static_cast<size_t>(i)]) : "");
    }
}

// --- CCommandLineInfo ----------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL /*last*/)
{
    if (param == nullptr)
        return;
    if (flag) {
        // Flags other than this one are ignored, and none of them is ever taken for a file name.
        if (std::strcmp(param, "nologo") == 0)
            m_bShowSplash = FALSE;
        return;
    }
    // The first plain argument names the file and later ones are dropped. The command changes to
    // FileOpen only from the default FileNew, so a command set beforehand stays.
    if (m_strFileName.IsEmpty()) {
        m_strFileName = param;
        if (m_nShellCommand == FileNew)
            m_nShellCommand = FileOpen;
    }
}

// --- CWinApp -------------------------------------------------------------------------------------

CWinApp::CWinApp(LPCTSTR appName)
{
    m_strAppName = appName != nullptr ? CString(appName) : WinAppFileTitle();
    // Points into m_strAppName's text, so it has to be taken after that string has its value.
    m_pszAppName = m_strAppName;
    WinAppLiveObjects().push_back(this);
}

CWinApp::~CWinApp()
{
    std::vector<CWinApp*>& live = WinAppLiveObjects();
    // Removes by value instead of popping the last entry, because objects may be destroyed in
    // another order than they were made.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return 0;
}

void CWinApp::SetRegistryKey(LPCTSTR key)
{
    m_strRegistryKey = key != nullptr ? key : "";
    // The pointer doubles as the switch of the profile calls: a null or empty key leaves it null,
    // and they then touch no registry key.
    m_pszRegistryKey = m_strRegistryKey.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strRegistryKey);
}

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles)
{
    // A second call discards the list in memory without writing it. A count of 0 leaves no list,
    // and AddToRecentFileList and ExitInstance then skip it.
    m_pRecentFileList.reset();
    if (maxRecentFiles == 0)
        return;
    m_pRecentFileList =
        std::make_unique<CRecentFileList>(0, "Recent File List", "File%d", static_cast<int>(maxRecentFiles));
    m_pRecentFileList->ReadList();
}

std::string CWinApp::ProfileKey(LPCTSTR section) const
{
    std::string key = "Software\\";
    key += static_cast<LPCTSTR>(m_strRegistryKey);
    key += '\\';
    key += static_cast<LPCTSTR>(m_strAppName);
    // With key "Key", name "Editor" and section "View" this gives Software\Key\Editor\View; a null
    // or empty section means the application's own key.
    if (section != nullptr && *section != '\0') {
        key += '\\';
        key += section;
    }
    return key;
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue)
{
    const CString fallback(defaultValue != nullptr ? defaultValue : "");
    if (m_pszRegistryKey == nullptr || entry == nullptr)
        return fallback;
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    CString value = fallback;
    // The first query fetches the type and length alone, so the buffer can be sized; a value that
    // is not REG_SZ leaves the fallback in place.
    if (::RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ) {
        // The extra zero byte ends the text even if the value was stored without its terminator.
        std::string buffer(size + 1, '\0');
        DWORD got = size + 1;
        if (::RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(buffer.data()), &got) ==
            ERROR_SUCCESS)
            value = buffer.c_str();
    }
    ::RegCloseKey(key);
    return value;
}

UINT CWinApp::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue)
{
    if (m_pszRegistryKey == nullptr || entry == nullptr)
        return static_cast<UINT>(defaultValue);
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, ProfileKey(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return static_cast<UINT>(defaultValue);
    DWORD type = 0;
    DWORD value = 0;
    // Room for exactly one DWORD: longer data makes the query fail, and the default is returned.
    DWORD size = sizeof value;
    const bool read =
        ::RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
        type == REG_DWORD;
    ::RegCloseKey(key);
    return read ? value : static_cast<UINT>(defaultValue);
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value)
{
    if (m_pszRegistryKey == nullptr || entry == nullptr)
        return FALSE;
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, ProfileKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                         nullptr) != ERROR_SUCCESS)
        return FALSE;
    // Null is stored as an empty string; the entry is not deleted. The length written below counts
    // the terminator, so "abc" takes 4 bytes.
    const char* text = value != nullptr ? value : "";
    const LONG result = ::RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                        static_cast<DWORD>(std::strlen(text) + 1));
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value)
{
    if (m_pszRegistryKey == nullptr || entry == nullptr)
        return FALSE;
    HKEY key = nullptr;
    if (::RegCreateKeyEx(HKEY_CURRENT_USER, ProfileKey(section).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                         nullptr) != ERROR_SUCCESS)
        return FALSE;
    const DWORD data = static_cast<DWORD>(value);
    const LONG result = ::RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
    ::RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate)
{
    // Order matters: the template added first serves both OnFileNew and OpenDocumentFile.
    if (docTemplate != nullptr)
        m_templates.emplace_back(docTemplate);
}

void CWinApp::OnFileNew()
{
    if (!m_templates.empty())
        m_templates.front()->OpenDocumentFile(nullptr);
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR path)
{
    if (m_templates.empty() || path == nullptr)
        return nullptr;
    return m_templates.front()->OpenDocumentFile(path);
}

void CWinApp::AddToRecentFileList(LPCTSTR path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (size_t i = 0; i < m_arguments.size(); ++i) {
        const std::string& argument = m_arguments[i];
        // Only '-' marks a flag here: '/' begins every absolute path.
        const bool flag = !argument.empty() && argument[0] == '-';
        info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag, i + 1 == m_arguments.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // Goes through the virtual command routing first, so a derived class's handler for
        // ID_FILE_NEW takes precedence; the direct call is for the case that nothing handled it.
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr))
            OnFileNew();
        // The command reports no result of its own, so the presence of a main window stands for
        // success.
        return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(info.m_strFileName) != nullptr && m_pMainWnd != nullptr;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        return FALSE;  // printing, DDE and registration are not offered
    }
}

BOOL CWinApp::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    return CCmdTarget::OnCmdMsg(id, code, extra, handlerInfo);
}
