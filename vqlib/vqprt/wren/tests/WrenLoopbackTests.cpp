// The Wren protocol through the whole road: requests leave through libdevlink's SendRawData over
// loopback TCP to the simulated Wren module, and the owner window feeds every telegram of the
// module back into the protocol. Sets are queried, written, switched and read back; failure
// answers, indications during a pending request, the swap flag, callbacks that send again,
// overrides that skip their base, time-outs of one machine while another waits, telegrams of
// another module, and answers that come after their request timed out.
#include "SimModule.h"
#include "SimWren.h"
#include "WrenTestSupport.h"

#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace WrenLoopbackTests {

using namespace wrentest;
using namespace std::chrono_literals;
using simmodule::CSimModule;
using simmodule::CSimWren;
using simmodule::kWrenTypeCode;
using Wren::CCommonStates;
using Wren::CModuleStates;
using Wren::CSetStates;
using Wren::CStateBase;

namespace {

// The PC's own address on the bus. The RPM test streams to 101 instead, so those telegrams are
// meant for a different PC.
constexpr BYTE kPc = 104;
constexpr BYTE kModule = 5;

// A set the module does not have yet: two planes, not swapped.
void FillSet(Wren::CSet& set, BYTE number, const char* name)
{
    set.SetSetNumber(number);
    Wren::CSetParams* params = set.GetSetParams();
    params->SetMode(Wren::CSetParams::eTwoPlane);
    params->SetAnalogScaling(1);
    params->SetSetName(name);
    for (Wren::CPlane* plane : {set.GetFirstPlane(), set.GetSecondPlane()}) {
        plane->SetSensorAdaption(7);
        // The limits and the offset follow the set number: set 7 gets 107, 207 and 7. Sets written
        // under different numbers therefore differ in their bytes as well, and a mix-up shows in
        // the comparisons.
        plane->SetUnbalanceLimit1(static_cast<WORD>(100 + number));
        plane->SetUnbalanceLimit2(static_cast<WORD>(200 + number));
        plane->SetRPMLimit1(4000);
        plane->SetOffset(number);
    }
}

}  // namespace

// Fixture with a recording protocol object on one side and the simulated module on the other.
// Requests go through Call, which hands back their return value; the tests then wait with Await
// for the recorded callbacks and compare them with what the module holds or received. The count
// given to Await is the running total for that callback, so the second request waits for 2 and
// reads element 1.
class WrenLoopback : public prototest::FamilyLoopback<CRecordingWren, CSimWren> {
protected:
    // By default only the attached module is registered for. A test that needs the telegrams of
    // other modules passes its own module list and a wider registration.
    void Connect(std::vector<simmodule::ModuleConfig> modules = {{kModule, kWrenTypeCode}}, int registration = kModule)
    {
        Log();
        FamilyLoopback::Connect(kPc, std::move(modules), kModule, registration);
    }

    // The set as the module keeps it: the number, then its blocks.
    Bytes ModuleSet(BYTE number) const
    {
        // The number goes in front because CSet::Encode starts with it too, so the result can be
        // compared directly with an encoded set. For a set the module does not hold, SetData is
        // empty and only the number byte remains.
        Bytes set{number};
        const Bytes blocks = wren->SetData(number);
        set.insert(set.end(), blocks.begin(), blocks.end());
        return set;
    }

    // The last telegram the module got with `command` (empty when none).
    Bytes LastReceived(BYTE command) const
    {
        // Byte 0 of a telegram is its command. Each match overwrites the one before, so the newest
        // stays.
        Bytes last;
        for (const Bytes& telegram : sim->Received()) {
            if (!telegram.empty() && telegram[0] == command)
                last = telegram;
        }
        return last;
    }

    // A reference to the base's pointer, not a copy, so a device assigned after the fixture is
    // constructed is seen here too.
    CSimWren*& wren = device;
};

