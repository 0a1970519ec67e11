// Harrier::CStateBase: the protocol core's state base (core/StateBase.h) under the family's
// name: what the three request machines of the Harrier protocol (module state, sets, common)
// need from Harrier::CHarrier, and the reasons their callbacks report.
// Thread: the owner's thread, with the protocol object.
#pragma once

#include "vqlib/vqprt/core/StateBase.h"

namespace Harrier {

using ProtocolCore::CStateBase;

}  // namespace Harrier
