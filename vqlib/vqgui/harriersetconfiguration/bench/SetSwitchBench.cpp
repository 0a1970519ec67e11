// The quick menu's set switch: CHarrierSetConfiguration::SetSet in quick-menu mode with a set of
// another number (the shown items are removed, the QuickMenu row of the new set is read through
// unixODBC from SysConfig, the tree is built again) until the tree has handled its deferred
// deletions, beside the same SELECT through the sqlite3 C API on the same file (prepare, bind,
// step, read the text, finalize). Reports the median of repetitions. The sets have the AE and
// voltage channels and two Profibus channels, with limits; their marked items are shown.
// The program makes a private installation (KORVEL_ROOT_DIR, ODBCSYSINI) before the first call.
#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqgui/harriersetconfiguration/HarrierSetConfiguration.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Times set switches on one live quick-menu host against a bare sqlite3 lookup of the same rows.
// main creates the installation, lets a short-lived writer host save a row for each of sets 1 and
// 2, and then builds the measured host. The benchmark functions receive nothing but their state
// argument, so they find their data in g_root, g_sets and g_host, which must be filled before the
// benchmarks run. Both loops alternate between the two sets, so consecutive iterations ask for
// different rows.
constexpr int kModule = 12;
std::string g_root;
// Borrowed from main, which owns the host; it dangles once main has reset its pointer.
CHarrierSetConfiguration* g_host = nullptr;
Harrier::CSet g_sets[2];

// Apart from the number, the sets are identical, so a switch in either direction removes and
// rebuilds the same items.
Harrier::CSet MakeSet(BYTE number)
{
    Harrier::CSet set;
    set.SetSet(number);
    Harrier::CSetParams params;
    params.SetID(0);
    params.SetMeasurementTime(30);
    params.SetSetName("Bench");
    set.SetSetParams(params);
    Harrier::CAE ae;
    ae.SetID(0);
    ae.SetAEInput(Harrier::eS1);
    ae.SetAESignalSmoothing(Harrier::e3Hz);
    ae.SetFrequencyRange(Harrier::eLow);
    ae.SetAEOffsetRange(Harrier::eUpTo66);
    ae.SetCrashAmplification(Harrier::e0dB);
    set.SetAE(ae);
    Harrier::CVoltage voltage;
    voltage.SetID(0);
    voltage.SetVoltageAmplification(Harrier::e0To1_Volt);
    voltage.SetVoltageOffsetRange(Harrier::eVoltageUpTo25);
    set.SetVoltage(voltage);
    // Marks four bits of the AE channel (0x01, 0x04, 0x20 and 0x40); the marks decide how much a
    // switch has to rebuild.
    set.GetAE()->SetQuickMenuFlags(0x0065);
    Harrier::CLimit limit;
    limit.SetID(0);
    limit.SetLimit(40);
    limit.SetQuickMenuFlags(0x01);
    set.GetAE()->GetLimitArray().Add(limit);
    // The limit object is reused, so threshold 40 and mark 0x01 carry over and only the ID
    // changes: channel 0 gets limit 1 and channel 1 gets limit 2, beside limit 0 of the AE
    // channel.
    for (BYTE id = 0; id < 2; ++id) {
        Harrier::CProfibus channel;
        channel.SetID(id);
        channel.SetOffsetRange(Harrier::eProfibusUpTo66);
        channel.SetSignalSource(id == 0 ? 1 : 8);
        channel.SetSignalSourceType(Harrier::eTorque);
        channel.SetFilterType(Harrier::eBlockFilter);
        channel.SetQuickMenuFlags(0x000C);
        limit.SetID(static_cast<BYTE>(id + 1));
        channel.GetLimitArray().Add(limit);
        set.GetProfibusArray().Add(channel);
    }
    return set;
}

// Encodes a set and decodes the same bytes as a range record, then attaches a catalogue with
// limits 0 to 4, which covers the IDs used by MakeSet. The number also picks the thresholds: 1
// gives the lower bound 1, and 8, as main passes it, gives 90.
Harrier::CSetRange Range(BYTE number)
{
    BYTE bytes[512];
    UINT written = 0;
    MakeSet(number).Encode(bytes, sizeof bytes, &written);
    Harrier::CSetRange range;
    UINT used = 0;
    range.Decode(bytes, written, &used);
    Harrier::CSupervisionStrategy catalogue;
    for (BYTE id = 0; id < 5; ++id) {
        Harrier::CLimit limit;
        limit.SetID(id);
        limit.SetLimit(number == 1 ? 1 : 90);
        catalogue.GetLimitArray().Add(limit);
    }
    range.SetSupervisionStrategy(catalogue);
    return range;
}

