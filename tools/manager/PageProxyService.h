// CPageProxyService: the page "Falcon Service" of the proxy service group: installs the proxy
// service with a start type, desktop interaction and an optional account, starts, stops and
// removes it, and shows its state. The service operations are those the proxy configurator
// uses; the page decides when each is offered. It reads the service's state when it is made
// and after each of its own actions.
// UI thread; owned by the view.
#pragma once

#include "platform/ui/Button.h"
#include "tools/manager/ManagerPage.h"
#include "vqlib/vqbas/util/gui/ZRButtonCtrl.h"
#include "vqlib/vqbas/util/gui/ZRComboBoxCtrl.h"
#include "vqlib/vqbas/util/gui/ZREditCtrl.h"
#include "vqlib/vqbas/util/gui/ZRStcSimple.h"

// The page's controls.
inline constexpr UINT IDC_SERVICE_INSTALL = 1014;
inline constexpr UINT IDC_SERVICE_UNINSTALL = 1015;
inline constexpr UINT IDC_SERVICE_START = 1016;
inline constexpr UINT IDC_SERVICE_STOP = 1017;
inline constexpr UINT IDC_SERVICE_STATE = 1018;
inline constexpr UINT IDC_SERVICE_START_TYPE = 1020;
inline constexpr UINT IDC_SERVICE_INTERACT = 1021;
inline constexpr UINT IDC_SERVICE_ACCOUNT = 1026;
inline constexpr UINT IDC_SERVICE_PASSWORD = 1027;

class CPageProxyService : public CManagerPage {
public:
    CPageProxyService();
    ~CPageProxyService() override;

    // Reads the service's state and sets the state line, the buttons and the edits.
    void UpdateState();
    bool IsAdministrator() const { return m_bAdministrator != 0; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnInitPage() override;
    void OnLinkClicked(const CString& target) override;
    LRESULT OnControlNotify(CWnd* control, CZRCtrlNotify& record) override;

    afx_msg void OnInstall();
    afx_msg void OnUninstall();
    afx_msg void OnStart();
    afx_msg void OnStop();
    DECLARE_MESSAGE_MAP()

private:
    void SelectQuietly(CZRComboBoxCtrl& combo, int index);

    int m_bAdministrator = 0;
    CZRComboBoxCtrl m_cbStartType;
    CZRComboBoxCtrl m_cbInteract;
    CZREditCtrl m_edAccount;
    CZREditCtrl m_edPassword;
    CZRStcSimple m_stcState;
    CZRButtonCtrl m_btUninstall;
    CZRButtonCtrl m_btStart;
};
