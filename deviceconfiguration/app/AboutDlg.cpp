/*
 * Turns a click on the dialog's link into opening the program's log: the link control notifies the
 * dialog by message, and the handler looks up the log path at that moment and passes it on unless
 * it is empty.
 */
#include "deviceconfiguration/app/AboutDlg.h"

#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupLog.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(Nodesetup::IDD_ABOUTBOX) {}

CAboutDlg::~CAboutDlg() = default;

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_LogLink.SubclassDlgItem(Nodesetup::IDC_LOGLINK, this)) {
        // No text: the link keeps a small clickable place at the right end of its area.
        m_LogLink.SetLink("Configurator log");
        m_LogLink.SetText(CString());
    }
    return TRUE;
}

CString CAboutDlg::LogFileToOpen()
{
    // Without a log component the path is empty, which makes the click do nothing.
    if (Nodesetup::g_pLogNodesetup == nullptr)
        return CString();
    return ResolveLogFilePath(Nodesetup::g_pLogNodesetup->LogGetFilename());
}

LRESULT CAboutDlg::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    // Other controls may send the same message, so code and control number must both match.
    if (notify == nullptr || notify->m_nCode != kZRCtrlNotifyLinkClicked ||
        notify->m_nCtrlID != static_cast<UINT>(Nodesetup::IDC_LOGLINK))
        return 0;
    const CString path = LogFileToOpen();
    if (!path.IsEmpty())
        OpenLogFile(path);
    return 0;
}
