// CRightsSettingsDlg: the access-rights page (dialog 1057) of the general settings: either a
// fixed start level (observer to administrator), optionally asked for with that level's
// password when the program starts, or the NC's access rights through the NC access-level
// table, which the page shows in place of the start-level controls. Function keys move a jump
// mark over the fields (Jump) and change the marked one (Up, Down).
// UI thread; owned by the general settings window.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/cockpit/SettingsSaveReport.h"
#include "vqapp/cockpit/SinumerikSettingsDlg.h"
#include "vqlib/vqbas/config/AccessLevel.h"

class CRightsSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1057;
    static constexpr int kUseNcRights = 1153;
    static constexpr int kAskForPassword = 1083;
    static constexpr int kFirstLevel = 1079;  // 1079 to 1082: observer to administrator
    static constexpr int kLevelHeading = 1087;
    static constexpr int kSeparator = 1088;
    static constexpr int kPictureNcRights = 1070;
    static constexpr int kPicturePassword = 1071;
    static constexpr int kPictureLevel = 1072;

    explicit CRightsSettingsDlg(CWnd* parent = nullptr);
    // Registers templates 1057 and 1060.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    // Shows the stored start entry; without one the program's start setting (no password,
    // administrator).
    void LoadSettings();
    // Writes the start entry when the page's setting differs from the one loaded (and the values
    // are valid and the store opens), and the NC table when it changed. A write that fails is
    // noted in the report (the first form only logs it).
    void SaveSettings();
    void SaveSettings(CSettingsSaveReport& report);
    void Up();
    void Down();
    void Jump(int forward);
    void OnClickedUseNcRights();

    int JumpMark() const { return m_jumpMark; }
    int UseNcRights() const { return m_useNcRights; }
    int AskForPassword() const { return m_askForPassword; }
    int StartLevel() const { return m_startLevel; }
    CSinumerikSettingsDlg& Table() { return m_table; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The start setting as the entry stores it.
    struct StartSetting {
        bool ncRights;
        bool askForPassword;
        int level;
        bool operator==(const StartSetting&) const = default;
    };
    StartSetting Shown() const;
    void UpOrDown(bool up);
    void ShowPicture(int mark);  // 1 to 3; 0 hides all three
    void ShowControls();
    void ToggleNcRights();

    int m_jumpMark = 1;  // 1 NC rights, 2 password, 3 level group, 0 a column of the NC table
    CSinumerikSettingsDlg m_table;
    int m_askForPassword = 0;
    int m_startLevel = -1;
    int m_useNcRights = 0;
    StartSetting m_loaded{false, kDefaultPasswordAtStart, kDefaultStartLevel};  // as the store holds it
};