// Each step builds on the one before: set 7 must be written before the module can switch to it,
// and only after the switch does QueryActiveSet return it. Query, write and switch all report
// through OnSetRequest, so the awaited count grows by one with each request.
TEST_F(WrenLoopback, SetsAreQueriedWrittenSwitchedAndReadBack)
{
    Connect();
    ASSERT_EQ(Call([](auto& p) { return p.QueryActiveSet(); }), 1);
    std::vector<Event> sets = Await("OnSetRequest", 1);
    ASSERT_TRUE(sets[0].set);
    EXPECT_EQ(sets[0].reason, CStateBase::eSuccess);
    EXPECT_EQ(sets[0].set->number, 1);
    EXPECT_EQ(sets[0].set->name, "Wheel A");
    EXPECT_EQ(sets[0].set->encoded, ModuleSet(1)) << "every block decoded as the module sent it";

    Wren::CSet written("test");
    FillSet(written, 7, "Written seven");
    ASSERT_EQ(Call([&](auto& p) { return p.SetSet(written); }), 1);
    sets = Await("OnSetRequest", 2);
    ASSERT_TRUE(sets[1].set);
    EXPECT_EQ(sets[1].reason, CStateBase::eSuccess);
    EXPECT_EQ(sets[1].set->number, 7);
    BYTE expected[256];
    UINT length = 0;
    // Encoding the written set once more gives the reference bytes for both directions: what the
    // module stored and, further down, what the protocol decodes when it reads the set back.
    ASSERT_EQ(written.Encode(expected, sizeof expected, &length), 1);
    EXPECT_EQ(ModuleSet(7), Bytes(expected, expected + length)) << "the module stored the set as sent";
    // Four bytes precede the encoded set in a write telegram; the set number is the first byte
    // after them.
    EXPECT_EQ(LastReceived(16).size(), 4u + length);

    ASSERT_EQ(Call([](auto& p) { return p.SwitchActiveSet(7); }), 1);
    sets = Await("OnSetRequest", 3);
    EXPECT_EQ(sets[2].reason, CStateBase::eSuccess);
    EXPECT_EQ(wren->ActiveSet(), 7);
    ASSERT_EQ(Call([](auto& p) { return p.QueryActiveSet(); }), 1);
    sets = Await("OnSetRequest", 4);
    ASSERT_TRUE(sets[3].set);
    EXPECT_EQ(sets[3].set->number, 7);
    EXPECT_EQ(sets[3].set->name, "Written seven");
    EXPECT_EQ(sets[3].set->encoded, Bytes(expected, expected + length));

    // The limits are the sets 125 to 127.
    struct Limit {
        const char* callback;
        std::function<int(CRecordingWren&)> request;
        int number;
    } limits[] = {
        {"OnMinSetValues", [](auto& p) { return p.QueryMinSetValues(); }, 125},
        {"OnDefaultSetValues", [](auto& p) { return p.QueryDefaultSetValues(); }, 126},
        {"OnMaxSetValues", [](auto& p) { return p.QueryMaxSetValues(); }, 127},
    };
    // Each limit has a callback of its own, so every round waits for a first event, whatever
    // OnSetRequest has counted so far.
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.callback);
        ASSERT_EQ(Call(limit.request), 1);
        const std::vector<Event> events = Await(limit.callback, 1);
        ASSERT_TRUE(events[0].set);
        EXPECT_EQ(events[0].reason, CStateBase::eSuccess);
        EXPECT_EQ(events[0].set->number, limit.number);
        EXPECT_EQ(events[0].set->encoded, ModuleSet(static_cast<BYTE>(limit.number)));
    }
}

