// CPreBalancingMainWnd: the guide page of pre-balancing. It follows the identification, set and
// state of its module (a pre-balancer, or one or two balancer modules) through one communication
// object, opens the machine's pre-balancing database, shows the configuration tabs with the
// online help beside them, and while a run is active gives the whole client area to the run
// object, which it creates, feeds with speed and vector values and ends on the host's soft keys,
// state requests or the NC's requests.
//
// Thread: the host's user-interface thread (window messages, telegrams, OPC callbacks, timers).
// Ownership: made by the plug-in's GetWindow, deleted by DeleteDllWindow; owns its communication
// object, its run, the NC coupling, the tabs and the help pane.
#pragma once

#include "platform/ui/HelpView.h"
#include "platform/ui/Wnd.h"
#include "vqdlm/m_zaz/trimguide/ConfigTabs.h"
#include "vqdlm/m_zaz/trimguide/communication/CommunicationInterfaces.h"
#include "vqdlm/m_zaz/trimguide/communication/NCCoupling.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalMainWndInterface.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalancing.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"
#include "vqdlm/pageframe/PageWindow.h"
#include "vqlib/vqgui/PropTree.h"

#include <memory>
#include <string>

namespace Trimguide {

#define WM_SETPREBALANCINGSTATE 0x463  // wParam the requested state: 0 end, 1 start, 2 re-balance
#define WM_PREBALSTATECHANGED 0x464    // to the host: wParam phase (0 no run), lParam calibrated
#define WM_DBINITDONE 0x2400           // posted to itself once the database is open
#define WM_TRIMGUIDE_SETPREBALMENU 0x433
#define WM_TRIMGUIDE_UPDATECONFIGURATION 0x4C8  // to the tabs when a run ends

class CPreBalancingMainWnd : public PageFrame::CPageWindow,
                             public IFFromCommunication,
                             public PropTree::CDynamicHelpIF,
                             public CPreBalMainWndInterface,
                             public CNCCouplingOwner,
                             public CConfigTabsOwner {
public:
    enum BalancingMode { eModePlane1 = 0, eModePlane2 = 1, eModeTwoPlane = 2 };
    static constexpr UINT kTabsId = 101;
    static constexpr UINT kBrowserId = 103;
    static constexpr UINT_PTR kHelpTimer = 1;
    static constexpr UINT kHelpDelayMs = 350;

    CPreBalancingMainWnd();
    ~CPreBalancingMainWnd() override;

    // ---- IFFromCommunication ----
    int SendDataToBus(const BYTE* data, UINT length) override;
    void OnQueryModuleIdentification(int reason, const CString* articleNumber, const DWORD* serialNumber) override;
    void OnSetRequest(int reason, const CSetInfo* set) override;
    void OnModuleState(int reason, const int* uiLocked, const int* outOfLockPlane1, const int* invalidRPMPlane1,
                       const int* outOfLockPlane2, const int* invalidRPMPlane2, const int* stateChanged) override;
    void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override;
    void OnUnbalanceXYValues(int reason, const UINT* plane, const short* x, const short* y) override;

    // ---- dynamic help of the property trees: the topic is shown 350 ms after the last one ----
    void ShowHelp(const char* topic) override { SetHelpTopic(topic); }
    void SetHelpTopic(const char* topic);

    // ---- CPreBalMainWndInterface (the run's calls) ----
    void SetMenu(int menu) override;
    void RepaintAll() override { RepaintRun(15); }
    void RepaintMeasurement() override { RepaintRun(8); }
    void PleaseQueryXYValuesNOW() override;
    void SetPhase(int phase) override;
    void trimpageNotification(const CtrimpageNotification& notification) override;
    void WarningModeChanged(int warningMode) override;
    CWeightPositionStore& GetWeightPositionStore() override { return m_WeightPositionStore; }
    int GetWeightIncrement() override;
    int GetConfigurationNumber() override { return m_ModuleAddress; }
    int GetMenu() const override { return m_Menu; }

    // ---- CNCCouplingOwner (the NC's requests) ----
    bool HasRun() override { return m_pPrebalancingSequence != nullptr; }
    bool IsDatabaseOpen() override { return m_tabCtrl.GetDatabase() != nullptr; }
    bool IsCurrentConfigurationCalibrated() override;
    int StartPreBalancingFromNC() override;
    int StartReBalancingFromNC() override;
    int NextStepFromNC() override;
    bool IsFailureWithNoReturn() override;
    int CommitChanges() override;
    int SaveDatabase() override { return m_tabCtrl.SaveDatabase(); }
    void TerminatePrebalancingSequence() override;

    // ---- CConfigTabsOwner: the calibration state of the edited configuration for the NC ----
    void SetPreBalNotification(int step) override { SendNCStep(step); }

    // The run object, created when needed with the current configuration; null without one.
    CPreBalancing* StartPrebalancingSequence();

    // For the page's tests: what the window holds.
    CPreBalancing* GetRun() const { return m_pPrebalancingSequence.get(); }
    const std::string& GetMachineName() const { return m_MachineName; }
    const CSetInfo& GetCurrentSet() const { return m_CurrentSet; }
    CtrimpageConfigTabs& GetTabs() { return m_tabCtrl; }
    CWebBrowser2& GetBrowser() { return m_Browser; }
    CNCCoupling* GetNCCoupling() const { return m_pNCCoupling.get(); }
    // The background colour: RGB(236, 233, 216) above 8 bits per pixel, else the button face.
    static COLORREF BackgroundColour();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg LRESULT OnInitWindow(WPARAM wParam, LPARAM lParam) override;
    afx_msg LRESULT OnModuleTelegram(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleAction(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT SetPrebalancingState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDestroyPending(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDBInitDone(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void CreateNCItems();
    void CreateBrowser();
    void ReadSpeedSettings();
    void MakeMachineKey(BYTE& rpmInput, BYTE& adaption, BYTE& third);
    void InitDatabase(BYTE rpmInput, BYTE adaption, BYTE third);
    void RepaintRun(int mask);
    void PressKey(int keyAction);
    void SaveOrReport();
    int CalibratedFlag();
    void SendNCStep(int step);
    bool HasStartableConfiguration();

    std::unique_ptr<IFToCommunication> m_pCommunicationIF;
    std::unique_ptr<CPreBalancing> m_pPrebalancingSequence;
    CtrimpageConfigTabs m_tabCtrl;
    std::string m_HelpFormat;  // "<help folder>/%s_Falcon.chm" address with the prefix and topic open
    std::string m_HelpTopic;
    CWebBrowser2 m_Browser;
    int m_ModuleAddress = -1;
    std::string m_MachineName;
    CSetInfo m_CurrentSet;
    WORD m_CurrentRPM = 0xFFFF;
    int m_OutOfLock = 1;
    int m_InvalidRPM = 1;
    std::unique_ptr<CNCCoupling> m_pNCCoupling;
    COPCConnection* m_pOPCConnection = nullptr;  // a reference held while connected
    CWeightPositionStore m_WeightPositionStore;
    int m_Menu = 0;
    int m_BalancingMode = eModePlane1;
};

}  // namespace Trimguide
