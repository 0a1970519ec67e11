// The Merlin protocol over the whole road: libdevlink's TCP channel on loopback to the simulated
// gauging module. Request layouts and their answers, one command at a time, refused and wrong
// answers, time-outs with their repetitions, the progress of the sensor commands, resets and
// indications. The protocol object lives on a loop thread with its window; its time-out timers
// have no window and run on that thread.
#include "SimMerlin.h"
#include "SimModule.h"

#include "DeviceLoopback.h"
#include "ProtocolFamilyTesting.h"

#include "vqlib/vqprt/merlin/MerlinProtocol.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace MerlinLoopbackTests {

using namespace Merlin;
using namespace std::chrono_literals;

namespace {

using Bytes = std::vector<BYTE>;
using Clock = std::chrono::steady_clock;
using kvtest::kBoundMs;

// Telegrams start with command, sender and receiver: requests carry kPc, kModule and answers carry
// kModule, kPc.
constexpr BYTE kPc = 104;
constexpr BYTE kModule = 7;

// One callback the protocol made.
struct Event {
    // The key by which Named and WaitFor find events, so the literals in the overrides and in the
    // tests must agree exactly.
    std::string callback{};
    // Stays -1 for OnProgress, which has no reason.
    int reason = -1;
    int mode = -1;  // the mode, or the sensor number of the properties callback
    bool hasRecord = false;
    int a = 0;  // a field of the record (or the progress kind)
    int b = 0;  // another field (or the progress action)
    int c = 0;  // the progress value
    // The protocol's state while the callback ran: idle for a final answer, the running command's
    // state for its progress.
    int stateInCallback = -1;
    std::vector<int> values{};
    Clock::time_point at{};
};

// Turns every callback of the protocol into an Event the test can wait for and inspect later. The
// overrides copy the fields they need out of the record while the callback runs, so no test keeps
// a record pointer.
class CTestMerlin : public CMerlinProtocol {
public:
    // Called after the event has been recorded; it may send the next command.
    std::function<void(CTestMerlin&, const Event&)> onEvent;  // runs inside the callback

    // The first two values govern ordinary requests, the third the sensor search and action
    // commands. The tests call it only while no request is pending.
    void SetTimings(int msTimeout, int retries, int msSensorCommand)
    {
        m_nTimeout = msTimeout;
        m_nRetries = retries;
        m_nSensorCommandTimeout = msSensorCommand;
    }
    std::vector<Event> Named(const std::string& name) const { return m_events.EventsOf(name); }
    size_t Total() const { return m_events.Events().size(); }
    bool WaitFor(const std::string& name, size_t count, std::chrono::milliseconds bound = kBoundMs) const
    {
        return m_events.WaitForEvents(name, count, bound);
    }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    // Without a record both fields become 0, so a 0 in `a` or `b` means something only together
    // with hasRecord. The other record callbacks follow the same pattern.
    void OnModuleState(int reason, const CModuleState* p) override
    {
        Record({"OnModuleState", reason, -1, p != nullptr, p ? p->GetState() : 0, p ? p->GetIstbildschirm() : 0});
    }
    void OnMeasurementChannel(int reason, int mode, const CMeasurementChannel* p) override
    {
        Record({"OnMeasurementChannel", reason, mode, p != nullptr, p ? p->GetNumber() : 0, p ? p->GetSectoRate() : 0});
    }
    void OnSequenceSettings(int reason, int mode, const CSequenceSettings* p) override
    {
        Record({"OnSequenceSettings", reason, mode, p != nullptr, p ? p->GetNumber() : 0, p ? p->GetPaaren() : 0});
    }
    void OnBasicSettings(int reason, int mode, const CBasicSettings* p) override
    {
        Record({"OnBasicSettings", reason, mode, p != nullptr, p ? p->GetAnzeigeeinheit() : 0,
                p ? p->GetBitMaskeSequenzen() : 0});
    }
    // The sensor number goes into `mode`, which lets a test check it even when an error brings no
    // record.
    void OnDigitalSensorProperties(int reason, BYTE sensor, const CDigitalSensorProperies* p) override
    {
        Record({"OnDigitalSensorProperties", reason, sensor, p != nullptr, p ? p->GetIdentifikation() : 0});
    }
    void OnDigitalSensorConnectSearch(int reason, const CDigitalSensorConnectSearch* p) override
    {
        Record({"OnDigitalSensorConnectSearch", reason, -1, p != nullptr, p ? p->GetAktion() : 0,
                p ? p->GetMesskanalnummer() : 0});
    }
    void OnDigitalSensorAction(int reason, const CDigitalSensorAction* p) override
    {
        Record(
            {"OnDigitalSensorAction", reason, -1, p != nullptr, p ? p->GetAktion() : 0, p ? p->GetAktionsnummer() : 0});
    }
    void OnProgress(int kind, int aktion, int progress) override
    {
        Record({"OnProgress", -1, -1, false, kind, aktion, progress});
    }
    // `a` is the length of the life list, `b` the identification of the configuration at index 1.
    void OnConfigurationDigitalSensors(int reason, const CConfigurationDigitalSensors* p) override
    {
        Record({"OnConfigurationDigitalSensors", reason, -1, p != nullptr,
                p ? static_cast<int>(p->GetLifeList().GetSize()) : 0,
                p ? p->GetDigitalSensorConfiguration(1).GetIdentifikation() : 0});
    }
    // Copies without a null check: an error also arrives with an array, eight zeros in the test of
    // a short telegram.
    void OnMeasurementValues(int reason, const int* values, int count) override
    {
        Event e{"OnMeasurementValues", reason};
        e.values.assign(values, values + count);
        Record(e);
    }

private:
    // Completes the event before storing it, so a waiting test never sees one without its state
    // and time. The parameter is a copy because both are filled in here.
    void Record(Event e)
    {
        e.stateInCallback = GetState();
        e.at = Clock::now();
        m_events.Record(e, nullptr);
        // Comes last: if the hook sends a command, the callbacks that follow are listed after the
        // event that caused them.
        if (onEvent)
            onEvent(*this, e);
    }

