/*
 * Lets the operator choose a firmware file, checks that it suits the selected device, and starts
 * the update in the document. The path is judged by its ending whenever it or the selection
 * changes, and its content is checked only when flashing is requested. While an update runs the
 * inputs and the device list are locked; OnProgressFinished unlocks them and shows the closing
 * message. The path and the factory-settings choice are kept in members, since that last step
 * needs them again.
 */
#include "deviceconfiguration/app/NodesetupFlashView.h"

#include "deviceconfiguration/app/FinishFlashDlg.h"
#include "deviceconfiguration/app/NodesetupDoc.h"
#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupListView.h"
#include "deviceconfiguration/app/PrepareFlashDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/FileDialog.h"

BEGIN_MESSAGE_MAP(CNodesetupFlashView, CFormView)
ON_BN_CLICKED(Nodesetup::IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(Nodesetup::IDC_FLASH, OnFlash)
ON_BN_CLICKED(Nodesetup::IDC_FACTORY_SETTINGS, OnFactorySettingsButton)
ON_EN_CHANGE(Nodesetup::IDC_FILENAME, OnFileNameChanged)
END_MESSAGE_MAP()

CNodesetupFlashView::CNodesetupFlashView() : CFormView(Nodesetup::IDD_FLASH) {}

CNodesetupFlashView::~CNodesetupFlashView() = default;

CNodesetupDoc* CNodesetupFlashView::GetNodesetupDoc() const
{
    return dynamic_cast<CNodesetupDoc*>(GetDocument());
}

void CNodesetupFlashView::DoDataExchange(CDataExchange* dx)
{
    CFormView::DoDataExchange(dx);
    // UpdateData(TRUE) copies the edit field into m_FilePath and UpdateData(FALSE) writes it back,
    // so handlers that depend on typed text call the former first.
    DDX_Text(dx, Nodesetup::IDC_FILENAME, m_FilePath);
}

void CNodesetupFlashView::EnableControl(int id, BOOL enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable);
}

void CNodesetupFlashView::ShowControl(int id, bool show)
{
    if (CWnd* control = GetDlgItem(id))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CNodesetupFlashView::EnableInputs(BOOL enable)
{
    for (int id :
         {Nodesetup::IDC_FILENAME, Nodesetup::IDC_BROWSE, Nodesetup::IDC_FLASH, Nodesetup::IDC_FACTORY_SETTINGS})
        EnableControl(id, enable);
    // The list is locked with the inputs because the document looks up the selected entry again
    // when asked for the device kind; another selection during an update would change the answer
    // OnProgressFinished gets.
    if (CNodesetupDoc* document = GetNodesetupDoc()) {
        if (CNodesetupListView* list = document->GetListView())
            list->EnableWindow(enable);
    }
}

void CNodesetupFlashView::OnBrowse()
{
    const CNodesetupDoc* document = GetNodesetupDoc();
    const bool falconUP = document != nullptr && document->IsFalconUPDevice();
    ShowControl(Nodesetup::IDC_FACTORY_SETTINGS, falconUP);
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       falconUP ? "(*.bin)|*.bin||" : "(*.hex)|*.hex||", this);
    if (dialog.DoModal() == IDOK) {
        m_FilePath = dialog.GetPathName();
        // This setting is provisional: the validation at the end, which also runs after a
        // cancelled dialog, decides by the file's ending whether flashing is possible.
        EnableControl(Nodesetup::IDC_FLASH, m_FilePath.IsEmpty() ? FALSE : TRUE);
        UpdateData(FALSE);
    }
    ValidateFirmwareFile();
}

void CNodesetupFlashView::OnFileNameChanged()
{
    UpdateData(TRUE);
    ValidateFirmwareFile();
}

void CNodesetupFlashView::ValidateFirmwareFile()
{
    const CNodesetupDoc* document = GetNodesetupDoc();
    const bool falconUP = document != nullptr && document->IsFalconUPDevice();
    ShowControl(Nodesetup::IDC_FACTORY_SETTINGS, falconUP);
    if (m_FilePath.IsEmpty())
        return;
    CString lower = m_FilePath;
    lower.MakeLower();
    // Comparing the last four characters in lower case makes "Module.HEX" end in ".hex", which is
    // valid for the hex loader and invalid for a Falcon UP device; ".bin" is the opposite. The
    // file itself is not opened here.
    const CString ending = lower.Right(4);
    const bool valid = (ending == ".bin" && falconUP) || (ending == ".hex" && !falconUP);
    ShowControl(Nodesetup::IDC_INVALID_FILE, !valid);
    EnableControl(Nodesetup::IDC_FLASH, valid ? TRUE : FALSE);
}

