// CProbesetupWnd: the one window of the page plug-in probesetup, the sensor configuration page of
// a Merlin gauging module, and at the same time the page's Merlin protocol object. It shows eight
// channel tiles, the life list of the sensor bus, the channel editing dialog with the current
// channel's sensor properties, the picture of that sensor's probe type and a progress bar while a
// connect/search or a sensor action runs. It reads the module in a chain (module state, basic
// settings, sensor configuration, the current channel's sensor properties), each answer starting
// the next request, and turns the module's soft keys into channel selection, stepping of the
// dialog's fields, connect/search, sensor actions, reset and the release write.
//
// ProbesetupWnd.cpp: creation, layout, painting, attach, telegrams, menus, offline, soft keys and
// sensor commands. ProbesetupChain.cpp: the protocol's callbacks (the refresh chain), channel
// selection and the release.
//
// Thread: the control's user-interface thread (telegrams arrive as posted messages of the device
// communication library; the protocol's time-outs run there too). Owned by the page library's
// window list; it owns all its children.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_gaging/editchannel/EditChannelDialog.h"
#include "vqdlm/m_gaging/probesetup/LifeListWnd.h"
#include "vqdlm/m_gaging/probesetup/MeasurementChannelWnd.h"
#include "vqdlm/m_gaging/probesetup/SensorPreviewWnd.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqprt/merlin/MerlinProtocol.h"

#ifndef WM_SENSORCOMMAND
#define WM_SENSORCOMMAND (WM_USER + 77)  // from the gauging module: wParam the sensor command 1..7
#endif
#ifndef WM_SETGAGINGMENU
#define WM_SETGAGINGMENU (WM_USER + 94)  // to the control: wParam the gauging menu number
#endif

class CLogComponent;

class CProbesetupWnd : public PageFrame::CPageWindow, public Merlin::CMerlinProtocol, public CEditChannelOwner {
public:
    static constexpr int NUMBER_CHANNELS = 8;
    // Page modes (m_Menu).
    enum Mode { kNormal = 0, kAutomatic = 1, kInitial = 2, Edit = 5 };
    // Menus of the gauging module and key masks.
    static constexpr int kMenuNormal = 12;
    static constexpr int kMenuEdit = 13;
    static constexpr int kMenuRunning = 14;
    static constexpr int kKeysWaiting = 128;
    static constexpr int kKeysRunning = 192;
    static constexpr int kKeysOperator = 241;
    static constexpr int kKeysAnalog = 243;
    static constexpr int kKeysAll = 255;
    static constexpr int kProgressRange = 127;

    CProbesetupWnd();
    ~CProbesetupWnd() override;

    // Called by the channel dialog when its release field changed: writes the inverted release.
    void ToggleFreigebe() override;
    // Asks for the properties of the sensor of `channel`; 0 for a channel above 7.
    int SelectChannel(int channel);
    // Sends the menu and key mask of a page mode.
    void ChangeMenu(int mode);
    void StartSensorAction(int number);
    void SetOffline(int offline);

    // --- What tests read -----------------------------------------------------------------------
    int GetMenu() const { return m_Menu; }
    int GetCurrentChannel() const { return m_nCurrentChannel; }
    bool IsOffline() const { return m_bOffline != 0; }
    bool IsAnalog() const { return m_bAnalog != 0; }
    CMeasurementChannelWnd& Tile(int channel) { return m_Tiles[channel]; }
    CLifeListWnd& LifeList() { return m_LifeList; }
    CSensorPreviewWnd& Preview() { return m_Preview; }
    CProgressCtrl& ProgressBar() { return m_Progress; }
    CEditChannelDialog& ChannelDialog() { return m_Dialog; }

protected:
    // --- Merlin::CMerlinProtocol -----------------------------------------------------------------
    int SendDataToModule(const BYTE* data, UINT length) override;
    void OnModuleState(int reason, const Merlin::CModuleState* pState) override;
    void OnBasicSettings(int reason, int mode, const Merlin::CBasicSettings* pSettings) override;
    void OnDigitalSensorProperties(int reason, BYTE sensor,
                                   const Merlin::CDigitalSensorProperies* pProperties) override;
    void OnDigitalSensorConnectSearch(int reason, const Merlin::CDigitalSensorConnectSearch* pRecord) override;
    void OnDigitalSensorAction(int reason, const Merlin::CDigitalSensorAction* pRecord) override;
    void OnProgress(int kind, int aktion, int progress) override;
    void OnConfigurationDigitalSensors(int reason, const Merlin::CConfigurationDigitalSensors* pConfiguration) override;
    void OnMeasurementValues(int reason, const int* pValues, int count) override;

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnSelectView(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleOffline(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnLanguageChanged(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSensorConfiguration(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // The menu and key mask to the control, as a pair.
    void SendMenu(int menu, int keys);
    // Menu 13 in Edit, else 12, with keys 128 (a request is awaited).
    void SendWaitingMenu();
    void Connect();
    void Reset();
    void LeaveEdit();
    void ShowPanels(int command);
    CLogComponent* Log() const;

    int m_nModuleAddress = -1;
    int m_bActive = 0;
    COLORREF m_NormalColor = RGB(236, 233, 216);
    COLORREF m_ActiveColor = RGB(255, 128, 0);
    CSensorPreviewWnd m_Preview;
    int m_nCurrentChannel = 0;
    int m_bAnalog = 0;
    CMeasurementChannelWnd m_Tiles[NUMBER_CHANNELS];
    CLifeListWnd m_LifeList;
    CEditChannelDialog m_Dialog;
    CProgressCtrl m_Progress;
    int m_nLastModuleState = 0;
    int m_Menu = kInitial;
    int m_bPendingState = 0;
    uint32_t m_AccessLevel = 0;
    int m_bOffline = 0;
    // The last sensor commands sent, sent again as a reset.
    Merlin::CDigitalSensorConnectSearch m_LastConnect;
    Merlin::CDigitalSensorAction m_LastAction;
};
