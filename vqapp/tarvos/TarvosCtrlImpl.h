// CTarvosCtrl::CImpl: everything the control owns, behind one pointer so that the control's header
// names none of it. It keeps the state the control's jobs share, owns the parts that carry the
// jobs out, hands the control's dispatch methods the part of their topic (one accessor per part)
// and carries out those that log the call, check or use the shared state, routes the control
// window's messages to the parts, and is the host each part asks for what it needs of the control
// (the parts' own small interfaces); no part sees the control. The members are made in the order
// given, each after everything it refers to, and destroyed in the reverse order. Made and gone
// with the control; the control's user-interface thread.
#pragma once

#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/BusSession.h"
#include "vqapp/tarvos/BusSwitch.h"
#include "vqapp/tarvos/ContainerValues.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/ControlLanguage.h"
#include "vqapp/tarvos/ControlMenu.h"
#include "vqapp/tarvos/ControlWindowHost.h"
#include "vqapp/tarvos/EnvelopeTransfer.h"
#include "vqapp/tarvos/EnvelopeTransferReports.h"
#include "vqapp/tarvos/FreeScreenCommands.h"
#include "vqapp/tarvos/FreeScreenEditor.h"
#include "vqapp/tarvos/GagingKeys.h"
#include "vqapp/tarvos/LogEventHandler.h"
#include "vqapp/tarvos/MeasurementFeed.h"
#include "vqapp/tarvos/MeasurementRecorder.h"
#include "vqapp/tarvos/ModuleDetector.h"
#include "vqapp/tarvos/ModuleDiscovery.h"
#include "vqapp/tarvos/ModulePageRequests.h"
#include "vqapp/tarvos/ModuleSettings.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/PageNavigator.h"
#include "vqapp/tarvos/SeriesStartupFiles.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/SoftkeyPresses.h"
#include "vqapp/tarvos/SoftkeyRequests.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/UserFunctions.h"
#include "vqapp/tarvos/ViewOutput.h"
#include "vqapp/tarvos/ViewScroll.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

class CTarvosCtrl::CImpl final : public CSoftkeyEvents,
                                 public CUserFunctionHost,
                                 public CNcCouplingHost,
                                 public CControlKeyHost,
                                 public CGagingKeyHost,
                                 public CPageNavigatorHost,
                                 public CMeasurementFeedHost,
                                 public CModuleDiscoveryHost,
                                 public CBusSessionHost,
                                 public CFreeScreenCommandsHost,
                                 public CEnvelopeTransferReportHost,
                                 public CSeriesStartupHost,
                                 public CBusSwitchHost,
                                 public CControlLanguageHost {
public:
    explicit CImpl(CTarvosCtrl& control);
    CImpl(const CImpl&) = delete;
    CImpl& operator=(const CImpl&) = delete;

    // --- the control's life (TarvosCtrl.cpp) --------------------------------------------------
    // The database opened, the bold font, the menus and the bus settings; after the control's
    // class registration.
    void Start();
    // What the control's destructor leaves: a do-not-disturb page logged, the channels closed
    // when no window is left for the switch-off (true: the switch-off is the caller's).
    bool NeedsSwitchOff();
    int ValidAccessLevel() const { return m_access.ValidLevel(); }
    void RemoveModule(CModule* module);
    CSystemConfiguration& Modules() { return m_systemConfiguration; }
    // The start-up screen, the page box of a free screen and the module tiles (TarvosDraw.cpp).
    void Draw(CDC& dc, const CRect& rcBounds);
    // The window's messages: true with *result when a part took the message
    // (TarvosMessageRoutes.cpp); false leaves it to the base class.
    bool Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // --- the parts the dispatch methods call in one line (each in the file of its topic) --------
    CBusSwitch& BusSwitch() { return m_switch; }
    CSoftkeyPresses& SoftkeyPresses() { return m_presses; }
    CPageNavigator& Pages() { return m_pages; }
    CControlLanguage& Language() { return m_language; }
    CModuleSettings& ModuleSettings() { return m_settings; }
    CModulePageRequests& PageRequests() { return m_pageRequests; }
    CSeriesStartupFiles& SeriesStartup() { return m_seriesStartup; }

    // --- the dispatch methods carried out here (each in the file of its topic) ------------------
    // Each logs its call, checks, or reads the state the jobs share, not only one part's method.
    BYTE IsEnabled();
    LONG GetNumberOfDetectedModules();
    LONG GetSelectedPage();
    void UpdateCurrentMenu();
    SHORT ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set);
    SHORT ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set);
    LONG GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value);
    LONG GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples);
    LONG SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask);
    SHORT GetModuleType(SHORT moduleID);
    BSTR GetModuleName(SHORT moduleID);
    SHORT DeleteSelectedElements();
    LONG SetStringValue(LONG valueID, LPCSTR stringValue, LONG* retVal);

