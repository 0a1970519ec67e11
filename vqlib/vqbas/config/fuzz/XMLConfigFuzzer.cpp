// libFuzzer target of the configuration store's reader and writer: the input is the bytes of a
// ".xdb" file (as "cockpit.xdb" another installation or a damaged disk left). A file the store
// refuses must say why. A file it opens holds a document (one of only a declaration and
// comments opens as a new store); it is read through the typed readers and the access-level
// readers, one entry is written and the store saves; the saved file must open again, hold that
// entry and give the very same document text.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqbascfg_fuzz_xml_config-corpus
//   build-asan/fuzz/vqbascfg_fuzz_xml_config -max_total_time=300 \
//     -dict=build-asan/fuzz/vqbascfg_fuzz_xml_config.dict /tmp/vqbascfg_fuzz_xml_config-corpus \
//     build-asan/fuzz/vqbascfg_fuzz_xml_config.seeds
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Longer inputs are skipped: they only grow the document, every path of the store is reached by
// short ones.
constexpr size_t kConfigMaxInput = 16384;

// The entry every opened file gets: markup characters and a text beyond ASCII, which the file
// format holds (quotation marks, tabs and line breaks it cannot).
constexpr char kConfigSection[] = "fuzz_4700\\written";
constexpr char kConfigEntry[] = "entry";
constexpr char kConfigValue[] = "a<b>&c 'd' \xC3\xBC"
                                "ber";

// The store's file of the process (and the lock file Save puts beside it). It sits in memory
// where the machine has a memory file system: saving syncs the file to its disk.
struct ConfigFiles {
    std::string folder;
    std::string file;

    ConfigFiles()
    {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/xml-config-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("configuration fuzzer: mkdtemp");
            std::abort();
        }
        folder = pattern;
        file = folder + "/cockpit.xdb";
    }
    ~ConfigFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

ConfigFiles& Files()
{
    static ConfigFiles files;
    return files;
}

[[noreturn]] void ConfigMismatch(const char* what, const CString& detail)
{
    std::fprintf(stderr, "configuration fuzzer: %s\n%s\n", what, detail.GetString());
    std::abort();
}

bool ConfigWriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Every reader the program calls on a loaded store; they must neither crash nor change it.
void ReadEverything(const CVQXMLConfig& config)
{
    (void)config.GetInt("System_4700", "pcAddress", 100);
    (void)config.GetDWord("system_4700\\DLL\\AE", "Count", 0);
    (void)config.GetString("System_4700", "cc1_lpszParam2", "57600");
    bool flag = false;
    (void)config.GetBool("System_4700", "EnableVOXA", flag);
    bool ncMode = false;
    bool passwordAtStart = false;
    int startLevel = 0;
    (void)config.GetStartLevel(ncMode, passwordAtStart, startLevel);
    int table[8] = {};
    (void)config.GetStartRightsTable(table, 8);
    for (const auto& level : config.GetLevelNames()) {
        (void)config.HasPassword(level.first);
        (void)config.GetStoredPassword(level.first);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kConfigMaxInput)
        return 0;
    const ConfigFiles& files = Files();
    if (!ConfigWriteFile(files.file, data, size)) {
        std::perror("configuration fuzzer: writing the input");
        std::abort();
    }
    CVQXMLConfig config;
    if (!config.OpenFile(files.file.c_str())) {
        if (config.GetErrorText().IsEmpty() || config.IsOpen())
            ConfigMismatch("a refused file left no reason or a document behind", config.GetErrorText());
        return 0;
    }
    // A file of only a declaration and comments opens as a new store, with the root section.
    if (!config.IsOpen())
        ConfigMismatch("an opened store without a document", CString());
    ReadEverything(config);
    if (!config.SetString(kConfigSection, kConfigEntry, kConfigValue))
        ConfigMismatch("an opened store refused an entry", config.GetErrorText());
    if (!config.Save()) {
        // The writer may refuse a document that its reader would read back differently.
        if (config.GetErrorText().IsEmpty())
            ConfigMismatch("the store refused to save without a reason", CString());
        return 0;
    }
    CString saved;
    if (!config.GetData().GetText(saved, 0))
        ConfigMismatch("a saved document has no text", config.GetErrorText());

    CVQXMLConfig again;
    if (!again.OpenFile(files.file.c_str()))
        ConfigMismatch("a saved store does not open", again.GetErrorText());
    if (again.GetString(kConfigSection, kConfigEntry, "missing") != kConfigValue)
        ConfigMismatch("a saved entry reads back differently",
                       again.GetString(kConfigSection, kConfigEntry, "missing"));
    CString savedAgain;
    if (!again.GetData().GetText(savedAgain, 0))
        ConfigMismatch("a saved store cannot be written again", again.GetErrorText());
    if (savedAgain != saved)
        ConfigMismatch("a saved store reads back differently", saved + "\n---\n" + savedAgain);
    return 0;
}
