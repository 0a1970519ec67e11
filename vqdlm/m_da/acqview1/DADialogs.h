// The two dialogs of the raw memory page, as templates in code (English, fixed texts):
//   1002 "Read from data storage unit" (CReadFromDAModuleDialog): an address range or the
//        complete memory, display or file (and display), decimal dump, loop;
//   1001 "Write to data storage unit" (CWriteToDAModuleDialog): an address range or the complete
//        memory, data from typed text, from a file or one value, loop; OnOK fills its data
//        buffer with the bytes to write.
// Addresses outside 0..3839 are refused by the data exchange's range check (a message box) and
// an end below the start with "StartAddress > EndAddress!!!"; the dialog stays open in both cases.
//
// Thread: the page's user-interface thread, modal. Owned by the page's soft-key handler for the
// length of one command.
#pragma once

#include "platform/core/Collections.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageMap.h"

class CLogComponent;

namespace DADialogs {

inline constexpr UINT kReadDialog = 1002;
inline constexpr UINT kWriteDialog = 1001;
inline constexpr UINT kLastAddress = 3839;

// Control ids.
enum : int {
    IDC_COMPLETE_MEMORY = 1001,
    IDC_START_ADDRESS = 1002,
    IDC_END_ADDRESS = 1003,
    IDC_WRITE_TEXT = 1006,
    IDC_READ_FILE = 1007,
    IDC_WRITE_BROWSE = 1008,
    IDC_READ_BROWSE = 1009,
    IDC_WRITE_FILE = 1010,
    IDC_WRITE_VALUE = 1011,
    IDC_DECIMAL = 1012,
    IDC_READ_LOOP = 1013,
    IDC_WRITE_LOOP = 1014,
    IDC_SOURCE_MANUAL = 1100,
    IDC_SOURCE_FILE = 1101,
    IDC_SOURCE_VALUE = 1102,
    IDC_MODE_DISPLAY = 1200,
    IDC_MODE_FILE = 1201,
};

platform::DialogTemplate ReadDialogTemplate();
platform::DialogTemplate WriteDialogTemplate();

}  // namespace DADialogs

class CReadFromDAModuleDialog : public CDialog {
public:
    explicit CReadFromDAModuleDialog(CWnd* parent = nullptr);

    int m_bCompleteMemory = 0;
    UINT m_nStartAddress = 0;
    UINT m_nEndAddress = DADialogs::kLastAddress;
    int m_nMode = 0;  // 0 display, 1 file (and display)
    CString m_strFileName;
    int m_bDecimal = 0;
    int m_bLoop = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCompleteMemory();
    afx_msg void OnMode();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void ShowFileControls(bool show);
};

class CWriteToDAModuleDialog : public CDialog {
public:
    CWriteToDAModuleDialog(CWnd* parent, CLogComponent* log);
    ~CWriteToDAModuleDialog() override;

    int m_bCompleteMemory = 0;
    UINT m_nStartAddress = 0;
    UINT m_nEndAddress = DADialogs::kLastAddress;
    int m_nSource = 0;  // 0 manual, 1 from file, 2 value
    CString m_strText;
    CString m_strFileName;
    BYTE m_nValue = 0;
    int m_bLoop = 0;
    // The bytes to write, filled by OnOK.
    CByteArray m_DataBuffer;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnCompleteMemory();
    afx_msg void OnSource();
    afx_msg void OnBrowse();
    DECLARE_MESSAGE_MAP()

private:
    void ShowSourceControls(int source);
    CLogComponent* m_pLog;
};
