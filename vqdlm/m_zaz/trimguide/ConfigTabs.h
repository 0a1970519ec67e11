// CtrimpageConfigTabs: the configuration area of the guide page: a tab control with the settings
// tab (CtrimpageConfigDlg) and, while a plane of the shown configuration uses screws, the
// mass-table tab (CScrewTableDlg). It owns the machine's pre-balancing database object, keeps the
// current configuration and screw table, answers its pages' messages and stores what they edit.
// Renaming a configuration or a screw table to the name of another stored one is refused: the
// name goes back and nothing stored is replaced. A change of the calibration state goes to the
// owner (the page window) as the NC step "ParameterWithReBal" (2) or "Parameter" (1).
//
// Threads: the user-interface thread. Ownership: a member of the guide page window; owns its
// pages and the database object.
#pragma once

#include "platform/ui/TabCtrl.h"
#include "vqdlm/m_zaz/trimguide/ConfigDlg.h"
#include "vqdlm/m_zaz/trimguide/ScrewTableDlg.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"

#include <memory>

namespace Trimguide {

// What the tabs tell their owner, the page window.
class CConfigTabsOwner {
public:
    virtual ~CConfigTabsOwner() = default;
    // The NC notification of a step without a run (1 "Parameter", 2 "ParameterWithReBal").
    virtual void SetPreBalNotification(int step) = 0;
};

class CtrimpageConfigTabs : public CTabCtrl {
public:
    CtrimpageConfigTabs();
    ~CtrimpageConfigTabs() override;

    void SetBalancingMode(int mode) { m_BalancingMode = mode; }
    // The owner that receives the calibration state for the NC (not owned; may be null).
    void SetOwner(CConfigTabsOwner* owner) { m_pOwner = owner; }
    void InitDatabase(const std::string& machineName, BYTE sensorAdaption1, BYTE sensorAdaption2,
                      PreBalDB::CTypeBase::AffectedPlane speedInput);
    void CloseDatabase();
    int SaveDatabase();
    void SaveCurrentConfiguration();
    void SaveCurrentScrewTable();
    void UpdateTabSelection();
    void SelectNextTab();
    // The page's soft-key commands: 2 value key pressed (argument 1 up, 2 down), 3 released,
    // 4 move (1 next, 2 previous), 81 expand, 102 and 103 start a run.
    void Navigate(int command, int argument);

    CtrimpageConfigDlg& GetConfigDlg() { return m_ConfigDlg; }
    CScrewTableDlg& GetScrewTableDlg() { return m_ScrewTableDlg; }
    PreBalDB::CPreBalDatabase* GetDatabase() const { return m_pDatabase.get(); }
    PreBalDB::CPreBalBaseTableEntry* GetCurrentConfiguration() const { return m_pCurrentConfig; }
    PreBalDB::CScrewTableEntry* GetCurrentScrewTable() const { return m_pCurrentScrewTable; }
    int GetLastCalibrationReport() const { return m_LastCalibrationReport; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg LRESULT OnUpdateConfiguration(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnConfigurationNameChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSaveConfiguration(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateTabs(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCalibrationChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUpdateScrewTable(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnScrewTableNameChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSaveScrewTable(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* HostWindow() const;
    void ShowMassTableTab(bool show);
    Base::CStringArray FittingNames();
    // A configuration renamed to the name of another stored one gets its own name back.
    void RefuseTakenConfigurationName();
    void ShowScrewTable(const std::string& name);
    void NavigateSettings(int command, int argument);

    std::unique_ptr<PreBalDB::CPreBalDatabase> m_pDatabase;
    BYTE m_SensorAdaption1 = 0xFF;
    BYTE m_SensorAdaption2 = 0xFF;
    PreBalDB::CTypeBase::AffectedPlane m_ProximitySwitchInput = PreBalDB::CTypeBase::eUnknownPlane;
    int m_BalancingMode = 0;                                      // 0 plane 1, 1 plane 2, 2 two planes
    PreBalDB::CPreBalBaseTableEntry* m_pCurrentConfig = nullptr;  // kept by the database object
    std::string m_LoadedConfigName;                               // the name it was read under
    PreBalDB::CScrewTableEntry* m_pCurrentScrewTable = nullptr;   // kept by the database object
    std::string m_LoadedScrewTableName;
    int m_LastCalibrationReport = -1;  // wParam of the last WM_CALIBRATIONCHANGED
    CConfigTabsOwner* m_pOwner = nullptr;
    CFont m_Font;
    CtrimpageConfigDlg m_ConfigDlg;
    CScrewTableDlg m_ScrewTableDlg;
};

}  // namespace Trimguide