    prototest::CCallbackEvents<Event> m_events;
};

// The keep-alives are not offered to the protocol; its time-out timers have no window.
class MerlinLoopback : public prototest::DeviceLoopback<CTestMerlin, simmodule::CSimMerlin> {
protected:
    // Builds a fresh link, module and protocol for each test, so timings, silences and recorded
    // events do not carry over. The protocol is attached to the module's address before the test
    // body sends anything.
    void SetUp() override
    {
        Link link{kPc, kModule, simmodule::kMerlinTypeCode};
        link.registration = kModule;
        link.offerKeepAlives = false;
        Start(link, [](CTestMerlin& merlin, HWND) { merlin.AttachToAEModule(kModule); });
    }

    // Asks on the protocol's own thread, so the answer is not taken from the middle of a callback.
    int State()
    {
        return Run([](CTestMerlin& p) { return static_cast<int>(p.GetState()); });
    }
    // Telegrams of the Merlin requests (commands 8, 16 and 17) the module got, in order.
    std::vector<Bytes> Requests() const
    {
        // Other telegrams on the link are left out, which lets the tests compare exact request
        // counts. Three bytes are the shortest request, the module-state query.
        return ReceivedWhere(
            [](const Bytes& t) { return t.size() >= 3 && (t[0] == 0x08 || t[0] == 0x10 || t[0] == 0x11); });
    }
    // Sends a telegram from the module and waits until the protocol was offered it; whether it
    // took it.
    int Inject(const Bytes& telegram)
    {
        // Remembers how many telegrams were offered before, so an equal one from earlier in the
        // test is not mistaken for this one.
        const size_t from = Offered().size();
        EXPECT_TRUE(sim->SendTelegram(telegram));
        // -1 means not offered yet, 0 offered but not taken, 1 taken. If the wait runs out, the
        // expectation fails and -1 is returned.
        int taken = -1;
        EXPECT_TRUE(kvtest::WaitUntil([&] {
            const std::vector<Offer> offered = Offered();
            for (size_t i = from; i < offered.size(); ++i) {
                if (offered[i].first == telegram)
                    taken = offered[i].second;
            }
            return taken >= 0;
        }));
        return taken;
    }
};

// The tests share the anonymous namespace with their fixture, whose protocol type is local.
TEST_F(MerlinLoopback, RequestsCarryTheirLayoutsAndEachAnswerReachesItsCallbackInIdle)
{
    CMeasurementChannel channel;
    channel.SetNumber(1);
    // Padded to the full four characters; the blank shows up again in the expected head of the
    // channel write.
    channel.SetShortText("CH1 ");
    channel.SetLongText("Channel one ");
    channel.SetTasterfaktor(0x10007);
    channel.SetSectoRate(250);
    CSequenceSettings sequence;
    sequence.SetNumber(2);
    // Ten characters and ten blanks make the full width of 20; a shorter name would be reported
    // once per missing character by WriteFixedText.
    sequence.SetSequenceName("Outer ring          ");
    sequence.SetPaaren(1);
    CDigitalSensorProperies properties;
    properties.SetKurzbezeichnung("PX");
    properties.SetIdentifikation(33);
    struct Case {
        const char* what;
        std::function<BOOL(CTestMerlin&)> send;
        const char* callback;
        // Length of the whole telegram, while `head` covers only its start. The sequence write has
        // 3 header bytes, 1 sub-code and a 24-byte record: 28.
        size_t length;
        Bytes head;  // the request's first bytes (command placeholder 0 replaced below)
        // For reads this is what the simulated module holds at the start, for writes the value
        // just sent.
        int a;       // the record field the callback saw
    } cases[] = {
        {"module state",
         [](CTestMerlin& p) { return p.SendModuleState(); },
         "OnModuleState",
         3,
         {0x08, kPc, kModule},
         1},
        {"channel read",
         [](CTestMerlin& p) { return p.SendMeasurementChannel(CMerlinProtocol::eMinimumValues, 1); },
         "OnMeasurementChannel",
         5,
         {0x10, kPc, kModule, 0x21, 1},
         0},
        {"channel write",
         [&](CTestMerlin& p) { return p.SendMeasurementChannel(&channel); },
         "OnMeasurementChannel",
         27,
         {0x10, kPc, kModule, 0x01, 1, 'C', 'H', '1', ' '},
         1},
        {"channel write without a record",
         [](CTestMerlin& p) { return p.SendMeasurementChannel(nullptr); },
         "OnMeasurementChannel",
         4,
         {0x10, kPc, kModule, 0x01},
         0},
        {"sequence read",
         [](CTestMerlin& p) { return p.SendSequenceSettings(CMerlinProtocol::eActualValues, 2); },
         "OnSequenceSettings",
         5,
         {0x10, kPc, kModule, 0x04, 2},
         2},
        {"sequence write",
         [&](CTestMerlin& p) { return p.SendSequenceSettings(&sequence); },
         "OnSequenceSettings",
         28,
         {0x10, kPc, kModule, 0x04, 2, 0},
         2},
        {"basic settings",
         [](CTestMerlin& p) { return p.SendBasicSettings(); },
         "OnBasicSettings",
         4,
         {0x10, kPc, kModule, 0x05},
         'M'},
        {"sensor read",
         [](CTestMerlin& p) { return p.SendDigitalSensorProperties(1, nullptr); },
         "OnDigitalSensorProperties",
         5,
         {0x10, kPc, kModule, 0x07, 1},
         2},
        {"sensor write",
         [&](CTestMerlin& p) { return p.SendDigitalSensorProperties(1, &properties); },
         "OnDigitalSensorProperties",
         38,
         {0x10, kPc, kModule, 0x07, 1, 'P', 'X', 0, 0, 33},
         33},
        {"sensor configuration",
         [](CTestMerlin& p) { return p.SendConfigurationDigitalSensors(); },
         "OnConfigurationDigitalSensors",
         4,
         {0x11, kPc, kModule, 0x02},
         2},
    };
    // The cases share one module and writes stay in it, so their order matters: the sensor read
    // expects identification 2 and must run before the write that stores 33.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the count of exactly one request below would include those of the earlier
        // cases.
        sim->ClearReceived();
        // Several cases use the same callback, so the wait is for one more event than there were.
        const size_t before = protocol->Named(c.callback).size();
        ASSERT_EQ(Run(c.send), TRUE);
        ASSERT_TRUE(protocol->WaitFor(c.callback, before + 1));
        const Event e = protocol->Named(c.callback).back();
        EXPECT_EQ(e.reason, eSuccess);
        EXPECT_TRUE(e.hasRecord);
        EXPECT_EQ(e.a, c.a);
        EXPECT_EQ(e.stateInCallback, CMerlinProtocol::eIdle);
        const std::vector<Bytes> requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].size(), c.length);
        // Compares only the leading bytes; the rest of the record is covered by the length and,
        // for two writes, by the stored state below.
        EXPECT_EQ(Bytes(requests[0].begin(), requests[0].begin() + static_cast<std::ptrdiff_t>(c.head.size())), c.head);
    }
    const simmodule::MerlinState stored = module->State();
    // Index 4 because the identification follows the four bytes of the short name, 'P', 'X', 0, 0
    // in the request above.
    EXPECT_EQ(stored.sensorProperties.at(1)[4], 33) << "the write reached the module";
    // 250 fits into one byte, so a single index is enough to check the value.
    EXPECT_EQ(stored.records.at({1, 0, 1})[21], 250);
}

