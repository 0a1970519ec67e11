// CSinumerikSettingsDlg: the NC access-level table (dialog 1060), a child page that maps each
// access level of the NC (0 to 7, 0 the most privileged) to one of the system's four levels and
// keeps the table monotonic: a more privileged NC level never maps below a less privileged one;
// NC levels 1 and 0 always map to administrator. The function keys change the column under the
// mark. The table is entry "S" of the password section of cockpit.xdb.
// UI thread; a child of the access-rights page, which owns it.
#pragma once

#include "platform/ui/Dialog.h"
#include "vqapp/cockpit/SettingsSaveReport.h"

#include <array>
#include <optional>

class CSinumerikSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1060;
    static constexpr int kFirstPicture = 1067;  // pictures 1067 to 1074: NC levels 7 to 0

    explicit CSinumerikSettingsDlg(CWnd* parent = nullptr);
    static void RegisterTemplate();
    // The radio button of NC level k (0 to 7) and system level j (0 to 3).
    static int ButtonId(int ncLevel, int systemLevel) { return 1112 + 4 * (7 - ncLevel) + systemLevel; }

    BOOL OnInitDialog() override;

    // The marked column's level one up (at most administrator) or down (not below the column's
    // lowest enabled button); then the order is applied.
    void Up();
    void Down();
    // Moves the mark over the columns of NC levels 7 to 2; true when it wrapped past an end.
    bool MoveMark(int forward);
    void ShowMark(int show);
    void ResetMark();
    // Raises every level below a more privileged one's floor and hides the buttons below it.
    void ApplyLevelOrder();
    // Reads the table; a store without one gets the page's table first.
    void LoadTable();
    // Writes the table when it differs from the one shown at the start (the stored one as the
    // order rules show it) or written last. A write that fails is noted in the report (the
    // first form only logs it).
    void SaveTable();
    void SaveTable(CSettingsSaveReport& report);

    int Level(int ncLevel) const { return m_table[static_cast<size_t>(ncLevel)]; }
    int Mark() const { return m_mark; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::array<std::array<CWnd*, 4>, 8> m_buttons{};  // [NC level][system level]
    std::array<int, 8> m_table{};                     // system level per NC level
    std::optional<std::array<int, 8>> m_stored;       // the store's table as shown, or as written last
    int m_mark = 0;                                   // 0 to 5: NC level 7 - mark
    std::array<CWnd*, 8> m_pictures{};
};
