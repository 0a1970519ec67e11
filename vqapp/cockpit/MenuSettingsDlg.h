// CMenuSettingsDlg: the function-key bar page (dialog 1059) of the general settings: hide empty
// keys, show the key names, eight or ten slots, keys F1 to F8 or F2 to F9, and the menu opened
// at start. Worked with the function keys: a row cursor (a marker in front of the row) moves
// over the five rows and the current row's setting is toggled.
// UI thread; owned by the general settings window.
#pragma once

#include "platform/ui/Dialog.h"

class CMenuSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1059;
    static constexpr int kHideUnused = 1099;
    static constexpr int kShowKeyCode = 1100;
    static constexpr int kEightButtons = 1101;  // 1102 ten
    static constexpr int kF1ToF8 = 1103;        // 1104 F2 to F9
    static constexpr int kStartMenu = 1105;
    static constexpr int kFirstMarker = 1067;  // 1067 to 1071, one per row

    explicit CMenuSettingsDlg(CWnd* parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // 1: next row, anything else: previous row (both wrap).
    void MoveRow(int direction);
    void ToggleRow();
    void ToggleRowBack() { ToggleRow(); }

    int m_hideUnusedButtons = 1;
    int m_showKeyCode = 1;
    int m_tenButtons = 0;
    int m_keysF2ToF9 = 0;
    int m_startMenu = 0;  // combo entry: 0 main menu, 1 functions menu
    int CurrentRow() const { return m_row; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowMarker(int row);

    int m_row = -1;  // 0 to 4; -1 none
};
