// The proxy configurator's log component "relaysetup".
#include "proxy/relaysetup/app/RelaysetupLog.h"

namespace RelaySetup {

CLogComponent* g_pLogRelaysetup = nullptr;

namespace {

CLogComponent g_RelaysetupComponent("relaysetup", &g_pLogRelaysetup);

}  // namespace

}  // namespace RelaySetup
