// CControlParts: the one place that makes the control's parts, for the control's implementation
// and for the tests. Each part takes the model, its own host and nothing of another part; a part
// that drives another's sequence owns it (the bus switch its session, the session the NC
// coupling). What passes between them goes through the model's signals: its announcements and
// one part's requests of another's job. The parts are made in the order below, each after what
// it refers to, and gone in the reverse order, after the model's connections to them are
// dropped. Owned by the control's implementation (CTarvosCtrl::CImpl) or a test; the control's
// user-interface thread.
#pragma once

#include "vqapp/tarvos/BusSwitch.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/ControlLanguage.h"
#include "vqapp/tarvos/ControlModel.h"
#include "vqapp/tarvos/EnvelopeTransferReports.h"
#include "vqapp/tarvos/FreeScreenCommands.h"
#include "vqapp/tarvos/FreeScreenEditor.h"
#include "vqapp/tarvos/MeasurementFeed.h"
#include "vqapp/tarvos/ModuleDiscovery.h"
#include "vqapp/tarvos/ModulePageRequests.h"
#include "vqapp/tarvos/ModuleSettings.h"
#include "vqapp/tarvos/PageNavigator.h"
#include "vqapp/tarvos/SeriesStartupFiles.h"
#include "vqapp/tarvos/SoftkeyPresses.h"
#include "vqapp/tarvos/SoftkeyRequests.h"
#include "vqapp/tarvos/ViewOutput.h"

// The host of each part; each outlives the parts.
struct CControlPartHosts {
    CGagingKeyHost& gagingKeys;
    CNcCouplingHost& nc;
    CControlKeyHost& keyEvents;
    CPageNavigatorHost& pages;
    CControlLanguageHost& language;
    CMeasurementFeedHost& feed;
    CModuleDiscoveryHost& discovery;
    CBusSessionHost& session;
    CBusSwitchHost& busSwitch;
    CViewOutputHost& output;
    CFreeScreenEditorHost& editor;
    CFreeScreenCommandsHost& commands;
    CEnvelopeTransferReportHost& envelopeReports;
    CSeriesStartupHost& seriesStartup;
};

class CControlParts {
public:
    // `model` outlives the parts.
    CControlParts(CControlModel& model, const CControlPartHosts& hosts);
    ~CControlParts();
    CControlParts(const CControlParts&) = delete;
    CControlParts& operator=(const CControlParts&) = delete;

    CModuleSettings& Settings() { return m_settings; }
    CNcCoupling& Nc() { return m_switch.Session().Nc(); }
    CControlKeyEvents& KeyEvents() { return m_keyEvents; }
    CPageNavigator& Pages() { return m_pages; }
    CSoftkeyRequests& SoftkeyRequests() { return m_softkeyRequests; }
    CSoftkeyPresses& Presses() { return m_presses; }
    CModulePageRequests& PageRequests() { return m_pageRequests; }
    CControlLanguage& Language() { return m_language; }
    CMeasurementFeed& Feed() { return m_feed; }
    CModuleDiscovery& Discovery() { return m_discovery; }
    CBusSession& Session() { return m_switch.Session(); }
    CBusSwitch& Switch() { return m_switch; }
    CViewOutput& Output() { return m_output; }
    CFreeScreenEditor& Editor() { return m_editor; }
    CFreeScreenCommands& Commands() { return m_commands; }
    CEnvelopeTransferReports& EnvelopeReports() { return m_envelopeReports; }
    CSeriesStartupFiles& SeriesStartup() { return m_seriesStartup; }

private:
    CControlModel& m_model;
    CModuleSettings m_settings;                  // the selected module's state and settings, the gauging keys
    CControlKeyEvents m_keyEvents;               // what the control's own keys do, the user functions
    CPageNavigator m_pages;                      // the page shown and the pages' reports
    CSoftkeyRequests m_softkeyRequests;          // what modules and pages ask of the keys
    CSoftkeyPresses m_presses;                   // the container's key presses
    CModulePageRequests m_pageRequests;          // what passes between the container and the pages
    CControlLanguage m_language;                 // the language selected and the online help
    CMeasurementFeed m_feed;                     // measurement blocks to the container
    CModuleDiscovery m_discovery;                // state telegrams and identification answers
    CBusSwitch m_switch;                         // the channels' media, switching on and off; the session
    CViewOutput m_output;                        // printing and export of the free screens
    CFreeScreenEditor m_editor;                  // view editing with the mouse, the context menu
    CFreeScreenCommands m_commands;              // the context menu's page and arrangement commands
    CEnvelopeTransferReports m_envelopeReports;  // the end of an envelope transfer
    CSeriesStartupFiles m_seriesStartup;         // the series start-up files written and read
};
