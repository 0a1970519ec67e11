// The set-transfer dialog against devices whose answers each test scripts, over the simulated bus
// on loopback TCP: the exact requests of the export and what reaches the document (offline
// modules skipped, the list ended at the first address of 100 or more, the configuration block 0
// cut to the module type's bytes; an acoustic-emission set of exactly 42 record bytes with its
// empty envelope after ill-formed answers that are only logged; a Harrier envelope started again
// after a short block answer). The import: an answer without data bytes counts as an answer, a
// module without configuration blocks gets only its sets, and a set the module refuses after the
// dialog went on to the blocks still asks the operator (once, however often the module refuses
// meanwhile), whose Retry writes the sets again. A module given up is named to the operator in a
// message box once the transfer is over.
#include "ControlTestAccess.h"
#include "BusTestSupport.h"
#include "ScriptedModule.h"

#include "SimBusMembers.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/modules/base/DeviceModule.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqapp/tarvos/modules/xmltransfer/XMLTransferDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace xml_transfer_dlg_test {

using namespace kvtest;
using namespace std::chrono_literals;

namespace {

using simmodule::Bytes;

constexpr BYTE kKeeper = 111;  // another master on the bus: its announcements keep the link

// A device whose answers the test scripts: a thread of the test answers every telegram the
// simulated bus received for `address` (keep-alives aside) with what the script returns for it,
// the data bytes of each answer behind the header (command, `address`, the asker). The script
// runs on that thread; the requests are recorded in order.
class ScriptedDevice {
public:
    using Script = std::function<std::vector<Bytes>(const Bytes& request)>;

    ScriptedDevice(simmodule::CSimModule& bus, BYTE address, Script script)
        : m_bus(bus), m_address(address), m_script(std::move(script)), m_thread([this] { Run(); })
    {
    }
    ~ScriptedDevice()
    {
        m_stop = true;
        m_thread.join();
    }
    ScriptedDevice(const ScriptedDevice&) = delete;
    ScriptedDevice& operator=(const ScriptedDevice&) = delete;

    // The requests seen so far; consecutive repeats (the dialog asks again on every tick until
    // the answer is there) shown once when `collapse`.
    std::vector<Bytes> Requests(bool collapse = true) const
    {
        std::lock_guard lock(m_lock);
        std::vector<Bytes> requests;
        for (const Bytes& request : m_requests) {
            if (!collapse || requests.empty() || requests.back() != request)
                requests.push_back(request);
        }
        return requests;
    }
    size_t Count(const std::function<bool(const Bytes&)>& match) const
    {
        std::lock_guard lock(m_lock);
        return static_cast<size_t>(std::count_if(m_requests.begin(), m_requests.end(), match));
    }

private:
    void Run()
    {
        size_t next = 0;
        while (!m_stop) {
            m_bus.WaitUntil([&] { return m_stop || m_bus.Received().size() > next; }, 50ms);
            const std::vector<Bytes> seen = m_bus.Received();
            for (; next < seen.size(); ++next) {
                const Bytes& request = seen[next];
                if (request.size() < 3 || request[2] != m_address || request[0] == 4)
                    continue;
                {
                    std::lock_guard lock(m_lock);
                    m_requests.push_back(request);
                }
                for (const Bytes& data : m_script(request)) {
                    Bytes answer{request[0], m_address, request[1]};
                    answer.insert(answer.end(), data.begin(), data.end());
                    m_bus.SendTelegram(answer);
                }
            }
        }
    }

