// The Palomir device object against the simulated module over loopback TCP: value steps with
// wrap-around, the rotate mode and its timer, the frequency and sensor actions, and deferred
// saving (one save per run of changes, saving before a switch on either side, given-up changes,
// and a sync time-out that finds the protocol busy).
#include "PalomirTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <thread>

namespace PalomirDeviceTests {

using namespace palomirtest;
using namespace Palomir;
using namespace std::chrono_literals;

namespace {

// Active-set writes (changes and switches) the module got, in order.
std::vector<Bytes> ActiveSetWrites(const std::vector<Bytes>& requests)
{
    std::vector<Bytes> writes;
    for (const Bytes& request : requests)
        if (IsActiveSetWrite(request))
            writes.push_back(request);
    return writes;
}

Bytes RecordOf(const Bytes& request)
{
    return Bytes(request.begin() + 4, request.end());
}

}  // namespace

TEST_F(PalomirLoopback, ChangesConfirmedAt0And3000msAreSavedOnceAbout5000msAfterTheLast)
{
    Connect();
    Initialise();
    ConfirmedChange([](CTestPalomir& d) { d.Increment(); });
    const Clock::time_point first = device->EventsNamed("OnActiveSetRequest").back().at;
    std::this_thread::sleep_until(first + 3000ms);  // the operator's pause
    ConfirmedChange([](CTestPalomir& d) { d.Increment(); });
    EXPECT_EQ(CountRequests(IsSetSet), 0u);

    ASSERT_TRUE(WaitForRequests(IsSetSet, 1, 12000ms));
    const auto savedAfter = Clock::now() - first;
    EXPECT_GE(savedAfter, 7900ms);
    EXPECT_LT(savedAfter, 8000ms + kvtest::kBound / 10);
    ASSERT_TRUE(device->WaitForCount("OnSetRequest", 1));
    EXPECT_EQ(device->EventsNamed("OnSetRequest")[0].reason, eSuccess);

    const std::vector<Bytes> requests = Requests();
    ASSERT_EQ(CountRequests(IsSetSet), 1u);
    const Bytes save = requests.back();
    ASSERT_TRUE(IsSetSet(save));
    EXPECT_EQ(save[3], 1) << "saved under the active set's number";
    EXPECT_EQ(AEAmplificationOf(RecordOf(save)), 12) << "the values of the second change (10 + 1 + 1)";
    EXPECT_EQ(AEAmplificationOf(module->State().sets.at(1)), 12);
    Run([](CTestPalomir& d) {
        EXPECT_FALSE(d.IsChangePending());
        EXPECT_FALSE(d.IsSyncTimerRunning());
        EXPECT_EQ(d.GetTransactionState(), CPalomirProtocolEx::eNoTransaction);
    });
}

TEST_F(PalomirLoopback, ALocalSwitchSavesAPendingChangeFirstAndThenSwitches)
{
    Connect();
    Initialise();
    ConfirmedChange([](CTestPalomir& d) { d.Decrement(); });
    sim->ClearReceived();
    ASSERT_EQ(Run([](CTestPalomir& d) { return d.SwitchActiveSet(); }), 1);
    ASSERT_TRUE(device->WaitForCount("OnCurrentSetChanged", 1));
    EXPECT_EQ(device->EventsNamed("OnCurrentSetChanged")[0].value1, 2);

    const std::vector<Bytes> requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    ASSERT_TRUE(IsSetSet(requests[0])) << "the save goes first";
    EXPECT_EQ(AEAmplificationOf(RecordOf(requests[0])), 9);
    Bytes toSet2 = {0x10, kPc, kModule, 0, 2};
    toSet2.insert(toSet2.end(), 17, 0xFF);
    EXPECT_EQ(requests[1], toSet2);
    Run([](CTestPalomir& d) {
        EXPECT_FALSE(d.IsChangePending());
        EXPECT_FALSE(d.IsSyncTimerRunning());
    });

    // Without a pending change the switch goes out at once, back to set 1.
    sim->ClearReceived();
    ASSERT_EQ(Run([](CTestPalomir& d) { return d.SwitchActiveSet(); }), 1);
    ASSERT_TRUE(device->WaitForCount("OnCurrentSetChanged", 2));
    EXPECT_EQ(device->EventsNamed("OnCurrentSetChanged")[1].value1, 1);
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0][4], 1);
}

TEST_F(PalomirLoopback, ASwitchByTheModuleSavesThePendingChangeAndSendsNoSwitch)
{
    Connect();
    Initialise();
    ConfirmedChange([](CTestPalomir& d) { d.Increment(); });
    sim->ClearReceived();
    ASSERT_TRUE(module->SwitchItself(2));
    ASSERT_TRUE(device->WaitForCount("OnSetRequest", 1));
    EXPECT_EQ(device->EventsNamed("OnSetRequest")[0].reason, eSuccess);
    ASSERT_EQ(Requests().size(), 1u);
    ASSERT_TRUE(IsSetSet(Requests()[0]));
    EXPECT_EQ(Requests()[0][3], 1) << "the changed set, not the one just reported";
    EXPECT_EQ(AEAmplificationOf(RecordOf(Requests()[0])), 11);
    EXPECT_EQ(device->EventsNamed("OnCurrentSetChanged").at(0).value1, 2);
    EXPECT_EQ(module->State().activeSetNumber, 2) << "no switch back";
}