// Checks the layout of the write telegram. The lengths add up from 5 bytes (four in front and the
// set number), the parameter block of 7 bytes plus the name, and 12 bytes for each plane. The
// 40-character name is cut to 32, giving 5 + 39 + 24 = 68; "Wheel" without plane 2 gives 5 + 12 +
// 12 = 29. Swap has no byte of its own in the check: it turns mode 4 into code 6 and mode 3 into
// code 5.
TEST_F(WrenLoopback, SetWritesCarryTheirBlocksOrAreNotSentAtAll)
{
    Connect();
    struct Case {
        const char* what;
        std::string name;
        int mode;
        BOOL swap;
        bool secondPlane;
        int adaption;
        size_t length;  // of the telegram; 0: refused, nothing sent
        BYTE modeCode;
    } cases[] = {
        {"a 40-character name is cut to 32", std::string(40, 'x'), 4, FALSE, true, 7, 5 + 39 + 24, 4},
        {"an empty name", "", 4, FALSE, true, 7, 5 + 7 + 24, 4},
        {"without plane 2", "Wheel", 4, FALSE, false, 7, 5 + 12 + 12, 4},
        {"two planes swapped", "Wheel", 4, TRUE, true, 7, 5 + 12 + 24, 6},
        {"both independent swapped", "Wheel", 3, TRUE, true, 7, 5 + 12 + 24, 5},
        {"a single plane with swap", "Wheel", 1, TRUE, true, 7, 0, 0},
        {"sensor adaption 255", "Wheel", 4, FALSE, true, 255, 0, 0},
    };
    // Incremented before use, so the cases write the sets 11, 12 and so on. No two cases share a
    // number, and the check of telegram[4] cannot pass on an earlier case's telegram.
    BYTE number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The received telegrams and the recorded events pile up over all cases, so each case
        // notes where its own part begins.
        const size_t before = sim->Received().size();
        Wren::CSet set("test");
        FillSet(set, ++number, c.name.c_str());
        set.GetSetParams()->SetMode(c.mode);
        set.GetSetParams()->SetSwap(c.swap);
        set.GetFirstPlane()->SetUnbalanceLimit1(300);
        set.GetFirstPlane()->SetSensorAdaption(c.adaption);
        if (!c.secondPlane)
            set.DeleteSecondPlane();
        const size_t setsBefore = protocol->EventsOf("OnSetRequest").size();
        const size_t statesBefore = protocol->EventsOf("OnModuleState").size();
        const int sent = Call([&](auto& p) { return p.SetSet(set); });
        // A refused set gives no callback to wait for. The module-state query sent after it acts
        // as a marker: it takes the same connection, so once it is answered, a set telegram sent
        // before it would already be among the received ones. Only telegrams from `before` on are
        // searched for command 16.
        if (c.length == 0) {
            EXPECT_EQ(sent, 0);
            EXPECT_EQ(Call([](auto& p) { return p.QueryModuleState(); }), 1) << "the set machine stays free";
            Await("OnModuleState", statesBefore + 1);
            const std::vector<Bytes> received = sim->Received();
            bool setSent = false;
            for (size_t i = before; i < received.size(); ++i)
                setSent = setSent || (!received[i].empty() && received[i][0] == 16);
            EXPECT_FALSE(setSent);
            continue;
        }
        ASSERT_EQ(sent, 1);
        Await("OnSetRequest", setsBefore + 1);
        const Bytes telegram = LastReceived(16);
        ASSERT_EQ(telegram.size(), c.length);
        EXPECT_EQ(telegram[3], 1);
        EXPECT_EQ(telegram[4], number);
        // The parameter block starts at byte 5, behind the set number, and its byte 4 holds the
        // mode code with the swap worked in.
        EXPECT_EQ(telegram[5 + 4], c.modeCode);
        // Start of the first plane block, right behind the name: 5 + 7 + 5 = 17 for "Wheel", 12
        // for an empty name and 44 for the name cut to 32.
        const size_t plane1 = 5 + 7 + std::min<size_t>(c.name.size(), 32);
        // The name length as sent: 17 - 12 = 5 for "Wheel".
        EXPECT_EQ(telegram[5 + 6], plane1 - 12);
        EXPECT_EQ(telegram[plane1], 2);
        // 300 is 0x012C, so 0x2C comes first and 0x01 follows. A value above 255 is needed here,
        // since the limits from FillSet would leave the high byte 0 and not show the byte order.
        EXPECT_EQ(telegram[plane1 + 5], 0x2C) << "unbalance limit 300, low byte first";
        EXPECT_EQ(telegram[plane1 + 6], 0x01);
    }
}

TEST_F(WrenLoopback, AFailureAnswerToSetSetEndsTheRequestWithReasonThree)
{
    Connect();
    // Makes the module refuse its next request with failure code 7, the code that the log lines
    // below must show.
    wren->FailNext(7);
    Wren::CSet set("test");
    FillSet(set, 5, "five");
    // Empties the log so that the entries found below can only come from this request.
    Log().Clear();
    ASSERT_EQ(Call([&](auto& p) { return p.SetSet(set); }), 1);
    const std::vector<Event> sets = Await("OnSetRequest", 1);
    EXPECT_EQ(sets[0].reason, CStateBase::eError);
    EXPECT_TRUE(sets[0].nullRecord);
    EXPECT_TRUE(Log().Contains("--> SetFailure (Set: 5, Reason: 7 (0x10))"));
    EXPECT_TRUE(Log().Contains("not enough data to decode"));
    EXPECT_TRUE(Log().Contains("Set Failure Code: 0x07"));
    EXPECT_TRUE(wren->SetData(5).empty()) << "the module refused the set";
    // The machine is idle again.
    ASSERT_EQ(Call([](auto& p) { return p.QueryActiveSet(); }), 1);
    // A machine takes one request at a time, so the accepted query shows that the failure answer
    // ended the write. Its success shows that FailNext held for one request only.
    EXPECT_EQ(Await("OnSetRequest", 2)[1].reason, CStateBase::eSuccess);

    // A set without set parameters, or with a plane that cannot be encoded, is not sent.
    const size_t sent = protocol->Sent().size();
    // Both sets must be stopped before anything leaves: SetSet returns 0, the count of sent
    // telegrams stays the same and the set machine is still idle, so a refused set blocks no later
    // request.
    Wren::CSet empty("test");
    EXPECT_EQ(Call([&](auto& p) { return p.SetSet(empty); }), 0);
    Wren::CSet unencodable("test");
    FillSet(unencodable, 6, "six");
    unencodable.GetSecondPlane()->SetSensorAdaption(Wren::CPlane::kInvalidSensorAdaption);
    Log().Clear();
    EXPECT_EQ(Call([&](auto& p) { return p.SetSet(unencodable); }), 0);
    EXPECT_TRUE(Log().Contains("Encode failed"));
    EXPECT_EQ(protocol->Sent().size(), sent);
    EXPECT_EQ(Call([](auto& p) { return p.CSetStates::GetState(); }), CSetStates::eSetIdle);
}