TEST_F(MerlinLoopback, ASecondSendWhileARequestIsPendingIsRefusedAndSendsNothing)
{
    // With every 0x10 command unanswered, the first request stays pending for the rest of the
    // test.
    module->SilenceFor(0x10);
    // A minute without repetitions: neither a time-out nor a repeated telegram can disturb the
    // state and the count checked below.
    protocol->SetTimings(60000, 0, 60000);
    // All four sends happen in one turn of the loop thread, so nothing can complete the first
    // request between them.
    Run([](CTestMerlin& p) {
        EXPECT_EQ(p.SendBasicSettings(), TRUE);
        EXPECT_EQ(p.SendModuleState(), FALSE);
        EXPECT_EQ(p.SendSequenceSettings(CMerlinProtocol::eActualValues, 1), FALSE);
        // A search is refused here as well; only a search that is already running lets another
        // sensor command, the reset, through.
        EXPECT_EQ(p.SendDigitalSensorConnectSearch(CDigitalSensorConnectSearch{}), FALSE);
        return p.GetState();
    });
    // TRUE from the send does not mean the module has the telegram yet, so its arrival is awaited
    // before the count is checked.
    ASSERT_TRUE(sim->WaitUntil([&] { return Requests().size() >= 1; }, kBoundMs));
    EXPECT_EQ(State(), CMerlinProtocol::eBasicSettingsRequest);
    module->IndicateState();  // an indication meanwhile is reported and changes nothing
    ASSERT_TRUE(protocol->WaitFor("OnModuleState", 1));
    EXPECT_EQ(protocol->Named("OnModuleState")[0].reason, eIndication);
    EXPECT_EQ(State(), CMerlinProtocol::eBasicSettingsRequest);
    EXPECT_EQ(Requests().size(), 1u) << "the refused requests were never handed to the channel";
}

