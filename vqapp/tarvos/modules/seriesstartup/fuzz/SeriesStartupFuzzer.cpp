// libFuzzer target of the series start-up reader: the input is the bytes of a series start-up file
// another machine wrote. It is loaded as the control loads one, and every reader of the document
// walks it (views, functions, access settings, diagnosis log switches, OPC connections, modules
// with their sets, blocks, envelopes and memory images). A document that loads is saved, loaded
// again, and must read the same: the same values, the same texts up to white space (saving
// indents child elements, which adds white space to an element that holds both text and elements;
// a file of the control never has such an element, a hostile one may). Saving keeps the file's
// encoding where the writer gives it back (UTF-8, UTF-16, ISO-8859-1, ASCII) and writes UTF-8
// otherwise, so the saved file reads the same whatever encoding the input declared.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/tarvos_fuzz_series_startup-corpus
//   build-asan/fuzz/tarvos_fuzz_series_startup -max_total_time=300 \
//     -dict=build-asan/fuzz/tarvos_fuzz_series_startup.dict /tmp/tarvos_fuzz_series_startup-corpus \
//     build-asan/fuzz/tarvos_fuzz_series_startup.seeds
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Longer inputs are skipped: they only grow the document (every reader's path is reached by short
// ones), and the parser's time on them is the parser's own to bound, not this target's to find.
constexpr size_t kSeriesMaxInput = 8192;
// The walks of a hostile file end here even when it holds more (each step is one element).
constexpr int kSeriesWalkSteps = 256;
constexpr int kSeriesValueRoom = 1024;
// Ends each value of a reading (line breaks may be white space in a text).
constexpr char kSeriesSeparator = '\x1F';

// The two files of the process: the input as written, and the document as saved. They sit in
// memory where the machine has a memory file system (saving syncs the file to its disk).
struct SeriesFiles {
    std::string folder;
    std::string input;
    std::string saved;
    // Keeps the parser library initialised for the whole run: the library is set up and torn
    // down with the first and last document alive, which would otherwise be every input.
    CSeriesStartupDocument keeper;

    SeriesFiles()
    {
        std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        pattern += "/series-startup-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("series start-up fuzzer: mkdtemp");
            std::abort();
        }
        folder = pattern;
        input = folder + "/input.xml";
        saved = folder + "/saved.xml";
    }
    ~SeriesFiles()
    {
        unlink(input.c_str());
        unlink(saved.c_str());
        rmdir(folder.c_str());
    }
};

SeriesFiles& Files()
{
    static SeriesFiles files;
    return files;
}

std::string SeriesLines(std::string reading)
{
    for (char& c : reading)
        if (c == kSeriesSeparator)
            c = '\n';
    return reading;
}

[[noreturn]] void SeriesMismatch(const char* what, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "series start-up fuzzer: %s\n%s\n---\n%s\n", what, SeriesLines(first).c_str(),
                 SeriesLines(second).c_str());
    std::abort();
}

bool SeriesWriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void AddNumber(std::string& reading, const char* name, long value)
{
    reading += name;
    reading += '=';
    reading += std::to_string(value);
    reading += kSeriesSeparator;
}

void AddText(std::string& reading, const char* name, const char* text)
{
    reading += name;
    reading += "=[";
    reading += text;
    reading += ']';
    reading += kSeriesSeparator;
}

void AddBytes(std::string& reading, const char* name, const BYTE* bytes, int count)
{
    reading += name;
    reading += ':';
    for (int i = 0; i < count && i < kSeriesValueRoom; ++i) {
        reading += ' ';
        reading += std::to_string(bytes[i]);
    }
    reading += kSeriesSeparator;
}

void ReadViews(CSeriesStartupDocument& document, std::string& reading)
{
    _DLLView_ view{};
    bool more = document.GetFirstView(&view);
    for (int step = 0; more && step < kSeriesWalkSteps; ++step) {
        AddNumber(reading, "view", view.PageID);
        AddNumber(reading, "module", view.ModuleID);
        AddText(reading, "dll", view.DLLName);
        AddNumber(reading, "place", static_cast<long>(view.PosX) ^ view.PosY ^ view.SizeX ^ view.SizeY);
        AddNumber(reading, "config", static_cast<long>(view.Config1) ^ view.Config2 ^ view.Config3 ^ view.Config4);
        AddNumber(reading, "colours", static_cast<long>(view.Color1) ^ view.Color2 ^ view.Color3 ^ view.Color6);
        AddText(reading, "label", view.Label1);
        AddText(reading, "label", view.Label4);
        view = _DLLView_{};
        more = document.GetNextView(&view);
    }
}

