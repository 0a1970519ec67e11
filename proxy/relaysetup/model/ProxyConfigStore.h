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
    // Set by a load that refused the configuration file itself (no text, damaged, empty, or no
    // file at all in its place): the store's reason. The file was then moved aside.
    CString m_RefusedStore;
    // Set by a load that refused the stored link string: that string. The whole store was then
    // copied aside.
    CString m_RefusedLinkString;
    // Where the refused file or the copy was kept ("cockpit.xdb.damaged-<time>"); empty when it
    // could not be, the store is then left as it was.
    std::string m_KeptAs;
    // Whether the load wrote the default links back after a refusal.
    bool m_DefaultStored = false;
    // Whether the load wrote the links into the store (it held none, or refused ones).
    bool m_Written = false;
    bool Refused() const { return !m_RefusedLinkString.IsEmpty() || !m_RefusedStore.IsEmpty(); }
};

// Why a flush wrote nothing.
struct CFlushFailure {
    // The store could not be opened or written (a full disk, no rights); false when the model
    // was not complete and nothing was tried.
    bool m_StoreFailed = false;
    // The store's text ("Cannot write the file '...': ..."), or the model's first failure text.
    CString m_Reason;
};

class CProxyConfigStore {
public:
    static constexpr const char* kSection = "system_4700\\proxy";

    // Loads the store into the model. A store that opens but holds no link string gets the
    // default string and an empty binding written back. A configuration file the store refuses
    // (KeepRefusedConfiguration: no text, damaged, empty, a folder or a pipe in its place, which
    // is never opened) is moved aside and the default written into a new file; a link string
    // that does not decode is refused, a copy of the store is kept beside it
    // (platform::CopyDamagedFile) and the default written back. The result says what was
    // refused, where it was kept and whether the default was stored. When nothing could be kept
    // aside, or the file cannot be read now, the store is left as it was. The model always
    // shows the links the result names as stored: the default after any refusal.
    static CStoredLinks Load(CDProxyConfiguration& model);
    // Encodes the model and writes both values; 1 when written, and `last` takes the texts. 0,
    // writing nothing, when the model does not encode (a port without connections), when the
    // string would not load again (a connection without port), or the store does not open or
    // save; `failure`, when given, then says why.
    static BOOL Flush(const CDProxyConfiguration& model, CStoredLinks& last, CFlushFailure* failure = nullptr);
    // "Binding" of the store; empty when the store does not open.
    static CString ReadBinding();
};

}  // namespace RelaySetup