TEST_F(MerlinLoopback, WrongAnswersCompleteTheRequestWithErrorAndNoRecord)
{
    struct Case {
        const char* what;
        // Changes how the module treats the next request only, so it has to run directly before
        // the send of its case.
        std::function<void()> arrange;
        std::function<BOOL(CTestMerlin&)> send;
        const char* callback;
        // The mode that was requested, or sensor number 0 in the last case. The callback must
        // repeat the request's value, not the telegram's: the read of minimum values answered with
        // maximum bits still reports eMinimumValues.
        int mode;
    } cases[] = {
        {"refused (sub-code 0x81)", [this] { module->RefuseNext(); },
         [](CTestMerlin& p) { return p.SendMeasurementChannel(CMerlinProtocol::eActualValues, 0); },
         "OnMeasurementChannel", CMerlinProtocol::eActualValues},
        {"minimum read answered with maximum mode bits", [this] { module->WrongModeNext(); },
         [](CTestMerlin& p) { return p.SendMeasurementChannel(CMerlinProtocol::eMinimumValues, 0); },
         "OnMeasurementChannel", CMerlinProtocol::eMinimumValues},
        {"sequence one byte short", [this] { module->ShortNext(); },
         [](CTestMerlin& p) { return p.SendSequenceSettings(CMerlinProtocol::eMaximumValues, 0); },
         "OnSequenceSettings", CMerlinProtocol::eMaximumValues},
        {"refused basic settings", [this] { module->RefuseNext(); },
         [](CTestMerlin& p) { return p.SendBasicSettings(); }, "OnBasicSettings", CMerlinProtocol::eActualValues},
        {"sensor properties one byte short", [this] { module->ShortNext(); },
         [](CTestMerlin& p) { return p.SendDigitalSensorProperties(0, nullptr); }, "OnDigitalSensorProperties", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const size_t before = protocol->Named(c.callback).size();
        ASSERT_EQ(Run(c.send), TRUE);
        ASSERT_TRUE(protocol->WaitFor(c.callback, before + 1));
        const Event e = protocol->Named(c.callback).back();
        EXPECT_EQ(e.reason, eError);
        EXPECT_EQ(e.mode, c.mode);
        EXPECT_FALSE(e.hasRecord);
        // A failed answer also ends the request: the protocol is idle, and the next case can send
        // at once.
        EXPECT_EQ(e.stateInCallback, CMerlinProtocol::eIdle);
    }
}

TEST_F(MerlinLoopback, APropertiesAnswerForAnotherSensorFailsWithTheRequestedNumber)
{
    // Silences just sub-code 0x07 of command 0x10, so that the module's own correct answer cannot
    // arrive before the made-up one.
    module->SilenceFor(0x10, 0x07);
    ASSERT_EQ(Run([](CTestMerlin& p) { return p.SendDigitalSensorProperties(1, nullptr); }), TRUE);
    // Header and sub-code fit the pending request; only the last byte differs, sensor 2 where 1
    // was asked for.
    Bytes answer{0x10, kModule, kPc, 0x07, 2};
    // Brings the answer to its full length, so the sensor number is the only thing wrong with it.
    answer.resize(5 + CDigitalSensorProperies::kRecordSize, 0);
    // Taken and failed at once: the telegram is accepted as the answer, and its content then turns
    // the result into eError.
    EXPECT_EQ(Inject(answer), 1) << "it answers the pending request";
    ASSERT_TRUE(protocol->WaitFor("OnDigitalSensorProperties", 1));
    const Event e = protocol->Named("OnDigitalSensorProperties")[0];
    EXPECT_EQ(e.reason, eError);
    // Sensor 1 as requested, not the 2 from the answer.
    EXPECT_EQ(e.mode, 1);
    EXPECT_FALSE(e.hasRecord);
}

TEST_F(MerlinLoopback, SensorConfigurationsOf103BytesFailAndOf104SucceedWithAnEmptyLifeList)
{
    // The two sizes lie on either side of the limit: 103 bytes are one too few, 104 are enough
    // even when no life list follows.
    for (const size_t size : {size_t{103}, size_t{104}}) {
        SCOPED_TRACE(size);
        // Works on a copy of the module's state, so everything except the two changed fields stays
        // as it was.
        simmodule::MerlinState state = module->State();
        state.sensorEntries.resize(size);
        state.lifeList.clear();
        module->SetState(state);
        const size_t before = protocol->Named("OnConfigurationDigitalSensors").size();
        ASSERT_EQ(Run([](CTestMerlin& p) { return p.SendConfigurationDigitalSensors(); }), TRUE);
        ASSERT_TRUE(protocol->WaitFor("OnConfigurationDigitalSensors", before + 1));
        const Event e = protocol->Named("OnConfigurationDigitalSensors").back();
        EXPECT_EQ(e.reason, size == 104 ? eSuccess : eError);
        EXPECT_EQ(e.hasRecord, size == 104);
        // Zero in both rounds for different reasons: no record at 103 bytes, an empty life list at
        // 104. hasRecord tells them apart.
        EXPECT_EQ(e.a, 0);
    }
}

TEST_F(MerlinLoopback, ASilentModuleGetsFourTelegrams700MsApartThenATimeout)
{
    module->SilenceFor(0x10);
    // Taken before the send, so the measured span can only be longer than the protocol's own
    // waiting time.
    const auto start = Clock::now();
    ASSERT_EQ(Run([](CTestMerlin& p) { return p.SendBasicSettings(); }), TRUE);
    // The wait needs a wide bound because the time-out comes only after about 2.8 seconds.
    ASSERT_TRUE(protocol->WaitFor("OnBasicSettings", 1, 10s));
    const Event e = protocol->Named("OnBasicSettings")[0];
    EXPECT_EQ(e.reason, eTimeout);
    EXPECT_FALSE(e.hasRecord);
    EXPECT_EQ(e.stateInCallback, CMerlinProtocol::eIdle);
    // The first telegram and three repetitions each wait 700 ms: 2800 ms, less 50 ms of tolerance,
    // gives a lower bound of 2750 ms. There is no upper bound, so a slow machine does not fail the
    // test.
    EXPECT_GE(e.at - start, 4 * 700ms - 50ms);
    const std::vector<Bytes> requests = Requests();
    // Exactly four, and each repetition must equal the first telegram byte for byte.
    ASSERT_EQ(requests.size(), 4u);
    for (const Bytes& r : requests)
        EXPECT_EQ(r, (Bytes{0x10, kPc, kModule, 0x05}));
}

TEST_F(MerlinLoopback, ProgressOfASearchIsReportedUntilTheFinalAnswer)
{
    CDigitalSensorConnectSearch search;
    search.SetMesskanalnummer(3);
    search.SetIdentifikation(5);
    search.SetAktion(CDigitalSensorConnectSearch::eSearch);
    ASSERT_EQ(Run([&](CTestMerlin& p) { return p.SendDigitalSensorConnectSearch(search); }), TRUE);
    ASSERT_TRUE(protocol->WaitFor("OnDigitalSensorConnectSearch", 1));
    const std::vector<Event> progress = protocol->Named("OnProgress");
    // By the time the final answer is reported, all progress has been recorded, so the count can
    // be checked without another wait.
    ASSERT_EQ(progress.size(), 4u);
    for (size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].a, CMerlinProtocol::eProgressConnectSearch);
        EXPECT_EQ(progress[i].b, 'S');
        // Counts down: the four events carry 3, 2, 1 and 0.
        EXPECT_EQ(progress[i].c, 3 - static_cast<int>(i));
        // Progress does not end the command; the state changes only with the final answer.
        EXPECT_EQ(progress[i].stateInCallback, CMerlinProtocol::eDigitalSensorConnectSearch);
    }
    const Event final = protocol->Named("OnDigitalSensorConnectSearch")[0];
    EXPECT_EQ(final.reason, eSuccess);
    EXPECT_EQ(final.a, 'S') << "the command as sent";
    EXPECT_EQ(final.b, 3);
    EXPECT_EQ(final.stateInCallback, CMerlinProtocol::eIdle);
    // After the sub-code come channel 3, identification 5 and the action. Comparing the whole list
    // also proves that progress caused no further request.
    EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x10, kPc, kModule, 0x08, 3, 5, 'S'}}));
}