// The module holds back its answer while it keeps streaming RPM values. The streamed telegrams
// must not be mistaken for the answer: they arrive as indications, and the query stays pending
// until its own answer comes.
TEST_F(WrenLoopback, AnRpmIndicationDuringThePendingQueryHasReasonOneAndTheAnswerReasonZero)
{
    Connect();
    // Far above the 300 ms delay, so that the query cannot time out before its answer. Settings of
    // the protocol are made on the loop thread, where its machines run.
    loop.Run([this] { protocol->CCommonStates::SetTimeout(5000); });
    // The answer comes after 300 ms; meanwhile the module streams to another PC.
    wren->DelayNext(300ms);
    wren->Stream(20ms, 101);
    ASSERT_EQ(Call([](auto& p) { return p.QueryRPMData(); }), 1);
    // Waits for the answer by its reason, not by a count, because the number of indications that
    // arrive before it depends on timing.
    ASSERT_TRUE(kvtest::WaitUntil([this] {
        for (const Event& event : protocol->EventsOf("OnRPMData"))
            if (event.reason == CStateBase::eSuccess)
                return true;
        return false;
    }));
    wren->Stream(0ms);
    const std::vector<Event> rpm = protocol->EventsOf("OnRPMData");
    // Looks for the first event with eSuccess. All events before it must be indications and there
    // must be at least one, otherwise nothing arrived while the query was pending and the test
    // would prove nothing.
    size_t answer = 0;
    while (answer < rpm.size() && rpm[answer].reason != CStateBase::eSuccess)
        ++answer;
    ASSERT_LT(answer, rpm.size());
    EXPECT_GT(answer, 0u) << "indications arrived while the query was pending";
    for (size_t i = 0; i < answer; ++i)
        EXPECT_EQ(rpm[i].reason, CStateBase::eIndication);
    EXPECT_EQ(rpm[answer].plane, 0u);
    EXPECT_EQ(rpm[answer].value, 1500);
}

