#include "vqapp/cockpit/AboutDlg.h"

#include "platform/ui/Static.h"

#include "vqapp/cockpit/CockpitLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg() : CDialog(kTemplateId, nullptr)
{
    m_opener = [](const CString& address) { OpenURL(address.GetString()); };
}

void CAboutDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate about;
    about.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    about.cx = 271;
    about.cy = 364;
    about.fontName = "MS Sans Serif";
    about.fontPoints = 8;
    // The maker's line runs up to the version frame and the web address spans the text column
    // under it, so that both show whole in the window's font.
    about.items = {
        DialogItem::LText("Korvel Cockpit", 1021, 91, 8, 90, 8),
        DialogItem::LText("by Korvel Quellmark GmbH", 1022, 91, 17, 91, 8),
        DialogItem::LText("", 1155, 91, 31, 89, 25),
        DialogItem::GroupBox("", -1, 183, 3, 82, 25),
        DialogItem::CText("", kVersion, 187, 13, 73, 8),
        DialogItem::LText("", kWebLink, 91, 38, 173, 8, SS_NOTIFY),
        DialogItem::LText("", kNotice, 10, 63, 252, 29),
        DialogItem::LText("Open logfile...", kLogFileLink, 12, 102, 162, 8, SS_NOTIFY),
        DialogItem::DefPushButton("OK", IDOK, 216, 108, 50, 14),
        DialogItem::LText("", kSeparator, 11, 141, 251, 1, SS_ETCHEDHORZ),
    };
    platform::RegisterDialogTemplate(kTemplateId, about);
}

int CAboutDlg::OnCreate(LPCREATESTRUCT create)
{
    if (CDialog::OnCreate(create) == -1)
        return -1;
    SetWindowText(GetText("APP_ABOUT").GetString());
    MoveWindow(GetSystemMetrics(SM_CXSCREEN) / 3, GetSystemMetrics(SM_CYSCREEN) / 5, 410, 190);
    return 0;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_webLink.SubclassDlgItem(kWebLink, this);
    m_logFileLink.SubclassDlgItem(kLogFileLink, this);
    // Only the part above the separator shows.
    CRect window;
    GetWindowRect(&window);
    CRect separator;
    GetDlgItem(kSeparator)->GetWindowRect(&separator);
    MoveWindow(window.left, window.top, separator.right - window.left + 20, separator.top - window.top - 10);
    SetDlgItemText(kVersion, m_versionText.GetString());
    SetDlgItemText(kNotice, m_notice.GetString());
    SetDlgItemText(kWebLink, kWebAddress);
    CString logFile = g_pLogCockpit ? g_pLogCockpit->LogGetFilename() : CString();
    SetDlgItemText(kLogFileLink, (CString("Open ") + logFile).GetString());
    return TRUE;
}

void CAboutDlg::OnClickedWebLink()
{
    m_opener(kWebAddress);
}

void CAboutDlg::OnClickedLogFileLink()
{
    if (!g_pLogCockpit)
        return;
    // A bare name is the file of that name in the installation's log folder.
    OpenLogFile(g_pLogCockpit->LogGetFilename());
}

LRESULT CAboutDlg::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    if (notify == nullptr || notify->m_nCode != kZRCtrlNotifyLinkClicked)
        return 0;
    if (notify->m_nCtrlID == static_cast<UINT>(kWebLink))
        OnClickedWebLink();
    else if (notify->m_nCtrlID == static_cast<UINT>(kLogFileLink))
        OnClickedLogFileLink();
    return 0;
}

void CAboutDlg::OnClose()
{
    Close();
}

void CAboutDlg::Close()
{
    if (m_closing)
        return;
    m_closing = 1;
    ShowWindow(SW_HIDE);
    if (m_closed)
        m_closed();
}
