#include "proxy/relaysetup/model/ProxyConfigStore.h"

#include "platform/core/DamagedFile.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

namespace RelaySetup {

CStoredLinks CProxyConfigStore::Load(CDProxyConfiguration& model)
{
    CStoredLinks texts;
    CVQXMLConfig store;
    const bool opened = store.Open() != 0;
    bool mustWrite = false;
    if (opened) {
        texts.m_LinkString = store.GetString(kSection, "ProxyLinks", "");
        texts.m_Binding = store.GetString(kSection, "Binding", "");
    }
    if (!opened || texts.m_LinkString.IsEmpty()) {
        texts.m_LinkString = CDProxyConfiguration::kDefaultLinkString;
        texts.m_Binding.Empty();
        mustWrite = opened;
    }
    if (!model.Decode(texts.m_LinkString, texts.m_Binding)) {
        // What another writer or an older version stored is kept before it is replaced.
        texts.m_RefusedLinkString = texts.m_LinkString;
        texts.m_LinkString = CDProxyConfiguration::kDefaultLinkString;
        texts.m_Binding.Empty();
        if (opened)
            texts.m_KeptAs = platform::CopyDamagedFile(store.GetFilePath().GetString());
        mustWrite = opened && !texts.m_KeptAs.empty();
    }
    // Only a store that was read may be overwritten: writing after a failed open would replace
    // a configuration this program has not seen.
    if (mustWrite) {
        store.SetString(kSection, "ProxyLinks", texts.m_LinkString.GetString());
        store.SetString(kSection, "Binding", texts.m_Binding.GetString());
        store.Save();
    }
    return texts;
}

BOOL CProxyConfigStore::Flush(const CDProxyConfiguration& model, CStoredLinks& last)
{
    CStoredLinks texts;
    if (!model.Encode(texts.m_LinkString, texts.m_Binding))
        return FALSE;
    // A string the next load would refuse is not written.
    CDProxyConfiguration reloaded;
    if (!reloaded.Decode(texts.m_LinkString, texts.m_Binding))
        return FALSE;
    CVQXMLConfig store;
    if (store.Open() == 0)
        return FALSE;
    if (store.SetString(kSection, "ProxyLinks", texts.m_LinkString.GetString()) == 0 ||
        store.SetString(kSection, "Binding", texts.m_Binding.GetString()) == 0 || store.Save() == 0)
        return FALSE;
    last = texts;
    return TRUE;
}

CString CProxyConfigStore::ReadBinding()
{
    CVQXMLConfig store;
    if (store.Open() == 0)
        return CString();
    return store.GetString(kSection, "Binding", "");
}

}  // namespace RelaySetup