private:
    friend class CTarvosCtrlTestAccess;

    // --- the parts' hosts (TarvosCtrlImpl.cpp) --------------------------------------------------
    // CSoftkeyEvents: the soft keys' events, each logged as the control fires it.
    void ResetSoftkeyList() override;
    void AddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position, SHORT visible,
                    SHORT enable, LONG eventId) override;
    void UpdateSoftkeyList() override;

    // CUserFunctionHost
    void SwitchModuleSet(int address, int set) override { m_settings.SwitchModuleSet(address, set); }
    void ShowPage(int page, int parameter) override;
    void SelectModule(int address) override;
    int PreviousPage() const override;
    void ReturnToPreviousPage() override;

    // CNcCouplingHost
    void FollowNcLanguage(const char* name) override;
    void FollowNcAccessLevel(int level) override;
    void StartNcAccessLevel() override;
    void SwitchToNcScreen(int screen) override;

    // CControlKeyHost, CSeriesStartupHost
    CWnd& DialogParent() override { return m_control; }
    void AnnounceAccessLevel(int level) override;
    void ShowDiagnosis() override;
    void SendPrebalancingEnd(int address) override;
    void ModulePageLeft(bool keepFocus) override;

    // CGagingKeyHost
    int CurrentPage() const override;
    void StartScreenTimer(UINT milliseconds) override;
    void StopScreenTimer() override;
    void ModuleKeysChanged(CModule& module) override;

    // CPageNavigatorHost, CBusSwitchHost, CControlLanguageHost
    bool HasWindow() const override { return m_control.GetSafeHwnd() != nullptr; }
    void Redraw() override { m_control.Invalidate(FALSE); }
    void ScreenLeaving() override { m_viewScroll.Home(); }
    void ScreenShown(int page) override;
    // WM_SIZE and a change of the views: the scroll bars fitted to the screen shown.
    void FitViewScroll();
    void StartGagingSequence(LONG parameter) override { m_settings.ChangeModuleSettings(parameter, 1); }
    void DisplayLayerLoaded(int page) override { m_control.FireDisplayLayerLoaded(page); }
    void PrebalancingStateChanged(LONG address, LONG state, LONG info) override
    {
        m_control.FirePrebalancingStateChanged(address, state, info);
    }

    // CMeasurementFeedHost
    HWND TelegramWindow() const override { return m_control.GetSafeHwnd(); }
    void NewMeasurementData(SHORT moduleId, LONG positionNumber, LONG numberOfSamples) override
    {
        m_control.FireNewMeasurementData(moduleId, 0, positionNumber, numberOfSamples);
    }

    // CModuleDiscoveryHost
    CWnd* ModuleParent() override { return &m_control; }
    void ModulesChanged() override;
    void NewModuleDetected(SHORT address, SHORT deviceType) override
    {
        m_control.FireNewModuleDetected(address, deviceType);
    }
    void ShowStartPage(int page, int address, int securityLevel) override
    {
        m_pages.ShowDisplayLayer(page, address, securityLevel);
    }

    // CBusSessionHost, CFreeScreenCommandsHost
    CWnd& ControlWindow() override { return m_control; }
    void ActiveXState(SHORT state) override { m_control.FireActiveXState(state); }
    void DeleteSelectedViews() override { DeleteSelectedElements(); }

    // CEnvelopeTransferReportHost
    void EnvelopeTransferEnded(SHORT success) override { m_control.FireEnvelopeFileTransfer(success); }

    // CBusSwitchHost
    HWND ControlHandle() const override { return m_control.GetSafeHwnd(); }
    bool StartupFailed() const override { return m_bStartupError != FALSE; }

    // CSeriesStartupHost
    void EndViewSelection() override { m_editor.EndSelection(); }
    void UserFunctionsReplaced() override;

    // WM_CREATE after the window's own creation, WM_DESTROY after its own destruction.
    void OnCreate();
    void OnDestroy();

    CTarvosCtrl& m_control;

    // The state the jobs share; each refers to nothing else of the control.
    CSystemConfiguration m_systemConfiguration;  // the module objects, their views and the selection
    CFont m_fontBold;                            // bold GUI font of every text the control draws
    BOOL m_bStartupError = FALSE;                // set when the database did not open; never cleared
    CBusConnection m_connection;                 // the bus settings and the two channels
    CModuleDetector m_detector;                  // request pacing, modules announced, the /startpage option
    CMeasurementRecorder m_measurement;          // the last measurement block and the channel masks
    CSoftkeyBar m_softkeys;                      // the menus, the current keys and the keys fired last
    CAccessLevel m_access;                       // the level, how it was reached, and the NC's say in it
    CContainerValues m_values;                   // the container's language codes and the fallback language
    CLogEventHandler m_logEventHandler;          // the diagnosis log: the process's event sink and its window
    CViewSelection m_views;                      // the free screen's view selection and its rectangle tracker
    CEnvelopeTransfer m_envelopeTransfer;        // the envelope transfer that runs
    CViewScroll m_viewScroll;                    // the bars that bring a free screen's views into sight

    // The parts, each after what it uses; this object is their host.
    CGagingKeys m_gagingKeys;                    // a gauging module's key sequences and its pending screen key
    CModuleSettings m_settings;                  // the selected module's state and settings
    CNcCoupling m_nc;                            // the NC link and the NC's language, access level and screen
    CUserFunctions m_userFunctions;              // the function menu and the user function running
    CControlKeyEvents m_keyEvents;               // what the control's own keys do
    CControlMenu m_menu;                         // the soft keys shown at the access level
    CPageNavigator m_pages;                      // the page shown, the page before and the pages' flags
    CSoftkeyRequests m_softkeyRequests;          // what modules and pages ask of the keys
    CSoftkeyPresses m_presses;                   // the container's key presses
    CModulePageRequests m_pageRequests;          // what passes between the container and the pages
    CControlLanguage m_language;                 // the language selected and the online help
    CMeasurementFeed m_feed;                     // measurement blocks to the container
    CModuleDiscovery m_discovery;                // state telegrams and identification answers
    CBusSession m_session;                       // connection reports, keep-alive, switch-off
    CBusSwitch m_switch;                         // the channels' media, switching on and off
    CControlWindowHost m_windowHost;             // the window parts' host: drawing, message boxes, the window
    CViewOutput m_output;                        // printing and export of the free screens
    CFreeScreenEditor m_editor;                  // view editing with the mouse, the context menu
    CFreeScreenCommands m_commands;              // the context menu's page and arrangement commands
    CEnvelopeTransferReports m_envelopeReports;  // the end of an envelope transfer
    CSeriesStartupFiles m_seriesStartup;         // the series start-up files written and read
};