bool SetUpInstallation()
{
    // mkdtemp overwrites the X characters in place, so this has to be a writable array.
    char folder[] = "/tmp/kv-setswitch-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return false;
    g_root = std::string(folder) + "/korvel";
    for (const char* sub : {"/ctrl", "/cnf", "/log"})
        std::filesystem::create_directories(g_root + sub);
    std::FILE* marker = std::fopen((g_root + "/ctrl/cockpit").c_str(), "w");
    if (marker == nullptr)
        return false;
    std::fputs("#!/bin/sh\n", marker);
    std::fclose(marker);
    setenv("KORVEL_ROOT_DIR", g_root.c_str(), 1);
    // Settings inherited from the caller's shell would lead unixODBC to other data sources, so
    // they go before the first database call.
    unsetenv("ODBCSYSINI");
    unsetenv("ODBCINI");
    CString error;
    if (!EnsureDefaultDatabases(&error)) {
        std::fprintf(stderr, "default databases: %s\n", error.GetString());
        return false;
    }
    return true;
}

void Pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void BM_QuickMenuSetSwitch(benchmark::State& state)
{
    int next = 0;
    for (auto _ : state) {
        g_host->SetSet(g_sets[next], CHarrierSetConfiguration::eLoadQuickMenu);
        Pump();  // the removed items are deleted by the tree's deferred deletion
        next ^= 1;
    }
    // Counted after the timed loop, so it costs the result nothing. Walking the siblings below the
    // root is enough because the quick menu is a flat list.
    int shown = 0;
    for (auto* item = g_host->GetTree().GetRootItem()->GetChild(); item != nullptr; item = item->GetSibling())
        ++shown;
    state.counters["items"] = shown;
}
BENCHMARK(BM_QuickMenuSetSwitch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SqliteQuickMenuSelect(benchmark::State& state)
{
    sqlite3* db = nullptr;
    // Opened once outside the loop, so the iterations time the statement and not the opening of
    // the file.
    if (sqlite3_open_v2((g_root + "/cnf/SysConfig.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        state.SkipWithError("SysConfig.db not opened");
        return;
    }
    int next = 1;
    size_t read = 0;
    for (auto _ : state) {
        sqlite3_stmt* select = nullptr;
        // Prepared anew in each iteration, as part of the measured work. The brackets are needed
        // because SET is an SQL keyword.
        sqlite3_prepare_v2(db, "SELECT Data FROM QuickMenu WHERE ModuleID=? AND ModuleType='HARRIER' AND [Set]=?;", -1,
                           &select, nullptr);
        sqlite3_bind_int(select, 1, kModule);
        sqlite3_bind_int(select, 2, next);
        if (sqlite3_step(select) == SQLITE_ROW)
            read += std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 0))).size();
        sqlite3_finalize(select);
        // Alternates between 1 and 2: 3 - 1 = 2, then 3 - 2 = 1.
        next = 3 - next;
    }
    sqlite3_close(db);
    benchmark::DoNotOptimize(read);
}
BENCHMARK(BM_SqliteQuickMenuSelect)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

class CParent : public CWnd {
public:
    bool Open()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr) !=
               FALSE;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is constructed, so this comes first; a
    // value already set by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    platform::AttachCurrentThreadToQtLoop();
    if (!SetUpInstallation())
        return 1;
    CParent parent;
    if (!parent.Open())
        return 1;
    {
        // Rows for sets 1 and 2 of the module: the sets' own marks, saved once.
        CHarrierSetConfiguration writer(true, kModule);
        writer.m_MinSetValues = Range(1);
        writer.SetMaxSetValues(Range(8));
        writer.m_DefaultSetValues = writer.m_MinSetValues;
        for (BYTE number : {BYTE{1}, BYTE{2}}) {
            writer.SetSet(MakeSet(number), CHarrierSetConfiguration::eKeepQuickMenu);
            writer.GetSet(CHarrierSetConfiguration::eSaveQuickMenu, nullptr);
        }
    }
    auto host = std::make_unique<CHarrierSetConfiguration>(true, kModule);
    host->GetTree().Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100);
    host->m_MinSetValues = Range(1);
    host->SetMaxSetValues(Range(8));
    host->m_DefaultSetValues = host->m_MinSetValues;
    g_sets[0] = MakeSet(1);
    g_sets[1] = MakeSet(2);
    g_host = host.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The host goes while its parent window and the database files still exist; the folder is
    // removed only afterwards.
    host.reset();
    std::error_code ignored;
    // g_root is the korvel folder inside the temporary one, so its parent is what has to be
    // removed. The error_code overload reports a failure without throwing.
    std::filesystem::remove_all(std::filesystem::path(g_root).parent_path(), ignored);
    return 0;
}
