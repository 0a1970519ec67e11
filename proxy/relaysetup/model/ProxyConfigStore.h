// RelaySetup::CProxyConfigStore: the link configuration in the system configuration store
// (cockpit.xdb, section "system_4700\proxy", values "ProxyLinks" and "Binding"), loaded into the
// configurator's model and written back from it. Each call opens its own short-lived store.
// The user-interface thread of the configurator; holds nothing.
#pragma once

#include "proxy/relaysetup/model/ProxyConfiguration.h"

#include <string>

namespace RelaySetup {

// The texts of the last load or flush.
struct CStoredLinks {
    CString m_LinkString;
    CString m_Binding;
    // Set by a load that refused the stored link string: that string, and where a copy of the
    // whole store was kept ("cockpit.xdb.damaged-<time>"; empty when no copy could be made, the
    // store is then left as it was).
    CString m_RefusedLinkString;
    std::string m_KeptAs;
    bool Refused() const { return !m_RefusedLinkString.IsEmpty(); }
};

class CProxyConfigStore {
public:
    static constexpr const char* kSection = "system_4700\\proxy";

    // Loads the store into the model. A store that opens but holds no link string gets the
    // default string and an empty binding written back. A link string that does not decode is
    // refused: a copy of the store is kept beside it (platform::CopyDamagedFile) before the
    // default is written back, and the result says so; the model then shows no port. When no
    // copy can be made the store is left as it was. A store that does not open (a passing lock
    // of another writer, a damaged file) is left alone: the model shows the default. Returns
    // the texts now counting as stored.
    static CStoredLinks Load(CDProxyConfiguration& model);
    // Encodes the model and writes both values; 1 when written, and `last` takes the texts. 0,
    // writing nothing, when the model does not encode (a port without connections), when the
    // string would not load again (a connection without port), or the store does not open or
    // save.
    static BOOL Flush(const CDProxyConfiguration& model, CStoredLinks& last);
    // "Binding" of the store; empty when the store does not open.
    static CString ReadBinding();
};

}  // namespace RelaySetup
