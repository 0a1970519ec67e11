// The Palomir protocol over the whole road: libdevlink's TCP channel on loopback to the
// simulated Palomir module. Telegram layouts, one request at a time, the initialisation
// sequence and its failures, indications (and telegrams that are none), sample blocks and late
// answers.
#include "PalomirTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

namespace PalomirProtocolTests {

using namespace palomirtest;
using namespace Palomir;

namespace {

// A telegram no one takes (a proxy state), sent behind others to know they were handled.
const Bytes kMarker = {0x05, kModule, 0};

// The second byte names the sender and the third the receiver, so these are requests from the PC;
// the module's own telegrams further down carry kModule in second place. The module state request
// has no sub-code and is therefore written out as three bytes instead.
Bytes Header(BYTE command, BYTE subCode)
{
    return Bytes{command, kPc, kModule, subCode};
}

// The head is taken by value, so the caller's bytes stay as they are and a temporary from Header
// can be passed straight in.
Bytes WithRecord(Bytes head, const Bytes& record)
{
    head.insert(head.end(), record.begin(), record.end());
    return head;
}

}  // namespace

// The telegram is 22 bytes long: four of header and an 18-byte set record in which just the set
// number is filled in. Sub-code 0 addresses the active set, so the number to switch to travels in
// the record.
TEST_F(PalomirLoopback, SwitchActiveSetSendsTheSetNumberAndSeventeenFillBytes)
{
    Connect();
    // The qualified name picks the protocol layer's own SwitchActiveSet, past any override in a
    // class derived from it. The result 1 says that the request was started; the outcome comes
    // later through OnActiveSetRequest.
    ASSERT_EQ(Run([](CTestPalomir& d) { return d.CPalomirProtocol::SwitchActiveSet(2); }), 1);
    ASSERT_TRUE(device->WaitForCount("OnActiveSetRequest", 1));
    Bytes expected = {0x10, kPc, kModule, 0x00, 0x02};
    expected.insert(expected.end(), 17, 0xFF);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], expected);
    // Indexing with [0] relies on the wait above, which ends the test if no answer was recorded.
    const Event answer = device->EventsNamed("OnActiveSetRequest")[0];
    EXPECT_EQ(answer.reason, eSuccess);
    EXPECT_EQ(SetNumberOf(answer.record), 2);
    EXPECT_EQ(module->State().activeSetNumber, 2);
}

TEST_F(PalomirLoopback, ASecondRequestWhileOneIsPendingIsRefusedAndNothingIsSent)
{
    // All calls share one Run, so the first request is still pending when the others are tried.
    // Split over several Run calls, the answer could arrive in between and a later request would
    // be accepted. The ASSERT_EQ inside leaves just the lambda, not the test.
    Connect();
    Run([](CTestPalomir& d) {
        ASSERT_EQ(d.QueryPalomirIdentification(), 1);
        EXPECT_EQ(d.QueryModuleState(), 0);
        EXPECT_EQ(d.QueryActiveSet(), 0);
        EXPECT_EQ(d.SetAEConfiguration(d.GetAEConfiguration()), 0);
        EXPECT_EQ(d.GetState(), CPalomirProtocol::eQueryPalomirIdentification) << "the pending request is unaffected";
    });
    ASSERT_TRUE(device->WaitForCount("OnQueryPalomirIdentification", 1));
    const Event answer = device->EventsNamed("OnQueryPalomirIdentification")[0];
    EXPECT_EQ(answer.reason, eSuccess);
    EXPECT_EQ(answer.value1, 12);  // the device type code of the sensor module
    EXPECT_EQ(answer.value2, 12345);
    // The count is taken after the answer has arrived. One telegram in all shows that the three
    // refused calls sent nothing and were not queued for later either.
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0], Header(0x11, 8));
    EXPECT_EQ(Run([](CTestPalomir& d) { return d.GetState(); }), CPalomirProtocol::eIdle);
}