    simmodule::CSimModule& m_bus;
    const BYTE m_address;
    const Script m_script;
    mutable std::mutex m_lock;
    std::vector<Bytes> m_requests;  // guarded by m_lock
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The data bytes of a request (behind command, sender and receiver).
Bytes Data(const Bytes& request)
{
    return Bytes(request.begin() + 3, request.end());
}

// A request of the PC (100) to `address`.
Bytes Request(BYTE command, BYTE address, Bytes data)
{
    Bytes request{command, kBusPc, address};
    request.insert(request.end(), data.begin(), data.end());
    return request;
}

Bytes Sequence(BYTE first, size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>(first + i);
    return bytes;
}

Bytes Join(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The operator's answers to message boxes are installed once the dialog runs (a hook answers
// dialogs too): from a timer of the dialog's loop, as soon as `g_hookWhen` holds.
std::function<bool()> g_hookWhen;
platform::MessageBoxHandler g_operator;
std::unique_ptr<platform::ScopedMessageBoxAnswer> g_hook;
void CALLBACK InstallHookOnceRunning(HWND, UINT, UINT_PTR, DWORD)
{
    if (!g_hook && g_hookWhen && g_hookWhen())
        g_hook = std::make_unique<platform::ScopedMessageBoxAnswer>(g_operator);
}

class XMLTransfer : public BusTest {
protected:
    void SetUp() override
    {
        BusTest::SetUp();
        StartBus({{kKeeper, simmodule::kMasterTypeCode}});
        Connect();
        GetText("SETTINGS");  // the language library loads its language on its first lookup
    }
    void TearDown() override
    {
        devices.clear();
        g_hook.reset();
        g_hookWhen = nullptr;
        g_operator = nullptr;
        BusTest::TearDown();
    }

    // A module object of the control (the import finds the types there) or of a list of the test.
    CScriptedModule* Module(int address, int type, bool online = true, bool inControl = false)
    {
        auto* module = new CScriptedModule(&*m_control, address, type, "  M:xx", 0);
        module->m_bOnline = online ? 1 : 0;
        if (inControl)
            m_control->GetModuleList()->AddModule(module);
        else
            owned.emplace_back(module);
        return module;
    }
    ScriptedDevice& Device(BYTE address, ScriptedDevice::Script script)
    {
        devices.push_back(std::make_unique<ScriptedDevice>(*m_sim, address, std::move(script)));
        return *devices.back();
    }
    // Telegrams (keep-alives aside) the bus received for `address`.
    size_t ToAddress(BYTE address) const
    {
        return m_sim->CountReceived([=](const Bytes& t) { return t.size() >= 3 && t[2] == address && t[0] != 4; });
    }
    // Runs the dialog in its own loop; a watchdog ends it with -2 should it never end itself.
    INT_PTR Run(CXMLTransferDlg& transfer, bool answerBoxes = false)
    {
        platform::ScopedUiInteractive interactive(true);
        static CXMLTransferDlg* running = nullptr;
        running = &transfer;
        const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR, DWORD) {
            if (running != nullptr && running->GetSafeHwnd() != nullptr)
                running->EndDialog(-2);
        });
        const UINT_PTR hook = answerBoxes ? ::SetTimer(nullptr, 0, 5, InstallHookOnceRunning) : 0;
        const INT_PTR result = transfer.DoModal();
        if (hook != 0)
            ::KillTimer(nullptr, hook);
        ::KillTimer(nullptr, watchdog);
        running = nullptr;
        return result;
    }
    static std::vector<int> Modules(CSeriesStartupDocument& document)
    {
        std::vector<int> modules;
        int id = 0;
        int type = 0;
        for (bool read = document.GetFirstModule(&id, &type); read; read = document.GetNextModule(&id, &type))
            modules.push_back(id);
        return modules;
    }
    static Bytes Block(CSeriesStartupDocument& document, int address, const char* name)
    {
        Bytes bytes(1024);
        int count = 0;
        if (!document.GetBlock(address, name, bytes.data(), 1024, &count))
            return {};
        bytes.resize(static_cast<size_t>(count));
        return bytes;
    }
    // The sets of a module in document order: number, bytes, envelope (or "none").
    struct StoredSet {
        int number;
        Bytes bytes;
        bool hasEnvelope;
        Bytes envelope;
        bool operator==(const StoredSet&) const = default;
    };
    static std::vector<StoredSet> Sets(CSeriesStartupDocument& document, int address)
    {
        std::vector<StoredSet> sets;
        Bytes bytes(1024);
        int number = 0;
        int count = 0;
        for (bool read = document.GetFirstSet(address, &number, bytes.data(), 1024, &count); read;
             read = document.GetNextSet(&number, bytes.data(), 1024, &count)) {
            StoredSet set{number, Bytes(bytes.begin(), bytes.begin() + count), false, Bytes(8192)};
            int length = 0;
            set.hasEnvelope = document.GetEnvelope(set.envelope.data(), 8192, &length) || length > 0;
            set.envelope.resize(static_cast<size_t>(length));
            sets.push_back(set);
        }
        return sets;
    }

