// RelaySetup::CProxyConfigStore: the link configuration in the system configuration store
// (cockpit.xdb, section "system_4700\proxy", values "ProxyLinks" and "Binding"), loaded into the
// configurator's model and written back from it. Each call opens its own short-lived store.
// The user-interface thread of the configurator; holds nothing.
#pragma once

#include "proxy/relaysetup/model/ProxyConfiguration.h"

namespace RelaySetup {

// The texts of the last load or flush.
struct CStoredLinks {
    CString m_LinkString;
    CString m_Binding;
};

class CProxyConfigStore {
public:
    static constexpr const char* kSection = "system_4700\\proxy";

    // Loads the store into the model. A store that opens but holds no link string, or one that
    // does not decode, gets the default string and an empty binding written back; the model
    // then shows the default, or no port after a failed decode. A store that does not open (a
    // passing lock of another writer, a damaged file) is left alone: the model shows the
    // default. Returns the texts now counting as stored.
    static CStoredLinks Load(CDProxyConfiguration& model);
    // Encodes the model and writes both values; 1 when written, and `last` takes the texts. 0,
    // writing nothing, when the model does not encode (a port without connections) or the store
    // does not open or save.
    static BOOL Flush(const CDProxyConfiguration& model, CStoredLinks& last);
    // "Binding" of the store; empty when the store does not open.
    static CString ReadBinding();
};

}  // namespace RelaySetup
