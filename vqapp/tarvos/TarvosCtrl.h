// CTarvosCtrl: the control the control-center program embeds. A COM object with the dispatch
// interface _DTarvos (TarvosDispatch.cpp) and the event interface _DTarvosEvents
// (TarvosEvents.cpp), and a window that draws the start-up screen and the module tiles and
// hosts the module objects and their page windows.
//
// Construction opens the system configuration database (the first control of the process does,
// a later one finds it open), reads the bus settings of cockpit.ini and builds the soft-key
// menus; destruction closes the database when it is the last control. The class factory of the
// library makes one object per request; the container owns it through its references. All on
// the container's user-interface thread.
//
// The control's jobs are carried by helpers it owns, and its methods forward to them: the bus
// channels and their connection reports (CBusConnection), what module detection remembers
// (CModuleDetector), the soft keys (CSoftkeyBar), the last measurement block and the channel
// masks (CMeasurementRecorder), the access level (CAccessLevel), the user functions
// (CUserFunctions), the NC coupling (CNcCoupling), the selected views of a free screen
// (CViewSelection) and the envelope file transfer (CEnvelopeTransfer). The control keeps what
// ties them together: the module list, the events, the pages and the messages of its window.
#pragma once

#include "platform/com/OleControl.h"
#include "platform/core/CString.h"
#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/ContainerValues.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/EnvelopeTransfer.h"
#include "vqapp/tarvos/GagingKeys.h"
#include "vqapp/tarvos/LogEventHandler.h"
#include "vqapp/tarvos/MeasurementRecorder.h"
#include "vqapp/tarvos/MenuTable.h"
#include "vqapp/tarvos/ModuleDetector.h"
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/UserFunctions.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"
#include "vqdll/plantdata/MdbViews.h"

#include <memory>

// Fixed answers of the interface.
inline constexpr LONG kTarvosApiVersion = 1;
inline constexpr char kBridgeheadVersion[] = "3.74.0722";

namespace Proxy {
class CProxyStateIndication;
}

class CSeriesStartupDocument;

class CTarvosCtrl : public COleControl, public CTarvosControlInterface {
public:
    CTarvosCtrl();
    ~CTarvosCtrl() override;
    CTarvosCtrl(const CTarvosCtrl&) = delete;
    CTarvosCtrl& operator=(const CTarvosCtrl&) = delete;

