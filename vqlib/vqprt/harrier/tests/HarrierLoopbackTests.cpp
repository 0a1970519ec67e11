// The Harrier protocol through the whole road: requests leave through libdevlink's SendRawData
// over loopback TCP to the simulated Harrier module, and the owner window feeds every telegram of
// the module back into the protocol object. Configuration, sets and ranges, module state,
// indications and data blocks, and the time-outs of a silent module.
#include "HarrierLoopbackFixture.h"

#include <map>

namespace HarrierLoopbackTests {

using namespace harriertest;
using namespace std::chrono_literals;
using Harrier::CCommonStates;
using Harrier::CModuleStates;
using Harrier::CSetStates;
using Harrier::CStateBase;

// The callback counts add up over the test: the query with sub code 0 has already caused one
// OnAEConfiguration when the writing part starts, so that part waits for two events and looks at
// the last. A query added to the table with the same callback would shift these counts.
TEST_F(HarrierLoopback, ConfigurationRequestsPutTheirTelegramsOnTheBusAndReportTheModulesRecords)
{
    // The sub code is the fourth byte of the telegram and also steers the checks in the loop: 0 to
    // 3 report an AE configuration, 4 to 7 a module configuration, 8 the identification and 9 the
    // diagnosis data. A new row has to fit these ranges or get a branch.
    struct Case {
        std::function<int(CRecordingHarrier&)> request;
        BYTE subCode;
        const char* callback;
    } cases[] = {
        {[](auto& p) { return p.QueryAEConfiguration(); }, 0, "OnAEConfiguration"},
        {[](auto& p) { return p.QueryMinAEConfiguration(); }, 1, "OnQueryMinAEConfiguration"},
        {[](auto& p) { return p.QueryDefaultAEConfiguration(); }, 2, "OnQueryDefaultAEConfiguration"},
        {[](auto& p) { return p.QueryMaxAEConfiguration(); }, 3, "OnMaxQueryAEConfiguration"},
        {[](auto& p) { return p.QueryModuleConfiguration(); }, 4, "OnModuleConfiguration"},
        {[](auto& p) { return p.QueryMinModuleConfiguration(); }, 5, "OnQueryMinModuleConfiguration"},
        {[](auto& p) { return p.QueryDefaultModuleConfiguration(); }, 6, "OnQueryDefaultModuleConfiguration"},
        {[](auto& p) { return p.QueryMaxModuleConfiguration(); }, 7, "OnQueryMaxModuleConfiguration"},
        {[](auto& p) { return p.QueryModuleIdentification(); }, 8, "OnQueryModuleIdentification"},
        {[](auto& p) { return p.QueryModuleDiagnosisData(); }, 9, "OnModuleDiagnosisData"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.callback);
        // Without this the list of received telegrams would still hold those of the earlier rows,
        // and the comparison with exactly one telegram below would fail from the second row on.
        sim->ClearReceived();
        ASSERT_EQ(Call(c.request), 1);
        const Event event = Await(c.callback).back();
        EXPECT_EQ(event.reason, CStateBase::eSuccess);
        // The whole list is compared, not just its last entry, so a request that went out twice
        // before its answer would be noticed as well.
        EXPECT_EQ(ReceivedWith(0x11), (std::vector<Bytes>{{0x11, kPc, kModule, c.subCode}}));
        if (c.subCode <= 3) {
            ASSERT_TRUE(event.aeConfiguration);
            // The expected value comes from the fourth byte of the record the simulated module
            // holds for this very sub code, so the test follows the simulator's data and needs no
            // numbers of its own.
            EXPECT_EQ(event.aeConfiguration->GetFreeEnvelopePages(), harrier->AEConfiguration(c.subCode)[3]);
            EXPECT_EQ(event.aeConfiguration->GetHoldTime(), 10);
        } else if (c.subCode <= 7) {
            ASSERT_TRUE(event.moduleConfiguration);
            const Bytes record = harrier->ModuleConfiguration(c.subCode);
            // The low six bits of the first byte are the baud rate. The mask takes off bit 7,
            // which stands for the stop bits, and bit 6, which the record ignores.
            EXPECT_EQ(event.moduleConfiguration->GetBaudRate(), record[0] & 0x3F);
            EXPECT_EQ(event.moduleConfiguration->GetFanPowerOnTemperature(), record[1]);
        } else if (c.subCode == 8) {
            ASSERT_TRUE(event.identification);
            EXPECT_EQ(event.identification->GetModuleType(), kHarrierTypeCode);
            EXPECT_EQ(std::string(event.identification->GetArticleNumber().GetString()), "123456");
        } else {
            ASSERT_TRUE(event.diagnosis);
            EXPECT_EQ(std::string(event.diagnosis->GetDiagText().GetString()), "ok");
        }
    }

    // Writing: the module keeps what was sent and answers with it.
    Harrier::CAEConfiguration written("test");
    written.SetSensor3Active(1);
    written.SetHoldTime(150);
    written.SetMaxAEDatarate(42);
    ASSERT_EQ(Call([&](auto& p) { return p.SetAEConfiguration(written); }), 1);
    const Event answer = Await("OnAEConfiguration", 2).back();
    ASSERT_TRUE(answer.aeConfiguration);
    EXPECT_EQ(answer.aeConfiguration->GetHoldTime(), 150);
    EXPECT_EQ(answer.aeConfiguration->GetMaxAEDatarate(), 42);
    // A query is four bytes long: code, sender, receiver and sub code. With the same four in
    // front, 31 bytes leave 27 for the AE configuration itself.
    EXPECT_EQ(ReceivedWith(0x11).back().size(), 31u);

    Harrier::CModuleConfiguration module("test");
    module.SetBaudRate(Harrier::e115200baud30Mhz);
    module.SetStopBits(Harrier::e2StopBits);
    module.SetFanPowerOnTemperature(55);
    ASSERT_EQ(Call([&](auto& p) { return p.SetModuleConfiguration(module); }), 1);
    const Event moduleAnswer = Await("OnModuleConfiguration", 2).back();
    ASSERT_TRUE(moduleAnswer.moduleConfiguration);
    EXPECT_EQ(moduleAnswer.moduleConfiguration->GetBaudRate(), 23);
    // 0x97 is 0x80 for two stop bits plus 23 (0x17) for the baud rate. The fan temperature 55
    // follows, then the test flags, the slave ID and two reserved bytes, all zero here.
    EXPECT_EQ(ReceivedWith(0x11).back(), (Bytes{0x11, kPc, kModule, 4, 0x97, 55, 0, 0, 0, 0}));

    // An unset baud rate is not sent.
    const size_t sent = protocol->CountSent(0x11);
    // The call returns 0 because a configuration without a baud rate cannot be encoded. The count
    // is compared with the one taken just before, since the test has already sent many telegrams
    // with code 0x11.
    EXPECT_EQ(Call([](auto& p) { return p.SetModuleConfiguration(Harrier::CModuleConfiguration("test")); }), 0);
    EXPECT_EQ(protocol->CountSent(0x11), sent);
}

TEST_F(HarrierLoopback, TheActiveSetQueryPairsWithAnAnswerMarkedInBitSeven)
{
    // With this switched on, the simulated module sets bit 7 in the set byte of its answer, so the
    // protocol must pair an answer that does not repeat the request's byte exactly.
    harrier->MarkActiveSetAnswers(true);
    ASSERT_EQ(Call([](auto& p) { return p.QueryActiveSet(); }), 1);
    const Event event = Await("OnSetRequest").back();
    EXPECT_EQ(ReceivedWith(0x10), (std::vector<Bytes>{{0x10, kPc, kModule, 0x02}}));
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    ASSERT_TRUE(event.set);
    EXPECT_EQ(event.set->GetSet(), 1);
    ASSERT_NE(event.set->GetSetParams(), nullptr);
    EXPECT_EQ(std::string(event.set->GetSetParams()->GetSetName().GetString()), "Roughing");
    // The owner window notes the telegram once PutReceivedModuleData returned.
    ASSERT_TRUE(kvtest::WaitUntil([this] { return !Offered().empty(); }));
    const auto delivered = Offered();
    // 0x82 is the 0x02 of the request with bit 7 (0x80) added. The set number inside the record is
    // a different value: the event above reports set 1.
    EXPECT_EQ(delivered.back().first[3], 0x82);
    EXPECT_EQ(delivered.back().second, 1) << "taken as the answer";
}

// The steps build on each other: set 2 is read, changed into set 7, stored and then made active.
// Each adds one OnSetRequest event, which is why the awaited count climbs from one to four, the
// last being the refused request.
TEST_F(HarrierLoopback, SetsAreReadWrittenAndSwitchedAndTheRangesArrive)
{
    ASSERT_EQ(Call([](auto& p) { return p.QuerySet(2); }), 1);
    Event event = Await("OnSetRequest").back();
    ASSERT_TRUE(event.set);
    EXPECT_EQ(std::string(event.set->GetSetParams()->GetSetName().GetString()), "Finishing");

    // Copying the received set keeps its other parameters, so the written set differs from set 2
    // just in its number and name.
    Harrier::CSet written(*event.set);
    written.SetSet(7);
    written.GetSetParams()->SetSetName("Seven");
    ASSERT_EQ(Call([&](auto& p) { return p.SetSet(written); }), 1);
    event = Await("OnSetRequest", 2).back();
    ASSERT_TRUE(event.set);
    EXPECT_EQ(event.set->GetSet(), 7);
    BYTE expected[256];
    UINT length = 0;
    ASSERT_EQ(written.Encode(expected, sizeof expected, &length), 1);
    // The first encoded byte is left out of the comparison because the module files the data under
    // the set number and keeps what follows it.
    EXPECT_EQ(harrier->SetData(7), Bytes(expected + 1, expected + length)) << "the module keeps the set as sent";

    ASSERT_EQ(Call([](auto& p) { return p.SwitchActiveSet(7); }), 1);
    EXPECT_EQ(Await("OnSetRequest", 3).back().reason, CStateBase::eSuccess);
    EXPECT_EQ(harrier->ActiveSet(), 7);

    struct Range {
        const char* callback;
        std::function<int(CRecordingHarrier&)> request;
        BYTE subCode;
        // The three limits differ (0, 50 and 200), so an answer handed to the wrong callback would
        // show in the value as well as in the sub code.
        BYTE limit;
    } ranges[] = {
        {"OnMinSetValues", [](auto& p) { return p.QueryMinSetValues(); }, 125, 0},
        {"OnDefaultSetValues", [](auto& p) { return p.QueryDefaultSetValues(); }, 126, 50},
        {"OnMaxSetValues", [](auto& p) { return p.QueryMaxSetValues(); }, 127, 200},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(range.callback);
        ASSERT_EQ(Call(range.request), 1);
        const Event answer = Await(range.callback).back();
        // The received telegrams are not cleared in this test, so the last one is taken; the
        // earlier set requests with code 0x10 are still in the list.
        EXPECT_EQ(ReceivedWith(0x10).back(), (Bytes{0x10, kPc, kModule, range.subCode}));
        EXPECT_EQ(answer.reason, CStateBase::eSuccess);
        ASSERT_TRUE(answer.range);
        EXPECT_EQ(answer.range->GetSet(), range.subCode);
        ASSERT_NE(answer.range->GetSupervisionStrategy(), nullptr);
        // This has to be an ASSERT, because the next line reads element 0 and must not run on an
        // empty array.
        ASSERT_EQ(answer.range->GetSupervisionStrategy()->GetLimitArray().GetSize(), 1);
        EXPECT_EQ(answer.range->GetSupervisionStrategy()->GetLimitArray()[0].GetLimit(), range.limit);
    }

    // The module refuses a set: reason 3, no record, the code in the log.
    harrier->FailNext(7);
    // Clearing the log first makes sure that the text awaited below comes from this refusal. The 7
    // given to FailNext appears there as 0x07.
    Log().Clear();
    ASSERT_EQ(Call([](auto& p) { return p.QuerySet(9); }), 1);
    event = Await("OnSetRequest", 4).back();
    EXPECT_EQ(event.reason, CStateBase::eError);
    EXPECT_TRUE(event.nullRecord);
    EXPECT_TRUE(Log().WaitFor("Set Failure Code: 0x07", kBoundMs));
}

// The sends are due at about 0, 500, 1000 and 1500 ms, and the time-out of the fourth ends the
// request at about 2000 ms. The callback then comes once, with the reason time-out and no record.
TEST_F(HarrierLoopback, ASilentModuleGetsFourSendsAndTheTimeoutAfterAboutTwoSeconds)
{
    sim->SetSilent(true);
    const Clock::time_point start = Start([](auto& p) { return p.QueryAEConfiguration(); });
    const Event event = Await("OnAEConfiguration").back();
    EXPECT_EQ(event.reason, CStateBase::eTimeout);
    EXPECT_TRUE(event.nullRecord);
    const std::vector<Sent> sent = protocol->SentTelegrams();
    ASSERT_EQ(sent.size(), 4u) << "the request and three retries";
    for (const Sent& s : sent)
        EXPECT_EQ(s.telegram, (Bytes{0x11, kPc, kModule, 0}));
    // The check allows 50 ms less than the nominal 500 ms between two sends, which leaves room for
    // the coarseness of timers and of the recorded times.
    for (size_t i = 1; i < sent.size(); ++i)
        EXPECT_GE(MsBetween(sent[i - 1].time, sent[i].time), 450) << "retries follow the 500 ms time-out";
    // 4 x 500 ms; a loaded machine may be late, never early.
    EXPECT_GE(MsBetween(start, event.time), 1950);
    EXPECT_LT(MsBetween(start, event.time), 4000);
    // GetState is called through its base class to pick one of the protocol's state machines. It
    // must be idle again after the time-out, since a machine that still waits refuses the next
    // request.
    EXPECT_EQ(Call([](auto& p) { return p.CCommonStates::GetState(); }), CCommonStates::eIdle);
}

TEST_F(HarrierLoopback, ARequestTheModuleMissedIsAnsweredOnItsRetry)
{
    // The module stays silent for one request and answers the following one, so a single retry is
    // enough and the caller sees an ordinary success.
    harrier->SilentForNext();
    const Clock::time_point start = Start([](auto& p) { return p.QuerySet(1); });
    const Event event = Await("OnSetRequest").back();
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    ASSERT_TRUE(event.set);
    EXPECT_EQ(event.set->GetSet(), 1);
    // The module counts the request it left unanswered too: two were taken and two were sent, so
    // the answer stopped further retries.
    EXPECT_EQ(harrier->RequestsTaken(), 2u);
    EXPECT_EQ(protocol->CountSent(0x10), 2u);
    EXPECT_GE(MsBetween(start, event.time), 450) << "the retry follows the time-out";
}

// Unlike the other requests, this one ends by itself after 300 ms without an answer and still
// reports success. The null record is how a caller can tell that silence from a real answer.
TEST_F(HarrierLoopback, TheEnvelopeCorrectionCountsSilenceAfter300msAsSuccessAndSendsOnce)
{
    Harrier::CChangeEnvelopeRange correction("test");
    correction.SetModuleState(Harrier::CModuleStateRequest::eAEStopped);
    correction.SetID(4);
    correction.SetStartTime(1230);
    // An end time of -1 goes out as the start time: both become 123 in the telegram below, as 1230
    // is divided by 10.
    correction.SetEndTime(-1);

    sim->SetSilent(true);
    const Clock::time_point start = Start([&](auto& p) { return p.SetModuleStateAndCorrectEnvelope(correction); });
    const Event event = Await("OnModuleState").back();
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    EXPECT_TRUE(event.nullRecord);
    EXPECT_GE(MsBetween(start, event.time), 290);
    // The upper bound lies below the 2000 ms that four sends of 500 ms each would take, so falling
    // back to the usual retry scheme would fail here.
    EXPECT_LT(MsBetween(start, event.time), 2000);
    const std::vector<Sent> sent = protocol->SentTelegrams();
    ASSERT_EQ(sent.size(), 1u) << "no retries";
    // The first five bytes equal a plain request to stop. The envelope part from 0x81 on is 11
    // bytes long, and its length byte counts the type and itself: 1 + 1 + 1 for the ID + 4 + 4 for
    // the two times.
    EXPECT_EQ(sent[0].telegram, (Bytes{0x08, kPc, kModule, 1, 1, 0x81, 11, 4, 123, 0, 0, 0, 123, 0, 0, 0}));

    // Answered, the module's record is reported instead.
    sim->SetSilent(false);
    ASSERT_EQ(Call([&](auto& p) { return p.SetModuleStateAndCorrectEnvelope(correction); }), 1);
    const Event answered = Await("OnModuleState", 2).back();
    EXPECT_EQ(answered.reason, CStateBase::eSuccess);
    ASSERT_TRUE(answered.moduleState);
    EXPECT_EQ(answered.moduleState->GetModuleState(), Harrier::CModuleStateRequest::eAEStopped);
}

TEST_F(HarrierLoopback, ModuleStateAnswersAndIndicationsReachOnModuleState)
{
    // 0xC5 is 0x80 + 0x40 + 5: status 5 and two flags; 0x03 sets two more. 0x34, 0x12 is the
    // static interface 0x1234, low byte first. The trend entry follows: type 0x80, length 5, ID 7
    // and error time 0x0010, which is 16.
    harrier->SetModuleState({2, 0, 0xC5, 0x03, 0x34, 0x12, 0x80, 5, 7, 0x10, 0x00});
    ASSERT_EQ(Call([](auto& p) { return p.QueryModuleState(); }), 1);
    Event event = Await("OnModuleState").back();
    EXPECT_EQ(ReceivedWith(0x08), (std::vector<Bytes>{{0x08, kPc, kModule}}));
    EXPECT_EQ(event.reason, CStateBase::eSuccess);
    ASSERT_TRUE(event.moduleState);
    EXPECT_EQ(event.moduleState->GetModuleState(), Harrier::CModuleStateRequest::eAEStarted);
    EXPECT_EQ(event.moduleState->GetStatus(), 5);
    EXPECT_EQ(event.moduleState->GetEnvelopeActive(), 1);
    EXPECT_EQ(event.moduleState->GetLockUI(), 1);
    EXPECT_EQ(event.moduleState->GetAESensorFailure(), 1);
    EXPECT_EQ(event.moduleState->GetVoltageSensorFailure(), 1);
    EXPECT_EQ(event.moduleState->GetStaticInterface(), 0x1234);
    ASSERT_EQ(event.moduleState->GetTrendData().GetSize(), 1);
    EXPECT_EQ(event.moduleState->GetTrendData()[0].GetID(), 7);
    EXPECT_EQ(event.moduleState->GetTrendData()[0].GetErrorTime(), 16);

    Harrier::CModuleStateRequest stop("test");
    stop.SetModuleState(Harrier::CModuleStateRequest::eAEStopped);
    ASSERT_EQ(Call([&](auto& p) { return p.SetModuleState(stop); }), 1);
    event = Await("OnModuleState", 2).back();
    EXPECT_EQ(ReceivedWith(0x08).back(), (Bytes{0x08, kPc, kModule, 1, 1}));
    ASSERT_TRUE(event.moduleState);
    EXPECT_EQ(event.moduleState->GetModuleState(), Harrier::CModuleStateRequest::eAEStopped);

    // An indication is reported, yet not consumed.
    ASSERT_TRUE(harrier->SendModuleStateIndication());
    event = Await("OnModuleState", 3).back();
    EXPECT_EQ(event.reason, CStateBase::eIndication);
    // The owner window notes the telegram (to every PC: receiver 0) once PutReceivedModuleData returned.
    auto indication = [this]() -> std::optional<int> {
        for (const auto& [telegram, result] : Offered()) {
            if (telegram[0] == 0x08 && telegram[2] == 0)
                return result;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(kvtest::WaitUntil([&] { return indication().has_value(); }));
    // 0 tells the owner that the telegram was not taken as an answer; the answer to the active set
    // query gives 1 at the same place.
    EXPECT_EQ(indication(), 0);
}

TEST_F(HarrierLoopback, ThreeMachinesWaitAtOnceAndABusyMachineRefusesWithoutSending)
{
    // Everything happens in one run on the loop, so that no answer is fed to the protocol between
    // the calls. An answer arriving in between would free its machine, and the refusals below
    // would depend on timing.
    loop.Run([this] {
        EXPECT_EQ(protocol->QueryModuleState(), 1);
        EXPECT_EQ(protocol->QueryActiveSet(), 1);
        EXPECT_EQ(protocol->QueryAEConfiguration(), 1);
        EXPECT_EQ(protocol->GetRequestCount(), 3u);
        // Each machine has its request: a second one is refused and nothing leaves.
        EXPECT_EQ(protocol->QueryModuleState(), 0);
        // The set machine is still waiting for the answer to QueryActiveSet, so a query for a
        // particular set is refused as well, although it is a different request.
        EXPECT_EQ(protocol->QuerySet(1), 0);
        EXPECT_EQ(protocol->QueryEnvelopeData(1), 0);
        EXPECT_EQ(protocol->SentTelegrams().size(), 3u);
    });
    // The refused calls must leave the waiting requests untouched: each of the three still gets
    // its own answer.
    EXPECT_EQ(Await("OnModuleState").back().reason, CStateBase::eSuccess);
    EXPECT_EQ(Await("OnSetRequest").back().reason, CStateBase::eSuccess);
    EXPECT_EQ(Await("OnAEConfiguration").back().reason, CStateBase::eSuccess);
}

TEST_F(HarrierLoopback, IndicationsAndDataBlocksOfTheModuleAreReported)
{
    ASSERT_TRUE(harrier->SwitchActiveSetItself(2));
    Event event = Await("OnSetRequest").back();
    EXPECT_EQ(event.reason, CStateBase::eIndication);
    ASSERT_TRUE(event.set);
    EXPECT_EQ(event.set->GetSet(), 2);

    ASSERT_TRUE(harrier->SendDataBlock(0x1C, 1, 0, 100, {1, 2, 3}));
    ASSERT_TRUE(harrier->SendDataBlock(0x1C, 2, 0, 7, {4}));
    // The counter runs from 100 to 104 for ID 1, which gives the difference 4 below. The block
    // with ID 2 and counter 7 in between must not disturb that.
    ASSERT_TRUE(harrier->SendDataBlock(0x1C, 1, 0, 104, {5, 6}));
    // Diagnosis blocks carry no ID in their telegram, so the record is reported with ID 0.
    ASSERT_TRUE(harrier->SendDataBlock(0x1F, 0, 0, 3, {9, 9}));
    const std::vector<Event> blocks = Await("OnDataBlock", 4);
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0].dataBlock->GetType(), Harrier::CDataBlock::eAE);
    EXPECT_EQ(blocks[0].dataBlock->GetID(), 1);
    EXPECT_EQ(blocks[0].dataBlock->GetLength(), 3u);
    EXPECT_EQ(blocks[1].dataBlock->GetID(), 2);
    EXPECT_EQ(blocks[2].dataBlock->GetCounterDifference(), 4) << "the block of ID 1 is kept between telegrams";
    EXPECT_EQ(blocks[3].dataBlock->GetType(), Harrier::CDataBlock::eDiagnosis);
    EXPECT_EQ(blocks[3].dataBlock->GetID(), 0);

    // A stream of all four kinds: each kind keeps its own record, counting one step per block.
    harrier->StreamDataBlocks(10ms);
    // The awaited number covers the four blocks sent by hand and 20 streamed ones, five for each
    // of the four kinds.
    Await("OnDataBlock", 4 + 4 * 5);
    harrier->StreamDataBlocks(0ms);
    std::map<std::pair<int, int>, int> seen;  // (type, ID) -> blocks
    const std::vector<Event> streamed = protocol->EventsOf("OnDataBlock");
    for (size_t i = 4; i < streamed.size(); ++i) {
        const Harrier::CDataBlock& block = *streamed[i].dataBlock;
        const int count = ++seen[{block.GetType(), block.GetID()}];
        EXPECT_EQ(block.GetLength(), 4u);
        // The first streamed block of a kind is left out because its difference is taken against
        // whatever counter came before, for AE with ID 1 the one sent by hand above.
        if (count > 1) {
            EXPECT_EQ(block.GetCounterDifference(), 1) << "type " << block.GetType();
        }
    }
    // The extra parentheses are needed: without them the preprocessor would split the macro
    // argument at the comma inside the braces.
    EXPECT_GE((seen[{Harrier::CDataBlock::eAE, 1}]), 5);
    EXPECT_GE((seen[{Harrier::CDataBlock::eVoltage, 1}]), 5);
    EXPECT_GE((seen[{Harrier::CDataBlock::eProfibus, 2}]), 5);
    EXPECT_GE((seen[{Harrier::CDataBlock::eDiagnosis, 0}]), 5);
    // Four keys in the map mean that no block turned up under an unexpected type or ID.
    EXPECT_EQ(seen.size(), 4u);
}

}  // namespace HarrierLoopbackTests
