// File open and save dialogs: CFileDialog with "|"-separated filters, a default file name and
// extension and the OFN_* options the programs use (OFN_OVERWRITEPROMPT asks before an existing
// file is chosen for saving, OFN_FILEMUSTEXIST refuses a missing file for opening).
//
// Threads: UI thread. Ownership: the caller owns the CFileDialog; its texts are copied.
// A test program answers the dialogs (platform/testing/ui/DialogAnswers.h: a chosen path,
// or cancel); with no answer installed and a UI that cannot interact (offscreen; see
// platform::IsUiInteractive) a dialog is cancelled and written to the debugger output, so no
// test and no headless run waits. The overwrite question is a message box and is answered by
// a test's message-box answers like any other.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/ui/Dialog.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Options of the file dialogs.
#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_EXPLORER 0x00080000u
#define OFN_ENABLESIZING 0x00800000u

// The request record of the dialogs, as far as the programs fill it in.
struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    LPCSTR lpstrFilter = nullptr;  // pairs of description and pattern, each ends with '\0'
    DWORD nFilterIndex = 1;        // 1-based
    LPSTR lpstrFile = nullptr;     // in: the default name; out: the chosen path
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    LPCSTR lpstrDefExt = nullptr;  // without the dot
};
using LPOPENFILENAME = OPENFILENAME*;

namespace platform {

// One filter of a dialog: its description and its patterns (as written, e.g. "*.txt;*.log").
struct FileDialogFilter {
    std::string description;
    std::string patterns;
};

// Splits a filter text of the form "Text files (*.txt)|*.txt|All files (*.*)|*.*||".
PLATFORM_API std::vector<FileDialogFilter> ParseFileDialogFilter(const std::string& filter);

// A file dialog as asked for; texts in UTF-8.
struct FileDialogRequest {
    HWND owner = nullptr;
    bool open = true;              // false: a save dialog
    std::string title;             // empty: "Open" or "Save As"
    std::string fileName;          // the default name (may hold a folder)
    std::string defaultExtension;  // without the dot
    std::string initialDirectory;
    std::vector<FileDialogFilter> filters;
    int filterIndex = 0;  // 0-based
    DWORD flags = 0;
};

// The answer of a file dialog: IDOK with a path, or IDCANCEL.
struct FileDialogAnswer {
    int result = IDCANCEL;
    std::string path;

    static FileDialogAnswer Choose(std::string chosen) { return FileDialogAnswer{IDOK, std::move(chosen)}; }
    static FileDialogAnswer Cancel() { return FileDialogAnswer{}; }
};

using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest& request)>;

}  // namespace platform

class PLATFORM_API CFileDialog : public CDialog {
public:
    // filter: "|"-separated pairs of description and patterns, ended by "||".
    explicit CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                         CWnd* parent = nullptr, DWORD size = 0, BOOL vistaStyle = TRUE);
    ~CFileDialog() override;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK when a file was chosen, else IDCANCEL.
    INT_PTR DoModal() override;

    // The chosen file: full path, name with extension, extension without the dot, name
    // without extension, folder.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

    // Callers may set lpstrTitle, lpstrInitialDir, nFilterIndex and Flags before DoModal.
    OPENFILENAME m_ofn;

private:
    // A chosen name completed by the default extension and checked against the options;
    // false when the choice is refused (missing file, overwrite declined).
    bool Accept(std::string& path) const;
    platform::FileDialogRequest MakeRequest() const;
    platform::FileDialogAnswer AskPerson(const platform::FileDialogRequest& request) const;

    bool m_open;
    std::string m_defaultExtension;
    std::string m_filter;             // the filter as given, "|"-separated
    std::vector<char> m_filterPairs;  // the same with '\0' separators, for m_ofn
    std::vector<char> m_file;         // m_ofn.lpstrFile
    std::string m_chosen;
};
