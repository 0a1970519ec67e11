/*
 * Fills the two log links of the information box and opens the log whose link is clicked.
 * OnInitDialog works out both paths once and keeps them, and the click handler opens these kept
 * paths, so text and opened file agree while the box is shown.
 */
#include "proxy/relaysetup/app/DlgAbout.h"

#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/app/RelaysetupLog.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

#include <sys/stat.h>

namespace {

CString InLogDirectory(const CString& name)
{
    CString path = GetLogDirectory();
    if (!path.IsEmpty() && path[path.GetLength() - 1] != '/')
        path += '/';
    return path + name;
}

bool IsFile(const CString& path)
{
    struct stat info {};
    // A directory or a path that cannot be queried counts as no file; a symbolic link counts by
    // its target.
    return !path.IsEmpty() && ::stat(path.GetString(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAbout, CDialog)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

CDlgAbout::CDlgAbout() : CDialog(RelaySetup::IDD_ABOUTBOX) {}

CDlgAbout::~CDlgAbout() = default;

CString CDlgAbout::OwnLogFile()
{
    // Without a log object the path is empty, and the link text is then only "Open ".
    if (RelaySetup::g_pLogRelaysetup == nullptr)
        return CString();
    return RelaySetup::g_pLogRelaysetup->LogGetFilename();
}

CString CDlgAbout::ServiceLogFile()
{
    CString name = "log_FalconProxyService.htm";
    CVQXMLConfig settings;
    // OpenFile gives 0 on failure, and the default name set above then stays. The same default
    // covers a settings file without the entry.
    if (settings.OpenFile(InLogDirectory("xdb_FalconProxyService.xdb")) != 0)
        name = settings.GetString("config", "fileName", "log_FalconProxyService.htm");
    return InLogDirectory(name);
}

CString CDlgAbout::LinkText(const CString& path)
{
    const int slash = path.ReverseFind('/');
    // "/a/b.htm" gives "Open b.htm"; a path without a slash is shown whole.
    return "Open " + (slash >= 0 ? path.Mid(slash + 1) : path);
}

BOOL CDlgAbout::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_OwnLogPath = OwnLogFile();
    // The path is kept even when the control cannot be attached; only the link and its text are
    // left out.
    if (m_OwnLog.SubclassDlgItem(RelaySetup::IDC_OWN_LOG_LINK, this)) {
        m_OwnLog.SetLink(m_OwnLogPath);
        m_OwnLog.SetText(LinkText(m_OwnLogPath));
    }
    m_ServiceLogPath = ServiceLogFile();
    if (m_ServiceLog.SubclassDlgItem(RelaySetup::IDC_SERVICE_LOG_LINK, this)) {
        m_ServiceLog.SetLink(m_ServiceLogPath);
        m_ServiceLog.SetText(LinkText(m_ServiceLogPath));
        // Only the service's link is tested, since the service may never have written a log on
        // this machine.
        if (!IsFile(m_ServiceLogPath))
            m_ServiceLog.ShowWindow(SW_HIDE);
    }
    return TRUE;
}

LRESULT CDlgAbout::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    // The null test must stand first, because the message carries a pointer. Notifications other
    // than a link click are ignored.
    if (notify == nullptr || notify->m_nCode != kZRCtrlNotifyLinkClicked)
        return 0;
    if (notify->m_nCtrlID == static_cast<UINT>(RelaySetup::IDC_OWN_LOG_LINK))
        OpenLogFile(m_OwnLogPath);
    else if (notify->m_nCtrlID == static_cast<UINT>(RelaySetup::IDC_SERVICE_LOG_LINK))
        OpenLogFile(m_ServiceLogPath);
    return 0;
}
