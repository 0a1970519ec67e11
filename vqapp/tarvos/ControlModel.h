// CControlModel: the state the control's parts share, in one place: the module list, the soft
// keys and the menu shown at the access level, the access level, the page shown, the free
// screen's view selection, the bus settings and channels, the module detector, the last
// measurement block, the diagnosis log, the envelope transfer, and the texts the parts show (an
// injected caption source). A part takes the model, its own small host and nothing of another
// part; what one part's change means to another the model announces through its signals, and
// what one part asks of another it requests through them; the part that cares or whose job it is
// connects to the signal. Made before the parts and gone after them (CControlParts).
// Owned by the control's implementation or by a part's test; its user-interface thread.
#pragma once

#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/CaptionSource.h"
#include "vqapp/tarvos/ControlMenu.h"
#include "vqapp/tarvos/EnvelopeTransfer.h"
#include "vqapp/tarvos/LogEventHandler.h"
#include "vqapp/tarvos/MeasurementRecorder.h"
#include "vqapp/tarvos/ModelSignal.h"
#include "vqapp/tarvos/ModuleDetector.h"
#include "vqapp/tarvos/PageState.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

class CModule;

class CControlModel {
public:
    // `captions` and `softkeyEvents` (where the keys shown are fired) outlive the model.
    CControlModel(const CCaptionSource& captions, CSoftkeyEvents& softkeyEvents);
    CControlModel(const CControlModel&) = delete;
    CControlModel& operator=(const CControlModel&) = delete;

    const CCaptionSource& Captions() const { return m_captions; }
    CString Text(const char* textId) const { return m_captions.Text(textId); }

    CSystemConfiguration& Modules() { return m_modules; }
    const CSystemConfiguration& Modules() const { return m_modules; }
    CSoftkeyBar& Softkeys() { return m_softkeys; }
    const CSoftkeyBar& Softkeys() const { return m_softkeys; }
    CControlMenu& Menu() { return m_menu; }
    const CControlMenu& Menu() const { return m_menu; }
    CAccessLevel& Access() { return m_access; }
    const CAccessLevel& Access() const { return m_access; }
    CPageState& Pages() { return m_pages; }
    const CPageState& Pages() const { return m_pages; }
    CViewSelection& Views() { return m_views; }
    const CViewSelection& Views() const { return m_views; }
    CBusConnection& Connection() { return m_connection; }
    const CBusConnection& Connection() const { return m_connection; }
    CModuleDetector& Detector() { return m_detector; }
    CMeasurementRecorder& Measurement() { return m_measurement; }
    const CMeasurementRecorder& Measurement() const { return m_measurement; }
    CLogEventHandler& LogEvents() { return m_logEvents; }
    CEnvelopeTransfer& EnvelopeTransfer() { return m_envelopeTransfer; }

    // Every menu filled and its captions read from the caption source.
    void BuildMenus();
    // The captions read again after a language change (the icons stay).
    void ReloadCaptions();

    // --- what the model announces ---------------------------------------------------------------
    // `module` changed its keys: they are filled in again where they are shown.
    CModelSignal<CModule&> moduleKeysChanged;
    // A module object was made from its identification answer (its address).
    CModelSignal<int> moduleAdded;
    // A module was announced to the container (its address).
    CModelSignal<int> moduleAnnounced;
    // The captions were read again in a new language.
    CModelSignal<> captionsReloaded;
    // The machine database's user functions were replaced.
    CModelSignal<> userFunctionsReplaced;
    // The container chose whether the NC decides the language (true) or not.
    CModelSignal<bool> languageSourceChosen;
    // One of the control's own keys (no module's) acts: the press's exec state, the key's event
    // and its soft key state, as the container's press gives them.
    CModelSignal<int, int, int> controlKeyEvent;

    // --- what a part asks of the part whose job it is -------------------------------------------
    // Page `page` shown as ShowDisplayLayer shows it, with its parameter (a module page's bus
    // address, else 0) and the security level (the page navigator).
    CModelSignal<int, int, int> pageRequested;
    // The module at the address selected; -1 deselects (the page navigator).
    CModelSignal<int> moduleSelectionRequested;
    // The screen of the previous page shown again, that page current (the page navigator).
    CModelSignal<> previousPageRequested;
    // The module at the address switched to the set 0..255 (the module settings).
    CModelSignal<int, int> moduleSetRequested;
    // A gauging module's key sequence, ChangeModuleSettings(parameter, 1) (the module settings).
    CModelSignal<LONG> gagingSequenceRequested;

    // Every signal's connections dropped (before the parts that connected go).
    void DisconnectAll();

private:
    const CCaptionSource& m_captions;
    CSystemConfiguration m_modules;        // the module objects, their views and the selection
    CSoftkeyBar m_softkeys;                // the menus, the current keys and the keys fired last
    CAccessLevel m_access;                 // the level, how it was reached, and the NC's say in it
    CControlMenu m_menu;                   // the keys shown at the access level
    CPageState m_pages;                    // the page shown, the page before and the pages' flags
    CViewSelection m_views;                // the free screen's view selection and its rectangle tracker
    CBusConnection m_connection;           // the bus settings and the two channels
    CModuleDetector m_detector;            // request pacing, modules announced, the /startpage option
    CMeasurementRecorder m_measurement;    // the last measurement block and the channel masks
    CLogEventHandler m_logEvents;          // the diagnosis log: the process's event sink and its window
    CEnvelopeTransfer m_envelopeTransfer;  // the envelope transfer that runs
};
