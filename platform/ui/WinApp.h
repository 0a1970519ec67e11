// CWinApp: the class library's application object of a window program: its name, the
// registry key its profile lives under (HKEY_CURRENT_USER\Software\<key>\<name>), the profile
// calls, the recent-file list (LoadStdProfileSettings, written back by ExitInstance), its
// document templates with the new-file and open commands, and the command-line record
// (ParseCommandLine, ProcessShellCommand). One object per process; AfxGetApp returns it (while
// several live, as in tests, the one made last).
// Threads: UI thread. Ownership: the program owns the object; it owns its templates and list.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/DocView.h"
#include "platform/ui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

#define ID_FILE_NEW 0xE100u
#define ID_FILE_OPEN 0xE101u
#define ID_FILE_MRU_FILE1 0xE110u

// The recent-file list: newest first, at most its size, each path once; kept in the profile
// section as "<entry>1", "<entry>2" ...
class PLATFORM_API CRecentFileList {
public:
    // `start` (the menu command of the first entry) is taken for the class library's signature;
    // this list builds no menu.
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size);

    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_names.size()); }
    CString operator[](int index) const;
    void Add(LPCTSTR path);
    void Remove(int index);
    void ReadList();
    void WriteList();

private:
    CString m_section;
    CString m_entryFormat;  // "File%d"
    int m_size;
    std::vector<CString> m_names;
};

class PLATFORM_API CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
    CCommandLineInfo() = default;
    virtual ~CCommandLineInfo() = default;
    // One argument; `flag` when it began with '-' (then without it; '/' begins paths here).
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    int m_nShellCommand = FileNew;
    CString m_strFileName;
    BOOL m_bShowSplash = TRUE;
};

class PLATFORM_API CWinApp : public CCmdTarget {
public:
    // Without a name the program's file title is the application's name.
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    // Writes the recent-file list; returns the exit code (0).
    virtual int ExitInstance();

    void SetRegistryKey(LPCTSTR key);
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    // Profile values of the application's registry key (or its INI file without a key).
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);

    // Takes ownership of the template.
    void AddDocTemplate(CDocTemplate* docTemplate);
    const std::vector<std::unique_ptr<CDocTemplate>>& GetDocTemplates() const { return m_templates; }
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    virtual void AddToRecentFileList(LPCTSTR path);
    CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

    // The program's arguments, without its own name (set by the program's main).
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    void ParseCommandLine(CCommandLineInfo& info);
    // Runs the command-line record's command; FALSE when it failed or left no main window.
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    CString m_strAppName;
    LPCTSTR m_pszAppName = nullptr;  // m_strAppName's text
    CString m_strRegistryKey;
    LPCTSTR m_pszRegistryKey = nullptr;  // null until SetRegistryKey
    CWnd* m_pMainWnd = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

    afx_msg void OnFileNew();

protected:
    DECLARE_MESSAGE_MAP()

private:
    std::string ProfileKey(LPCTSTR section) const;

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    std::vector<std::string> m_arguments;
};

PLATFORM_API CWinApp* AfxGetApp();