// The swap flag follows the active set, and it acts on both directions: plane numbers of measured
// values are exchanged on arrival, and plane data of a configuration is exchanged on sending and
// again on decoding. The steps need this order, since the switch to set 2 sets the flag that the
// later ones rely on.
TEST_F(WrenLoopback, WithSwapPlaneZeroArrivesAsPlaneOneAndConfigurationsSwapTheirPlanes)
{
    Connect();
    // Set 2 has Mode 4 with Swap: switching to it sets the protocol's flag before the callback.
    ASSERT_EQ(Call([](auto& p) { return p.SwitchActiveSet(2); }), 1);
    const std::vector<Event> sets = Await("OnSetRequest", 1);
    ASSERT_TRUE(sets[0].set);
    EXPECT_EQ(sets[0].set->swap, TRUE);
    EXPECT_EQ(sets[0].set->plane1ID, 1);
    // swapAtCall holds the flag as it was when the callback ran, so this checks that the flag was
    // stored before the owner was told.
    EXPECT_EQ(sets[0].swapAtCall, TRUE);

    // The two planes get different values, so the value of an event alone tells which of the
    // module's planes it came from, independent of the plane number that is being tested.
    wren->SetMeasuredValues(0, 1500, 120, 10, 30);
    wren->SetMeasuredValues(1, 1480, 80, 20, 40);
    wren->Stream(20ms, 0);
    Await("OnUnbalanceXYValues", 2);
    wren->Stream(0ms);
    for (const char* callback : {"OnRPMData", "OnUnbalanceAmplitude", "OnUnbalanceXYValues"}) {
        for (const Event& event : protocol->EventsOf(callback)) {
            SCOPED_TRACE(callback);
            EXPECT_EQ(event.reason, CStateBase::eIndication);
            // The module's plane 0 has the values 1500, 120 and 10.
            const bool modulePlane0 = event.value == 1500 || event.value == 120 || event.value == 10;
            // Swapped, the module's plane 0 is reported as 1 and its plane 1 as 0. For example,
            // 1500 must arrive with plane 1 and 1480 with plane 0.
            EXPECT_EQ(event.plane, modulePlane0 ? 1u : 0u);
        }
    }

    Wren::CBalConfiguration configuration("test");
    // The high digit of each value names the plane and the low digit the field: 0x23 is the third
    // field of plane 2. Any exchange can be read directly from the bytes.
    configuration.SetPlane1MaxRPMDataRate(0x11);
    configuration.SetPlane1MaxUnbalanceAmplitudeDatarate(0x12);
    configuration.SetPlane1MaxXYDatarate(0x13);
    configuration.SetPlane1ConfigurationXY(0x14);
    configuration.SetPlane2MaxRPMDataRate(0x21);
    configuration.SetPlane2MaxUnbalanceAmplitudeDatarate(0x22);
    configuration.SetPlane2MaxXYDatarate(0x23);
    configuration.SetPlane2ConfigurationXY(0x24);
    configuration.SetMaxDiagnosisDatrate(5);
    ASSERT_EQ(Call([&](auto& p) { return p.SetBalConfiguration(configuration); }), 1);
    const std::vector<Event> answers = Await("OnBalConfiguration", 1);
    const Bytes sent = LastReceived(17);
    // Four bytes in front and a record of 14 bytes.
    ASSERT_EQ(sent.size(), 18u);
    EXPECT_EQ(Bytes(sent.begin() + 4 + 8, sent.begin() + 4 + 12), (Bytes{0x11, 0x12, 0x13, 0x14}))
        << "plane 1's rates in bytes 8-11 of the record";
    // Plane 2's values take bytes 4 to 7 of the record, the place in front of plane 1's.
    EXPECT_EQ(Bytes(sent.begin() + 4 + 4, sent.begin() + 4 + 8), (Bytes{0x21, 0x22, 0x23, 0x24}));
    EXPECT_EQ(wren->BalConfiguration(), Bytes(sent.begin() + 4, sent.end()));
    ASSERT_TRUE(answers[0].balConfiguration);
    EXPECT_EQ(answers[0].reason, CStateBase::eSuccess);
    // The bytes the module keeps are exchanged, so equality with the original only holds if
    // decoding exchanges the planes back.
    EXPECT_TRUE(*answers[0].balConfiguration == configuration) << "the answer is decoded with the same swap";

    // Writing an unswapped set leaves the flag alone; switching to it takes the flag back.
    Wren::CSet straight("test");
    FillSet(straight, 8, "straight");
    ASSERT_EQ(Call([&](auto& p) { return p.SetSet(straight); }), 1);
    // Set 8 is only stored here while set 2 stays active, so its unswapped mode must not touch the
    // flag. Only the switch below makes it count.
    EXPECT_EQ(Await("OnSetRequest", 2)[1].swapAtCall, TRUE);
    ASSERT_EQ(Call([](auto& p) { return p.SwitchActiveSet(8); }), 1);
    EXPECT_EQ(Await("OnSetRequest", 3)[2].swapAtCall, FALSE);
}

// The next query is sent from inside the callback of the one before. It is accepted only if the
// machine is already idle when it calls back; were it released afterwards, the query would return
// 0. The common and the set machine are tested side by side.
TEST_F(WrenLoopback, ACallbackThatSendsTheNextQuerySucceeds)
{
    Connect();
    // -1 means that the callback never ran, which a refused request, 0, would not show.
    int maxQuery = -1;
    int maxSetQuery = -1;
    protocol->during = [&](const Event& event) {
        if (event.callback == "OnQueryMinBalConfiguration")
            maxQuery = protocol->QueryMaxBalConfiguration();
        if (event.callback == "OnMinSetValues")
            maxSetQuery = protocol->QueryMaxSetValues();
    };
    ASSERT_EQ(Call([](auto& p) { return p.QueryMinBalConfiguration(); }), 1);
    ASSERT_EQ(Call([](auto& p) { return p.QueryMinSetValues(); }), 1);
    const std::vector<Event> max = Await("OnMaxQueryBalConfiguration", 1);
    EXPECT_EQ(max[0].reason, CStateBase::eSuccess);
    ASSERT_TRUE(max[0].balConfiguration);
    EXPECT_EQ(max[0].balConfiguration->GetPlane1MaxRPMDataRate(), 9);
    EXPECT_EQ(Await("OnMaxSetValues", 1)[0].reason, CStateBase::eSuccess);
    // Read only now, since the answers to the maximum queries come after the callbacks that stored
    // the two results.
    EXPECT_EQ(maxQuery, 1);
    EXPECT_EQ(maxSetQuery, 1);
}