TEST_F(PalomirLoopback, RequestsCarryTheirLayouts)
{
    // Each row names a request, the callback that brings its answer and the exact bytes expected
    // at the module. The two writing requests stand last, so the queries before them meet the
    // module's initial values.
    Connect();
    struct Case {
        const char* what;
        std::function<int(CTestPalomir&)> send;
        const char* callback;
        Bytes expected;
    } cases[] = {
        {"QueryModuleState",
         [](CTestPalomir& d) { return d.QueryModuleState(); },
         "OnModuleState",
         {0x08, kPc, kModule}},
        {"QueryActiveSet", [](CTestPalomir& d) { return d.QueryActiveSet(); }, "OnActiveSetRequest", Header(0x10, 0)},
        {"QueryMinSetValues", [](CTestPalomir& d) { return d.QueryMinSetValues(); }, "OnMinSetValues",
         Header(0x10, 125)},
        {"QueryMaxSetValues", [](CTestPalomir& d) { return d.QueryMaxSetValues(); }, "OnMaxSetValues",
         Header(0x10, 127)},
        {"QueryAEConfiguration", [](CTestPalomir& d) { return d.QueryAEConfiguration(); }, "OnAEConfiguration",
         Header(0x11, 0)},
        {"QueryMinAEConfiguration", [](CTestPalomir& d) { return d.QueryMinAEConfiguration(); },
         "OnQueryMinAEConfiguration", Header(0x11, 1)},
        {"QueryMaxAEConfiguration", [](CTestPalomir& d) { return d.QueryMaxAEConfiguration(); },
         "OnQueryMaxAEConfiguration", Header(0x11, 3)},
        {"SetAEConfiguration",
         [](CTestPalomir& d) {
             // Setting sensor 2 gives flag bit 1, hence 0x02 in the first record byte. The two
             // fields left alone keep their initial 255 and go out as 0xFF. The record has ten
             // bytes; the telegram adds an eleventh, 0xFF, behind it.
             CAEConfiguration configuration;
             configuration.SetSensor2Active(TRUE);
             configuration.SetMaxAEDatarate(0x10);
             configuration.SetMaxCrashDatarate(0x20);
             return d.SetAEConfiguration(configuration);
         },
         "OnAEConfiguration", WithRecord(Header(0x11, 0), {0x02, 0, 0, 0x10, 0x20, 0, 0, 0xFF, 0xFF, 0, 0xFF})},
        {"SetSet",
         [](CTestPalomir& d) {
             // The set is filled by decoding a wire record: number 2, input 1 (S2), range 1
             // (MiddleLow), AE amplification 3, offset 4 and crash amplification 5 in byte 15. Its
             // reserved bytes are already 0xFF, so the request must carry the same 18 bytes, under
             // the set's number as sub-code.
             CSet set;
             const Bytes wire = {0x02, 0xFF, 0xFF, 0x01, 0xFF, 0x01, 3, 4,    0xFF,
                                 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 5, 0xFF, 0xFF};
             UINT consumed = 0;
             set.Decode(wire.data(), 18, &consumed);
             return d.SetSet(set);
         },
         "OnSetRequest",
         WithRecord(Header(0x10, 2), {0x02, 0xFF, 0xFF, 0x01, 0xFF, 0x01, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                      0xFF, 5, 0xFF, 0xFF})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first leaves just this row's telegram in Requests(). The callback count is
        // compared with its value before the request because OnAEConfiguration serves two rows:
        // waiting for a count of 1 would be satisfied by the earlier row's answer.
        sim->ClearReceived();
        const size_t before = device->Count(c.callback);
        ASSERT_EQ(Run(c.send), 1);
        ASSERT_TRUE(device->WaitForCount(c.callback, before + 1));
        EXPECT_EQ(device->EventsNamed(c.callback).back().reason, eSuccess);
        ASSERT_EQ(Requests().size(), 1u);
        EXPECT_EQ(Requests()[0], c.expected);
    }
    // The written configuration and set are what the module now reports.
    EXPECT_EQ(module->State().aeConfiguration[0], (Bytes{0x02, 0, 0, 0x10, 0x20, 0, 0, 0xFF, 0xFF, 0}));
    // The module's state is read directly, not through another query, so a fault in decoding on
    // the PC side could not hide a wrong write.
    EXPECT_EQ(CrashAmplificationOf(module->State().sets.at(2)), 5);
}

TEST_F(PalomirLoopback, AnswersThatDoNotDecodeReachTheirCallbackAsErrorsWithoutRecord)
{
    Connect();
    // This copy of set 1 keeps its full 18 bytes and differs in byte 3, the input, where 0 is S1
    // and 1 is S2. The value 2 is undefined, so the row fails by content and not by length.
    Bytes inputTwo = module->State().sets.at(1);
    inputTwo[3] = 2;
    struct Case {
        const char* what;
        std::function<int(CTestPalomir&)> send;
        const char* callback;
        // The lengths are each one byte below what the answer needs: 17 of 18, 10 of 11, 15 of 16
        // and 4 of 5. For the AE configuration ten bytes would satisfy CAEConfiguration::Decode,
        // yet an answer telegram must bring the eleventh too.
        Bytes payload;  // behind the answer's header and sub-code
    } cases[] = {
        {"active set of 17 bytes", [](CTestPalomir& d) { return d.QueryActiveSet(); }, "OnActiveSetRequest",
         Bytes(17, 1)},
        {"active set with input 2", [](CTestPalomir& d) { return d.QueryActiveSet(); }, "OnActiveSetRequest", inputTwo},
        {"maximum AE configuration of 10 bytes", [](CTestPalomir& d) { return d.QueryMaxAEConfiguration(); },
         "OnQueryMaxAEConfiguration", Bytes(10, 0)},
        {"identification of 15 bytes", [](CTestPalomir& d) { return d.QueryPalomirIdentification(); },
         "OnQueryPalomirIdentification", Bytes(15, 0)},
        {"module state of 4 bytes", [](CTestPalomir& d) { return d.QueryModuleState(); }, "OnModuleState", Bytes(4, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = device->Count(c.callback);
        // The payload has to be armed before the request goes out, as it replaces the answer to
        // the next one.
        module->FailNext(c.payload);
        ASSERT_EQ(Run(c.send), 1);
        ASSERT_TRUE(device->WaitForCount(c.callback, before + 1));
        const Event failed = device->EventsNamed(c.callback).back();
        EXPECT_EQ(failed.reason, eError);
        EXPECT_FALSE(failed.hasRecord);
        // An undecodable answer still ends the request. If the state stayed pending, the next
        // row's request would be refused with 0.
        EXPECT_EQ(Run([](CTestPalomir& d) { return d.GetState(); }), CPalomirProtocol::eIdle);
    }
}

TEST_F(PalomirLoopback, ASetThatCannotBeEncodedIsNotSent)
{
    Connect();
    // A fresh CSet has neither a defined input nor a defined frequency range, so encoding fails
    // and the call returns 0 before the state leaves eIdle. Both ways of writing a set are tried,
    // the second at the protocol layer itself.
    EXPECT_EQ(Run([](CTestPalomir& d) { return d.SetSet(CSet()); }), 0);
    EXPECT_EQ(Run([](CTestPalomir& d) { return d.CPalomirProtocol::SetActiveSet(CSet()); }), 0);
    EXPECT_EQ(Run([](CTestPalomir& d) { return d.GetState(); }), CPalomirProtocol::eIdle);
    sim->SendTelegram(kMarker);  // something to wait for behind anything sent
    ASSERT_TRUE(WaitForUnconsumed(1));
    EXPECT_TRUE(Requests().empty());
}

TEST_F(PalomirLoopback, InitRunsTheSequenceInOrderAndEndsInitialisedWithoutChangeCallbacks)
{
    Connect();
    // The object has to exist before Initialise so that a message box raised during the sequence
    // would be counted.
    platform::ScopedMessageBoxAnswer boxes;
    Initialise();
    EXPECT_EQ(boxes.Count(), 0u);
    // The limits are fetched before the values they belong to: minimum and maximum set before the
    // active set, minimum and maximum AE configuration before the current one. Comparing the whole
    // vector also rules out repeated or additional requests.
    const std::vector<Bytes> expected = {{0x08, kPc, kModule}, Header(0x10, 125), Header(0x10, 127), Header(0x10, 0),
                                         Header(0x11, 1),      Header(0x11, 3),   Header(0x11, 0)};
    EXPECT_EQ(Requests(), expected);
    // The first values read from the module fill the device's state without being reported as
    // changes, although they differ from what a fresh object holds.
    for (const char* change : {"OnCurrentSetChanged", "OnAssignedSensorChanged", "OnSetSensorChanged",
                               "OnDataratesChaged", "OnModuleStateChanged", "OnRotateModeChanged"})
        EXPECT_EQ(device->Count(change), 0u) << change;
    Run([](CTestPalomir& d) {
        EXPECT_EQ(d.GetInitState(), CPalomir::eInitialized);
        EXPECT_EQ(d.GetActiveSet().GetSetNumber(), 1);
        EXPECT_EQ(d.GetMinSetValues().GetSetNumber(), 125);
        EXPECT_EQ(d.GetMaxSetValues().GetAEOffset(), 40);
        EXPECT_EQ(d.GetMaxAEConfiguration().GetMaxAEDatarate(), 0x40);
        EXPECT_EQ(d.GetAEDatarate(), 0x10);
        EXPECT_EQ(d.GetAssignedSensor(), eS1);
        EXPECT_EQ(d.GetReportedActiveSet().GetSetNumber(), 1) << "the saving layer saw the active set too";
        // Init on an initialised device returns 0 and starts nothing; Done brings the state back
        // to eNotInitialized, from where Init is accepted again.
        EXPECT_EQ(d.Init(), 0) << "Init again needs Done first";
        d.Done();
        EXPECT_EQ(d.GetInitState(), CPalomir::eNotInitialized);
    });
}

TEST_F(PalomirLoopback, AFailedInitialisationStepReportsFailureAndAllowsANewInit)
{
    Connect();
    struct Case {
        const char* what;
        // Command and sub-code select the request the module leaves unanswered. The last row does
        // not use them for that, since there the module does answer, with too few bytes.
        BYTE command;
        int subCode;
        const char* callback;  // the step that fails
        bool timeout;          // else: an answer too short to decode
    } cases[] = {
        {"QueryMaxSetValues times out", 0x10, 127, "OnMaxSetValues", true},
        {"QueryAEConfiguration times out", 0x11, 0, "OnAEConfiguration", true},
        {"QueryAEConfiguration answered with 9 bytes", 0x11, 0, "OnAEConfiguration", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both counts are taken before Init, because the recorded events of earlier rows,
        // including their successful initialisations, are still in the list.
        const size_t initialisations = device->Count("OnInitialized");
        const size_t failures = device->Count(c.callback);
        if (c.timeout) {
            module->SilenceFor(c.command, c.subCode);
        } else {
            // Armed inside the step before, so that exactly the last query gets the short answer.
            device->onEvent = [this](const Event& e) {
                // The AE configuration query follows directly on this callback, so the short
                // answer meets exactly that query. Armed before Init, it would be used up by the
                // first request of the sequence, the module state.
                if (e.callback == "OnQueryMaxAEConfiguration")
                    module->FailNext(Bytes(9, 0));
            };
        }
        // Init returns 1 even here, as it just starts the sequence. The failure is reported later
        // by OnInitialized with FALSE, after the failed step's own callback.
        ASSERT_EQ(Run([](CTestPalomir& d) { return d.Init(); }), 1);
        ASSERT_TRUE(device->WaitForCount("OnInitialized", initialisations + 1));
        EXPECT_EQ(device->EventsNamed("OnInitialized").back().value1, FALSE);
        ASSERT_GT(device->Count(c.callback), failures);
        const Event failed = device->EventsNamed(c.callback).back();
        EXPECT_EQ(failed.reason, c.timeout ? eTimeout : eError);
        EXPECT_FALSE(failed.hasRecord);
        EXPECT_EQ(Run([](CTestPalomir& d) { return d.GetInitState(); }), CPalomir::eNotInitialized);

        // Silence and hook must both be gone before the new attempt, or the same step would fail
        // again. No Done is needed after a failure, but the successful Initialise needs one, since
        // the next row's Init would otherwise return 0.
        module->EndSilence();
        device->onEvent = nullptr;
        Initialise();
        Run([](CTestPalomir& d) { d.Done(); });
    }
}

TEST_F(PalomirLoopback, IndicationsComeOnlyFromTheAttachedModule)
{
    Connect();
    Initialise();
    const Bytes set2 = module->State().sets.at(2);
    // Behind the three header bytes come the five record bytes 0, 0, 0x80, 0, 0. Bit 7 of record
    // byte 2 is the UI lock, which is checked at the end of the test.
    const Bytes moduleStateChanged = {0x08, kModule, 0, 0, 0, 0x80, 0, 0};
    // The rows build on each other: the repeated module state counts as unchanged because the row
    // before delivered it, and the change to set 2 stands last so that set 2 is still not the
    // active set in the row that sends it under its number.
    struct Case {
        const char* what;
        Bytes telegram;
        bool consumed;
        // Null on a consumed telegram means that no change callback is expected, though the
        // telegram itself is still reported.
        const char* callback;  // null: none
    } cases[] = {
        {"active set from another module", WithRecord({0x10, kModule + 1, 0, 0}, set2), false, nullptr},
        {"module state from another module", {0x08, kModule + 1, 0, 0, 0, 0x80, 0, 1}, false, nullptr},
        {"AE configuration from another module", WithRecord({0x11, kModule + 2, 0, 0}, Bytes(11, 0)), false, nullptr},
        {"set 2 (not the active set) from the module", WithRecord({0x10, kModule, 0, 2}, set2), false, nullptr},
        {"AE samples of 5 bytes", {0x1C, kModule, 0, 1, 0}, false, nullptr},
        {"AE samples of 6 bytes", {0x1C, kModule, 0, 1, 0, 42}, true, "OnAEData"},
        {"crash samples from another module", {0x1D, kModule + 1, 0, 1, 0, 42}, false, nullptr},
        {"module state from the module", moduleStateChanged, true, "OnModuleStateChanged"},
        {"the same module state again", moduleStateChanged, true, nullptr},
        {"active set 2 from the module", WithRecord({0x10, kModule, 0, 0}, set2), true, "OnCurrentSetChanged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t eventsBefore = device->Events().size();
        const size_t callbacksBefore = c.callback != nullptr ? device->Count(c.callback) : 0;
        const size_t unconsumedBefore = Unconsumed().size();
        ASSERT_TRUE(sim->SendTelegram(c.telegram));
        // A marker behind it: once that arrived unconsumed, the telegram has been handled.
        ASSERT_TRUE(sim->SendTelegram(kMarker));
        // A consumed telegram leaves just the marker in the list, one entry more; a refused one
        // appears there ahead of the marker, two more. The wait needs that number at least, the
        // check after it that number exactly.
        ASSERT_TRUE(WaitForUnconsumed(unconsumedBefore + (c.consumed ? 1 : 2)));
        const std::vector<Bytes> unconsumed = Unconsumed();
        EXPECT_EQ(unconsumed.size(), unconsumedBefore + (c.consumed ? 1 : 2));
        if (!c.consumed) {
            // A telegram that is not taken is passed on unchanged, byte for byte, and in its place
            // before the marker.
            EXPECT_EQ(unconsumed[unconsumedBefore], c.telegram);
            EXPECT_EQ(device->Events().size(), eventsBefore) << "no callback";
        } else if (c.callback != nullptr) {
            // Just the named callback is counted here, since one telegram can cause several: set 2
            // changes the assigned sensor as well as the current set.
            EXPECT_EQ(device->Count(c.callback), callbacksBefore + 1);
        } else {
            // The repeated state gives exactly one event, the indication itself. A change callback
            // would make it two.
            ASSERT_EQ(device->Events().size(), eventsBefore + 1);
            EXPECT_EQ(device->Events().back().reason, eIndication);
        }
    }
    // In the six-byte telegram the 1 behind the header arrives as value1 and the sample 42 as
    // value2. The five-byte one announces a sample it does not contain and is refused.
    const Event samples = device->EventsNamed("OnAEData").at(0);
    EXPECT_EQ(samples.value1, 1);
    EXPECT_EQ(samples.value2, 42);
    EXPECT_EQ(device->EventsNamed("OnCurrentSetChanged").at(0).value1, 2);
    ASSERT_EQ(device->Count("OnAssignedSensorChanged"), 1u) << "set 2 has input S2";
    EXPECT_EQ(device->EventsNamed("OnAssignedSensorChanged")[0].value1, eS2);
    Run([](CTestPalomir& d) { EXPECT_TRUE(d.GetModuleState().GetLockUI()); });
}

TEST_F(PalomirLoopback, SampleBlocksArriveAtTheRateTheModuleSends)
{
    Connect();
    // No Initialise comes before this: sample blocks are delivered as soon as the channel is
    // connected.
    module->SetSampleRate(100, 32);
    ASSERT_TRUE(device->WaitForCount("OnAEData", 20));
    ASSERT_TRUE(device->WaitForCount("OnCrashData", 20));
    // Sending is stopped before the events are evaluated; by then at least 20 blocks of each kind
    // have been recorded.
    module->SetSampleRate(0, 0);
    for (const char* name : {"OnAEData", "OnCrashData"})
        for (const Event& block : device->EventsNamed(name))
            EXPECT_EQ(block.value1, 32) << name;
    // Each block the module sent arrives once and in order (its first sample is the module's block
    // counter), so the blocks come at the module's rate whatever the load on the receiving side.
    const std::vector<Event> blocks = device->EventsNamed("OnAEData");
    // The counter is one byte wide, so the difference is taken modulo 256: from 255 to 0 it is (0
    // - 255 + 256) % 256 = 1. A repeated block would give 0 and a lost one 2.
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_EQ((blocks[i].value2 - blocks[i - 1].value2 + 256) % 256, 1) << i;
}

TEST_F(PalomirLoopback, LateAnswersAreIndicationsOrNotTakenAndLeaveTheProtocolIdle)
{
    // The requester gives up after 4 x 500 ms; the module answers after 2300 ms.
    constexpr auto kLate = std::chrono::milliseconds(2300);
    Connect();
    // The two rows differ in what the answer looks like without its request. An active set
    // telegram is also a valid indication and is taken as one; an identification has meaning just
    // as an answer and is left unconsumed.
    struct Case {
        const char* what;
        std::function<int(CTestPalomir&)> send;
        const char* callback;
        bool indication;  // the late answer comes back as an indication; else it is not taken
    } cases[] = {
        {"identification", [](CTestPalomir& d) { return d.QueryPalomirIdentification(); },
         "OnQueryPalomirIdentification", false},
        {"active set", [](CTestPalomir& d) { return d.QueryActiveSet(); }, "OnActiveSetRequest", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = device->Count(c.callback);
        const size_t unconsumedBefore = Unconsumed().size();
        // The answer comes about 300 ms after the requester's 2000 ms are over, so the timeout is
        // recorded first and the late telegram meets an idle protocol.
        module->AnswerNextLate(kLate);
        ASSERT_EQ(Run(c.send), 1);
        ASSERT_TRUE(device->WaitForCount(c.callback, before + 1));
        EXPECT_EQ(device->EventsNamed(c.callback).back().reason, eTimeout);
        EXPECT_EQ(Run([](CTestPalomir& d) { return d.GetState(); }), CPalomirProtocol::eIdle);
        if (c.indication) {
            // Timeout and late answer use the same callback, so the second count is the late one.
            // It carries a record, which the timeout could not.
            ASSERT_TRUE(device->WaitForCount(c.callback, before + 2));
            EXPECT_EQ(device->EventsNamed(c.callback).back().reason, eIndication);
            EXPECT_TRUE(device->EventsNamed(c.callback).back().hasRecord);
        } else {
            // Waiting for the unconsumed telegram first gives the check of the callback count its
            // meaning: the late answer has been handled by then and caused no second callback.
            ASSERT_TRUE(WaitForUnconsumed(unconsumedBefore + 1));
            EXPECT_EQ(Unconsumed().back()[0], 0x11);
            EXPECT_EQ(device->Count(c.callback), before + 1);
        }
        // The protocol takes the next request at once.
        const size_t states = device->Count("OnModuleState");
        ASSERT_EQ(Run([](CTestPalomir& d) { return d.QueryModuleState(); }), 1);
        ASSERT_TRUE(device->WaitForCount("OnModuleState", states + 1));
        EXPECT_EQ(device->EventsNamed("OnModuleState").back().reason, eSuccess);
    }
}

}  // namespace PalomirProtocolTests
