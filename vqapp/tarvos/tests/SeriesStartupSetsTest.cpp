// The devices' sets in series start-up files, against the simulated Osprey, Harrier and Wren
// modules over loopback TCP: every set with its envelope, the configuration blocks and the quick
// menus go into the file; written back into changed devices they make the same file again, byte
// for byte. A module that never answers is given up (the others are transferred all the same, and
// the operator is told), and the damaged entries of a file are never sent.
#include "ControlTestAccess.h"
#include "BusTestSupport.h"

#include "SimHarrier.h"
#include "SimOsprey.h"
#include "SimWren.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/ModuleAE.h"
#include "vqapp/tarvos/modules/ModuleHarrier.h"
#include "vqapp/tarvos/modules/ModulePBA.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"
#include "vqdll/plantdata/AESysDB.h"
#include "vqdll/plantdata/DirectSQL.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace series_startup_sets_test {

using namespace kvtest;

namespace {

using simmodule::Bytes;

// The tests expect the modules in a file in the order 7, 12, 14, so renumbering a device here can
// also change the expected lists below.
constexpr BYTE kTransferAe = 12;
constexpr BYTE kHarrier = 14;
constexpr BYTE kWren = 7;
constexpr BYTE kSilent = 20;  // a module object without a device

// A Harrier envelope as the module keeps it: the 10-byte header, then data in 64-byte steps.
Bytes HarrierEnvelope(size_t dataBytes, BYTE seed)
{
    Bytes envelope = {0x88, 0x13, 0, 0, 10, 0, 0, 0, 1, 0};
    // The step of 7 is odd, so all 256 byte values appear before the pattern repeats. With seed 3,
    // index 36 gives 255 and index 37 wraps to 6. The first four 64-byte steps therefore differ
    // from each other, and a swapped or wrongly repeated one shows in a comparison.
    for (size_t i = 0; i < dataBytes; ++i)
        envelope.push_back(static_cast<BYTE>(seed + i * 7));
    return envelope;
}

// Each test gets three simulated devices on the bus, a module object for each in the control, and
// known database rows. Two threads are at work: the test thread runs the transfers, and keepAlive
// sends telegrams in the devices' names. They share stop and alive, both under aliveLock.
class SeriesStartupSets : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        // The type codes given here decide which simulator class sits at each address, and the
        // casts in Osprey(), Harrier() and Wren() rely on that pairing.
        StartBus({{kTransferAe, simmodule::kOspreyTypeCode},
                  {kHarrier, simmodule::kHarrierTypeCode},
                  {kWren, simmodule::kWrenTypeCode}});
        Connect();
        CDeviceModule::SetTimerDivisor(5);  // the transfer ticks every 30 ms
        // The casts give the list one element type; three different pointer types in braces would
        // not compile in a range-for. The fixture only hands the objects to AddModuleObject and
        // never deletes them itself.
        for (CModule* module : {static_cast<CModule*>(new CModuleAE(&*m_control, kTransferAe, "  S6:12")),
                                static_cast<CModule*>(new CModuleHarrier(&*m_control, kHarrier, "  VQ:14")),
                                static_cast<CModule*>(new CPBAModule(&*m_control, kWren, "   P:07"))}) {
            AddModuleObject(module);
            module->m_bOnline = 1;
        }
        Harrier().NameRangeBySets(true);
        Wren().NameRangeBySets(true);
        // With the 10-byte header these envelopes are 330 and 74 bytes long, so a transfer has to
        // cope with a long and a short one in the same module.
        Harrier().StoreEnvelope(1, 0, HarrierEnvelope(320, 3));
        Harrier().StoreEnvelope(2, 0, HarrierEnvelope(64, 9));
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        // Rows left by an earlier test would otherwise be exported as well and disturb the
        // comparisons.
        sql.ExecuteSQLStatement("DELETE FROM QuickMenu;", 1);
        SetQuickMenu(1, "1;0;2;7");
        // The mask needs more than 32 bits. Cut to 32 bits it would come back as 0x56789ABC, and
        // the check at the end of the round trip would fail.
        SetMask(0x0123456789ABCull);
        // Keep-alives come at the modules' timers' pace (divided like them), so that the module
        // objects stay online: the Harrier module sends none of its own.
        keepAlive = std::thread([this] {
            std::unique_lock lock(aliveLock);
            // wait_for returns false when 150 ms pass with stop still false, and then the body
            // sends one round. It returns true as soon as stop is set, which ends the thread
            // without waiting out the interval. The lock is held again whenever the body runs, so
            // reading alive is covered.
            while (!aliveCv.wait_for(lock, std::chrono::milliseconds(150), [this] { return stop; })) {
                // In these telegrams byte 0 is the type (4), byte 1 the sender and byte 2 the
                // addressee. SilentAsked() leaves out type 4 for this reason.
                for (BYTE address : alive)
                    m_sim->SendTelegram(Bytes{4, address, kBusPc, 0});
            }
        });
    }
    // The thread sends through m_sim, so it has to be joined before BusTest::TearDown() runs.
    // Destroying a std::thread that is still joinable would end the whole process.
    void TearDown() override
    {
        {
            // Setting the flag under the lock keeps the wake-up from falling between the thread's
            // check of stop and its going to sleep.
            std::lock_guard lock(aliveLock);
            stop = true;
        }
        aliveCv.notify_all();
        // If an assertion in SetUp() fails before the thread is started, there is nothing to join,
        // and join() would throw.
        if (keepAlive.joinable())
            keepAlive.join();
        // The divisor is a static setting of the class and outlives the fixture, so it goes back
        // to 1 for the tests that follow.
        CDeviceModule::SetTimerDivisor(1);
        BusTest::TearDown();
    }
    simmodule::CSimOsprey& Osprey() { return *static_cast<simmodule::CSimOsprey*>(m_sim->Device(kTransferAe)); }
    simmodule::CSimHarrier& Harrier() { return *static_cast<simmodule::CSimHarrier*>(m_sim->Device(kHarrier)); }
    simmodule::CSimWren& Wren() { return *static_cast<simmodule::CSimWren*>(m_sim->Device(kWren)); }

    // Deleting before inserting leaves one row for the set. The delete matches on the set number
    // alone, so a row of another module with the same set number goes too.
    static void SetQuickMenu(int set, const char* data)
    {
        CDirectSQL sql;
        ASSERT_EQ(sql.Open("Cockpit_SysConfig"), 0);
        sql.ExecuteSQLStatement("DELETE FROM QuickMenu WHERE [Set]=?;", CSqlParameters().Int(set), 1);
        ASSERT_NE(sql.ExecuteSQLStatement("INSERT INTO QuickMenu VALUES(?,'HARRIER',?,?);",
                                          CSqlParameters().Int(kHarrier).Int(set).Text(data), 1),
                  -1);
    }
    // An empty result stands both for a missing row and for a database that did not open; either
    // way a comparison with the expected text fails.
    static CString QuickMenu(int set)
    {
        CDirectSQL sql;
        CString data;
        if (sql.Open("Cockpit_SysConfig") == 0 &&
            sql.ExecuteQueryStatement("SELECT Data FROM QuickMenu WHERE ModuleID=? AND [Set]=?;",
                                      CSqlParameters().Int(kHarrier).Int(set)))
            sql.GetCol(1, data);
        return data;
    }
    static void SetMask(unsigned long long mask)
    {
        CAESysDB database;
        ASSERT_TRUE(database.InitDatabase(kTransferAe));
        // The module's row is added first if it is missing, so that SetMaskValue() has one to work
        // on. A failed ASSERT here leaves only this helper, and the calling test runs on.
        if (!database.ModuleExists(kTransferAe)) {
            ASSERT_EQ(database.AddModule(kTransferAe), 0);
        }
        ASSERT_EQ(database.SetMaskValue(kTransferAe, mask), 0);
    }
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one. After a failure the result is whatever mask holds, 0 at the
    // start.
    static unsigned long long Mask()
    {
        CAESysDB database;
        unsigned long long mask = 0;
        EXPECT_TRUE(database.InitDatabase(kTransferAe));
        EXPECT_EQ(database.GetMaskValue(kTransferAe, mask, 0), 0);
        return mask;
    }
    // Returns the bytes of the set with the number wanted, cut to the length the document reports,
    // or nothing if the module has no such set. In that last case *envelope is left as it was, so
    // a caller must check the returned bytes before trusting the envelope.
    static Bytes Set(CSeriesStartupDocument& document, int address, int wanted, Bytes* envelope = nullptr)
    {
        Bytes bytes(1024);
        int number = 0;
        int count = 0;
        for (bool read = document.GetFirstSet(address, &number, bytes.data(), 1024, &count); read;
             read = document.GetNextSet(&number, bytes.data(), 1024, &count)) {
            if (number != wanted)
                continue;
            bytes.resize(static_cast<size_t>(count));
            if (envelope != nullptr) {
                // GetEnvelope() takes no set number and goes by the set just read, so it must be
                // called before the next GetNextSet(). A set without an envelope leaves length at
                // 0 and gives an empty vector, which the check of AE set 3 relies on.
                envelope->assign(8192, 0);
                int length = 0;
                document.GetEnvelope(envelope->data(), 8192, &length);
                envelope->resize(static_cast<size_t>(length));
            }
            return bytes;
        }
        return {};
    }

    platform::ScopedUiInteractive interactive{true};  // the transfer dialog runs its own loop
    TempDir files;
    std::mutex aliveLock;
    std::condition_variable aliveCv;
    // Guarded by aliveLock too, and also the condition that aliveCv waits for.
    bool stop = false;
    std::vector<BYTE> alive{kTransferAe, kHarrier, kWren};  // guarded by aliveLock
    std::thread keepAlive;
};

