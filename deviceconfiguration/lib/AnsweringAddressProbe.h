// Lantronix::CAnsweringAddressProbe: the probe of the free-address search (Base::CIPHelpers::
// GetFreeIPAddress) behind the change-IP step. A temporary address must not be one that a device
// already uses, and the neighbour table alone does not show every such device (a device on the
// machine's own addresses never shows there), so a candidate counts as in use when
//  - an adapter found by the last search has it,
//  - it answers the adapter discovery query sent to it on UDP port 30718, or
//  - the next probe (the neighbour table after the system's probe) finds it.
// The query goes out first, the next probe runs meanwhile, and answers are waited for until
// kAnswerWaitMs after the query.
// Threads: the thread that runs the search (it blocks for up to kAnswerWaitMs per free
// candidate). Owned by the caller for one search; the next probe must outlive it.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"
#include "vqlib/vqbas/IPHelpers.h"

#include <vector>

namespace Lantronix {

class CAnsweringAddressProbe : public Base::CIPHelpers::CAddressProbe {
public:
    static constexpr DWORD kAnswerWaitMs = 1000;  // the neighbour table's own bound

    // `localAddress`: the interface the query goes out from; `knownAddresses`: the addresses of
    // the adapters found (host order).
    CAnsweringAddressProbe(const Base::CIPAddress& localAddress, std::vector<DWORD> knownAddresses,
                           Base::CIPHelpers::CAddressProbe& next);

    Base::CIPHelpers::EProbeResult Probe(const Base::CIPAddress& candidate) override;

private:
    Base::CIPAddress m_LocalAddress;
    std::vector<DWORD> m_KnownAddresses;
    Base::CIPHelpers::CAddressProbe& m_rNext;
};

}  // namespace Lantronix