TEST_F(PalomirLoopback, ARejectedChangeIsGivenUpAndAChangeWhileOneIsUnansweredIsRefused)
{
    Connect();
    Initialise();
    sim->ClearReceived();
    Run([](CTestPalomir& d) {
        d.Increment();
        d.Increment();  // refused: the first is unanswered
        d.F();          // refused as well
    });
    ASSERT_TRUE(device->WaitForCount("OnActiveSetRequest", 2));  // Init's and this one
    ASSERT_EQ(ActiveSetWrites(Requests()).size(), 1u);

    // The module answers the next change with a record too short to be a set.
    module->FailNext(Bytes(17, 0));
    Run([](CTestPalomir& d) { d.Increment(); });
    ASSERT_TRUE(device->WaitForCount("OnActiveSetRequest", 3));
    EXPECT_EQ(device->EventsNamed("OnActiveSetRequest").back().reason, eError);
    Run([](CTestPalomir& d) {
        EXPECT_FALSE(d.IsChangePending());
        EXPECT_FALSE(d.IsSyncTimerRunning());
        EXPECT_EQ(d.GetTransactionState(), CPalomirProtocolEx::eNoTransaction);
        EXPECT_EQ(d.SaveChangedSet(), 0) << "nothing changed";
    });
}

TEST_F(PalomirLoopback, ASyncTimeoutWhileAnotherRequestIsPendingTriesAgainLater)
{
    Connect();
    Initialise();
    ConfirmedChange([](CTestPalomir& d) { d.Increment(); });
    // A query the module does not answer keeps the protocol busy for 4 x 500 ms.
    module->SilenceFor(0x11, 8);
    Clock::time_point expired;
    Run([&](CTestPalomir& d) {
        ASSERT_EQ(d.QueryPalomirIdentification(), 1);
        d.OnSyncTimer();  // the sync time-out comes while the query waits
        expired = Clock::now();
        EXPECT_TRUE(d.IsChangePending());
        EXPECT_TRUE(d.IsSyncTimerRunning()) << "the change keeps a running timer";
        EXPECT_EQ(d.GetTransactionState(), CPalomirProtocolEx::eNoTransaction);
    });
    EXPECT_EQ(CountRequests(IsSetSet), 0u);
    ASSERT_TRUE(device->WaitForCount("OnQueryPalomirIdentification", 1));
    EXPECT_EQ(device->EventsNamed("OnQueryPalomirIdentification")[0].reason, eTimeout);

    ASSERT_TRUE(WaitForRequests(IsSetSet, 1, 10000ms));
    EXPECT_GE(Clock::now() - expired, 4900ms);
    ASSERT_TRUE(device->WaitForCount("OnSetRequest", 1));
    EXPECT_EQ(AEAmplificationOf(device->EventsNamed("OnSetRequest")[0].record), 11);
    Run([](CTestPalomir& d) { EXPECT_FALSE(d.IsChangePending()); });
}

TEST_F(PalomirLoopback, ValueStepsWrapAroundBetweenTheLimits)
{
    // Set 1 starts with the AE amplification at its maximum (30), the AE offset at its minimum
    // (0) and the crash amplification at its maximum (30).
    simmodule::PalomirState state = simmodule::CSimPalomir::InitialState();
    state.sets[1][6] = 30;
    state.sets[1][7] = 0;
    state.sets[1][15] = 30;
    state.activeSet = state.sets[1];
    Connect(state);
    Initialise();
    struct Case {
        const char* what;
        int rotations;  // Rotate calls before the step
        bool up;
        size_t offset;  // of the stepped value in the record
        BYTE expected;
    } cases[] = {
        {"AE amplification 30 + 1", 0, true, 6, 0},     {"AE amplification 0 - 1", 0, false, 6, 30},
        {"AE offset 0 - 1", 1, false, 7, 40},           {"AE offset 40 + 1", 0, true, 7, 0},
        {"crash amplification 30 + 1", 1, true, 15, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < c.rotations; ++i)
            Run([](CTestPalomir& d) { d.Rotate(); });
        ConfirmedChange([&](CTestPalomir& d) {
            if (c.up)
                d.Increment();
            else
                d.Decrement();
        });
        const Bytes sent = RecordOf(ActiveSetWrites(Requests()).back());
        EXPECT_EQ(sent[c.offset], c.expected);
        EXPECT_EQ(module->State().activeSet[c.offset], c.expected);
    }
    Run([](CTestPalomir& d) {
        EXPECT_EQ(d.GetRotateMode(), CPalomir::eCrashAmplification);
        EXPECT_TRUE(d.IsRotateTimerRunning()) << "each step restarts the running rotate timer";
    });
}

