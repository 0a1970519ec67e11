// The control's parts, made over the model in one order.
#include "vqapp/tarvos/ControlParts.h"

CControlParts::CControlParts(CControlModel& model, const CControlPartHosts& hosts)
    : m_model(model), m_settings(model, hosts.gagingKeys), m_keyEvents(hosts.keyEvents, model),
      m_pages(hosts.pages, model), m_softkeyRequests(model), m_presses(model), m_pageRequests(model),
      m_language(hosts.language, model), m_feed(hosts.feed, model), m_discovery(hosts.discovery, model),
      m_switch(hosts.busSwitch, hosts.session, hosts.nc, model), m_output(hosts.output, model),
      m_editor(hosts.editor, model), m_commands(hosts.commands, model), m_envelopeReports(hosts.envelopeReports, model),
      m_seriesStartup(hosts.seriesStartup, model)
{
}

CControlParts::~CControlParts()
{
    // The model's signals call into the parts; none may be left once they go.
    m_model.DisconnectAll();
}
