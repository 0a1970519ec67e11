// Cost of the configuration store on a large ".xdb" file (about 200 KB): open + read one
// value + close, and a save with one change. Beside the open, the same work with Xerces-C: the
// file read, parsed into a DOM document, the same entry looked up and read, the document freed.
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLString.hpp>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A private folder holding a store file of about `bytes` bytes; removed at the end.
class LargeStoreFile {
public:
    explicit LargeStoreFile(size_t bytes)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kvbench-xdb-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_folder = pattern;
        m_path = m_folder + "/cockpit.xdb";
        CVQXMLConfig config;
        config.OpenFile(m_path.c_str());
        config.SetDefaultContent();
        for (int module = 0; config.Save() == 1 && std::filesystem::file_size(m_path) < bytes; ++module) {
            const CString section = FormatString("System_4700\\Modules\\Module%03d", module);
            for (int entry = 0; entry < 20; ++entry)
                config.SetString(section, FormatString("Parameter%02d", entry),
                                 FormatString("value %d of module %d with some text", entry, module));
        }
        m_size = std::filesystem::file_size(m_path);
    }
    ~LargeStoreFile()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& Path() const { return m_path; }
    size_t Size() const { return m_size; }

private:
    std::string m_folder;
    std::string m_path;
    size_t m_size = 0;
};

void BM_OpenReadOneValueClose(benchmark::State& state)
{
    LargeStoreFile file(200 * 1024);
    for (auto _ : state) {
        CVQXMLConfig config;
        if (config.OpenFile(file.Path().c_str()) != 1) {
            state.SkipWithError("open failed");
            break;
        }
        benchmark::DoNotOptimize(config.GetString("system_4700\\proxy", "ProxyLinks", ""));
        config.Close();
    }
    state.counters["file_bytes"] = static_cast<double>(file.Size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}
BENCHMARK(BM_OpenReadOneValueClose)->Unit(benchmark::kMicrosecond);

// The first element below `from` (depth first, in document order) whose name is `name` without
// regard to case, as the store looks up a part of a section path; null when there is none.
const xercesc::DOMElement* FindBelow(const xercesc::DOMElement* from, const XMLCh* name)
{
    for (const xercesc::DOMElement* child = from->getFirstElementChild(); child != nullptr;
         child = child->getNextElementSibling()) {
        if (xercesc::XMLString::compareIString(child->getTagName(), name) == 0)
            return child;
        if (const xercesc::DOMElement* below = FindBelow(child, name))
            return below;
    }
    return nullptr;
}

// The anchor of the store's open: what a program does with Xerces-C for the same value. The
// file is read into memory and parsed (no validation, no namespaces) by a parser made for the
// open, as a store object is; the section path's parts "system_4700" and "proxy" are looked up as
// the store looks them up, the entry "ProxyLinks" read as UTF-8, and the document freed with the
// parser.
void BM_XercesDomOpenReadOneValueClose(benchmark::State& state)
{
    LargeStoreFile file(200 * 1024);
    xercesc::XMLPlatformUtils::Initialize();
    {
        const XMLCh* const system = u"system_4700";
        const XMLCh* const proxy = u"proxy";
        const XMLCh* const entry = u"ProxyLinks";
        for (auto _ : state) {
            std::ifstream in(file.Path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (text.empty()) {
                state.SkipWithError("the file could not be read");
                break;
            }
            xercesc::XercesDOMParser parser;
            parser.setValidationScheme(xercesc::XercesDOMParser::Val_Never);
            parser.setDoNamespaces(false);
            parser.setDoSchema(false);
            parser.setLoadExternalDTD(false);
            const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(),
                                                    "cockpit.xdb");
            parser.parse(source);
            const xercesc::DOMDocument* document = parser.getDocument();
            const xercesc::DOMElement* root = document != nullptr ? document->getDocumentElement() : nullptr;
            const xercesc::DOMElement* section = root != nullptr ? FindBelow(root, system) : nullptr;
            section = section != nullptr ? FindBelow(section, proxy) : nullptr;
            if (parser.getErrorCount() != 0 || section == nullptr) {
                state.SkipWithError("the file did not parse or has no proxy section");
                break;
            }
            const xercesc::TranscodeToStr value(section->getAttribute(entry), "UTF-8");
            benchmark::DoNotOptimize(std::string(reinterpret_cast<const char*>(value.str()), value.length()));
        }
    }
    xercesc::XMLPlatformUtils::Terminate();
    state.counters["file_bytes"] = static_cast<double>(file.Size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.Size()));
}
BENCHMARK(BM_XercesDomOpenReadOneValueClose)->Unit(benchmark::kMicrosecond);

void BM_OpenChangeOneValueSave(benchmark::State& state)
{
    LargeStoreFile file(200 * 1024);
    int value = 0;
    for (auto _ : state) {
        CVQXMLConfig config;
        if (config.OpenFile(file.Path().c_str()) != 1 || config.SetInt("System_4700", "pcAddress", ++value) != 1 ||
            config.Save() != 1) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.counters["file_bytes"] = static_cast<double>(file.Size());
}
BENCHMARK(BM_OpenChangeOneValueSave)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