TEST_F(PalomirLoopback, RotateCyclesThroughTheValuesAndFallsBackAfter5000ms)
{
    Connect();
    Run([](CTestPalomir& d) {
        d.Rotate();
        EXPECT_EQ(d.GetRotateMode(), CPalomir::eAEOffset);
        EXPECT_TRUE(d.IsRotateTimerRunning());
        d.Rotate();
        EXPECT_EQ(d.GetRotateMode(), CPalomir::eCrashAmplification);
        d.Rotate();
        EXPECT_EQ(d.GetRotateMode(), CPalomir::eAEAmplification);
        EXPECT_FALSE(d.IsRotateTimerRunning());
    });
    std::vector<int> modes;
    for (const Event& e : device->EventsNamed("OnRotateModeChanged"))
        modes.push_back(e.value1);
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 0}));

    Run([](CTestPalomir& d) { d.Rotate(); });
    const Clock::time_point rotated = device->EventsNamed("OnRotateModeChanged").back().at;
    ASSERT_TRUE(device->WaitForCount("OnRotateModeChanged", 5, 5000ms + kvtest::kBoundMs));
    const Event back = device->EventsNamed("OnRotateModeChanged").back();
    EXPECT_EQ(back.value1, CPalomir::eAEAmplification);
    EXPECT_GE(back.at - rotated, 4900ms);
    EXPECT_LT(back.at - rotated, 5000ms + kvtest::kBound / 10);
    Run([](CTestPalomir& d) { EXPECT_FALSE(d.IsRotateTimerRunning()); });
}

TEST_F(PalomirLoopback, FrequencySensorAndDatarateActionsSendChangedCopies)
{
    Connect();
    Run([](CTestPalomir& d) { d.AssignSensor(eS2); });  // before Init: refused
    Initialise();
    EXPECT_TRUE(ActiveSetWrites(Requests()).empty());

    ConfirmedChange([](CTestPalomir& d) { d.F(); });
    EXPECT_EQ(RecordOf(ActiveSetWrites(Requests()).back())[5], eMiddleHigh) << "MiddleLow becomes MiddleHigh";

    // The module reported the new range; AssignSensor works on that.
    ConfirmedChange([](CTestPalomir& d) { d.AssignSensor(eS2); });
    const Bytes assigned = RecordOf(ActiveSetWrites(Requests()).back());
    EXPECT_EQ(assigned[3], eS2);
    EXPECT_EQ(assigned[5], eMiddleHigh);
    ASSERT_TRUE(device->WaitForCount("OnAssignedSensorChanged", 1));
    EXPECT_EQ(device->EventsNamed("OnAssignedSensorChanged")[0].value1, eS2);

    // Sensor flags 0x0001 at the start: switching sensor 2 on keeps sensor 1 and the rest.
    Run([](CTestPalomir& d) { d.SetSensor(1, TRUE); });
    ASSERT_TRUE(device->WaitForCount("OnSetSensorChanged", 1));
    EXPECT_EQ(module->State().aeConfiguration[0], (Bytes{0x03, 0, 0, 0x10, 0x20, 0, 0, 1, 2, 0}));
    Run([](CTestPalomir& d) { d.SetDatarates(0x30, 0x31); });
    ASSERT_TRUE(device->WaitForCount("OnDataratesChaged", 1));
    Run([](CTestPalomir& d) {
        BOOL sensor1 = FALSE;
        BOOL sensor2 = FALSE;
        d.GetSensors(sensor1, sensor2);
        EXPECT_TRUE(sensor1);
        EXPECT_TRUE(sensor2);
        EXPECT_EQ(d.GetAEDatarate(), 0x30);
        EXPECT_EQ(d.GetCrashDatarate(), 0x31);
    });
    EXPECT_EQ(device->Count("OnSetSensorChanged"), 1u) << "a data-rate change is no sensor change";
}

TEST_F(PalomirLoopback, UnreachableBranchesShowTheErrorBoxAndGoOnAsDescribed)
{
    Connect();
    platform::ScopedMessageBoxAnswer boxes;
    // No active set was reported yet: the switch goes to set 1 after the check.
    ASSERT_EQ(Run([](CTestPalomir& d) { return d.SwitchActiveSet(); }), 1);
    ASSERT_TRUE(device->WaitForCount("OnActiveSetRequest", 1));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "impossible");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0][4], 1);
    // The rotate timer cannot fire in mode 0; if it did, nothing would change.
    Run([](CTestPalomir& d) {
        d.ResetRotateMode();
        EXPECT_EQ(d.GetRotateMode(), CPalomir::eAEAmplification);
    });
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, "impossible");
    EXPECT_EQ(device->Count("OnRotateModeChanged"), 0u);
}

}  // namespace PalomirDeviceTests