    TempDir files;
    CModuleList list;
    std::vector<std::unique_ptr<CScriptedModule>> owned;
    std::vector<std::unique_ptr<ScriptedDevice>> devices;
};

// A device of the plain kind (mechanical balancer): sets 1 and 2 whose records start with their
// number, configuration blocks 0 (ten bytes) and 4.
std::vector<Bytes> PlainDevice(const Bytes& request)
{
    const Bytes data = Data(request);
    if (request[0] == 16 && data == Bytes{0x7D})
        return {{0x7D, 1, 0}};
    if (request[0] == 16 && data == Bytes{0x7F})
        return {{0x7F, 2, 0}};
    if (request[0] == 16 && data == Bytes{1})
        return {{1, 1, 0xA1, 0xA2}};
    if (request[0] == 16 && data == Bytes{2})
        return {{2, 2, 0xB1}};
    if (request[0] == 17 && data == Bytes{0})
        return {Join({0}, Sequence(1, 10))};
    if (request[0] == 17 && data == Bytes{4})
        return {{4, 40, 41, 42}};
    return {};
}

TEST_F(XMLTransfer, ExportReadsTheOnlineModulesUpToTheFirstAddressOf100)
{
    ScriptedDevice& device = Device(22, PlainDevice);
    Device(21, PlainDevice);
    Device(23, PlainDevice);
    list.AddTail(Module(21, ModuleType_ZUV, false));
    list.AddTail(Module(22, ModuleType_ZUV));
    list.AddTail(Module(101, ModuleType_Unknown));
    list.AddTail(Module(23, ModuleType_ZUV));
    CSeriesStartupDocument document;
    CXMLTransferDlg transfer(&*m_control);
    transfer.SetExportIntoDocument(&list, &document);
    EXPECT_EQ(Run(transfer), IDOK);

    EXPECT_EQ(device.Requests(),
              (std::vector<Bytes>{Request(16, 22, {0x7D}), Request(16, 22, {0x7F}), Request(16, 22, {1}),
                                  Request(16, 22, {2}), Request(17, 22, {0}), Request(17, 22, {4})}));
    EXPECT_EQ(ToAddress(21), 0u) << "offline";
    EXPECT_EQ(ToAddress(23), 0u) << "behind the first address of 100 or more";
    EXPECT_EQ(ToAddress(101), 0u);
    EXPECT_EQ(Modules(document), std::vector<int>{22});
    EXPECT_EQ(Sets(document, 22), (std::vector<StoredSet>{{1, {1, 0xA1, 0xA2}, false, {}}, {2, {2, 0xB1}, false, {}}}));
    EXPECT_EQ(Block(document, 22, "parameter1"), (Bytes{1, 2})) << "two bytes of a mechanical balancer's block 0";
    EXPECT_EQ(Block(document, 22, "parameter2"), (Bytes{40, 41, 42}));
}

TEST_F(XMLTransfer, AModuleGivenUpIsNamedToTheOperatorOnceTheTransferIsOver)
{
    CDeviceModule::SetTimerDivisor(5);  // given up after 40 ticks of 30 ms
    struct Restore {
        ~Restore() { CDeviceModule::SetTimerDivisor(1); }
    } restore;
    constexpr BYTE kSilent = 31;  // no device behind it
    ScriptedDevice& answering = Device(32, PlainDevice);
    list.AddTail(Module(kSilent, ModuleType_ZUV));
    list.AddTail(Module(32, ModuleType_ZUV));
    list.GetHead()->m_strLabel = "   M:31";
    list.GetTail()->m_strLabel = "   M:32";
    g_operator = [](const platform::MessageBoxRequest&) { return IDOK; };
    g_hookWhen = [this] { return ToAddress(kSilent) > 0; };
    CSeriesStartupDocument document;
    CXMLTransferDlg transfer(&*m_control);
    transfer.SetExportIntoDocument(&list, &document);
    EXPECT_EQ(Run(transfer, true), IDOK);

    EXPECT_EQ(transfer.GivenUp(), 1);
    EXPECT_TRUE(Logged("module 31 makes no progress"));
    EXPECT_EQ(Modules(document), std::vector<int>{32}) << "the module after it was read";
    EXPECT_FALSE(answering.Requests().empty());
    ASSERT_NE(g_hook, nullptr);
    ASSERT_EQ(g_hook->Count(), 1u) << "one box, once the last module is done";
    const platform::MessageBoxRequest box = g_hook->Boxes()[0];
    const std::string text = GetText("XML_TRANSFER_GIVEN_UP").GetString();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "XML_TRANSFER_GIVEN_UP") << "a text of the language database";
    EXPECT_EQ(box.text, text + "\nM:31");
    EXPECT_EQ(box.caption, "Korvel Cockpit");
    EXPECT_EQ(box.type, MB_OK | MB_ICONWARNING);
}

