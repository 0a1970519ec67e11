// The control's library as a COM server: the type library TarvosLib (the two interfaces and the
// component class Tarvos) and the server module that registers the control class and makes one
// CTarvosCtrl per request of its class factory, and serves and registers the control's property
// page (CTarvosPropPage) beside it. Static data of the library; any thread.
#pragma once

#include "platform/com/Server.h"

const platform::com::TypeLibrary& TarvosTypeLibrary();
const platform::com::ServerModule& TarvosServerModule();