void ReadFunctions(CSeriesStartupDocument& document, std::string& reading)
{
    _MacroFN_ function{};
    bool more = document.GetFirstFunction(&function);
    for (int step = 0; more && step < kSeriesWalkSteps; ++step) {
        AddText(reading, "function", function.Language1);
        AddText(reading, "language16", function.Language16);
        AddNumber(reading, "module", function.ModuleID);
        AddNumber(reading, "set", function.Set);
        AddNumber(reading, "options", static_cast<long>(function.Option1) ^ function.Option2 ^ function.Option3);
        AddText(reading, "option6", function.Option6);
        function = _MacroFN_{};
        more = document.GetNextFunction(&function);
    }
}

void ReadSettings(CSeriesStartupDocument& document, std::string& reading)
{
    CString config = "-";
    CString table = "-";
    CString levels[4] = {"-", "-", "-", "-"};
    AddNumber(reading, "rights", document.GetRights(config, table, levels));
    AddText(reading, "config", config.GetString());
    AddText(reading, "table", table.GetString());
    for (const CString& level : levels)
        AddText(reading, "level", level.GetString());
    int show = -9;
    int hide = -9;
    AddNumber(reading, "logEvent", document.GetLogEvent(&show, &hide));
    AddNumber(reading, "show", show);
    AddNumber(reading, "hide", hide);

    CString name;
    bool more = document.GetFirstOpcConnection(name);
    for (int step = 0; more && step < kSeriesWalkSteps; ++step) {
        AddText(reading, "connection", name.GetString());
        const CString connection = name;
        for (const char* item : {"Active", "OpcServer", "DriveLoad"}) {
            CString value = "-";
            CString type = "-";
            AddNumber(reading, item, document.GetOpcItem(connection.GetString(), item, value, &type));
            AddText(reading, "value", value.GetString());
            AddText(reading, "type", type.GetString());
        }
        more = document.GetNextOpcConnection(name);
    }
}

void ReadModule(CSeriesStartupDocument& document, int moduleID, std::string& reading)
{
    BYTE bytes[kSeriesValueRoom];
    int count = 0;
    int set = 0;
    AddNumber(reading, "sets", document.GetSetCount(moduleID));
    bool more = document.GetFirstSet(moduleID, &set, bytes, kSeriesValueRoom, &count);
    for (int step = 0; more && step < kSeriesWalkSteps; ++step) {
        AddNumber(reading, "set", set);
        AddBytes(reading, "values", bytes, count);
        if (document.GetEnvelope(bytes, kSeriesValueRoom, &count))
            AddBytes(reading, "envelope", bytes, count);
        more = document.GetNextSet(&set, bytes, kSeriesValueRoom, &count);
    }
    for (const char* block : {"parameter1", "parameter2", "dta-block"}) {
        count = 0;
        if (document.GetBlock(moduleID, block, bytes, kSeriesValueRoom, &count))
            AddBytes(reading, block, bytes, count);
    }
    static BYTE image[CSeriesStartupDocument::kDtaImageBytes];
    std::memset(image, 0, sizeof image);
    AddNumber(reading, "image", document.GetDtaBlock(moduleID, image));
    AddBytes(reading, "image", image, 64);
}

void ReadModules(CSeriesStartupDocument& document, std::string& reading)
{
    int moduleIDs[kSeriesWalkSteps];
    int modules = 0;
    int moduleID = 0;
    int moduleType = 0;
    bool more = document.GetFirstModule(&moduleID, &moduleType);
    for (; more && modules < kSeriesWalkSteps; ++modules) {
        AddNumber(reading, "moduleID", moduleID);
        AddNumber(reading, "moduleType", moduleType);
        moduleIDs[modules] = moduleID;
        more = document.GetNextModule(&moduleID, &moduleType);
    }
    // The set and block readers move the shared cursor: they run after the module walk.
    for (int i = 0; i < modules && i < 8; ++i)
        ReadModule(document, moduleIDs[i], reading);
}

// What the readers give, without the white space saving may add (see above).
std::string Reading(CSeriesStartupDocument& document)
{
    std::string reading;
    ReadViews(document, reading);
    ReadFunctions(document, reading);
    ReadSettings(document, reading);
    ReadModules(document, reading);
    std::string compact;
    compact.reserve(reading.size());
    for (const char c : reading)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact += c;
    return compact;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kSeriesMaxInput)
        return 0;
    SeriesFiles& files = Files();
    if (!SeriesWriteFile(files.input, data, size)) {
        std::perror("series start-up fuzzer: writing the input");
        std::abort();
    }
    CSeriesStartupDocument loaded;
    if (!loaded.Load(files.input.c_str()))
        return 0;
    const std::string reading = Reading(loaded);
    if (!loaded.Save(files.saved.c_str()))
        SeriesMismatch("a loaded document cannot be saved", reading, std::string());
    CSeriesStartupDocument again;
    if (!again.Load(files.saved.c_str()))
        SeriesMismatch("a saved document does not load", again.m_ErrorText.GetString(), reading);
    const std::string readingAgain = Reading(again);
    if (readingAgain != reading)
        SeriesMismatch("a saved document reads differently", reading, readingAgain);
    return 0;
}
