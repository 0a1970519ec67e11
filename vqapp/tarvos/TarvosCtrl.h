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
// The header keeps the control's face: the dispatch methods (each carries out its call or
// forwards it in one line), the events, and what the container and the window framework call.
// Everything else is in its one private implementation (CTarvosCtrl::CImpl, TarvosCtrlImpl.h),
// which owns the parts, each with one job: the bus session (CBusSession), module detection
// (CModuleDiscovery), the measurement blocks (CMeasurementFeed), the pages (CPageNavigator), the
// soft keys shown (CControlMenu) and what modules and pages ask of them (CSoftkeyRequests), view
// editing and the context menu (CFreeScreenEditor, CFreeScreenCommands), printing and export
// (CViewOutput), the end of an envelope transfer (CEnvelopeTransferReports), and the state they
// share (CBusConnection, CModuleDetector, CSoftkeyBar, CMeasurementRecorder, CAccessLevel,
// CUserFunctions, CNcCoupling, CControlKeyEvents, CGagingKeys, CViewSelection, CEnvelopeTransfer).
// The window's messages reach the parts through the routing table of WindowProc
// (TarvosMessageRoutes.cpp); what a part needs of the control it asks through a small host
// interface of its own, which the implementation carries out.
#pragma once

#include "platform/com/OleControl.h"
#include "platform/core/CString.h"
#include "vqapp/tarvos/modules/pagehost/TarvosControlInterface.h"

#include <memory>

// Fixed answers of the interface.
inline constexpr LONG kTarvosApiVersion = 1;
inline constexpr char kBridgeheadVersion[] = "3.74.0722";

class CSystemConfiguration;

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
    void FireEnvelopeFileTransfer(SHORT bSuccess);

    // --- soft keys (TarvosSoftkeys.cpp) ----------------------------------------------------------
    // A press (softkeyState 1) or release (0) of key `eventID` (0..7): 0 handled or empty key,
    // 1 the access level is too low or the key is disabled, 2 an index above 7.
    SHORT SoftkeyEvent(SHORT execState, LONG eventID, SHORT softkeyState);
    LONG SoftkeyExecutionUp(LONG eventID);
    LONG SoftkeyExecutionDown(LONG eventID);

    // --- Pages, module selection, language, help and module identity --------------------------
    // (TarvosPages.cpp with CPageNavigator, TarvosLanguage.cpp, TarvosModuleInfo.cpp)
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

    // --- Envelope file transfer (TarvosEnvelopeTransfer.cpp) ------------------------------------
    // One envelope of one set of an Osprey or Harrier module into an envelope XML file, or from
    // such a file into a set. Both start the exchange and return; its end fires
    // EnvelopeFileTransfer. 0 started; 255 not connected (an import also when its write does not
    // start); 254 no such module, no acoustic-emission module of either family, or no control
    // window; 253 a transfer runs, or the module cannot be attached or asked; 252 (import) the
    // file is no envelope file.
    SHORT ExportEnvelopeToFile(LPCSTR lpszFile, SHORT moduleID, SHORT set);
    SHORT ImportEnvelopeFromFile(LPCSTR lpszFile, SHORT moduleID, SHORT set);

    // --- CTarvosControlInterface --------------------------------------------------------------
    int GetValidAccessLevel() const override;
    void RemoveModule(CModule* module) override;
    CSystemConfiguration* GetModuleList() override;

protected:
    // The start-up screen, the page box of a free screen and the module tiles.
    void OnDraw(CDC* pdc, const CRect& rcBounds, const CRect& rcInvalid) override;

    // The window clips its children (the tiles and page windows) and is a control parent.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Every message takes one route (TarvosMessageRoutes.cpp): the Q5 page's parameter and save
    // messages (WM_VIEWPARAM0..WM_SAVEVIEWS) go on to the module at 242; the window's creation,
    // destruction, background and size, and the messages and menu commands of the routing table,
    // to the part that handles them; the rest to the base class.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The control's one property page (TarvosServer.cpp).
    DECLARE_PROPPAGEIDS(CTarvosCtrl)

private:
    friend class CTarvosCtrlTestAccess;

    // Everything the control owns and does beyond its face (TarvosCtrlImpl.h). The tests reach
    // inside through CTarvosCtrlTestAccess (tests/ControlTestAccess.h).
    class CImpl;
    std::unique_ptr<CImpl> m_impl;
};
