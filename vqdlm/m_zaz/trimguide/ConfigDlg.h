// CtrimpageConfigDlg: the settings tab of the configuration tabs: a header strip with the name of
// the shown configuration and a spin stepping through the stored configurations that fit the
// module's set, and below it the configuration's property tree (CBaseParamsTree). It asks its
// parent (the tabs) to read, rename and store configurations by messages; the tabs call back
// with SetConfiguration.
//
// Threads: the user-interface thread. Ownership: a member of the configuration tabs; its window
// is a child of the tabs' window; the tree window is its child.
#pragma once

#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "vqdlm/m_zaz/trimguide/HeaderStrip.h"
#include "vqdlm/m_zaz/trimguide/config/BaseParamsTree.h"

namespace Trimguide {

#define IDD_CONFIG 122
#define IDC_CONFIG_NAME 8000
#define IDC_CONFIG_SPIN 2002
#define IDC_CONFIG_HEADER 2004

class CtrimpageConfigDlg : public CDialog, public CBaseParamsTree {
public:
    CtrimpageConfigDlg();
    ~CtrimpageConfigDlg() override;

    // Registers template 122 (once) and creates the page as a child of the tabs.
    BOOL Create(CWnd* parent);

    void SetBalancingConfigurations(const Base::CStringArray& names, int refresh);
    void SetConfiguration(PreBalDB::CPreBalBaseTableEntry& config, int mode, const Base::CStringArray& screwTableNames);
    CString GetConfigurationName() const;
    void SetNameFieldActive(int active);
    void ReleaseTreeFocus();
    bool IsCalibrated() const;
    // The caption's set number ("%s (%s %d)" of the configuration and set texts).
    void SetSetNumber(int set);
    // A press and release posted to the spin's upper (next name) or lower arrow.
    void StepSpin(bool up);
    BOOL OnInitDialog() override;

    int IsNameFieldActive() const { return m_Header.m_bHighlighted; }
    CEdit& GetNameField() { return m_NameField; }
    const Base::CStringArray& GetConfigurationNames() const { return m_Names; }
    PreBalDB::CPreBalBaseTableEntry* GetCurrentConfiguration() const { return m_pConfig; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnNameSetFocus();
    afx_msg void OnNameChange();
    afx_msg void OnDeltaposConfigSpin(NMHDR* header, LRESULT* result);
    afx_msg void OnItemChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeFocusChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* HostWindow() const;
    void PostToParent(UINT message, WPARAM wParam = 0);
    void SelectName();

    CSpinButtonCtrl m_Spin;
    CEdit m_NameField;
    CScrewTableHeader m_Header;  // m_bHighlighted: 1 while the name field is edited
    CFont m_BoldFont;
    Base::CStringArray m_Names;
    PreBalDB::CPreBalBaseTableEntry* m_pConfig = nullptr;  // shown; kept by the database object
    int m_LastScrewState = 0;
    int m_LastCalibrationState = 0;
};

}  // namespace Trimguide