TEST_F(SeriesStartupSets, SetsEnvelopesBlocksAndQuickMenusGoThereAndBackByteForByte)
{
    const std::string path = files / "machine.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    // A copy of the state from before any change; it is the reference for the file now and for the
    // devices after the import.
    const simmodule::OspreyState osprey = Osprey().State();
    const Bytes harrierAE = Harrier().AEConfiguration();

    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    EXPECT_EQ(document.GetSetCount(kTransferAe), 4);
    EXPECT_EQ(document.GetSetCount(kHarrier), 2);
    EXPECT_EQ(document.GetSetCount(kWren), 2);
    // Acoustic emission: 41-byte records, the envelopes of sets 1 and 2 in their blocks, none for 3.
    Bytes envelope;
    EXPECT_EQ(Set(document, kTransferAe, 2, &envelope), osprey.sets.at(2));
    EXPECT_EQ(envelope, osprey.envelopes.at(2)) << "seven blocks of the module";
    EXPECT_EQ(Set(document, kTransferAe, 3, &envelope), osprey.sets.at(3));
    EXPECT_TRUE(envelope.empty());
    // Harrier: [set][records], the envelope with its header, the quick menu of the set.
    Bytes harrierSet = {1};
    const Bytes records = Harrier().SetData(1);
    harrierSet.insert(harrierSet.end(), records.begin(), records.end());
    EXPECT_EQ(Set(document, kHarrier, 1, &envelope), harrierSet);
    EXPECT_EQ(envelope, Harrier().Envelope(1));
    // Pre-balancer: [set][blocks].
    Bytes wrenSet = {2};
    const Bytes blocks = Wren().SetData(2);
    wrenSet.insert(wrenSet.end(), blocks.begin(), blocks.end());
    EXPECT_EQ(Set(document, kWren, 2), wrenSet);
    Bytes block(64);
    int count = 0;
    ASSERT_TRUE(document.GetBlock(kWren, "parameter1", block.data(), 64, &count));
    EXPECT_EQ(count, 4) << "the first four bytes of the balancer configuration";
    ASSERT_TRUE(document.GetBlock(kHarrier, "parameter1", block.data(), 64, &count));
    EXPECT_EQ(Bytes(block.begin(), block.begin() + count), harrierAE);
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("<quickmenu>1;0;2;7</quickmenu>"), std::string::npos);
    // The mask is written in decimal, so the text looked for is 20015998343868.
    EXPECT_NE(text.find("<qmenu>" + std::to_string(0x0123456789ABCull) + "</qmenu>"), std::string::npos);

    // Another machine of the series: other sets, envelopes, configurations and quick menus.
    simmodule::OspreyState other = osprey;
    other.sets[1][5] = 0x44;
    // The length changes here and not just the contents, so the import has to restore the size as
    // well.
    other.envelopes[2].resize(300);
    other.aeConfiguration[0] = 0x07;
    other.moduleConfiguration[0] = 0x11;
    Osprey().SetState(other);
    // Set 1 takes over the records of set 2, which keeps them well formed while making them
    // different from those in the file.
    Harrier().StoreSet(1, Harrier().SetData(2));
    Harrier().StoreEnvelope(1, 0, HarrierEnvelope(64, 1));
    Harrier().SetAEConfiguration(0, Bytes(27, 0x22));
    Wren().StoreSet(2, Wren().SetData(1));
    SetQuickMenu(1, "changed");
    SetMask(5);

    SHORT addresses[] = {kTransferAe, kHarrier, kWren};
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 0, addresses, 3), 1);
    const simmodule::OspreyState written = Osprey().State();
    for (BYTE set = 1; set <= 4; ++set)
        EXPECT_EQ(written.sets.at(set), osprey.sets.at(set)) << "set " << int(set);
    EXPECT_EQ(written.envelopes.at(1), osprey.envelopes.at(1));
    EXPECT_EQ(written.envelopes.at(2), osprey.envelopes.at(2));
    // Only the first three bytes are compared, as the file does not carry the whole block. Byte 0,
    // changed to 0x07 above, is among them, so an import that wrote nothing would be noticed.
    EXPECT_EQ(Bytes(written.aeConfiguration.begin(), written.aeConfiguration.begin() + 3),
              Bytes(osprey.aeConfiguration.begin(), osprey.aeConfiguration.begin() + 3))
        << "the first bytes from the file";
    EXPECT_EQ(written.moduleConfiguration, osprey.moduleConfiguration);
    EXPECT_EQ(Harrier().SetData(1), records);
    EXPECT_EQ(Harrier().Envelope(1), HarrierEnvelope(320, 3));
    EXPECT_EQ(Harrier().AEConfiguration(), harrierAE);
    EXPECT_EQ(Wren().SetData(2), blocks);
    EXPECT_EQ(QuickMenu(1), "1;0;2;7");
    EXPECT_EQ(Mask(), 0x0123456789ABCull);

    // The second export covers whatever the single checks above do not name: any difference in
    // content, order or formatting makes the two texts unequal.
    const std::string again = files / "again.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(again.c_str()), 1);
    EXPECT_EQ(ReadFile(again), text) << "the same file again, byte for byte";
}

