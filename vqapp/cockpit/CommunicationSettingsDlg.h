// CCommunicationSettingsDlg: the page of one bus channel in the general settings (dialog 191):
// how the channel reaches the device bus. It lists every connection it can find (the existing
// COM ports, the proxy services and serial-to-network adapters that the adapter search finds on
// the local networks, and a row for a TCP address typed in by hand) and marks the configured
// one. The general settings hold two of them: channel 0 with the PC's own bus address, channel 1
// that can be switched off. Worked with the function keys (value up and down on the field under
// the jump mark, jump to the next or previous field) or with mouse and keyboard. The page stores
// nothing: the general settings load it and read the result back on confirmation.
// UI thread (the adapter search reports through that thread's socket notifications and timers);
// owned by the general settings window, a modeless child of it.
#pragma once

#include "deviceconfiguration/lib/XPortEx.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"
#include "vqlib/vqbas/IPAddress.h"

class CCommunicationSettingsDlg : public CDialog, public Lantronix::CXPortEx {
public:
    static constexpr UINT kTemplateId = 191;
    static constexpr UINT kImagesBitmapId = 192;  // ten 16 x 16 pictures, black see-through
    static constexpr UINT kRefreshIconId = 193;
    static constexpr int kEnabledCheck = 1167;
    static constexpr int kPcAddressLabel = 1172;
    static constexpr int kPcAddressEdit = 1171;
    static constexpr int kRefreshButton = 1178;
    static constexpr int kConnectionList = 1177;
    static constexpr int kIpLabel = 1179;
    static constexpr int kFirstOctetEdit = 1056;  // 1056 to 1059
    static constexpr int kPortLabel = 1174;
    static constexpr int kPortEdit = 1173;
    // Jump-mark pictures: 1067 (mark 0), 1175 (mark 1), 1176 (marks 2 to 6), 1060 to 1063 (one
    // per octet), 1065 and 1066 (the port).
    static constexpr int kMarkFirstField = 1067;
    static constexpr int kMarkList = 1175;
    static constexpr int kMarkManual = 1176;
    static constexpr int kMarkFirstOctet = 1060;
    static constexpr int kMarkPortLeft = 1065;
    static constexpr int kMarkPortRight = 1066;

    // Pictures of the list rows (bitmap 192).
    enum Image : int {
        kImageManual = 0,
        kImageSearching = 1,
        kImageProxy = 5,
        kImageAdapter = 6,
        kImageSerial = 7,
        kImageUnreachable = 8
    };
    // Port of the "SEARCHING" row's address 0.0.0.0: matches no configuration.
    static constexpr WORD kSearchingPort = 65535;

    // `channel`: 0 the first channel, 1 the second.
    explicit CCommunicationSettingsDlg(int channel);
    ~CCommunicationSettingsDlg() override;
    // Registers template 191, bitmap 192 and icon 193.
    static void RegisterTemplate();

    void SetEnabled(int enabled) { m_Enabled = enabled; }
    int GetEnabled() const { return m_Enabled; }
    void SetMedia(int medium) { m_Medium = medium == 1 ? 1 : 0; }
    int GetMedia() const { return m_Medium; }
    void SetPcAddress(int address) { m_PcAddress = address; }
    int GetPcAddress() const { return m_PcAddress; }
    // Ports 1 to 19; anything else gives COM port 1 and a warning.
    void SetComPort(const CString& text);
    CString GetComPort() const;
    // "a.b.c.d:port"; a text that does not parse leaves the configured connection as it was.
    void SetIPAndPort(const CString& text);
    CString GetIP() const;
    CString GetPort() const;
    void DisplayConfiguration();
    void BuildConfiguration();

    // Function keys: up (1) or down (0) on the field under the jump mark; jump forward (1) or
    // backward (0).
    void UpDownHandler(int up);
    void Jump(int forward);

    // The search's result: the rows of the list (also called directly by tests with a made list).
    void OnAdaptersEx(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters);

    int GetChannel() const { return m_Channel; }
    int GetJumpMark() const { return m_JumpMark; }
    int IsListComplete() const { return m_ListComplete; }
    const Base::CIPAddress& GetUsedConnection() const { return m_UsedConnection; }
    const Base::CIPAddress& GetConfiguredConnection() const { return m_Connection; }
    int GetComPortNumber() const { return m_ComPort; }
    CListCtrl& ConnectionList() { return m_List; }

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* dx) override;
    void OnAdapterInformationsProcessed(Base::CAKArray<Lantronix::CAdapterInformationEx>& adapters) override;
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnDestroy();
    afx_msg void OnClickedEnabled();
    afx_msg void OnClickedRefresh();
    afx_msg void OnLvnItemchangedConnectionList(NMHDR* header, LRESULT* result);
    afx_msg void OnSetFocusFirstField();
    afx_msg void OnSetFocusList(NMHDR* header, LRESULT* result);
    afx_msg void OnSetFocusOctet(UINT id);
    afx_msg void OnSetFocusPort();
    afx_msg void OnKillFocusPcAddress();

private:
    void OnEnabledChanged();
    void EnableControls();
    void FindAvailableConnections();
    void ClearConnectionList();
    void AddComPorts();
    void AddManualInputRow();
    void AddSearchingRow();
    // Appends a row owning `address` as its item data.
    void AddRow(const CString& first, const CString& second, int image, const Base::CIPAddress& address);
    void DisplayUsedConnection();
    int FindIndexFromIP(const Base::CIPAddress& address) const;
    void SelectRow(int row);
    void ShowManualControls(bool show);
    void DisplayJumpMark();
    void SetJumpMark(int mark);

    int m_Enabled = 1;
    int m_Channel;
    int m_Medium = 0;
    int m_PcAddress = 100;
    int m_ComPort = 1;
    Base::CIPAddress m_Connection;
    Base::CIPAddress m_UsedConnection;
    CListCtrl m_List;
    CImageList m_Images;
    int m_ListComplete = 0;
    int m_JumpMark = 0;
    BYTE m_ManualOctets[4] = {192, 168, 1, 42};
    DWORD m_ManualPort = 8000;
};
