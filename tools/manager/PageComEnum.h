// CPageComEnum ("Serial Port Summary", dialog 111): the COM ports of the machine in a list with
// the state of their serial-mouse detection (image 0: on, 1: off), the buttons that switch the
// detection of the selected port, "Reload" and the "Show all Serial Ports" box, whose state is
// the application's all-ports switch. The ports come from a CVQComPortInfoContainer over the
// sysfs tree the page was given, else the application's (CManagerPageTasks::GetSysfsRoot).
//
// UI thread. Belongs to the view; owns its port records through the container.
#pragma once

#include "platform/core/CString.h"
#include "tools/manager/ManagerPage.h"
#include "vqlib/vqbas/config/ComPortInfo.h"
#include "vqlib/vqbas/util/gui/ZRListCtrl.h"

#include <memory>

// The controls of the page besides the HTML control.
inline constexpr UINT IDC_COMENUM_LIST = 1004;
inline constexpr UINT IDC_COMENUM_RELOAD = 1007;
inline constexpr UINT IDC_COMENUM_DISABLE = 1008;
inline constexpr UINT IDC_COMENUM_ENABLE = 1009;
inline constexpr UINT IDC_COMENUM_ALLPORTS = 1012;

class CPageComEnum : public CManagerPage {
public:
    // sysfsRoot: the folder that holds class/tty; null: the application's.
    explicit CPageComEnum(const char* sysfsRoot = nullptr);
    ~CPageComEnum() override;

    // Registers the page's dialog (the constructor does it).
    static void RegisterTemplate();

    // Rebuilds the list from a new scan (with the all-ports switch) and selects the row of the
    // index selected before (row 0 when it is gone).
    void ReloadPorts();
    // "Disable Pointing Device" for a selected port with the detection on, "Enable Pointing
    // Device" for one with it off; both off without a selection.
    void UpdateButtons();

    CZRListCtrl& GetListCtrl() { return m_list; }
    // The port records; null before the first reload.
    const CVQComPortInfoContainer* GetContainer() const { return m_container.get(); }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void ShowPage() override;
    void OnInitPage() override;
    LRESULT OnControlNotify(CWnd* control, CZRCtrlNotify& record) override;

    afx_msg void OnReload();
    afx_msg void OnDisablePointingDevice();
    afx_msg void OnEnablePointingDevice();
    afx_msg void OnShowAllPorts();
    DECLARE_MESSAGE_MAP()

private:
    // Switches the detection of the selected port; a failure names the port in an error box.
    void SwitchDetection(bool on);
    CVQComPortInfo* GetSelectedPort() const;

    CZRListCtrl m_list;
    CString m_strSysfsRoot;
    std::unique_ptr<CVQComPortInfoContainer> m_container;
};
