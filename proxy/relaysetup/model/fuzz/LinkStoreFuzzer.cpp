// libFuzzer target of the link configuration through its store: the input is the "ProxyLinks"
// text another writer, an older version or a typing error left in cockpit.xdb. The store loads it
// into the model; a text it refuses must be kept aside (the copy holds it) and replaced by the
// default, which loads. A text it takes is flushed back; the flushed string must load again
// without refusal and flush to the very same string. Nothing the configurator stores may make
// the next start refuse the store.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/relaysetup_fuzz_link_store-corpus
//   build-asan/fuzz/relaysetup_fuzz_link_store -max_total_time=300 \
//     -dict=build-asan/fuzz/relaysetup_fuzz_link_store.dict /tmp/relaysetup_fuzz_link_store-corpus \
//     build-asan/fuzz/relaysetup_fuzz_link_store.seeds
#include "proxy/relaysetup/model/ProxyConfigStore.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Link strings are short; longer inputs only repeat ports.
constexpr size_t kLinkStoreMaxInput = 2048;

// A private installation of the process (cnf/cockpit.xdb below it). It sits in memory where the
// machine has a memory file system: saving syncs the file to its disk.
struct LinkStoreInstallation {
    std::string folder;
    std::string root;

    LinkStoreInstallation()
    {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/link-store-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("link store fuzzer: mkdtemp");
            std::abort();
        }
        folder = pattern;
        root = folder + "/korvel";
        std::filesystem::create_directories(root + "/ctrl");
        std::ofstream(root + "/ctrl/cockpit") << "#!/bin/sh\n";
        setenv("KORVEL_ROOT_DIR", root.c_str(), 1);
        if (!SetRootDirectory(root.c_str()) || !EnsureInstallationDirectories()) {
            std::fprintf(stderr, "link store fuzzer: no installation below %s\n", root.c_str());
            std::abort();
        }
    }
    ~LinkStoreInstallation()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Xdb() const { return root + "/cnf/cockpit.xdb"; }
};

LinkStoreInstallation& Installation()
{
    static LinkStoreInstallation installation;
    return installation;
}

void Check(bool condition, const char* what, const std::string& text)
{
    if (condition)
        return;
    std::fprintf(stderr, "link store fuzzer: %s (link string \"%s\")\n", what, text.c_str());
    std::abort();
}

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string StoredLinks()
{
    CVQXMLConfig store;
    if (store.Open() == 0)
        return "<not open>";
    return store.GetString(RelaySetup::CProxyConfigStore::kSection, "ProxyLinks", "<missing>").GetString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kLinkStoreMaxInput)
        return 0;
    // The store holds text up to its first NUL, without line breaks it would not keep.
    std::string links(reinterpret_cast<const char*>(data), size);
    links = links.substr(0, links.find('\0'));
    if (links.find_first_of("\r\n") != std::string::npos)
        return 0;
    const LinkStoreInstallation& installation = Installation();
    {
        CVQXMLConfig store;
        Check(store.Open() != 0, "the store does not open", links);
        store.SetString(RelaySetup::CProxyConfigStore::kSection, "ProxyLinks", links.c_str());
        store.SetString(RelaySetup::CProxyConfigStore::kSection, "Binding", "");
        Check(store.Save() != 0, "the store does not save", links);
    }
    const std::string before = Bytes(installation.Xdb());

    CDProxyConfiguration model;
    const RelaySetup::CStoredLinks loaded = RelaySetup::CProxyConfigStore::Load(model);
    if (loaded.Refused()) {
        Check(!links.empty(), "an empty string counts as refused", links);
        Check(!loaded.m_KeptAs.empty(), "a refused store was not kept", links);
        Check(Bytes(loaded.m_KeptAs) == before, "the kept copy is not the refused store", links);
        std::filesystem::remove(loaded.m_KeptAs);
        Check(StoredLinks() == CDProxyConfiguration::kDefaultLinkString, "the default was not written", links);
        CDProxyConfiguration fresh;
        Check(!RelaySetup::CProxyConfigStore::Load(fresh).Refused(), "the default is refused", links);
        // The model holds the default the load names as stored.
        RelaySetup::CStoredLinks flushedDefault;
        Check(RelaySetup::CProxyConfigStore::Flush(model, flushedDefault) != 0 &&
                  flushedDefault.m_LinkString == CDProxyConfiguration::kDefaultLinkString,
              "the refused load's model does not flush the default", links);
        return 0;
    }

    RelaySetup::CStoredLinks flushed;
    Check(RelaySetup::CProxyConfigStore::Flush(model, flushed) != 0, "a loaded model does not flush", links);
    CDProxyConfiguration again;
    const RelaySetup::CStoredLinks reloaded = RelaySetup::CProxyConfigStore::Load(again);
    Check(!reloaded.Refused(), "what was flushed is refused by the next load", links);
    Check(reloaded.m_LinkString == flushed.m_LinkString, "the next load reads another string", links);
    RelaySetup::CStoredLinks second;
    Check(RelaySetup::CProxyConfigStore::Flush(again, second) != 0, "the reloaded model does not flush", links);
    Check(second.m_LinkString == flushed.m_LinkString, "a second flush writes another string", links);
    return 0;
}
