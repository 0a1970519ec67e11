// libFuzzer target of the proxy link string ("ProxyLinks" of the proxy's configuration). Every
// text must be read without a fault; a string the proxy accepts gives links that hold no ";"
// and stand, each followed by its ";", one after another in the text; a refused string gives
// no links.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/proxylib_fuzz_link_string-corpus
//   build-asan/fuzz/proxylib_fuzz_link_string -max_total_time=300 -dict=build-asan/fuzz/proxylib_fuzz_link_string.dict /tmp/proxylib_fuzz_link_string-corpus build-asan/fuzz/proxylib_fuzz_link_string.seeds
#include "proxy/lib/proxylib/ProxyLinkString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void LinkStringMismatch(const char* what, const std::string& text)
{
    std::fprintf(stderr, "proxy link string: %s in \"%s\"\n", what, text.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The configuration hands the proxy a C string: it ends at the first NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const Proxy::CProxyLinkString parsed = Proxy::ParseProxyLinks(CString(text.c_str()));
    for (int flag :
         {parsed.m_DataToAllControlCenters, parsed.m_ReflectDataToOtherModules, parsed.m_AlwaysConnectToModules}) {
        if (flag < -1 || flag > 1)
            LinkStringMismatch("a flag other than unset, 0 or 1", text);
    }
    if (!parsed.m_bValid) {
        if (!parsed.m_Links.empty())
            LinkStringMismatch("links of a refused string", text);
        return 0;
    }
    std::string joined;
    for (const CString& link : parsed.m_Links) {
        const std::string piece(link.GetString(), static_cast<size_t>(link.GetLength()));
        if (piece.find(';') != std::string::npos)
            LinkStringMismatch("a link holding a \";\"", text);
        joined += piece + ";";
    }
    if (text.find(joined) == std::string::npos)
        LinkStringMismatch("links that do not stand in the text", text);
    return 0;
}
