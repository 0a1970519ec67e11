/*
 * Builds two modal dialogs in memory, one for reading and one for writing an address range of a
 * data storage unit, and handles their input. Both share helpers for the range fields and the file
 * chooser, so a change to one of these acts on both. Controls and members meet in DoDataExchange,
 * while the click handlers switch fields on, off or out of sight as choices change. OnOK takes the
 * input, checks the range and closes the dialog; the write dialog also fills m_DataBuffer there,
 * which the caller must read before the dialog object is destroyed.
 */
#include "vqdlm/m_da/acqview1/DADialogs.h"

#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FileDialog.h"
#include "vqdll/journal/LogMacros.h"

#include <algorithm>
#include <vector>

using platform::DialogItem;
using platform::DialogTemplate;

namespace {

// Pairs of label and pattern separated by bars; the double bar ends the list, as CFileDialog
// expects.
constexpr char kAllFilesFilter[] = "All files (*.*)|*.*||";
constexpr char kRangeMessage[] = "StartAddress > EndAddress!!!";

// Gives both templates the same frame and font. Sizes are in dialog units, which scale with the
// font, so changing the font here resizes both dialogs.
DialogTemplate Frame(const char* caption, int cx, int cy)
{
    DialogTemplate t;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    t.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.fontName = "MS Shell Dlg";
    t.fontPoints = 8;
    return t;
}

// Runs a file dialog and keeps the process's current folder as it was.
bool ChooseFile(BOOL open, DWORD flags, CWnd* parent, CString& path)
{
    // The folder is saved first because the file dialog can change the process's current folder,
    // which relative paths elsewhere depend on. On cancel, path keeps its old value.
    std::vector<char> folder(4096, '\0');
    const DWORD length = ::GetCurrentDirectory(static_cast<DWORD>(folder.size()), folder.data());
    CFileDialog dialog(open, nullptr, nullptr, flags, kAllFilesFilter, parent);
    const bool chosen = dialog.DoModal() == IDOK;
    if (chosen)
        path = dialog.GetPathName();
    // GetCurrentDirectory returns 0 on failure and the needed size when the buffer is too small.
    // In both cases folder holds no usable path, so nothing is restored.
    if (length > 0 && length < folder.size())
        ::SetCurrentDirectory(folder.data());
    return chosen;
}

void ShowControl(CWnd* dialog, int id, bool show)
{
    // An id without a control is passed over silently.
    if (CWnd* control = dialog->GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void EnableControl(CWnd* dialog, int id, bool enable)
{
    if (CWnd* control = dialog->GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

// The address range both dialogs start with: "complete memory" and the start and end addresses.
void ExchangeAddressRange(CDataExchange* pDX, int& completeMemory, UINT& start, UINT& end)
{
    // The check box comes before the addresses because a failed range check ends the exchange by
    // an exception. TakeCompleteMemory relies on the new check state having arrived even then.
    DDX_Check(pDX, DADialogs::IDC_COMPLETE_MEMORY, completeMemory);
    DDX_Text(pDX, DADialogs::IDC_START_ADDRESS, start);
    // Each range check directly follows its field's DDX call, since a failing check puts the focus
    // on the control exchanged last.
    DDV_MinMaxUInt(pDX, start, 0, DADialogs::kLastAddress);
    DDX_Text(pDX, DADialogs::IDC_END_ADDRESS, end);
    DDV_MinMaxUInt(pDX, end, 0, DADialogs::kLastAddress);
}

// The address fields are for typing only while "complete memory" is off.
void EnableAddressFields(CWnd* dialog, int completeMemory)
{
    EnableControl(dialog, DADialogs::IDC_START_ADDRESS, !completeMemory);
    EnableControl(dialog, DADialogs::IDC_END_ADDRESS, !completeMemory);
}

// "Complete memory" clicked: the whole memory when it is on, then the fields follow it.
void TakeCompleteMemory(CWnd* dialog, int& completeMemory, UINT& start, UINT& end)
{
    // The result may be ignored: if a typed address is out of range, the check state has been
    // taken already, and with the box on both addresses are replaced below.
    dialog->UpdateData(TRUE);
    if (completeMemory) {
        start = 0;
        end = DADialogs::kLastAddress;
        // Writes the full range into the fields. Disabled fields are still exchanged, so OnOK
        // later reads 0 and kLastAddress back from them.
        dialog->UpdateData(FALSE);
    }
    EnableAddressFields(dialog, completeMemory);
}

// False (after telling the user) when the end lies below the start.
bool AddressRangeInOrder(HWND dialog, UINT start, UINT end)
{
    // Equal addresses pass and mean a single byte, because the end address belongs to the range.
    if (end < start) {
        ::MessageBox(dialog, kRangeMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace

namespace DADialogs {

DialogTemplate ReadDialogTemplate()
{
    DialogTemplate t = Frame("Read from data storage unit", 329, 140);
    // The order of the items is also the tab order. WS_GROUP on "Display" opens the radio group
    // and WS_GROUP on the decimal check box closes it, which DDX_Radio needs to count the buttons.
    t.items = {
        DialogItem::GroupBox("AddressRange", -1, 7, 7, 205, 62),
        DialogItem::AutoCheckBox("CompleteMemory", IDC_COMPLETE_MEMORY, 15, 20, 100, 10, WS_TABSTOP),
        DialogItem::LText("StartAddress:", -1, 15, 38, 48, 8),
        DialogItem::EditText(IDC_START_ADDRESS, 65, 36, 40, 14),
        DialogItem::LText("EndAddress:", -1, 112, 38, 44, 8),
        DialogItem::EditText(IDC_END_ADDRESS, 160, 36, 40, 14),
        DialogItem::GroupBox("Mode", -1, 7, 74, 205, 59),
        DialogItem::AutoRadioButton("Display", IDC_MODE_DISPLAY, 15, 86, 80, 10, WS_GROUP | WS_TABSTOP),
        DialogItem::AutoRadioButton("File (and Display)", IDC_MODE_FILE, 15, 99, 100, 10),
        DialogItem::EditText(IDC_READ_FILE, 15, 113, 165, 14),
        DialogItem::PushButton("...", IDC_READ_BROWSE, 184, 113, 20, 14, WS_TABSTOP),
        DialogItem::AutoCheckBox("Display dump decimal", IDC_DECIMAL, 220, 20, 100, 10, WS_GROUP | WS_TABSTOP),
        DialogItem::AutoCheckBox("Loop", IDC_READ_LOOP, 220, 36, 100, 10, WS_TABSTOP),
        DialogItem::DefPushButton("OK", IDOK, 272, 101, 50, 14),
        DialogItem::PushButton("Cancel", IDCANCEL, 272, 119, 50, 14),
    };
    return t;
}

DialogTemplate WriteDialogTemplate()
{
    DialogTemplate t = Frame("Write to data storage unit", 330, 161);
    // The text field, the file name with its button, and the value field overlap at 15, 68, so
    // ShowSourceControls must leave just one of these sets visible. WS_GROUP on the text field
    // ends the radio group of the three sources.
    t.items = {
        DialogItem::GroupBox("Address range", -1, 7, 7, 205, 44),
        DialogItem::AutoCheckBox("Complete memory", IDC_COMPLETE_MEMORY, 15, 18, 100, 10, WS_TABSTOP),
        DialogItem::LText("from:", -1, 15, 33, 20, 8),
        DialogItem::EditText(IDC_START_ADDRESS, 38, 31, 40, 14),
        DialogItem::LText("to:", -1, 90, 33, 14, 8),
        DialogItem::EditText(IDC_END_ADDRESS, 106, 31, 40, 14),
        DialogItem::GroupBox("Data source", -1, 220, 7, 103, 56),
        DialogItem::AutoRadioButton("Manual", IDC_SOURCE_MANUAL, 228, 19, 80, 10, WS_GROUP | WS_TABSTOP),
        DialogItem::AutoRadioButton("from File", IDC_SOURCE_FILE, 228, 33, 80, 10),
        DialogItem::AutoRadioButton("Value", IDC_SOURCE_VALUE, 228, 47, 80, 10),
        DialogItem::GroupBox("Data", -1, 7, 56, 205, 98),
        DialogItem::EditText(IDC_WRITE_TEXT, 15, 68, 189, 78,
                             ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_GROUP | WS_TABSTOP),
        DialogItem::EditText(IDC_WRITE_FILE, 15, 68, 165, 14),
        DialogItem::PushButton("...", IDC_WRITE_BROWSE, 184, 68, 20, 14, WS_TABSTOP),
        DialogItem::EditText(IDC_WRITE_VALUE, 15, 68, 40, 14),
        DialogItem::AutoCheckBox("Loop", IDC_WRITE_LOOP, 228, 72, 80, 10, WS_GROUP | WS_TABSTOP),
        DialogItem::DefPushButton("OK", IDOK, 273, 122, 50, 14),
        DialogItem::PushButton("Cancel", IDCANCEL, 273, 140, 50, 14),
    };
    return t;
}

}  // namespace DADialogs

// --- Dialog 1002 -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CReadFromDAModuleDialog, CDialog)
ON_BN_CLICKED(DADialogs::IDC_COMPLETE_MEMORY, OnCompleteMemory)
ON_BN_CLICKED(DADialogs::IDC_MODE_DISPLAY, OnMode)
ON_BN_CLICKED(DADialogs::IDC_MODE_FILE, OnMode)
ON_BN_CLICKED(DADialogs::IDC_READ_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CReadFromDAModuleDialog::CReadFromDAModuleDialog(CWnd* parent) : CDialog(DADialogs::kReadDialog, parent)
{
    // The layout comes from the template built in code, which has to be set before DoModal runs.
    InitModalIndirect(DADialogs::ReadDialogTemplate(), parent);
}

void CReadFromDAModuleDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    ExchangeAddressRange(pDX, m_bCompleteMemory, m_nStartAddress, m_nEndAddress);
    // Takes the first button of the group and yields a zero-based index: 0 for Display, 1 for
    // File.
    DDX_Radio(pDX, DADialogs::IDC_MODE_DISPLAY, m_nMode);
    DDX_Text(pDX, DADialogs::IDC_READ_FILE, m_strFileName);
    DDX_Check(pDX, DADialogs::IDC_DECIMAL, m_bDecimal);
    DDX_Check(pDX, DADialogs::IDC_READ_LOOP, m_bLoop);
}

BOOL CReadFromDAModuleDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The base class has filled the controls from the members by now, so the address fields can
    // follow the check state.
    EnableAddressFields(this, m_bCompleteMemory);
    ShowFileControls(false);
    return TRUE;
}

void CReadFromDAModuleDialog::ShowFileControls(bool show)
{
    ShowControl(this, DADialogs::IDC_READ_FILE, show);
    ShowControl(this, DADialogs::IDC_READ_BROWSE, show);
}

void CReadFromDAModuleDialog::OnCompleteMemory()
{
    TakeCompleteMemory(this, m_bCompleteMemory, m_nStartAddress, m_nEndAddress);
}

void CReadFromDAModuleDialog::OnMode()
{
    // Asks the buttons directly instead of calling UpdateData, so that a half-typed address raises
    // no range message while the user is only switching modes.
    const int checked = GetCheckedRadioButton(DADialogs::IDC_MODE_DISPLAY, DADialogs::IDC_MODE_FILE);
    m_nMode = checked == DADialogs::IDC_MODE_FILE ? 1 : 0;
    // Member and field are emptied together, since the next UpdateData(TRUE) would copy leftover
    // text back. Clicking File again therefore also clears a chosen name.
    m_strFileName.Empty();
    SetDlgItemText(DADialogs::IDC_READ_FILE, "");
    switch (m_nMode) {
    case 0:
        ShowFileControls(false);
        break;
    case 1:
        ShowFileControls(true);
        break;
    default:
        break;
    }
}

void CReadFromDAModuleDialog::OnBrowse()
{
    CString path;
    // A save dialog, because the data read from the unit goes into this file. The path is put only
    // into the field; m_strFileName receives it at the next UpdateData(TRUE).
    if (ChooseFile(FALSE, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, this, path))
        SetDlgItemText(DADialogs::IDC_READ_FILE, path);
}

void CReadFromDAModuleDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;  // the range check told the user already
    if (!AddressRangeInOrder(m_hWnd, m_nStartAddress, m_nEndAddress))
        return;
    // Closes directly, as CDialog::OnOK would run the exchange a second time.
    EndDialog(IDOK);
}

// --- Dialog 1001 -----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWriteToDAModuleDialog, CDialog)
ON_BN_CLICKED(DADialogs::IDC_COMPLETE_MEMORY, OnCompleteMemory)
ON_BN_CLICKED(DADialogs::IDC_SOURCE_MANUAL, OnSource)
ON_BN_CLICKED(DADialogs::IDC_SOURCE_FILE, OnSource)
ON_BN_CLICKED(DADialogs::IDC_SOURCE_VALUE, OnSource)
ON_BN_CLICKED(DADialogs::IDC_WRITE_BROWSE, OnBrowse)
END_MESSAGE_MAP()

CWriteToDAModuleDialog::CWriteToDAModuleDialog(CWnd* parent, CLogComponent* log)
    : CDialog(DADialogs::kWriteDialog, parent), m_pLog(log)
{
    InitModalIndirect(DADialogs::WriteDialogTemplate(), parent);
}

CWriteToDAModuleDialog::~CWriteToDAModuleDialog()
{
    m_DataBuffer.RemoveAll();
}

void CWriteToDAModuleDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    ExchangeAddressRange(pDX, m_bCompleteMemory, m_nStartAddress, m_nEndAddress);
    // Index within the group: 0 manual, 1 file, 2 value. OnSource, ShowSourceControls and the
    // switch in OnOK use the same numbering.
    DDX_Radio(pDX, DADialogs::IDC_SOURCE_MANUAL, m_nSource);
    DDX_Text(pDX, DADialogs::IDC_WRITE_TEXT, m_strText);
    DDX_Text(pDX, DADialogs::IDC_WRITE_FILE, m_strFileName);
    DDX_Text(pDX, DADialogs::IDC_WRITE_VALUE, m_nValue);
    DDX_Check(pDX, DADialogs::IDC_WRITE_LOOP, m_bLoop);
}

BOOL CWriteToDAModuleDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnableAddressFields(this, m_bCompleteMemory);
    ShowSourceControls(0);
    return TRUE;
}

void CWriteToDAModuleDialog::ShowSourceControls(int source)
{
    ShowControl(this, DADialogs::IDC_WRITE_TEXT, source == 0);
    ShowControl(this, DADialogs::IDC_WRITE_FILE, source == 1);
    ShowControl(this, DADialogs::IDC_WRITE_BROWSE, source == 1);
    ShowControl(this, DADialogs::IDC_WRITE_VALUE, source == 2);
}

void CWriteToDAModuleDialog::OnCompleteMemory()
{
    TakeCompleteMemory(this, m_bCompleteMemory, m_nStartAddress, m_nEndAddress);
}

void CWriteToDAModuleDialog::OnSource()
{
    const int checked = GetCheckedRadioButton(DADialogs::IDC_SOURCE_MANUAL, DADialogs::IDC_SOURCE_VALUE);
    // Needs the three source ids to be consecutive and in this order. Unlike the mode click in the
    // read dialog, switching the source keeps what was entered in the hidden fields.
    m_nSource = checked - DADialogs::IDC_SOURCE_MANUAL;
    ShowSourceControls(m_nSource);
}

void CWriteToDAModuleDialog::OnBrowse()
{
    CString path;
    // An open dialog this time, since the file supplies the data to write.
    if (ChooseFile(TRUE, OFN_HIDEREADONLY, this, path))
        SetDlgItemText(DADialogs::IDC_WRITE_FILE, path);
}

void CWriteToDAModuleDialog::OnOK()
{
    // The buffer is expected to be empty here: the early returns below happen before it is filled,
    // and once it is filled the dialog closes.
    LOG_ASSERT(m_pLog, m_DataBuffer.GetData() == nullptr, "memory already allocated");
    m_DataBuffer.RemoveAll();
    if (!UpdateData(TRUE)) {
        LOG_MSG(m_pLog, LOGLEVEL_WARNING, "UpdateData failed: wrong range!");
        return;
    }
    if (!AddressRangeInOrder(m_hWnd, m_nStartAddress, m_nEndAddress))
        return;
    // Both ends are included: 16 to 31 gives 16 bytes. The order check above keeps the subtraction
    // from wrapping around.
    const UINT count = m_nEndAddress - m_nStartAddress + 1;
    switch (m_nSource) {
    case 0: {
        // The shorter of range and text wins, without padding: "abc" for addresses 0 to 99 gives 3
        // bytes. The buffer's size, not the range, tells how much data there is.
        const UINT take = std::min<UINT>(count, static_cast<UINT>(m_strText.GetLength()));
        for (UINT i = 0; i < take; ++i)
            m_DataBuffer.Add(static_cast<BYTE>(m_strText[static_cast<int>(i)]));
        break;
    }
    case 1: {
        CFile file;
        if (!file.Open(m_strFileName, CFile::modeRead))
            return;  // stays open, no message
        try {
            // Compared in 64 bits, so a file length beyond the UINT range is not cut off before
            // the minimum is taken; the result is at most count and fits.
            const UINT take = static_cast<UINT>(std::min<ULONGLONG>(count, file.GetLength()));
            m_DataBuffer.SetSize(take);
            const UINT read = take > 0 ? file.Read(m_DataBuffer.GetData(), take) : 0;
            // Trims the buffer to the bytes really delivered if the read comes up short. An empty
            // file gives an empty buffer.
            m_DataBuffer.SetSize(read);
        } catch (CFileException* error) {
            // The exception arrives as a pointer that the handler has to free. Emptying the buffer
            // afterwards keeps partly read data from being passed on.
            error->Delete();
            m_DataBuffer.RemoveAll();
        }
        break;
    }
    case 2:
        // This source always fills the whole range: value 7 for addresses 0 to 9 gives ten bytes
        // of 7.
        for (UINT i = 0; i < count; ++i)
            m_DataBuffer.Add(m_nValue);
        break;
    default:
        break;
    }
    EndDialog(IDOK);
}