// The operator's answer to the box that names the modules given up, installed once the transfer
// dialog has asked the silent module (a hook also answers dialogs, the transfer's own too).
simmodule::CSimModule* g_asked = nullptr;
// The count at the start of a run. Only telegrams beyond it count as asked, so the requests of an
// earlier transfer in the same test do not set off the answer too soon.
size_t g_askedBefore = 0;
std::unique_ptr<platform::ScopedMessageBoxAnswer> g_told;
// Counts the telegrams addressed to the silent module, apart from type 4. The size is tested first
// because t[2] must exist before it is read.
size_t SilentAsked()
{
    return g_asked->CountReceived([](const Bytes& t) { return t.size() >= 3 && t[2] == kSilent && t[0] != 4; });
}
// A timer procedure has no parameter for user data, hence the globals. It fires every 5 ms, but
// g_told being set keeps it from installing a second answer.
void CALLBACK AnswerOnceSilentAsked(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_told && g_asked != nullptr && SilentAsked() > g_askedBefore)
        g_told = std::make_unique<platform::ScopedMessageBoxAnswer>(IDOK);
}
// The boxes of one transfer run by `run`.
std::vector<platform::MessageBoxRequest> BoxesOf(simmodule::CSimModule& bus, const std::function<void()>& run)
{
    // g_asked must be set before SilentAsked() is called, because that function dereferences it.
    g_asked = &bus;
    g_askedBefore = SilentAsked();
    // The timer belongs to no window, so its callback runs when a message loop on this thread
    // dispatches it. While run() blocks, that is the loop of the transfer dialog; no lock is
    // needed for the globals.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, AnswerOnceSilentAsked);
    run();
    ::KillTimer(nullptr, timer);
    g_asked = nullptr;
    // Moving the answer out empties g_told for the next run, and the local owner removes the hook
    // when the function returns, after the boxes have been copied. If the silent module was never
    // asked, the result is an empty list and the callers' size check fails.
    const std::unique_ptr<platform::ScopedMessageBoxAnswer> told = std::move(g_told);
    return told != nullptr ? told->Boxes() : std::vector<platform::MessageBoxRequest>{};
}