// The first query calls the base and must leave no complaint; the second skips it and must be
// reported.
TEST_F(WrenLoopback, AnOverrideThatDoesNotCallItsBaseIsLoggedAfterEachCall)
{
    Connect();
    Log().Clear();
    ASSERT_EQ(Call([](auto& p) { return p.QueryRPMData(); }), 1);
    Await("OnRPMData", 1);
    EXPECT_FALSE(Log().Contains("Baseclass not called"));

    protocol->rpmCallsBase = false;
    ASSERT_EQ(Call([](auto& p) { return p.QueryRPMData(); }), 1);
    Await("OnRPMData", 2);
    // The entry is written after the callback has returned, so it can come later than the event
    // that Await saw. That is why the log is waited for and not just searched.
    EXPECT_TRUE(Log().WaitFor("Baseclass not called", kBoundMs));
}

// Each machine has a time-out and a pending request of its own. The identification query is held
// back while the set query gets no answer at all, so the set machine times out with the common one
// still waiting.
TEST_F(WrenLoopback, ASetTimeoutWhileACommonRequestIsPendingEndsOnlyTheSetRequest)
{
    Connect();
    loop.Run([this] {
        // The common request must outlast its 600 ms delay, whereas the set request ends after a
        // single 100 ms wait because it has no retries.
        protocol->CCommonStates::SetTimeout(5000);
        protocol->CSetStates::SetTimeout(100);
        protocol->CSetStates::SetRetries(0);
    });
    // Written on the loop thread and read by the test thread, hence atomic. -1 means that no
    // time-out callback ran.
    std::atomic<int> commonStateAtTimeout{-1};
    protocol->during = [&](const Event& event) {
        if (event.callback == "OnSetRequest")
            commonStateAtTimeout = protocol->CCommonStates::GetState();
    };
    wren->DelayNext(600ms);
    ASSERT_EQ(Call([](auto& p) { return p.QueryModuleIdentification(); }), 1);
    // The delay holds for the next request the module takes. Without this wait the later calls
    // could change the module's behavior before the identification query had arrived.
    ASSERT_TRUE(kvtest::WaitUntil([this] { return wren->RequestsTaken() == 1; }));  // took the delay
    wren->SilentForNext();
    ASSERT_EQ(Call([](auto& p) { return p.QueryActiveSet(); }), 1);
    EXPECT_EQ(Call([](auto& p) { return p.QueryActiveSet(); }), 0) << "one set request at a time";
    EXPECT_EQ(Call([](auto& p) { return p.QueryModuleState(); }), 1) << "the machines are independent";

    const std::vector<Event> sets = Await("OnSetRequest", 1);
    EXPECT_EQ(sets[0].reason, CStateBase::eTimeout);
    EXPECT_TRUE(sets[0].nullRecord);
    // The common machine's state at the moment of the set time-out: still in its query, so neither
    // ended nor reset by it.
    EXPECT_EQ(commonStateAtTimeout.load(), CCommonStates::eQueryModuleIdentification);

    const std::vector<Event> identification = Await("OnQueryModuleIdentification", 1);
    EXPECT_EQ(identification[0].reason, CStateBase::eSuccess);
    ASSERT_TRUE(identification[0].identification);
    EXPECT_EQ(identification[0].identification->GetArticleNumber(), "01AB0C");
    // One event in total: the time-out itself, and nothing for the second set query, which was
    // refused.
    EXPECT_EQ(protocol->EventsOf("OnSetRequest").size(), 1u);
}