TEST_F(MerlinLoopback, ProgressOfASensorActionIsReportedUntilTheFinalAnswer)
{
    CDigitalSensorAction action;
    action.SetMesskanalnummer(1);
    action.SetAktionsnummer(20);
    action.SetAktion(CDigitalSensorAction::eStart);
    ASSERT_EQ(Run([&](CTestMerlin& p) { return p.SendDigitalSensorAction(action); }), TRUE);
    ASSERT_TRUE(protocol->WaitFor("OnDigitalSensorAction", 1));
    const std::vector<Event> progress = protocol->Named("OnProgress");
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_EQ(progress.back().a, CMerlinProtocol::eProgressSensorAction);
    // The last progress value is 0, as with the search, and the final answer is a separate
    // callback after it.
    EXPECT_EQ(progress.back().c, 0);
    const Event final = protocol->Named("OnDigitalSensorAction")[0];
    EXPECT_EQ(final.reason, eSuccess);
    // `b` holds the action number here, whereas the search callback puts the channel number there.
    EXPECT_EQ(final.b, 20);
    EXPECT_EQ(Requests(), (std::vector<Bytes>{{0x10, kPc, kModule, 0x09, 1, 0, 20, 'S'}}));
}

TEST_F(MerlinLoopback, ASilentSearchTimesOutOnceWithoutRepetition)
{
    module->SilenceFor(0x10, 0x08);
    // Three repetitions are allowed on purpose: if they applied to a search, four telegrams would
    // arrive instead of the one expected below.
    protocol->SetTimings(700, 3, 300);  // the search's 40 s, shortened
    CDigitalSensorConnectSearch search;
    search.SetAktion(CDigitalSensorConnectSearch::eConnect);
    const auto start = Clock::now();
    ASSERT_EQ(Run([&](CTestMerlin& p) { return p.SendDigitalSensorConnectSearch(search); }), TRUE);
    ASSERT_TRUE(protocol->WaitFor("OnDigitalSensorConnectSearch", 1));
    const Event e = protocol->Named("OnDigitalSensorConnectSearch")[0];
    EXPECT_EQ(e.reason, eTimeout);
    // Unlike a basic-settings time-out, this one still hands over a record, the command as it was
    // sent.
    EXPECT_EQ(e.a, 'C');
    EXPECT_GE(e.at - start, 300ms);
    EXPECT_EQ(Requests().size(), 1u);
    EXPECT_EQ(State(), CMerlinProtocol::eIdle);
}

