// Tarvos::CStateBase: the protocol core's state base (core/StateBase.h) under the family's
// name: what the three request machines of the Tarvos balancer client need from
// Tarvos::CTarvosProtocol, and the reasons their callbacks report.
// Thread: the owner's user-interface thread, with the client.
#pragma once

#include "vqlib/vqprt/core/StateBase.h"

namespace Tarvos {

using ProtocolCore::CStateBase;

}  // namespace Tarvos