// Module 6 sends the same kinds of telegram as the attached module 5. All are offered to the
// protocol, which has to tell them apart by the address in byte 1. The second half sends such
// telegrams from module 5, showing that they are taken when the address fits.
TEST_F(WrenLoopback, TelegramsOfAnotherModuleNeverCountAsIndications)
{
    // Registered for all addresses, otherwise the telegrams of module 6 might not reach the window
    // and the test would pass without testing anything.
    Connect({{kModule, kWrenTypeCode}, {6, kWrenTypeCode}}, Devlink::kAllAddresses);
    CSimWren* other = dynamic_cast<CSimWren*>(sim->Device(6));
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->SwitchActiveSetItself(2));
    ASSERT_TRUE(sim->SendTelegram({8, 6, 0, 1, 0, 0x80, 1, 1, 1, 1}));
    other->Stream(10ms, 0);
    // Counts the offered telegrams of module 6 with this command. Each must have got the result 0,
    // meaning that neither the request matching nor a handler took it.
    auto fromOther = [this](BYTE command) {
        size_t count = 0;
        for (const auto& [telegram, result] : Offered()) {
            if (telegram[1] == 6 && telegram[0] == command) {
                EXPECT_EQ(result, 0) << "command " << int(command);
                ++count;
            }
        }
        return count;
    };
    // The set change, the module state and the stream must all have been offered before the
    // absence of events means anything.
    ASSERT_TRUE(kvtest::WaitUntil([&] { return fromOther(16) >= 1 && fromOther(8) >= 1 && fromOther(30) >= 4; }));
    other->Stream(0ms);
    EXPECT_TRUE(protocol->Events().empty());

    // The attached module's own indications are taken.
    ASSERT_TRUE(wren->SwitchActiveSetItself(2));
    const std::vector<Event> sets = Await("OnSetRequest", 1);
    EXPECT_EQ(sets[0].reason, CStateBase::eIndication);
    ASSERT_TRUE(sets[0].set);
    EXPECT_EQ(sets[0].set->number, 2);
    EXPECT_EQ(sets[0].swapAtCall, TRUE) << "the indication's swap flag is taken before the callback";
    ASSERT_TRUE(sim->SendTelegram({8, kModule, 0, 1, 0, 0x80, 1, 1, 1, 1}));
    const std::vector<Event> states = Await("OnModuleState", 1);
    EXPECT_EQ(states[0].reason, CStateBase::eIndication);
    ASSERT_TRUE(states[0].moduleState);
    EXPECT_EQ(states[0].moduleState->GetUILocked(), TRUE);
    // The module-state handler delivers it but answers 0, and so does the chain.
    loop.Run([] {});
    // The callback runs inside PutReceivedModuleData, so its event is recorded before the result
    // is. The empty task run above lets that delivery finish first. -1 would mean that no such
    // telegram was found.
    int stateResult = -1;
    for (const auto& [telegram, result] : Offered()) {
        if (telegram[0] == 8 && telegram[1] == kModule)
            stateResult = result;
    }
    EXPECT_EQ(stateResult, 0);
}

