// CNodesetupIPView: the IP configuration page (lower right pane in IP configuration mode) on
// dialog template 101: shows the setup of the selected adapter (address or DHCP, subnet mask,
// gateway, TCP port, the FalconUP extension) and sends a new one through the adapter's interface
// search object, under a progress run of 15 s after which the list is searched again. The
// hidden service gesture (a second right double-click) shows the terminal name and "Reset" and
// lists adapters of every maker.
// UI thread. The view deletes itself with its window; the document outlives it.
#pragma once

#include "deviceconfiguration/app/MainFrm.h"
#include "deviceconfiguration/lib/FalconUPExtension.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FormView.h"
#include "platform/ui/IPAddressCtrl.h"
#include "platform/ui/RangeCtrls.h"

class CNodesetupDoc;

class CNodesetupIPView : public CFormView, public CProgressTimerInterface {
public:
    static constexpr int kConfigureProgressMs = 15000;
    static constexpr int kCollapsedHeight = 500;
    static constexpr int kExpandedHeight = 580;
    static constexpr int kCollapsedGroupBottom = 175;
    static constexpr int kExpandedGroupBottom = 265;

    CNodesetupIPView();
    ~CNodesetupIPView() override;

    void SelectDevice(int index);
    void ShowFalconUPExtension(const Lantronix::CFalconUPExtension* extension, int flag);
    void FillSerialPresets(BYTE userSetting);
    void SetGroupBottom(int bottom);
    void OnProgressFinished() override;
    void OnInitialUpdate() override;

    int GetSelectedIndex() const { return m_SelectedIndex; }
    CNodesetupDoc* GetNodesetupDoc() const;

    afx_msg void OnDHCP();
    afx_msg void OnAdvanced();
    afx_msg void OnBnClickedSendConfiguration();
    afx_msg void OnUseFreeIP();
    afx_msg void OnResetAdapters();
    afx_msg void OnRButtonDblClk(UINT flags, CPoint point);

protected:
    void DoDataExchange(CDataExchange* dx) override;
    DECLARE_MESSAGE_MAP()

private:
    void EnableInputs(BOOL enable);
    void EnableUseFreeIP();
    const class CDeviceInformation* SelectedDevice() const;

    int m_DHCP = 0;
    CIPAddressCtrl m_IPAddress;
    CIPAddressCtrl m_SubnetMask;
    CIPAddressCtrl m_Gateway;
    CSpinButtonCtrl m_ModulAddressSpin;
    CComboBox m_CANBaudBox;
    CComboBox m_SerialBaudBox;
    // The combo box of the form's control `id`, taken over on first use; null while the form has none.
    CComboBox* BaudBox(CComboBox& box, int id);
    CString m_TerminalName;
    UINT m_Port = 8000;
    int m_SelectedIndex = -1;
    int m_RightDoubleClicks = 0;
    int m_FalconUP = 1;
    int m_ModulAddress = 0;
    int m_CANBaud = 0;
    int m_SerialBaud = 0;
    bool m_bControlsBound = false;
};
