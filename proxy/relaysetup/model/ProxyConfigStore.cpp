#include "proxy/relaysetup/model/ProxyConfigStore.h"

#include "platform/core/DamagedFile.h"
#include "vqlib/vqbas/config/ConfigurationDefaults.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

namespace RelaySetup {

CStoredLinks CProxyConfigStore::Load(CDProxyConfiguration& model)
{
    CStoredLinks texts;
    // A file the store refuses goes aside as the programs keep every damaged configuration file.
    const CRefusedConfiguration refusedFile =
        KeepRefusedConfiguration(GetXmlDatabasePath().GetString(), /*alsoNonFile=*/true);
    CVQXMLConfig store;
    // Where a refused file had to stay, nothing may be written over it.
    const bool opened = (!refusedFile.refused || !refusedFile.keptAs.empty()) && store.Open() != 0;
    if (refusedFile.refused) {
        texts.m_RefusedStore = refusedFile.reason;
        texts.m_KeptAs = refusedFile.keptAs;
    } else if (!opened) {
        texts.m_RefusedStore = store.GetErrorText();
    }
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
        model.Decode(texts.m_LinkString, texts.m_Binding);
        texts.m_KeptAs = platform::CopyDamagedFile(store.GetFilePath().GetString());
        mustWrite = !texts.m_KeptAs.empty();
    }
    // Only a store that was read may be overwritten: writing after a failed open would replace
    // a configuration this program has not seen.
    if (mustWrite) {
        const bool stored = store.SetString(kSection, "ProxyLinks", texts.m_LinkString.GetString()) != 0 &&
                            store.SetString(kSection, "Binding", texts.m_Binding.GetString()) != 0 && store.Save() != 0;
        texts.m_DefaultStored = stored && texts.Refused();
        texts.m_Written = stored;
    }
    return texts;
}

BOOL CProxyConfigStore::Flush(const CDProxyConfiguration& model, CStoredLinks& last, CFlushFailure* failure)
{
    CFlushFailure why;
    const auto fail = [&why, failure] {
        if (failure != nullptr)
            *failure = why;
        return FALSE;
    };
    CStoredLinks texts;
    CDProxyConfiguration reloaded;
    // A model that does not encode, or whose string the next load would refuse, is not written.
    if (!model.Encode(texts.m_LinkString, texts.m_Binding) || !reloaded.Decode(texts.m_LinkString, texts.m_Binding)) {
        if (model.Validate(&why.m_Reason) || why.m_Reason.IsEmpty())
            why.m_Reason = "Failure: the configuration is not complete";
        return fail();
    }
    CVQXMLConfig store;
    if (store.Open() == 0 || store.SetString(kSection, "ProxyLinks", texts.m_LinkString.GetString()) == 0 ||
        store.SetString(kSection, "Binding", texts.m_Binding.GetString()) == 0 || store.Save() == 0) {
        why.m_StoreFailed = true;
        why.m_Reason = store.GetErrorText();
        return fail();
    }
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
