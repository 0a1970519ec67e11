// CLanguageSettingsDlg: the language page (dialog 167) of the general settings: the languages of
// the language library as up to twelve radio buttons and the check box that follows the NC's
// language over OPC instead. Worked with the function keys: a jump mark on the check box or the
// language group, and Up/Down on the marked field. It stores nothing itself.
// UI thread; owned by the general settings window.
#pragma once

#include "platform/ui/Dialog.h"

#include <vector>

class CLanguageSettingsDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 167;
    static constexpr int kUseOpcLanguage = 1153;
    static constexpr int kFirstLanguage = 1044;  // 1044 to 1055
    static constexpr int kMaxLanguages = 12;
    static constexpr int kMarkCheckBox = 1067;
    static constexpr int kMarkLanguages = 1068;

    explicit CLanguageSettingsDlg(CWnd* parent = nullptr);
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    // Selects the language when it is shown (exact name) and sets the flag; else nothing changes.
    void SetLanguage(const CString& name, int useOpcLanguage);
    CString GetSelectedLanguage();
    int GetUseOpcLanguage();
    void Up() { Step(+1); }
    void Down() { Step(-1); }
    void Jump();
    void OnClickedUseOpcLanguage();

    int JumpMark() const { return m_jumpMark; }
    int ShownLanguages() const { return m_shownLanguages; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Step(int delta);

    int m_shownLanguages = 0;
    int m_jumpMark = 1;  // 1 the check box, 2 the language group
    int m_useOpcLanguage = 0;
    int m_selectedIndex = -1;
    CString m_selectedName;
    std::vector<CString> m_names;
};