// Each request times out first and gets its answer afterwards. With no request left to match, the
// answer goes to the indication handlers: active set, RPM and module state are delivered as
// indications, while the answers to a set write and an identification query bring no callback.
// Module state is delivered but still gives 0, so its lateResult and lateReason differ in kind
// from the others.
TEST_F(WrenLoopback, AnswersAfterTheirTimeoutAreIndicationsOrLeftAloneAndTheMachinesGoOn)
{
    Connect();
    loop.Run([this] {
        protocol->CModuleStates::SetTimeout(100);
        protocol->CModuleStates::SetRetries(0);
        protocol->CSetStates::SetTimeout(100);
        protocol->CSetStates::SetRetries(0);
        protocol->CCommonStates::SetTimeout(100);
        protocol->CCommonStates::SetRetries(0);
    });
    Wren::CSet set("test");
    FillSet(set, 9, "late");
    struct Case {
        const char* what;
        const char* callback;
        BYTE command;
        std::function<int(CRecordingWren&)> request;
        int lateResult;  // PutReceivedModuleData of the late answer
        int lateReason;  // the late answer's callback; -1 none
    } cases[] = {
        {"active set", "OnSetRequest", 16, [](auto& p) { return p.QueryActiveSet(); }, 1, CStateBase::eIndication},
        {"set write", "OnSetRequest", 16, [&](auto& p) { return p.SetSet(set); }, 0, -1},
        {"rpm", "OnRPMData", 28, [](auto& p) { return p.QueryRPMData(); }, 1, CStateBase::eIndication},
        {"module state", "OnModuleState", 8, [](auto& p) { return p.QueryModuleState(); }, 0, CStateBase::eIndication},
        {"identification", "OnQueryModuleIdentification", 17, [](auto& p) { return p.QueryModuleIdentification(); }, 0,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loop.Run([] {});  // the previous answer's delivery has been recorded
        const size_t before = protocol->EventsOf(c.callback).size();
        // Only telegrams offered from this index on belong to the case; earlier ones can carry the
        // same command, as the first two cases both use 16.
        const size_t delivered = Offered().size();
        // Four times the time-out of 100 ms, and without retries, so the request has ended well
        // before its answer arrives.
        wren->DelayNext(400ms);
        ASSERT_EQ(Call(c.request), 1);
        std::vector<Event> events = Await(c.callback, before + 1);
        EXPECT_EQ(events[before].reason, CStateBase::eTimeout);
        EXPECT_TRUE(events[before].nullRecord);

        // The late answer arrives and is offered to the indication handlers.
        ASSERT_TRUE(kvtest::WaitUntil([&] {
            const auto all = Offered();
            for (size_t i = delivered; i < all.size(); ++i)
                if (all[i].first[0] == c.command)
                    return true;
            return false;
        }));
        const auto all = Offered();
        for (size_t i = delivered; i < all.size(); ++i) {
            if (all[i].first[0] == c.command) {
                EXPECT_EQ(all[i].second, c.lateResult);
            }
        }
        if (c.lateReason >= 0) {
            events = Await(c.callback, before + 2);
            EXPECT_EQ(events[before + 1].reason, c.lateReason);
        }
        // The machine is idle and takes the next request, which is answered in time.
        ASSERT_EQ(Call(c.request), 1);
        // The time-out, the late indication if there is one, and the new answer: three events for
        // the active set, two for the set write.
        const size_t expected = before + (c.lateReason >= 0 ? 3 : 2);
        events = Await(c.callback, expected);
        EXPECT_EQ(events[expected - 1].reason, CStateBase::eSuccess);
    }
}

TEST_F(WrenLoopback, ModuleStateConfigurationIdentificationAndDiagnosisAreReadAndWritten)
{
    Connect();
    ASSERT_EQ(Call([](auto& p) { return p.QueryModuleState(); }), 1);
    std::vector<Event> states = Await("OnModuleState", 1);
    EXPECT_EQ(states[0].reason, CStateBase::eSuccess);
    ASSERT_TRUE(states[0].moduleState);
    EXPECT_EQ(states[0].moduleState->GetState(), 1);

    Log().Clear();
    // The next answer carries these bytes in place of the module's own. The 2 in front is refused
    // as a state, but the callback still comes, with eError, so the owner learns that the request
    // has ended.
    wren->AnswerNextWith({2, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(Call([](auto& p) { return p.QueryModuleState(); }), 1);
    states = Await("OnModuleState", 2);
    EXPECT_EQ(states[1].reason, CStateBase::eError);
    EXPECT_TRUE(Log().Contains("unknown ModuleState received"));

    ASSERT_EQ(Call([](auto& p) { return p.QueryModuleConfiguration(); }), 1);
    std::vector<Event> configurations = Await("OnModuleConfiguration", 1);
    ASSERT_TRUE(configurations[0].moduleConfiguration);
    EXPECT_EQ(configurations[0].moduleConfiguration->GetBaudRate(), 23);
    EXPECT_EQ(configurations[0].moduleConfiguration->GetStopBits(), Wren::CModuleConfiguration::e2StopBits);

    Wren::CModuleConfiguration written("test");
    written.SetBaudRate(19);
    written.SetFanPowerOnTemperature(50);
    ASSERT_EQ(Call([&](auto& p) { return p.SetModuleConfiguration(written); }), 1);
    // A write is answered through the same callback as a query, so the written configuration
    // arrives as the second event.
    configurations = Await("OnModuleConfiguration", 2);
    ASSERT_TRUE(configurations[1].moduleConfiguration);
    EXPECT_EQ(configurations[1].moduleConfiguration->GetBaudRate(), 19);
    // 0x13 is the 19 set as baud rate, followed by the temperature 50. The fields left alone are
    // sent as 0.
    EXPECT_EQ(wren->ModuleConfiguration(), (Bytes{0x13, 50, 0, 0, 0, 0}));

    ASSERT_EQ(Call([](auto& p) { return p.QueryModuleDiagnosisData(); }), 1);
    const std::vector<Event> diagnosis = Await("OnModuleDiagnosisData", 1);
    ASSERT_TRUE(diagnosis[0].diagnosis);
    EXPECT_EQ(diagnosis[0].diagnosis->GetDiagText(), "ok");
    EXPECT_EQ(diagnosis[0].diagnosis->GetCurrentTemperature(), 35);

    // An answer whose sub-code has bit 7 set pairs with the request but is refused here.
    Log().Clear();
    // 0x85 is 5 with bit 7 set.
    wren->AnswerNextWith({0x85, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(Call([](auto& p) { return p.QueryMinModuleConfiguration(); }), 1);
    const std::vector<Event> minimum = Await("OnQueryMinModuleConfiguration", 1);
    // Refusing the content does not leave the request open: it ends with eError at once and does
    // not wait for a time-out.
    EXPECT_EQ(minimum[0].reason, CStateBase::eError);
    EXPECT_TRUE(Log().Contains("invalid request type"));
    EXPECT_TRUE(Log().Contains("Invalid response received"));
}

}  // namespace WrenLoopbackTests