    // --- _DTarvos: the methods carried out here (the table is in TarvosDispatch.cpp) ---------
    // Bus connection (TarvosConnection.cpp).
    SHORT SelectCommMedia(LONG pcAddress, LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2);
    SHORT SelectCommMedia2(LONG mediaID, LPCSTR lpszParam1, LPCSTR lpszParam2);
    LONG EnableActiveX(SHORT bEnable);
    LONG FreezeActiveX(SHORT value);
    void EnableDebugging(SHORT bEnable);
    BYTE IsEnabled();
    LONG GetNumberOfDetectedModules();
    LONG GetSelectedPage();
    void UpdateCurrentMenu();
    BSTR GetBridgeheadVersionString();
    LONG GetApiVersion();
    // The selected module's own operations (TarvosModuleSettings.cpp): 0 passed to a gauging
    // module, 1 another module, 2 none selected.
    SHORT ShowScreen(SHORT nScreen);
    // Series start-up files (TarvosSeriesStartup.cpp): the views of the free screens and the
    // gauging devices' memory images into a document and back.
    SHORT CreateSeriesStartup(LPCSTR strXMLFile);
    SHORT ImportSeriesStartup(LPCSTR strFileName, SHORT dbImport, SHORT* moduleConfiguration, LONG numberOfModules);
    // The selected module's state and settings (TarvosModuleSettings.cpp). A busy module (bit 15
    // of its state word) gives -1 and is sent nothing; none selected gives -2.
    // The state word; a gauging module's low 16 bits; 0 without a selected module.
    LONG GetModuleState();
    // The state telegram; the state, or -1, -2.
    SHORT SetModuleState(SHORT state);
    // The set switch telegram; the set, or -1, -2.
    SHORT SwitchToSet(SHORT set);
    // One setting of the set in use; 0, or -1, -2.
    LONG ChangeModuleSettings(LONG parameter, LONG value);
    // One setting from the module's settings table; 0 for an unknown parameter or module type.
    LONG GetModuleSettings(LONG parameter);
    // The settings table stored into a set; 0, or -1, -2, -4 before the module reported them.
    LONG SaveModuleSettings(LONG set);
    // Pre-balancing state, start page and data rates (TarvosPageRequests.cpp), measurement data
    // (TarvosMeasurement.cpp).
    // 1 not on page 110 or no module at `address`; 0 a module that is no balancer or
    // pre-balancer (nothing sent), or the page took the state; 2 the module shows no page; 3 the
    // page refused the state.
    SHORT SetPrebalancingState(LONG address, LONG newState);
    // The page to show when the module at moduleID is first detected (Page 0: none).
    void SetStartPage(SHORT moduleID, SHORT Page);
    // The selected module's four stream rates (values per second) into the pointers given;
    // 0, or -1 without a selected module.
    LONG GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4);
    // The selected module configures its data rates: 0 sent, 254 not sent, 255 none selected.
    LONG ConfigModuleDataRates();
    // One sample of the last measurement block: 0; 255 no module at moduleID, 254 no
    // acoustic-emission module, 253 a channel other than 0, 252 an index outside the block,
    // 251 no value pointer.
    LONG GetMeasurementData(SHORT moduleID, SHORT channelId, LONG index, LONG* value);
    // The last block's samples into the caller's array of VARIANTs, from its first element, as
    // VT_I4: 0; -1 no module, -2 no acoustic-emission module, -3 a channel other than 0, -4 no
    // argument, -5 no array of VARIANTs, -6 not one dimension of VARIANTs, -7 longer than the
    // block. A failed lock of the array throws COleException with its code.
    LONG GetMeasurementDataSamples(SHORT moduleID, SHORT channelId, VARIANT* samples);
    // Stores the channels that fire NewMeasurementData for the module at bus address 0..99 and
    // registers for its data telegrams: 0; -2 no acoustic-emission module; -1 no module, or an
    // address outside 0..99 (nothing stored then).
    LONG SetChannelMaskForNewMeasurementDataEvent(SHORT moduleID, LONG channelMask);
    // Values a container passes and asks for by identifier (TarvosValues.cpp, decided by
    // CContainerValues). SetStringValue answers 0; the others 0 for a known identifier, else 1.
    LONG SetStringValue(LONG valueID, LPCSTR stringValue, LONG* retVal);
    // The new text goes to *pValue (the caller frees it; a text found there is freed).
    LONG GetValueString(LONG valueID, BSTR* pValue);
    LONG SetValueString(LONG valueID, LPCSTR lpszValue);
    LONG GetValueLong(LONG valueID, LONG* pValue);
    LONG SetValueLong(LONG valueID, LONG lValue);
    LONG GetValueDouble(LONG valueID, DOUBLE* pValue);
    LONG SetValueDouble(LONG valueID, DOUBLE dblValue);

    // --- _DTarvosEvents (TarvosEvents.cpp) --------------------------------------------------
    void FireUpdateSoftkeyList();
    void FireActiveXState(SHORT state);
    void FireNewAccessLevel(LONG accessLevel);
    void FireNewLanguageSelected(const char* language);
    void FireResetSoftkeyList();
    void FireAddSoftkey(const char* keyId, const char* caption, const char* iconName, LONG position, SHORT visible,
                        SHORT enable, LONG eventId);
    void FireNewModuleDetected(SHORT id, SHORT type);
    void FireNewMeasurementData(SHORT moduleId, SHORT channelId, LONG positionNumber, LONG numberOfSamples);
    void FirePrebalancingStateChanged(LONG address, LONG state, LONG info);
    void FireDisplayLayerLoaded(LONG displayLayer);

    // --- soft keys (TarvosSoftkeys.cpp) ----------------------------------------------------------
    // A press (softkeyState 1) or release (0) of key `eventID` (0..7): 0 handled or empty key,
    // 1 the access level is too low or the key is disabled, 2 an index above 7.
    SHORT SoftkeyEvent(SHORT execState, LONG eventID, SHORT softkeyState);
    LONG SoftkeyExecutionUp(LONG eventID);
    LONG SoftkeyExecutionDown(LONG eventID);
    // 2 for an index above 7, 1 when the access level is below the key's level byte, else 0.
    int IsSoftkeyLocked(int key) const;
    // The control's own key events: acts only on the call whose softkeyState equals execState
    // (the release), empties the keys, acts and makes the next menu current.
    void ProcessEvent(int execState, int event, int softkeyState);
    // Fires the current keys to the container (reset, one AddSoftkey per shown key, update) when
    // they differ from the keys fired last, or always with `force`.
    void ShowMenu(int force);
    // Makes menu `menu` current and copies its eight keys into the current keys, no owner.
    void SetCurrentMenu(int menu);
    int GetAccessLevel() const { return m_access.Level(); }

    // --- CTarvosControlInterface --------------------------------------------------------------
    int GetValidAccessLevel() const override;
    void RemoveModule(CModule* module) override;
    CSystemConfiguration* GetModuleList() override { return &m_systemConfiguration; }

    CSystemConfiguration& GetSystemConfiguration() { return m_systemConfiguration; }
    const CIOSettings& GetIOSettings() const { return m_connection.Settings(); }
    BOOL HasStartupErrors() const { return m_bStartupError; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    // The number of control objects alive in the process.
    static int GetInstanceCount();

protected:
    // The start-up screen, the page box of a free screen and the module tiles.
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;

    // The window clips its children (the tiles and page windows) and is a control parent.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // Connection reports of the device communication library (wParam 0 connected, 1 terminated,
    // 2 refused or lost) and the keep-alive timer (TarvosConnection.cpp).
    afx_msg LRESULT OnConnect(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR id);
    // Module detection (TarvosDetection.cpp): state telegrams (4, 5) and identification answers
    // (17 sub 8). Each gives the receive slot back.
    afx_msg LRESULT OnModuleState(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnModuleSet(WPARAM wParam, LPARAM lParam);
    // Measurement blocks (28) of acoustic-emission modules (TarvosMeasurement.cpp).
    afx_msg LRESULT OnModuleData(WPARAM wParam, LPARAM lParam);
    // A module's keys changed (wParam the module); a page reports its key flags; a pre-balancing
    // page asks for its menu (wParam the menu number).
    afx_msg LRESULT OnModuleChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableButtons(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnEnableButtonsEx(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetPrebalMenu(WPARAM wParam, LPARAM lParam);
    // The Q5 page's menu (wParam its CQ5Menu) for the selected Q5 module on a free screen
    // (TarvosQ5.cpp).
    afx_msg LRESULT OnSetQ5Menu(WPARAM wParam, LPARAM lParam);
    // The Q5 page's parameter and save messages (WM_VIEWPARAM0..WM_SAVEVIEWS) go on to the
    // module at 242; the rest to the message map.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Requests of the pages (TarvosPageRequests.cpp): the pre-balancing page's state (wParam,
    // lParam its information) fired on page 110; a display layer loaded; the do-not-disturb flag
    // (wParam 0 or 1; answers 1); the end of a pre-balancing run (as END_PREBALANCING; answers 1);
    // the gauging page's menu (wParam at most 20; answers 1); and the guide page sized with the
    // control on page 110.
    afx_msg LRESULT OnPrebalStateChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDisplayLayerLoaded(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDoNotDisturb(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnPrebalTerminate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetGagingMenu(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
    // The control's one property page (TarvosServer.cpp).
    DECLARE_PROPPAGEIDS(CTarvosCtrl)

private:
    friend class CTarvosCtrlTestAccess;

    // The control as its owned classes see it (TarvosCtrlHost.h); made first, before them.
    class CHost;
    std::unique_ptr<CHost> m_host;

    // Draws the start-up texts (error, no module, no bus).
    void DrawStartupTexts(CDC& dc);
    // Moves and shows (or hides) the module tiles in rows across the client width.
    void LayoutModuleTiles(int clientRight);

    // Bus connection (TarvosConnection.cpp).
    // The switch-off sequence of EnableActiveX(0).
    void SwitchOff();
    // The Q5 module at 242, made when the group's HMI interface is switched on ("EnableVOXA" of
    // the configuration store) and no module has that address (TarvosQ5.cpp).
    void CreateQ5ModuleWhenEnabled();
    // The identification request (17 [8]) to one address.
    void SendIdentificationRequest(int address);

    // Module detection (TarvosDetection.cpp).
    void OnModuleStateTelegram(const BYTE* message, LPARAM length);
    void OnProxyStateIndication(const BYTE* message, LPARAM length);
    void OnIdentificationAnswer(const BYTE* message, LPARAM length);
    // Shows a decoded proxy state report in the diagnosis log and the log.
    void ReportProxyState(const Proxy::CProxyStateIndication& indication);
    // Registers the control window for the data telegrams of an acoustic-emission module at
    // `address` while its channel mask is not 0.
    void UpdateDevlinkNotifyMask(int address);
    // Menu 0 current, no module selected, the keys shown without force.
    void ResetMenu();
    // Removes the pre-balancing weight-position file unless the configuration store keeps it
    // ("DeletePrebalancingWeightsFile" 0); at construction and destruction.
    static void DeletePrebalancingWeightsFile();

    // Series start-up files (TarvosSeriesStartup.cpp).
    // The view rows (and the views of the screen shown) replaced by those of a series start-up
    // document; the caller's transaction makes the replacement whole.
    void ReplaceViews(CSeriesStartupDocument& document);

    // Soft keys (TarvosSoftkeys.cpp).
    // The function menu built again (modules came or went) and shown.
    void RefreshFunctionMenu();

    // The selected module's own operations (TarvosModuleSettings.cpp).
    // Switches the module at `address` to `set` (0..255) unless it is missing or busy: the set
    // telegram of a balancer or an acoustic-emission module, the active-set selection of a
    // Harrier or ZAZ module, nothing for another type.
    void SwitchModuleSet(int address, int set);
    CGagingKeys m_gagingKeys;  // a gauging module's key sequences and its pending screen key

    // Window and drawing.
    CFont m_fontBold;  // bold GUI font of every text the control draws

    // Start-up.
    BOOL m_bStartupError = FALSE;  // set when the database did not open; never cleared

    // Connection (its methods come with the bus connection).
    CBusConnection m_connection;  // the bus settings and the two channels
    int m_bAddressConflictShown = 0;
    CNcCoupling m_nc;  // the NC link and the NC's language, access level and screen

    // Module detection.
    CModuleDetector m_detector;          // request pacing, modules announced, the /startpage option
    CMeasurementRecorder m_measurement;  // the last measurement block and the channel masks

    // Soft keys.
    CSoftkeyBar m_softkeys;          // the menus, the current keys and the keys fired last
    CAccessLevel m_access;           // the level, how it was reached, and the NC's say in it
    CUserFunctions m_userFunctions;  // the function menu and the user function running
    CControlKeyEvents m_keyEvents;   // what the control's own keys do

    // Pages.
    int m_nCurrentPage = 1;
    int m_nPreviousPage = 1;
    int m_bForceReselect = 1;
    int m_bNavigation = 0;
    int m_bDoNotDisturb = 0;
    CString m_strLanguage{"English"};
    CContainerValues m_values;  // the container's language codes and the fallback language
    CString m_strHelpTopic;

    // Owned objects.
    CSystemConfiguration m_systemConfiguration;
    CLogEventHandler m_logEventHandler;  // the diagnosis log: the process's event sink and its window

    // --- Pages, module selection, language, help and module identity --------------------------
    // (TarvosPages.cpp, TarvosLanguage.cpp, TarvosModuleInfo.cpp)
public:
    // 0 done or nothing to do; 1 no control window; 2 not allowed now (do-not-disturb, or an "LA"
    // module's page); 6 the page needs a module of a fitting type at `cycle` (its bus address).
    LONG SelectPage(LONG pageID, LONG functID, LONG instID, LONG part, LONG cycle, SHORT bNavigation, LONG security,
                    LONG pageParam);
    // SelectPage (displayLayer, 0, 0, 0, parameter, 0, securityLevel, 0).
    LONG ShowDisplayLayer(LONG displayLayer, LONG parameter, LONG securityLevel);
    // 0 done or not on a free screen; 1 no module with views at `address` (-1 deselects).
    SHORT SelectModule(LONG address);
    // 0, or 2 for a page above 100 (validPage 0); 1 while not connected.
    LONG IsValidPage(LONG pageID, LONG functID, LONG instID, VARIANT_BOOL* validPage);
    // The help file and topic as new strings; 1 when the topic is empty, else 0.
    LONG OnlineHelp(BSTR* OnlineHelpFile, BSTR* OnlineHelpIndex);
    // "opc", "cockpit" (the program's INI entry) or a language name: 1 done, 0 refused (a name
    // the language library does not offer, or one it cannot load; the texts stay).
    SHORT SelectLanguage(LPCSTR lpszLanguageName);
    // Deletes the views of the tracker's selection (saving their modules' screens); their number.
    SHORT DeleteSelectedElements();
    // The internal module type of the module object at the bus address; 0 for none.
    SHORT GetModuleType(SHORT moduleID);
    // The tile label of the module object at the bus address; empty for none. A new string.
    BSTR GetModuleName(SHORT moduleID);
    // Selects the language in the language library and reads every caption again: 1 done,
    // 0 the library refused it (the texts stay).
    int ChangeLanguage(const char* language);

protected:
    // WM_SELECTMODULEPAGE: SelectPage (wParam, ..., lParam as the module, navigation 1, the
    // security number of the access level); answers 1.
    afx_msg LRESULT OnSelectModulePage(WPARAM wParam, LPARAM lParam);
    // WM_SETHELPCONTEXT: the help topic of a help context code (wParam); answers 1.
    afx_msg LRESULT OnSetHelpContext(WPARAM wParam, LPARAM lParam);
    // WM_ADDRESSCONFLICT: warns once (until the next enabling) when a module object has the
    // PC's own bus address; answers 1.
    afx_msg LRESULT OnAddressConflict(WPARAM wParam, LPARAM lParam);

private:
    // The free screen's view selection and its rectangle tracker.
    CViewSelection m_views;

    // --- Envelope file transfer (TarvosEnvelopeTransfer.cpp) ------------------------------------
    // One envelope of one set of an Osprey or Harrier module into an envelope XML file, or from
    // such a file into a set. Both start the exchange and return; its end fires
    // EnvelopeFileTransfer. 0 started; 255 not connected (an import also when its write does not
    // start); 254 no such module, no acoustic-emission module of either family, or no control
    // window; 253 a transfer runs, or the module cannot be attached or asked; 252 (import) the
    // file is no envelope file.
public:
    SHORT ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set);
    SHORT ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set);
    void FireEnvelopeFileTransfer(SHORT bSuccess);

protected:
    // The envelope read (wParam 1/0, lParam the envelope) and the end of the write (lParam 1/0)
    // from the communication window; each ends the transfer. Both answer 1.
    afx_msg LRESULT OnCommonAEEnvelopeReceived(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnCommonAEEnvelopeSent(WPARAM wParam, LPARAM lParam);

private:
    // The checks both methods share: 0 when the transfer may start and the communication window
    // is attached to the module, else the method's result.
    SHORT AttachForEnvelopeTransfer(SHORT moduleID);
    // Fires EnvelopeFileTransfer at the end of a transfer (the window is released already).
    void EndEnvelopeTransfer(int success);
    // The transfer that runs; its window's messages go to the control's window.
    CEnvelopeTransfer m_envelopeTransfer;

    // --- View editing on the free screens with the mouse (TarvosViewEditing.cpp) and the
    // screen's context menu with the arrangement of the views (TarvosContextMenu.cpp) ---------
protected:
    // Left button: selects views with a rubber band, moves the selection or resizes one view.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    // Right button: the context menu of a free screen.
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    // The tracker's cursors over the selection.
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // The context menu's commands.
    afx_msg void OnContextPage(UINT id);
    afx_msg void OnAlignRaster();
    afx_msg void OnRearrangeViews();
    afx_msg void OnDeleteSelectedViews();
    afx_msg void OnDeleteAllViews();

private:
    // A free screen: not a page of a module (100, 110, 120) and no gauging screen (200..299).
    bool IsFreeScreen() const;
    // A page the context menu is not offered on.
    bool IsModuleScreen() const;
    // The selected module's window stops its repeat timer.
    void StopSelectedModuleTimer();
    void TrackSelectionResize(CPoint point);
    void TrackSelectionMove(CPoint point);
    void TrackRubberBandSelection(CPoint point);
    // The views were taken back: the tracker gets `rect` again and the operator is told.
    void ReportOverlap(const CRect& rect);
    // The rubber-band selection ends (flag, list) and the control is drawn again.
    void EndTrackerSelection();

    // --- Printing and data export: commands of the free screens' context menu -----------------
    // (TarvosPrinting.cpp, TarvosExport.cpp)
public:
    // "<PrintContent>" (32770): the hard copy of the control window, scaled onto one page of the
    // printer the operator chooses.
    afx_msg void OnPrintContent();
    // "<PrintSelected>" (32774): the one selected view's page prints itself, page after page;
    // "NOTHING_SELECTED" or "SELECT_ONLY_ONE" in a message box otherwise.
    afx_msg void OnPrintSelected();
    // "<Export>" (32796): the data of the one selected view into a file the operator chooses.
    afx_msg void OnExport();
    // Whether "<Export>" may be chosen: exactly one view selected, of "emitbasic1.dll",
    // "harrier001.dll" or "checkup.dll" (any case).
    BOOL CanExport() const;

private:
    // The number of views in the tracker's selection (0 without a selection).
    int SelectedViewCount() const;
    // The one selected view while its module still holds it (its module into *owner); null
    // otherwise.
    CModuleView* GetSingleSelectedView(CModule** owner) const;
};