void CNodesetupFlashView::OnFlash()
{
    UpdateData(TRUE);
    CNodesetupDoc* document = GetNodesetupDoc();
    if (document == nullptr)
        return;
    // The file is read whole first: a file that cannot be flashed is refused before the operator
    // is sent to the module's switch and before anything goes to the module.
    CString reason;
    if (!document->CheckFirmwareFile(m_FilePath, reason)) {
        AfxMessageBox(reason + "\n\nNothing was sent to the module.", MB_ICONERROR);
        return;
    }
    // A Falcon UP device only needs the question about factory settings: Yes gives 1, No gives 0,
    // Cancel gives up the update. For other devices the preparation dialog supplies the same flag.
    if (document->IsFalconUPDevice()) {
        const int answer = MessageBox("Do you want to proceed flashing with an automatic reset to factory settings?\n"
                                      "In this case all module settings will be lost!",
                                      "Facory settings", MB_ICONQUESTION | MB_YESNOCANCEL);
        if (answer == IDCANCEL)
            return;
        m_FactorySettings = answer == IDYES ? 1 : 0;
    } else {
        CPrepareFlashDlg prepare(this);
        if (prepare.DoModal() != IDOK)
            return;
        m_FactorySettings = prepare.m_FactorySettings;
    }
    // Locking waits until the last question is answered, so the earlier returns leave the page
    // usable.
    EnableInputs(FALSE);
    document->FlashFile(m_FilePath, m_FactorySettings);
}

void CNodesetupFlashView::OnFactorySettingsButton()
{
    UpdateData(TRUE);
    CNodesetupDoc* document = GetNodesetupDoc();
    if (document == nullptr)
        return;
    const int answer = MessageBox("Warning this operation set the default for all settings - irretrievable!\n"
                                  "Ar you sure to continue?\n\n",
                                  "Facory settings", MB_ICONQUESTION | MB_OKCANCEL);
    if (answer != IDOK)
        return;
    m_FactorySettings = 1;
    for (int id :
         {Nodesetup::IDC_FILENAME, Nodesetup::IDC_BROWSE, Nodesetup::IDC_FLASH, Nodesetup::IDC_FACTORY_SETTINGS})
        EnableControl(id, FALSE);
    // The empty path tells the document to restore factory settings alone, which is why no
    // firmware file is checked on this way.
    document->FlashFile(CString(), m_FactorySettings);
    if (CNodesetupListView* list = document->GetListView())
        list->EnableWindow(FALSE);
}

void CNodesetupFlashView::OnProgressFinished()
{
    CNodesetupDoc* document = GetNodesetupDoc();
    const bool falconUP = document != nullptr && document->IsFalconUPDevice();
    if (!falconUP) {
        CFinishFlashDlg finish(this);
        finish.m_Text =
            m_FactorySettings != 0
                ? "Set switch number 7 to 'OFF' (left position).\n\nIMORTANT:\nSwitch the 24V power supply "
                  "off and on again.\n\n\nThen click OK to finish the flash process."
                : "Set switch number 7 to 'OFF' (left position).\n \nThen click OK to finish the flash process.";
        finish.m_FactorySettings = m_FactorySettings;
        finish.m_Toggle = 1;
        finish.DoModal();
    } else if (document->GetFalconUP().WasLastOperationSuccessful()) {
        MessageBox("Operation was successful - performed action already applied", "Congratulation", MB_ICONINFORMATION);
    }
    EnableControl(Nodesetup::IDC_FILENAME, TRUE);
    EnableControl(Nodesetup::IDC_BROWSE, TRUE);
    // EnableInputs is not used for unlocking because two buttons have conditions: flashing needs a
    // path, and the factory-settings button needs a Falcon UP device.
    EnableControl(Nodesetup::IDC_FLASH, m_FilePath.IsEmpty() ? FALSE : TRUE);
    EnableControl(Nodesetup::IDC_FACTORY_SETTINGS, falconUP ? TRUE : FALSE);
    if (document != nullptr) {
        if (CNodesetupListView* list = document->GetListView())
            list->EnableWindow(TRUE);
        // Comes last because it validates the file again through the document, and that result
        // overrides the state just given to the flash button when a path is set.
        document->GetDeviceView();
    }
}