TEST_F(SeriesStartupSets, AModuleThatNeverAnswersIsGivenUpAndTheOthersAreTransferred)
{
    {
        std::lock_guard lock(aliveLock);
        // The keep-alive thread may be walking through this vector, so it is extended only under
        // the lock.
        alive.push_back(kSilent);  // alive, but it answers no set request
    }
    auto* silent = new CModuleAE(&*m_control, kSilent, "  S6:20");
    AddModuleObject(silent);
    silent->m_bOnline = 1;
    const std::string path = files / "silent.ibn";
    // The expected text is the lexicon entry followed by a line with the module's name, without
    // the leading spaces it was created with.
    const std::string told = std::string(GetText("XML_TRANSFER_GIVEN_UP").GetString()) + "\nS6:20";
    // An ASSERT inside the lambda leaves only the lambda; the test itself continues with the
    // checks below.
    std::vector<platform::MessageBoxRequest> boxes =
        BoxesOf(*m_sim, [&] { ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1); });
    EXPECT_TRUE(Logged("module 20 makes no progress"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, told) << "the operator is told";
    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    EXPECT_EQ(document.GetSetCount(kSilent), 0) << "no partly read module in the file";
    int id = 0;
    int type = 0;
    std::vector<int> modules;
    for (bool read = document.GetFirstModule(&id, &type); read; read = document.GetNextModule(&id, &type))
        modules.push_back(id);
    EXPECT_EQ(modules, (std::vector<int>{kWren, kTransferAe, kHarrier}));

    // Sets 1 and 2 are made equal here. If the import writes set 2 back from the file they differ
    // again, which is what the last check looks for.
    Wren().StoreSet(2, Wren().SetData(1));
    // The silent module stands first, so the Wren can only be written if the transfer goes on
    // after giving a module up.
    SHORT addresses[] = {kSilent, kWren};
    boxes = BoxesOf(*m_sim, [&] { EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 0, addresses, 2), 1); });
    // The log still holds the message from the export, so the two are one from the export and one
    // from the import.
    EXPECT_EQ(CountLogged("makes no progress"), 2u);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, told) << "on import too";
    EXPECT_NE(Wren().SetData(2), Wren().SetData(1)) << "the module after the silent one was written";
}