TEST_F(XMLTransfer, AnAcousticEmissionSetOfExactly42RecordBytesHasAnEmptyEnvelope)
{
    constexpr BYTE kAe = 24;
    const Bytes record = Sequence(0x30, 41);
    ScriptedDevice& device =
        Device(kAe, [record, rangeAnswers = 0, setAnswers = 0](const Bytes& request) mutable -> std::vector<Bytes> {
            const Bytes data = Data(request);
            if (request[0] == 16 && data == Bytes{0x7D})
                return {++rangeAnswers == 1 ? Bytes{0xFD, 1, 0} : Bytes{0x7D, 1, 0}};  // refused at first
            if (request[0] == 16 && data == Bytes{0x7F})
                return {{0x7F, 1, 0}};
            if (request[0] == 16 && data == Bytes{1, 0x40}) {
                switch (++setAnswers) {
                case 1:
                    return {Join({1}, Sequence(0, 20))};  // too short
                case 2:
                    return {Join(Join({1}, record), {0x41})};  // another block
                default:
                    return {Join(Join({1}, record), {0x40})};  // the set, no envelope bytes
                }
            }
            if (request[0] == 17 && data == Bytes{0})
                return {{0, 7, 8, 9, 10, 11}};
            if (request[0] == 17 && data == Bytes{4})
                return {{4, 1, 2}};
            return {};
        });
    list.AddTail(Module(kAe, ModuleType_AE));
    CSeriesStartupDocument document;
    CXMLTransferDlg transfer(&*m_control);
    transfer.SetExportIntoDocument(&list, &document);
    EXPECT_EQ(Run(transfer), IDOK);

    EXPECT_EQ(device.Requests(),
              (std::vector<Bytes>{Request(16, kAe, {0x7D}), Request(16, kAe, {0x7F}), Request(16, kAe, {1, 0x40}),
                                  Request(17, kAe, {0}), Request(17, kAe, {4})}));
    EXPECT_TRUE(Logged("pData[3..6] = 0x10 0x18 0x64 0xfd"));
    EXPECT_TRUE(Logged("((pDataLen - 7) >= 42)"));
    EXPECT_TRUE(Logged("no envelope data???"));
    EXPECT_EQ(Sets(document, kAe), (std::vector<StoredSet>{{1, record, true, {}}}));
    EXPECT_EQ(Block(document, kAe, "parameter1"), (Bytes{7, 8, 9})) << "three bytes of an acoustic-emission module";
    const std::string path = files / "ae.ibn";
    ASSERT_TRUE(document.Save(path.c_str()));
    EXPECT_NE(ReadFile(path).find("<envelope/>"), std::string::npos);
}

