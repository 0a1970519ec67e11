// CTarvosCtrl::CImpl: everything the control owns, behind one pointer so that the control's header
// names none of it. It owns the model of the state the control's jobs share (CControlModel) and
// the parts that carry the jobs out (made by CControlParts), hands the control's dispatch methods
// the part of their topic (one accessor per part) and carries out those that log the call, check
// or use the shared state, routes the control window's messages to the parts, and is the host
// each part asks for what it needs of the control (the parts' own small interfaces): each host
// method acts on the control, its window or the model, none only passes a call on to another
// part. No part sees the control. The members are made in the order given, each after
// everything it refers to, and destroyed in the reverse order. Made and gone with the control;
// the control's user-interface thread.
#pragma once

#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/ContainerValues.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/ControlParts.h"
#include "vqapp/tarvos/ControlWindowHost.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/ViewScroll.h"

class CTarvosCtrl::CImpl final : public CSoftkeyEvents,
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
    int ValidAccessLevel() const { return m_model.Access().ValidLevel(); }
    void RemoveModule(CModule* module);
    CSystemConfiguration& Modules() { return m_model.Modules(); }
    // The start-up screen, the page box of a free screen and the module tiles (TarvosDraw.cpp).
    void Draw(CDC& dc, const CRect& rcBounds);
    // The window's messages: true with *result when a part took the message
    // (TarvosMessageRoutes.cpp); false leaves it to the base class.
    bool Route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    // --- the parts the dispatch methods call in one line (each in the file of its topic) --------
    CBusSwitch& BusSwitch() { return m_parts.Switch(); }
    CSoftkeyPresses& SoftkeyPresses() { return m_parts.Presses(); }
    CPageNavigator& Pages() { return m_parts.Pages(); }
    CControlLanguage& Language() { return m_parts.Language(); }
    CModuleSettings& ModuleSettings() { return m_parts.Settings(); }
    CModulePageRequests& PageRequests() { return m_parts.PageRequests(); }
    CSeriesStartupFiles& SeriesStartup() { return m_parts.SeriesStartup(); }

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

    // CNcCouplingHost
    void FollowNcLanguage(const char* name) override;
    void FollowNcAccessLevel(int level) override;
    void StartNcAccessLevel() override;
    void SwitchToNcScreen(int screen) override;

    // CControlKeyHost, CSeriesStartupHost
    CWnd& DialogParent() override { return m_control; }
    void AnnounceAccessLevel(int level) override;
    void ShowDiagnosis() override { m_model.LogEvents().ShowDialog(); }
    void SendPrebalancingEnd(int address) override;
    void ModulePageLeft(bool keepFocus) override;

    // CGagingKeyHost
    void StartScreenTimer(UINT milliseconds) override;
    void StopScreenTimer() override;

    // CPageNavigatorHost, CBusSwitchHost, CControlLanguageHost
    bool HasWindow() const override { return m_control.GetSafeHwnd() != nullptr; }
    void Redraw() override { m_control.Invalidate(FALSE); }
    void ScreenLeaving() override { m_viewScroll.Home(); }
    void ScreenShown(int page) override;
    // WM_SIZE and a change of the views: the scroll bars fitted to the screen shown.
    void FitViewScroll();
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
    void EndViewSelection() override;

    // WM_CREATE after the window's own creation, WM_DESTROY after its own destruction.
    void OnCreate();
    void OnDestroy();

    CTarvosCtrl& m_control;

    CFont m_fontBold;                 // bold GUI font of every text the control draws
    BOOL m_bStartupError = FALSE;     // set when the database did not open; never cleared
    CContainerValues m_values;        // the container's language codes and the fallback language
    CControlModel m_model;            // the state the parts share; its soft keys are fired here
    CViewScroll m_viewScroll;         // the bars that bring a free screen's views into sight
    CControlWindowHost m_windowHost;  // the window parts' host: drawing, message boxes, the window
    CControlParts m_parts;            // the parts, over the model, with this object and m_windowHost as hosts
};