TEST_F(SeriesStartupSets, ADeviceTheControlDetectedBeforeTheTestsObjectIsInTheFileOnce)
{
    // The control hears the Harrier device while it has no object for it: it asks for the
    // identification and makes its own, before the test's object comes.
    m_control->RemoveModule(ModuleAt(kHarrier));
    // The keep-alives of the device go on after its object is removed. The control reacts to them
    // while messages are pumped, and the wait ends when it has made an object of its own.
    ASSERT_TRUE(PumpUntil([this] { return ModuleAt(kHarrier) != nullptr; }));
    auto* harrier = new CModuleHarrier(&*m_control, kHarrier, "  VQ:14");
    AddModuleObject(harrier);
    harrier->m_bOnline = 1;
    size_t objects = 0;
    const CModuleList& list = m_control->GetModuleList()->GetModules();
    // GetNext() returns the element at pos and moves pos on, so the loop header has no step of its
    // own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        objects += list.GetNext(pos)->m_nAddress == kHarrier ? 1 : 0;
    EXPECT_EQ(objects, 1u);
    EXPECT_EQ(ModuleAt(kHarrier), harrier);

    const std::string path = files / "detected.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    int id = 0;
    int type = 0;
    std::vector<int> modules;
    for (bool read = document.GetFirstModule(&id, &type); read; read = document.GetNextModule(&id, &type))
        modules.push_back(id);
    EXPECT_EQ(modules, (std::vector<int>{kWren, kTransferAe, kHarrier}));
    EXPECT_EQ(document.GetSetCount(kHarrier), 2);
}

