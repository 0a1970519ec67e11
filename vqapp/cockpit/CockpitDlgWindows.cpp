// The main dialog's own windows: the system menu's entries, the information window and the
// general settings window with the application of its values.
#include "vqapp/cockpit/CockpitDlg.h"

#include "platform/core/LastError.h"
#include "platform/ui/Menu.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/GeneralSettingsDlg.h"
#include "vqapp/cockpit/SettingsSaveReport.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/config/InstallPaths.h"

void CCockpitDlg::AddSystemMenuEntries()
{
    // FALSE yields this window's own copy of the system menu, which may be changed. Each call
    // appends again, so call it once per window.
    CMenu* system = CMenu::FromHandle(::GetSystemMenu(m_hWnd, FALSE));
    if (!system)
        return;
    system->AppendMenu(MF_SEPARATOR);
    for (UINT n = 0; n < 4; ++n) {
        CString caption;
        caption.Format("Position %u", n + 1);
        // The four command ids must be consecutive: n = 2 gives "Position 3" with IDM_POSITION1 +
        // 2.
        system->AppendMenu(MF_STRING, IDM_POSITION1 + n, caption.GetString());
    }
    CString about;
    about.LoadString(IDS_ABOUTBOX);
    if (!about.IsEmpty()) {
        system->AppendMenu(MF_SEPARATOR);
        system->AppendMenu(MF_STRING, IDM_ABOUTBOX, about.GetString());
    }
}

// --- The program's own windows ----------------------------------------------------------------

void CCockpitDlg::OpenInformationDialog()
{
    if (m_aboutDlg)
        return;
    auto about = std::make_unique<CAboutDlg>();
    about->SetNotice(GetText("APACHE_COPYRIGHT1") + " " + GetText("APACHE_COPYRIGHT2"));
    const CString version = kProgramVersion;
    CString versionText;
    // Takes characters 0 to 3 as the version, skips the separator at 4 and takes 5 to 8 as the
    // build: "1.23.4567" would show as "V 1.23  (Build 4567)".
    versionText.Format("V %s  (Build %s)", version.Left(4).GetString(), version.Mid(5, 4).GetString());
    about->SetVersionText(versionText);
    // The move empties m_aboutDlg, so the window can be opened again while the old object still
    // waits for deletion.
    about->SetClosedHandler([this] { RetireDialog(std::move(m_aboutDlg)); });
    // The member is set only on success; after a failure the local pointer deletes the object and
    // the next call tries afresh.
    if (about->Create(CAboutDlg::kTemplateId, nullptr))
        m_aboutDlg = std::move(about);
}

void CCockpitDlg::OpenGeneralSettingsDialog()
{
    if (m_settingsDlg)
        return;
    auto settings = std::make_unique<CGeneralSettingsDlg>(*this);
    if (!settings->Create(CGeneralSettingsDlg::kTemplateId, nullptr))
        return;
    settings->LoadSettings(m_settings);
    m_settingsDlg = std::move(settings);
    SetFocus();
}

// Needs the settings window open, as m_settingsDlg is used without a test.
void CCockpitDlg::ApplyGeneralSettings()
{
    CSettingsSaveReport report;
    const uint16_t flags = m_settingsDlg->SaveSettings(m_settings, report);
    if (flags & CGeneralSettingsDlg::kApplyConnection) {
        m_tarvos.EnableActiveX(0);
        SelectCommMedia();
        m_tarvos.EnableActiveX(1);
    }
    if (flags & CGeneralSettingsDlg::kApplyLanguage) {
        m_tarvos.SelectLanguage(m_settings.useOpcLanguage ? "opc" : m_settings.language.GetString());
        UpdateMenuTexts();
    }
    // Written whatever the flags say, since a setting may change without touching connection or
    // language. A failure joins those SaveSettings reported, and all are told together at the end.
    if (!WriteProgramSettings(GetIniFilePath().GetString(), m_settings))
        report.FailedIni("the program settings", GetIniFilePath().GetString(), ::GetLastError());
    report.Tell(m_hWnd);
}

void CCockpitDlg::RetireDialog(std::unique_ptr<CDialog> dialog)
{
    if (!dialog)
        return;
    if (dialog->GetSafeHwnd())
        dialog->ShowWindow(SW_HIDE);
    m_retired.push_back(std::move(dialog));
    // Without a main window nothing can be posted; the object then stays in m_retired until that
    // is cleared or destroyed.
    if (GetSafeHwnd())
        PostMessage(WM_RETIREDIALOGS);
}

LRESULT CCockpitDlg::OnRetireDialogs(WPARAM, LPARAM)
{
    // One message deletes all waiting dialogs; if two were retired before it arrived, the second
    // message finds the list empty.
    m_retired.clear();
    return 0;
}
