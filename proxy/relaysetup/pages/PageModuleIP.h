// CPageModuleIP: the sub-page (dialog 109, "Network Module Connection") that edits one IP module
// connection: the adapter combo 1033 (CModuleIPComboBox: "Please select module" or "No Adapters
// Found...", the found adapters or the shown connection's address, "Manual configuration", each
// with its picture; the user's choice arrives as the combo's notification), the address control 1035
// and the port edit 1036, both read-only unless "Manual configuration" is selected, and the
// "Search Modules" button 1040, which runs the adapter search of Lantronix::CXPortEx (static 1039
// shows "Searching" meanwhile). Every change of the connection is reported to the parent (code
// 202, the connection).
// UI thread, which also delivers the search's callbacks; owned by the link item page; holds a
// plain reference into the model.
#pragma once

#include "deviceconfiguration/lib/XPortEx.h"
#include "platform/ui/Edit.h"
#include "platform/ui/PropertySheet.h"
#include "proxy/relaysetup/gui/BkgndHook.h"
#include "proxy/relaysetup/model/ProxyIPModuleConnection.h"
#include "proxy/relaysetup/pages/ModuleIPComboBox.h"
#include "vqlib/vqbas/util/gui/NXIPAddressCtrl.h"

class CPageModuleIP : public CPropertyPage, public Lantronix::CXPortEx {
public:
    enum { IDD = 109 };
    static constexpr int kAdapterCombo = 1033;
    static constexpr int kAddress = 1035;
    static constexpr int kPort = 1036;
    static constexpr int kSearching = 1039;
    static constexpr int kSearch = 1040;
    static constexpr int kAddressLabel = 1041;
    static constexpr int kPortLabel = 1042;
    static constexpr const char* kInvalidAddressText = "192.168.10.10";

    CPageModuleIP() : CPropertyPage(IDD) {}

    void ShowItem(CDProxyIPModuleConnection* connection);
    CDProxyIPModuleConnection* GetItem() const { return m_pConnection; }
    bool IsSearching() const { return m_Searching; }

    // Lantronix::CXPortEx: the search's result.
    void OnAdapterInformationsProcessed(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters) override;

protected:
    bool GetPageTemplate(platform::DialogTemplate& pageTemplate) const override;
    BOOL OnInitDialog() override;
    afx_msg void OnSearch();
    // The combo's notification (code 1: the user chose an item).
    afx_msg LRESULT OnCtrlNotify(WPARAM wParam, LPARAM lParam);
    void OnAdapterChanged();
    afx_msg void OnAddressChanged();
    afx_msg void OnPortChanged();
    DECLARE_MESSAGE_MAP()

private:
    // "Please select module", the connection's address, "Manual configuration"; the middle one
    // selected.
    void RebuildForConnection();
    void SetManual(bool manual);
    void ShowAddress(const Base::CIPAddress& address);
    void ShowPort(WORD port);
    void SetSearchingState(bool searching);

    CBkgndHook m_Hook;
    CModuleIPComboBox m_Adapters;
    CNXIPAddressCtrl m_Address;
    CEdit m_Port;
    CDProxyIPModuleConnection* m_pConnection = nullptr;  // not owned
    bool m_Manual = false;
    bool m_Updating = false;  // the page itself is writing into its controls
    bool m_Searching = false;
    bool m_IgnoreResult = false;  // the result of the running search is not shown
};