TEST_F(SeriesStartupSets, DamagedEntriesOfAFileAreNeverSent)
{
    // Builds the value elements of a set, envelope or block. std::to_string turns the BYTE into an
    // int, so 1 is written as the digit 1 and not as a control character.
    const auto values = [](size_t count, BYTE value) {
        std::string text;
        for (size_t i = 0; i < count; ++i)
            text += "<value>" + std::to_string(value) + "</value>";
        return text;
    };
    const std::string ae = std::to_string(kTransferAe);
    const std::string harrier = std::to_string(kHarrier);
    // AE: set 1 one byte short, set 2 with an envelope beyond 16 blocks, set 3 sound; Harrier: a set
    // beyond any record, an envelope shorter than its header; a configuration block beyond any.
    const std::string file = "<Falcon><module_configuration>"
                             "<module><id>" +
                             ae +
                             "</id><type>AE</type>"
                             "<set number=\"1\">" +
                             values(40, 1) +
                             "</set>"
                             "<set number=\"2\">" +
                             values(41, 2) + "<envelope>" + values(4097, 9) +
                             "</envelope></set>"
                             "<set number=\"3\">" +
                             values(41, 3) +
                             "</set>"
                             "<parameter1>" +
                             values(300, 4) +
                             "</parameter1></module>"
                             "<module><id>" +
                             harrier +
                             "</id><type>HARRIER</type>"
                             "<set number=\"1\">" +
                             values(1500, 1) +
                             "</set>"
                             "<set number=\"2\">" +
                             values(20, 2) + "<envelope>" + values(5, 7) +
                             "</envelope></set>"
                             "</module></module_configuration></Falcon>";
    const std::string path = files / "damaged.ibn";
    ASSERT_TRUE(WriteFile(path, file));
    // From here on the counts cover the import alone and not the traffic since the connection was
    // made.
    m_sim->ClearReceived();
    SHORT addresses[] = {kTransferAe, kHarrier};
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 0, addresses, 2), 1);
    // Counts telegrams by command (byte 0), addressee (byte 2) and first data byte (byte 3), which
    // is the set number for the commands checked here. The size limit keeps short telegrams with
    // the same bytes out of the count.
    const auto sent = [this](BYTE address, BYTE command, BYTE first) {
        return m_sim->CountReceived(
            [=](const Bytes& t) { return t.size() > 10 && t[0] == command && t[2] == address && t[3] == first; });
    };
    EXPECT_EQ(sent(kTransferAe, 16, 1), 0u);
    EXPECT_EQ(sent(kTransferAe, 16, 2), 0u);
    EXPECT_EQ(sent(kTransferAe, 16, 3), 1u) << "the sound set";
    EXPECT_EQ(Osprey().State().sets.at(3), Bytes(41, 3));
    // Sent as it stands, the 300-byte parameter1 would give a telegram longer than 100 bytes. The
    // address is not tested, so this holds for both modules.
    EXPECT_EQ(m_sim->CountReceived([](const Bytes& t) { return t.size() > 100 && t[0] == 17; }), 0u);
    EXPECT_EQ(m_sim->CountReceived([](const Bytes& t) {
        return t.size() > 3 && t[0] == 16 && t[2] == kHarrier && t[3] == 1 && t.size() > 5;
    }),
              0u)
        << "no Harrier set";
    EXPECT_EQ(sent(kHarrier, 25, 2), 0u) << "no envelope";
    EXPECT_TRUE(Logged("damaged set 1 of module " + ae));
    EXPECT_TRUE(Logged("damaged parameter1 of module " + ae));
}

