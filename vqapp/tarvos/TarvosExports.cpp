// The exports of the control's library: its class factory and self-registration.
#include "vqapp/tarvos/TarvosServer.h"

PLATFORM_COM_SERVER_EXPORTS(TarvosServerModule())