TEST_F(MerlinLoopback, DuringASearchOnlyAResetIsSentAnythingElseGivesTheSearchUp)
{
    module->SilenceFor(0x10, 0x08);
    // The minute for sensor commands keeps the search running, so only the sends below can end it.
    protocol->SetTimings(700, 3, 60000);
    CDigitalSensorConnectSearch search;
    search.SetAktion(CDigitalSensorConnectSearch::eSearch);
    ASSERT_EQ(Run([&](CTestMerlin& p) { return p.SendDigitalSensorConnectSearch(search); }), TRUE);
    // Has to come before EndSilence; otherwise the module could receive the search after the
    // silence and answer it.
    ASSERT_TRUE(sim->WaitUntil([&] { return Requests().size() >= 1; }, kBoundMs)) << "the search met the silence";
    module->EndSilence();
    // A default-constructed command is the reset, sent as 'R'.
    CDigitalSensorConnectSearch reset;
    Run([&](CTestMerlin& p) {
        EXPECT_EQ(p.SendDigitalSensorConnectSearch(reset), TRUE);
        EXPECT_EQ(p.GetState(), CMerlinProtocol::eDigitalSensorConnectSearch) << "the reset runs inside the search";
        return 0;
    });
    ASSERT_TRUE(protocol->WaitFor("OnDigitalSensorConnectSearch", 1));
    EXPECT_EQ(protocol->Named("OnDigitalSensorConnectSearch")[0].reason, eSuccess);
    // One callback for two telegrams: the search is not reported separately, the answer belongs to
    // the reset.
    EXPECT_EQ(protocol->Named("OnDigitalSensorConnectSearch")[0].a, 'R');
    EXPECT_EQ(Requests().size(), 2u);
    // Index 6 is the action, after command, sender, receiver, sub-code, channel and
    // identification.
    EXPECT_EQ(Requests()[1][6], 'R');

    // Second part: the search is silenced again, and this time another search follows instead of a
    // reset.
    module->SilenceFor(0x10, 0x08);
    ASSERT_EQ(Run([&](CTestMerlin& p) { return p.SendDigitalSensorConnectSearch(search); }), TRUE);
    Run([&](CTestMerlin& p) {
        // FALSE has a side effect here: the new search is not sent, and the running one is dropped
        // too.
        EXPECT_EQ(p.SendDigitalSensorConnectSearch(search), FALSE);
        return p.GetState();
    });
    EXPECT_EQ(State(), CMerlinProtocol::eIdle);
    // The third telegram is the second search, after the first search and the reset; the refused
    // one would be the fourth.
    ASSERT_TRUE(sim->WaitUntil([&] { return Requests().size() >= 3; }, kBoundMs));
    // The single event is still the one from the reset.
    EXPECT_EQ(protocol->Named("OnDigitalSensorConnectSearch").size(), 1u) << "given up without a callback";
}

