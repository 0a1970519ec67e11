// Proxy::CProxyPortSource: what the discovery socket asks its owner, the proxy core: the
// listening port of every link, in link order (0 for a link whose port cannot be read).
// Interface only; called on the service thread.
#pragma once

#include "platform/core/Types.h"

#include <vector>

namespace Proxy {

class CProxyPortSource {
public:
    virtual void OnGetProxyPorts(std::vector<WORD>& ports) = 0;

protected:
    ~CProxyPortSource() = default;
};

}  // namespace Proxy
