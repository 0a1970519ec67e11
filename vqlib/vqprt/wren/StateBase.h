// Wren::CStateBase: the protocol core's state base (core/StateBase.h) with what the Wren machines
// need beyond it: the swap flag of the two planes, which Wren::CWrenProtocol keeps. The reasons
// and the sending are the core's.
// Thread: the owner's user-interface thread, with the protocol object. No fields.
#pragma once

#include "vqlib/vqprt/core/StateBase.h"

namespace Wren {

class CStateBase : public ProtocolCore::CStateBase {
public:
    virtual BOOL GetSwap() = 0;
    virtual void SetSwap(BOOL swap) = 0;

protected:
    CStateBase() = default;
    ~CStateBase() = default;
};

}  // namespace Wren
