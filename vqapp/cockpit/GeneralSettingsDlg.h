// CGeneralSettingsDlg: the settings window of the control-center program (dialog 166): a list of
// six entries (language, the two bus channels, access rights, function-key bar, OPC link) and,
// in a frame beside it, the page of the highlighted entry (from the start). It is worked with the
// main dialog's function keys: an entry is chosen in the list (selection mode), then its page is
// edited (edit mode); a click on an entry, also on the highlighted one, selects it for editing. On confirmation it writes the pages back into the program settings and tells the
// main dialog what has to be applied.
// UI thread; a modeless top-level window without owner, made and deleted by the main dialog.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/cockpit/CommunicationSettingsDlg.h"
#include "vqapp/cockpit/LanguageSettingsDlg.h"
#include "vqapp/cockpit/MenuSettingsDlg.h"
#include "vqapp/cockpit/OPCSettingsDlg.h"
#include "vqapp/cockpit/RightsSettingsDlg.h"
#include "vqapp/cockpit/SettingsSaveReport.h"
#include "vqlib/vqbas/util/gui/ZRStcHyperLink.h"

#include <cstdint>

class CCockpitDlg;
struct ProgramSettings;

class CGeneralSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 166;
    static constexpr int kEntryList = 1041;
    static constexpr int kPageFrame = 1042;
    static constexpr int kHint = 1043;
    static constexpr int kProxyConfiguratorLink = 1166;
    static constexpr int kDeviceConfiguratorLink = 1167;
    static constexpr int kEntries = 6;
    enum Entry : int { kLanguage = 0, kChannel1, kChannel2, kAccessRights, kMenuBar, kOpc };
    // SaveSettings' flags: the bus connection is set up again (a channel's medium or parameters
    // or the PC address changed), the language or the OPC language flag changed, the PC address
    // changed.
    static constexpr uint16_t kApplyConnection = 1;
    static constexpr uint16_t kApplyLanguage = 2;
    static constexpr uint16_t kPcAddressChanged = 4;

    // `main` gets the window's OK and Cancel as its function keys, and F1 to F8.
    explicit CGeneralSettingsDlg(CCockpitDlg& main);
    // Registers template 166 and the templates of the pages.
    static void RegisterTemplates();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void LoadSettings(const ProgramSettings& settings);
    // Takes the pages' values into `settings` and writes the pages' own entries of the
    // configuration store; a write that fails is noted in the report (the first form only logs it).
    uint16_t SaveSettings(ProgramSettings& settings);
    uint16_t SaveSettings(ProgramSettings& settings, CSettingsSaveReport& report);
    void Up();
    void Down();
    // 0 backward, 1 forward.
    void Jump(int direction);
    void ToggleEditMode();

    int EditMode() const { return m_editMode; }
    int EntryIndex() const { return m_entryIndex; }
    int Selection() const;
    CLanguageSettingsDlg& LanguagePage() { return m_language; }
    // channel 0 or 1.
    CCommunicationSettingsDlg& ChannelPage(int channel) { return channel == 0 ? m_channel1 : m_channel2; }
    CRightsSettingsDlg& RightsPage() { return m_rights; }
    CMenuSettingsDlg& MenuBarPage() { return m_menuBar; }
    COPCSettingsDlg& OpcPage() { return m_opc; }
    // The page of an entry; nullptr for an index outside the list.
    CDialog* Page(int entry);

protected:
    DECLARE_MESSAGE_MAP()
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSelChangeEntryList();
    afx_msg void OnClickedDeviceConfigurator();
    afx_msg void OnClickedProxyConfigurator();
    // A configurator link was clicked (code 4 of the link's notification).
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);

private:
    void ShowSelectedPage();
    void HidePages();
    // The main dialog's key at the position, pressed on the keyboard.
    void PressMainKey(int position);

    CCockpitDlg& m_main;
    int m_editMode = 0;
    int m_entryIndex = 0;
    CLanguageSettingsDlg m_language;
    CCommunicationSettingsDlg m_channel1{0};
    CCommunicationSettingsDlg m_channel2{1};
    CRightsSettingsDlg m_rights;
    CZRStcHyperLink m_deviceConfiguratorLink;
    CZRStcHyperLink m_proxyConfiguratorLink;
    CMenuSettingsDlg m_menuBar;
    COPCSettingsDlg m_opc;
    CString m_hintText;
};