TEST_F(MerlinLoopback, AProgressTelegramOfAnotherKindEndsTheSearchWithErrorOnce)
{
    module->SilenceFor(0x10, 0x08);
    // 300 ms for the search; the later request must outlast this time.
    protocol->SetTimings(700, 0, 300);
    ASSERT_EQ(Run([](CTestMerlin& p) { return p.SendDigitalSensorConnectSearch(CDigitalSensorConnectSearch{}); }),
              TRUE);
    // Sub-code 0x05 instead of the search's 0x08. The telegram is not taken, yet it ends the
    // search with an error.
    EXPECT_EQ(Inject({0x10, kModule, kPc, 0x05, 0, 0, 1}), 0) << "not taken";
    ASSERT_TRUE(protocol->WaitFor("OnDigitalSensorConnectSearch", 1));
    EXPECT_EQ(protocol->Named("OnDigitalSensorConnectSearch")[0].reason, eError);
    EXPECT_EQ(State(), CMerlinProtocol::eIdle);
    // A request that times out after the search would have: the search reports nothing more.
    module->SilenceFor(0x10);
    // 600 ms is longer than the search's 300 ms, so a time-out left over from the search would
    // fire while this request is still waiting.
    protocol->SetTimings(600, 0, 300);
    ASSERT_EQ(Run([](CTestMerlin& p) { return p.SendBasicSettings(); }), TRUE);
    ASSERT_TRUE(protocol->WaitFor("OnBasicSettings", 1));
    EXPECT_EQ(protocol->Named("OnBasicSettings")[0].reason, eTimeout);
    // Still one event, the error from above.
    EXPECT_EQ(protocol->Named("OnDigitalSensorConnectSearch").size(), 1u);
}