TEST_F(SeriesStartupSets, ABusyOrFailingEnvelopeBlockIsReadAgainAndTheEnvelopeComesWhole)
{
    // The busy time starts at this call and not at the first request, so the export has to follow
    // at once for block 0 to meet it.
    Harrier().BusyFor(std::chrono::milliseconds(300));  // block 0 answered "busy" for a while
    Harrier().FailEnvelopeBlock(1, 1);                  // and block 1 failed once
    const std::string path = files / "envelopes.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    CSeriesStartupDocument document;
    ASSERT_TRUE(document.Load(path.c_str()));
    Bytes envelope;
    // The set must be found first: Set() leaves the envelope untouched otherwise, and for set 2
    // the bytes of set 1 would still be in it.
    ASSERT_FALSE(Set(document, kHarrier, 1, &envelope).empty());
    EXPECT_EQ(envelope, Harrier().Envelope(1)) << "no failure code, no block twice";
    ASSERT_FALSE(Set(document, kHarrier, 2, &envelope).empty());
    EXPECT_EQ(envelope, Harrier().Envelope(2));
}

// A message-box hook also answers dialogs, so it is installed only once the transfer dialog runs
// (from a timer of the dialog's loop): the retry question is then answered in turn.
simmodule::CSimModule* g_bus = nullptr;
std::unique_ptr<platform::ScopedMessageBoxAnswer> g_answers;
void CALLBACK AnswerOnceRunning(HWND, UINT, UINT_PTR, DWORD)
{
    const auto writing = [](const Bytes& t) { return t.size() > 10 && t[0] == 16 && t[2] == kTransferAe; };
    // The first set written to the module shows that the transfer is under way. The answers are
    // used in order, Retry for the first box and Cancel for the second.
    if (!g_answers && g_bus != nullptr && g_bus->CountReceived(writing) > 0)
        g_answers = std::make_unique<platform::ScopedMessageBoxAnswer>(std::vector<int>{IDRETRY, IDCANCEL});
}

TEST_F(SeriesStartupSets, ARefusedSetAsksTheOperatorRetryWritesTheSetsAgainCancelGoesOnWithTheBlocks)
{
    const std::string path = files / "refused.ibn";
    ASSERT_EQ(m_control->CreateSeriesStartup(path.c_str()), 1);
    simmodule::OspreyState without = Osprey().State();
    // The file was made before this and still contains set 3, so the import tries to write a set
    // the device no longer has.
    without.sets.erase(3);  // the module refuses a write of set 3
    Osprey().SetState(without);
    m_sim->ClearReceived();
    g_bus = m_sim.get();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, AnswerOnceRunning);
    SHORT addresses[] = {kTransferAe};
    EXPECT_EQ(m_control->ImportSeriesStartup(path.c_str(), 0, addresses, 1), 1);
    ::KillTimer(nullptr, timer);
    g_bus = nullptr;
    // Takes the hook out of the global so that it is removed at the end of this test. A null
    // pointer means that no set write was ever seen.
    const std::unique_ptr<platform::ScopedMessageBoxAnswer> answers = std::move(g_answers);
    ASSERT_NE(answers, nullptr);
    // The first pass writes sets 1, 2 and 3 and is refused at 3, which brings the first box. Retry
    // starts again at set 1 and is refused at 3 once more, which brings the second.
    ASSERT_EQ(answers->Count(), 2u);
    EXPECT_EQ(answers->Boxes()[0].text, GetText("IMPORT_RETRY").GetString());
    EXPECT_EQ(answers->Boxes()[0].caption, "Korvel Cockpit");
    EXPECT_EQ(answers->Boxes()[0].type & MB_TYPEMASK, MB_RETRYCANCEL);
    const auto sets = [this](BYTE set) {
        return m_sim->CountReceived(
            [=](const Bytes& t) { return t.size() > 10 && t[0] == 16 && t[2] == kTransferAe && t[3] == set; });
    };
    // Two passes give two writes each for sets 1 and 3. Neither pass gets beyond set 3, so set 4
    // stays at zero.
    EXPECT_EQ(sets(1), 2u) << "written again after Retry";
    EXPECT_EQ(sets(3), 2u);
    EXPECT_EQ(sets(4), 0u) << "skipped after Cancel";
    // The telegram is three leading bytes and twelve more, the first of which is the block number
    // 0. Finding exactly one shows that Cancel ends only the sets and that the block is not
    // written once per pass.
    EXPECT_EQ(m_sim->CountReceived([](const Bytes& t) { return t.size() == 3 + 12 && t[0] == 17 && t[3] == 0; }), 1u)
        << "parameter1 and the rest of block 0";
}

}  // namespace

}  // namespace series_startup_sets_test
