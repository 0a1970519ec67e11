// CTarvosCtrl::CParts: what the control owns, behind one pointer so that the control's header
// names none of it: the state the control's jobs keep, and the parts that carry the jobs out.
// The parts hold references to what they use and act on the control through its public face
// (events, window) or through the host (CTarvosCtrl::CHost). Made by the control after its host,
// gone with the control; the members are made in the order given and destroyed in the reverse.
// The control's user-interface thread.
#pragma once

#include "platform/ui/GdiObjects.h"
#include "vqapp/tarvos/AccessLevel.h"
#include "vqapp/tarvos/BusConnection.h"
#include "vqapp/tarvos/BusSession.h"
#include "vqapp/tarvos/ContainerValues.h"
#include "vqapp/tarvos/ControlKeyEvents.h"
#include "vqapp/tarvos/ControlMenu.h"
#include "vqapp/tarvos/ControlSoftkeyEvents.h"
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
#include "vqapp/tarvos/NcCoupling.h"
#include "vqapp/tarvos/PageNavigator.h"
#include "vqapp/tarvos/SoftkeyBar.h"
#include "vqapp/tarvos/SoftkeyRequests.h"
#include "vqapp/tarvos/TarvosCtrlHost.h"
#include "vqapp/tarvos/UserFunctions.h"
#include "vqapp/tarvos/ViewOutput.h"
#include "vqapp/tarvos/ViewSelection.h"
#include "vqapp/tarvos/modules/base/SystemConfiguration.h"

struct CTarvosCtrl::CParts {
    CParts(CTarvosCtrl& control, CHost& host)
        : m_gagingKeys(host, m_softkeys, m_systemConfiguration), m_nc(host, m_access),
          m_userFunctions(host, m_softkeys, m_systemConfiguration),
          m_keyEvents(host, m_softkeys, m_access, m_systemConfiguration, m_userFunctions), m_softkeyEvents(control),
          m_menu(m_softkeys, m_access, m_softkeyEvents),
          m_pages(host, m_menu, m_softkeys, m_access, m_systemConfiguration, m_views, m_connection),
          m_softkeyRequests(m_softkeys, m_menu, m_keyEvents, m_systemConfiguration),
          m_feed(control, m_systemConfiguration, m_measurement),
          m_discovery(control, m_systemConfiguration, m_detector, m_access, m_menu, m_softkeys, m_userFunctions,
                      m_pages, m_feed),
          m_session(control, m_connection, m_nc, m_access, m_systemConfiguration, m_logEventHandler, m_gagingKeys,
                    m_pages),
          m_output(control, m_views, m_systemConfiguration),
          m_editor(control, m_views, m_systemConfiguration, m_access, m_pages, m_output),
          m_commands(control, m_editor, m_systemConfiguration, m_access, m_pages),
          m_envelopeReports(control, m_envelopeTransfer)
    {
    }
    CParts(const CParts&) = delete;
    CParts& operator=(const CParts&) = delete;

    CGagingKeys m_gagingKeys;  // a gauging module's key sequences and its pending screen key

    // Window and drawing.
    CFont m_fontBold;  // bold GUI font of every text the control draws

    // Start-up.
    BOOL m_bStartupError = FALSE;  // set when the database did not open; never cleared

    // Connection.
    CBusConnection m_connection;  // the bus settings and the two channels
    CNcCoupling m_nc;             // the NC link and the NC's language, access level and screen

    // Module detection.
    CModuleDetector m_detector;          // request pacing, modules announced, the /startpage option
    CMeasurementRecorder m_measurement;  // the last measurement block and the channel masks

    // Soft keys.
    CSoftkeyBar m_softkeys;          // the menus, the current keys and the keys fired last
    CAccessLevel m_access;           // the level, how it was reached, and the NC's say in it
    CUserFunctions m_userFunctions;  // the function menu and the user function running
    CControlKeyEvents m_keyEvents;   // what the control's own keys do

    CContainerValues m_values;  // the container's language codes and the fallback language

    CSystemConfiguration m_systemConfiguration;
    CLogEventHandler m_logEventHandler;  // the diagnosis log: the process's event sink and its window

    // The free screen's view selection and its rectangle tracker.
    CViewSelection m_views;
    // The envelope transfer that runs; its window's messages go to the control's window.
    CEnvelopeTransfer m_envelopeTransfer;

    // The parts that act on the others; each holds only references to what it uses.
    CControlSoftkeyEvents m_softkeyEvents;       // the soft keys' events, fired by the control
    CControlMenu m_menu;                         // the soft keys shown at the access level
    CPageNavigator m_pages;                      // the page shown, the page before and the pages' flags
    CSoftkeyRequests m_softkeyRequests;          // what modules and pages ask of the keys
    CMeasurementFeed m_feed;                     // measurement blocks to the container
    CModuleDiscovery m_discovery;                // state telegrams and identification answers
    CBusSession m_session;                       // connection reports, keep-alive, switch-off
    CViewOutput m_output;                        // printing and export of the free screens
    CFreeScreenEditor m_editor;                  // view editing with the mouse, the context menu
    CFreeScreenCommands m_commands;              // the context menu's page and arrangement commands
    CEnvelopeTransferReports m_envelopeReports;  // the end of an envelope transfer
};