TEST_F(MerlinLoopback, IndicationsAreReportedInEveryStateAndWrongOnesAsError)
{
    module->IndicateState();
    ASSERT_TRUE(protocol->WaitFor("OnModuleState", 1));
    Event e = protocol->Named("OnModuleState")[0];
    EXPECT_EQ(e.reason, eIndication);
    EXPECT_TRUE(e.hasRecord);
    EXPECT_EQ(e.a, CModuleState::eHandbetrieb);

    // Three header bytes and seven data bytes, addressed to receiver 0. It is reported as an error
    // but not taken, because it answers no request.
    EXPECT_EQ(Inject({0x08, kModule, 0, 1, 1, 0, 0, 0, 0, 0}), 0) << "7 data bytes";
    ASSERT_TRUE(protocol->WaitFor("OnModuleState", 2));
    e = protocol->Named("OnModuleState")[1];
    EXPECT_EQ(e.reason, eError);
    EXPECT_FALSE(e.hasRecord);
    EXPECT_EQ(State(), CMerlinProtocol::eIdle);

    // Negative numbers and the largest 32-bit value check that sign and all four bytes of each
    // value survive.
    ASSERT_TRUE(module->SendMeasuredValues({1, -2, 3, -4, 5, -6, 7, 0x7FFFFFFF}));
    ASSERT_TRUE(protocol->WaitFor("OnMeasurementValues", 1));
    e = protocol->Named("OnMeasurementValues")[0];
    EXPECT_EQ(e.reason, eIndication);
    EXPECT_EQ(e.values, (std::vector<int>{1, -2, 3, -4, 5, -6, 7, 0x7FFFFFFF}));

    Bytes shortValues{0x1F, kModule, 0};
    // Eight values of four bytes need 32 bytes; 31 is one too few.
    shortValues.resize(3 + 31, 0x11);
    EXPECT_EQ(Inject(shortValues), 0);
    ASSERT_TRUE(protocol->WaitFor("OnMeasurementValues", 2));
    e = protocol->Named("OnMeasurementValues")[1];
    EXPECT_EQ(e.reason, eError);
    // The callback receives eight zeros, not the 0x11 bytes that did arrive.
    EXPECT_EQ(e.values, std::vector<int>(8, 0));

    EXPECT_EQ(Inject({0x1F, kModule, kPc, 0, 0, 0, 0}), 0) << "measured values only to receiver 0";
}

TEST_F(MerlinLoopback, AnOwnerMaySendItsNextCommandFromInsideTheCallback)
{
    // Installed before the first send, so the hook cannot miss the answer.
    protocol->onEvent = [](CTestMerlin& p, const Event& e) {
        // Reacts to this callback alone; answering OnModuleState as well would send requests
        // without end.
        if (e.callback == "OnBasicSettings") {
            // Accepted because the protocol is already idle when it makes the callback.
            EXPECT_EQ(p.SendModuleState(), TRUE);
        }
    };
    ASSERT_EQ(Run([](CTestMerlin& p) { return p.SendBasicSettings(); }), TRUE);
    ASSERT_TRUE(protocol->WaitFor("OnModuleState", 1));
    EXPECT_EQ(protocol->Named("OnModuleState")[0].reason, eSuccess);
    // One request from the test and one from the hook.
    EXPECT_EQ(Requests().size(), 2u);
}

}  // namespace

}  // namespace MerlinLoopbackTests
