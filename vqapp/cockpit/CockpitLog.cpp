/*
 * Defines the component and the pointer that the COCKPIT_LOG macros test.
 */
#include "vqapp/cockpit/CockpitLog.h"

CLogComponent* g_pLogCockpit = nullptr;

namespace {

CLogComponent g_componentCockpit("Cockpit", &g_pLogCockpit);

}  // namespace