TEST_F(XMLTransfer, AShortHarrierEnvelopeAnswerStartsTheEnvelopeAgainFromItsFirstBlock)
{
    constexpr BYTE kHarrier = 25;
    const Bytes first = Sequence(0, 256);
    const Bytes last = Sequence(0x80, 20);
    ScriptedDevice& device =
        Device(kHarrier, [first, last, secondBlock = 0](const Bytes& request) mutable -> std::vector<Bytes> {
            const Bytes data = Data(request);
            if (request[0] == 16 && data == Bytes{0x7D})
                return {{0x7D, 3, 0}};
            if (request[0] == 16 && data == Bytes{0x7F})
                return {{0x7F, 3, 0}};
            if (request[0] == 16 && data == Bytes{1, 3})
                return {{1, 3, 0xC1, 0xC2, 0xC3}};
            if (request[0] == 25 && data == Bytes{3, 0, 0x50})
                return {Join({3, 0, 0x50}, first)};
            if (request[0] == 25 && data == Bytes{3, 0, 0x51})
                return {++secondBlock == 1 ? Bytes{3, 0, 0x51} : Join({3, 0, 0xD1}, last)};
            if (request[0] == 17 && data == Bytes{0})
                return {Join({0}, Sequence(0x60, 27))};
            if (request[0] == 17 && data == Bytes{4})
                return {{4, 5, 6}};
            return {};
        });
    list.AddTail(Module(kHarrier, ModuleType_HARRIER));
    CSeriesStartupDocument document;
    CXMLTransferDlg transfer(&*m_control);
    transfer.SetExportIntoDocument(&list, &document);
    EXPECT_EQ(Run(transfer), IDOK);

    EXPECT_EQ(
        device.Requests(),
        (std::vector<Bytes>{Request(16, kHarrier, {0x7D}), Request(16, kHarrier, {0x7F}), Request(16, kHarrier, {1, 3}),
                            Request(25, kHarrier, {3, 0, 0x50}), Request(25, kHarrier, {3, 0, 0x51}),
                            Request(25, kHarrier, {3, 0, 0x50}), Request(25, kHarrier, {3, 0, 0x51}),
                            Request(17, kHarrier, {0}), Request(17, kHarrier, {4})}));
    EXPECT_TRUE(Logged("Retransmission!"));
    EXPECT_EQ(Sets(document, kHarrier), (std::vector<StoredSet>{{3, {3, 0xC1, 0xC2, 0xC3}, true, Join(first, last)}}))
        << "the first block once";
    EXPECT_EQ(Block(document, kHarrier, "parameter1"), Sequence(0x60, 27)) << "all of a Harrier module's block 0";
}

TEST_F(XMLTransfer, AnAnswerWithoutDataCountsAndAModuleWithoutBlocksGetsOnlyItsSets)
{
    CSeriesStartupDocument document;
    document.AddModuleElement(26, ModuleType_ZUV);
    document.AddSet(1, Bytes{1, 0xA1, 0xA2}.data(), 3);
    document.AddSet(2, Bytes{2, 0xB1}.data(), 2);
    document.AddModuleElement(27, ModuleType_ZUV);
    document.AddSet(1, Bytes{1, 0xC1}.data(), 2);
    document.AddBlock("parameter1", Bytes{0x55, 0x66}.data(), 2);
    Module(26, ModuleType_ZUV, true, true);
    Module(27, ModuleType_ZUV, true, true);
    const auto device = [](bool emptyAcknowledgement) {
        return [emptyAcknowledgement](const Bytes& request) -> std::vector<Bytes> {
            const Bytes data = Data(request);
            if (request[0] == 17 && data == Bytes{0})
                return {Join({0}, Sequence(1, 10))};
            if (request[0] == 16 && data.size() > 1)
                return {emptyAcknowledgement ? Bytes{} : data};
            return {};
        };
    };
    ScriptedDevice& silentAcks = Device(26, device(true));
    ScriptedDevice& next = Device(27, device(false));
    const WORD addresses[] = {26, 27};
    CXMLTransferDlg transfer(&*m_control);
    transfer.SetImportFromDocument(addresses, 2, &document, &*m_control->GetModuleList());
    EXPECT_EQ(Run(transfer), IDOK);

    EXPECT_EQ(silentAcks.Requests(), (std::vector<Bytes>{Request(17, 26, {0}), Request(16, 26, {1, 1, 0xA1, 0xA2}),
                                                         Request(16, 26, {2, 2, 0xB1})}))
        << "each set once, no configuration block";
    EXPECT_EQ(silentAcks.Count([](const Bytes& t) { return t[0] == 16; }), 2u);
    // Block 0 goes back with the file's bytes and the rest of the module's block as it answered.
    EXPECT_EQ(next.Requests(), (std::vector<Bytes>{Request(17, 27, {0}), Request(16, 27, {1, 1, 0xC1}),
                                                   Request(17, 27, Join({0, 0x55, 0x66}, Sequence(3, 8)))}));
}

