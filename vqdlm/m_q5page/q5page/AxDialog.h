// CAxDialog: q5page's page chooser, the modeless child dialog in which the operator picks an
// application instance of the HMI, a page type and a page (from the list or by number), or the
// automatic page, and presses "Apply". It reads what it offers through the control container and
// posts its notification message to its parent (wParam the dialog, lParam 1) when a choice is
// made; the parent then reads GetChosenPage().
// Thread: the UI thread. Owned by the page window (a member); shown until the first choice.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Static.h"
#include "vqdlm/m_q5page/q5page/VXSCtrlInfo.h"

class CVXSCtrl;

class CAxDialog : public CDialog {
public:
    static constexpr UINT IDD = 1001;
    enum ControlId : int {
        IDC_ICON_PAGE = 1009,
        IDC_RADIO_ROOT = 1010,
        IDC_RADIO_AUTO = 1014,
        IDC_RADIO_USER = 1011,
        IDC_STC_TEXT_1 = 1015,
        IDC_CMB_INST = 1004,
        IDC_STC_TEXT_2 = 1016,
        IDC_CMB_TYPE = 1007,
        IDC_STC_TEXT_3 = 1017,
        IDC_EDT_PAGE = 1013,
        IDC_CMB_PAGE = 1006,
        IDC_CHK_BYNR = 1012,
        IDC_BTN_APPLY = 1008,
    };
    // Group icons of the three modes.
    static constexpr UINT kIconSelect = 1005;
    static constexpr UINT kIconRoot = 1006;
    static constexpr UINT kIconAutomatic = 1007;

    enum Mode { kModeRoot, kModeAutomatic, kModeSelect };

    CAxDialog(CVXSCtrl* container, UINT notifyMessage);
    ~CAxDialog() override;

    // The dialog resource and the icons (registered again before each creation).
    static void RegisterResources();
    // Creates the chooser as a child of `parent`.
    BOOL Create(CWnd* parent);

    const CVXSCtrlPageInfo& GetChosenPage() const { return m_chosenPage; }
    Mode GetMode() const { return m_mode; }
    int GetSelectByNumber() const { return m_bSelectByNumber; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg LRESULT OnConfigWindow(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRadioRoot();
    afx_msg void OnRadioAuto();
    afx_msg void OnRadioUser();
    afx_msg void OnUpperSelectionChanged();
    afx_msg void OnPageSelectionChanged();
    afx_msg void OnNumberChanged();
    afx_msg void OnSelectByNumber();
    afx_msg void OnApply();
    DECLARE_MESSAGE_MAP()

private:
    void FullRefresh();
    void SetLanguageTexts();
    void RefreshSelectors();   // S1
    void RefreshPageList();    // S2
    void RefreshNumberEdit();  // S3
    void RefreshChosenPage();  // S4
    void RefreshIcon();        // S5
    void RefreshApply();       // S6
    void RefreshAfterMode();
    int IsControlCreated() const;
    const CVXSCtrlPageInfo* SelectedPageRecord() const;

    CVXSCtrl* m_pContainer;
    UINT m_nNotifyMessage;
    Mode m_mode = kModeAutomatic;
    int m_bSelectByNumber = 0;
    CVXSCtrlPageInfo m_chosenPage;
    CVXSCtrlInstInfoContainer m_instances;
    CVXSCtrlTypeInfoContainer m_types;
    CVXSCtrlPageInfoContainer m_pages;
    static constexpr int kPageIconSide = 32;  // pixels
    HICON m_hPageIcon = nullptr;              // the chosen page's icon, loaded from m_strPageIconFile; owned
    CString m_strPageIconFile;

    CStatic m_icon;
    CComboBox m_cmbInst;
    CComboBox m_cmbType;
    CComboBox m_cmbPage;
    CEdit m_edtPage;
    CButton m_chkByNumber;
    CButton m_btnApply;
};