TEST_F(XMLTransfer, ASetRefusedAfterTheSetsWereDoneAsksAndRetryWritesTheSetsAgain)
{
    constexpr BYTE kHarrier = 28;
    const Bytes set = Join({3}, Sequence(0x20, 20));
    const Bytes envelope = Sequence(0x70, 20);
    const Bytes parameter1 = Sequence(0x40, 27);
    CSeriesStartupDocument document;
    document.AddModuleElement(kHarrier, ModuleType_HARRIER);
    document.AddSet(3, set.data(), static_cast<int>(set.size()));
    document.AddEnvelope(envelope.data(), static_cast<int>(envelope.size()));
    document.AddBlock("parameter1", parameter1.data(), static_cast<int>(parameter1.size()));
    Module(kHarrier, ModuleType_HARRIER, true, true);
    simmodule::CSimModule* bus = m_sim.get();
    ScriptedDevice& device =
        Device(kHarrier,
               [bus, parameter1, setWrites = 0, parameterWrites = 0,
                refusalDue = false](const Bytes& request) mutable -> std::vector<Bytes> {
                   const Bytes data = Data(request);
                   if (request[0] == 17 && data == Bytes{0})
                       return {Join({0}, parameter1)};
                   if (request[0] == 25)
                       return {{data[0], 0, data[2], 0}};  // the block taken
                   if (request[0] == 16 && data.size() > 3) {
                       // The first write of the set is answered late: refused once the blocks are written.
                       refusalDue = ++setWrites == 1;
                       return refusalDue ? std::vector<Bytes>{} : std::vector<Bytes>{data};
                   }
                   if (request[0] == 17 && data.size() > 1 && data[0] == 0 && ++parameterWrites == 1 && refusalDue)
                       bus->SendTelegram(Bytes{16, kHarrier, kBusPc, 1, 3, 5});  // set 3 refused
                   return {};
               });
    // The operator takes a while: meanwhile the module refuses the set once more, which asks
    // nothing more. Proving that absence takes a bounded wait: the refusal crosses the loopback
    // link in a few milliseconds, and a second question would open inside this one.
    int open = 0;
    int mostOpen = 0;
    g_operator = [&](const platform::MessageBoxRequest&) {
        mostOpen = std::max(mostOpen, ++open);
        if (open == 1) {
            bus->SendTelegram(Bytes{16, kHarrier, kBusPc, 1, 3, 5});
            kvtest::ui::PumpUntil([&] { return mostOpen > 1; }, 500ms);
        }
        --open;
        return IDRETRY;
    };
    g_hookWhen = [&] { return device.Count([](const Bytes&) { return true; }) > 0; };
    const WORD address = kHarrier;
    CXMLTransferDlg transfer(&*m_control);
    transfer.SetImportFromDocument(&address, 1, &document, &*m_control->GetModuleList());
    EXPECT_EQ(Run(transfer, true), IDOK);

    ASSERT_NE(g_hook, nullptr);
    EXPECT_EQ(mostOpen, 1);
    ASSERT_EQ(g_hook->Count(), 1u);
    const platform::MessageBoxRequest box = g_hook->Boxes()[0];
    EXPECT_EQ(box.text, GetText("IMPORT_RETRY").GetString());
    EXPECT_EQ(box.caption, "Korvel Cockpit");
    EXPECT_EQ(box.type, MB_RETRYCANCEL | MB_ICONERROR);
    const Bytes prepare{0x01, 0x01, 0x81, 0x0B, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes block = Join({3, 0, 0xD0}, envelope);
    const Bytes write = Join({1}, set);
    const Bytes blockZero = Join({0}, parameter1);
    EXPECT_EQ(device.Requests(), (std::vector<Bytes>{Request(17, kHarrier, {0}), Request(8, kHarrier, prepare),
                                                     Request(25, kHarrier, block), Request(16, kHarrier, write),
                                                     Request(17, kHarrier, blockZero), Request(8, kHarrier, prepare),
                                                     Request(25, kHarrier, block), Request(16, kHarrier, write),
                                                     Request(17, kHarrier, blockZero)}))
        << "after Retry the set and its envelope again, then the blocks";
}

}  // namespace

}  // namespace xml_transfer_dlg_test
