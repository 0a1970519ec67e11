// The guide page's communication objects over loopback TCP against the simulated modules: the
// pre-balancer mapper brought up by a page that chains its queries as the guide page does, and
// the plane handler over one or two simulated balancer modules (combined identification, sets
// reported only when both modules answered, module states, speed from the master only).
#include "SimModule.h"
#include "SimTarvos.h"
#include "SimWren.h"
#include "TestPreBalancer.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/loop/TestWindow.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdlm/m_zaz/trimguide/communication/PlaneHandler.h"
#include "vqdlm/m_zaz/trimguide/communication/WrenMapper.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"
#include "vqlib/vqprt/wren/Plane.h"
#include "vqlib/vqprt/wren/Set.h"
#include "vqlib/vqprt/wren/SetParams.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace CommunicationLoopbackTests {

using namespace Trimguide;

using namespace std::chrono_literals;
using simmodule::Bytes;
using simmodule::CSimModule;
using simmodule::CSimTarvos;
using simmodule::CSimWren;

namespace {

// Bus addresses. In the expected requests below, the second byte is the PC as sender and the third
// the module addressed.
constexpr BYTE kPc = 104;
constexpr BYTE kMaster = 5;
constexpr BYTE kSlave = 6;

// One recorded callback, compared as a whole. A failure has no values, since the page then gets
// null pointers. The reasons expected in the tests are plain numbers: 0 for an answer, 1 for a
// module's own indication, 2 for a request that stayed unanswered.
struct Event {
    std::string callback;
    int reason = -1;
    std::vector<long> values;
    std::string text;
    bool operator==(const Event&) const = default;
};

// Makes a failed comparison readable, for example "Identification(0, 512, 0A1B2C)"; an empty text
// is left out together with its comma.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
    out << e.callback << "(" << e.reason;
    for (long v : e.values)
        out << ", " << v;
    return out << (e.text.empty() ? "" : ", " + e.text) << ")";
}

// The page as its communication object sees it: records every callback; with `chain` set it asks
// the next query of the bring-up after each answer, as the guide page does.
class CTestPage : public IFFromCommunication {
public:
    IFToCommunication* communication = nullptr;
    bool chain = false;

    // Returns a copy made under the lock, so a test can walk through it while the loop thread
    // records further callbacks.
    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    std::vector<Event> EventsOf(const std::string& callback) const
    {
        std::vector<Event> of;
        for (const Event& e : Events())
            if (e.callback == callback)
                of.push_back(e);
        return of;
    }
    // Blocks the test thread until at least `count` callbacks of this name have been recorded
    // since the last Clear, or 6 s have passed. That outlasts a request that fails completely: one
    // sending and 3 resends of 500 ms each take 2 s.
    bool WaitFor(const std::string& callback, size_t count) const
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, 6s, [&] {
            size_t n = 0;
            for (const Event& e : m_events)
                n += e.callback == callback ? 1 : 0;
            return n >= count;
        });
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

    // Returns 1 for each telegram; CWrenMapper hands this result on to its protocol object
    // unchanged.
    int SendDataToBus(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        return 1;
    }
    void OnQueryModuleIdentification(int reason, const CString* article, const DWORD* serial) override
    {
        Record({"Identification", reason, serial ? std::vector<long>{static_cast<long>(*serial)} : std::vector<long>{},
                article ? article->GetString() : ""});
        // The next query is asked from inside the callback of the previous one, so the protocol
        // object must already accept a new request at this point. A failure or an indication does
        // not continue the chain.
        if (chain && reason == eSuccess)
            communication->QueryActiveSet();
    }
    void OnSetRequest(int reason, const CSetInfo* s) override
    {
        // The order of the nine values is number, mode, then speed input, factor and adaption of
        // plane 1, the same three of plane 2, and swap. The expected sets in the tests rely on it.
        Record({"Set", reason,
                s ? std::vector<long>{s->GetSetNumber(), s->GetMode(), s->GetRPMInputPlane1(), s->GetRPMFactorPlane1(),
                                      s->GetSensorAdaptionPlane1(), s->GetRPMInputPlane2(), s->GetRPMFactorPlane2(),
                                      s->GetSensorAdaptionPlane2(), s->GetSwap()}
                  : std::vector<long>{},
                s ? s->GetName().GetString() : ""});
        if (chain && reason == eSuccess)
            communication->QueryModuleState();
    }
    void OnModuleState(int reason, const int* locked, const int* ool1, const int* inv1, const int* ool2,
                       const int* inv2, const int* changed) override
    {
        // Testing the first pointer is enough for CWrenMapper, which passes either all six or
        // none.
        Record({"State", reason,
                locked ? std::vector<long>{*locked, *ool1, *inv1, *ool2, *inv2, *changed} : std::vector<long>{}, ""});
        if (chain && reason == eSuccess)
            communication->QueryRPMData();
    }
    void OnRPMData(int reason, const UINT* plane, const WORD* rpm) override
    {
        Record({"RPM", reason, rpm ? std::vector<long>{static_cast<long>(*plane), *rpm} : std::vector<long>{}, ""});
        if (chain && reason == eSuccess)
            communication->QueryUnbalanceXYValues();
    }
    void OnUnbalanceXYValues(int reason, const UINT* plane, const short* x, const short* y) override
    {
        // The chain of queries ends here, so this is the last callback of a bring-up.
        Record({"XY", reason, x ? std::vector<long>{static_cast<long>(*plane), *x, *y} : std::vector<long>{}, ""});
    }

private:
    // Runs on the thread that delivers the callback. The event is appended before the wake-up, so
    // WaitFor finds it when it counts again.
    void Record(Event e)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(e));
        m_cv.notify_all();
    }
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_cv;
    std::vector<Event> m_events;
};

// Connects a simulated module bus, a message window and the communication object under test. The
// window and the communication object live on the loop thread, while the test body runs on its own
// thread and reaches the object through Make and Call. Start comes first, then Make, then the
// queries.
class CommunicationLoopback : public ::testing::Test {
protected:
    void Start(std::vector<simmodule::ModuleConfig> modules)
    {
        SetTransmitAddress(kPc);
        sim = std::make_unique<CSimModule>(std::move(modules));
        // Port 0 lets the system pick a free port, which is read back for the connection below.
        ASSERT_TRUE(sim->ListenTcp(0));
        window = std::make_unique<kvtest::HandlerWindow>(
            loop, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                // Messages outside this range are not telegrams and are left unhandled.
                if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
                    return std::nullopt;
                if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam))
                    if (communication)
                        communication->PutReceivedData(telegram->Data(), static_cast<UINT>(telegram->Length()));
                // The slot is given back for each message in the range, even if no telegram was
                // read from it or nobody took it, and only after PutReceivedData has had the data.
                FreeBuffer(Devlink::SlotIndexOf(wParam));
                return 0;
            });
        // The window is registered before the connection opens, so that it is in place for the
        // first telegram.
        Notify(window->Handle(), 0x3F0, Devlink::kAllAddresses);
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        // Both ends have to see the link: the line above waits for the PC's side, this one for the
        // simulation's. Otherwise a test could let a module send before it has a connection.
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kvtest::kBoundMs));
    }
    // Creates the object on the loop thread, because its time-outs are timers of the thread it
    // lives on. The page gets its pointer in the same run, before a chained query can need it.
    void Make(std::function<IFToCommunication*()> make)
    {
        loop.Run([&] {
            communication.reset(make());
            page.communication = communication.get();
        });
    }
    // Runs a query on the loop thread and returns its result: 1 if the request was accepted, 0 if
    // it was refused.
    int Call(const std::function<int(IFToCommunication&)>& query)
    {
        int result = 0;
        loop.Run([&] { result = query(*communication); });
        return result;
    }
    // Takes things down against the flow of the data: first the notifications and the window whose
    // handler uses the communication object, then the connection and the object on their own
    // thread, and the simulation last. The window is missing if Start failed early.
    void TearDown() override
    {
        if (window)
            Notify(window->Handle(), 0, Devlink::kAllAddresses);
        window.reset();
        loop.Run([this] {
            CloseConnection();
            communication.reset();
        });
        loop.Settle();
        sim.reset();
        SetTransmitAddress(100);
    }
    // The requests the modules got (keep-alives left out), as they arrived.
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> requests;
        // Keep-alives come at times no test controls; without them the requests can be compared as
        // an exact list.
        for (const Bytes& t : sim->Received())
            if (!t.empty() && t[0] != 4)
                requests.push_back(t);
        return requests;
    }

    kvtest::LoopThread loop;
    std::unique_ptr<CSimModule> sim;
    CTestPage page;
    std::unique_ptr<IFToCommunication> communication;
    std::unique_ptr<kvtest::HandlerWindow> window;
    platform::ScopedMessageBoxAnswer boxes;
};

TEST_F(CommunicationLoopback, PreBalancerBringUpAsksOneQueryAtATime)
{
    Start({{kMaster, simmodule::kWrenTypeCode}});
    auto* wren = dynamic_cast<CSimWren*>(sim->Device(kMaster));
    ASSERT_NE(wren, nullptr);
    trimguidetest::PrepareTestPreBalancer(*wren);
    wren->SetMeasuredValues(0, 2400, 0, 5, 6);
    Make([this] { return new CWrenMapper(&page, kMaster); });
    // The module switches to set 2 by itself; its indication reaches the page first.
    wren->SwitchActiveSetItself(2);
    ASSERT_TRUE(page.WaitFor("Set", 1));
    EXPECT_EQ(page.Events()[0].reason, IFFromCommunication::eIndication);
    // Drops the indication, so that the events checked below start with the identification. The
    // chain is switched on only now, and the first query starts it.
    page.Clear();
    page.chain = true;
    sim->ClearReceived();
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryModuleIdentification(); }), 1);
    // The vector comes last in the chain, so this one wait covers all five answers.
    ASSERT_TRUE(page.WaitFor("XY", 1));

    // First the request code, then sender and module. Identification and set carry a fourth byte,
    // and for the set it is 2 here, while the balancer modules are asked with 0.
    const std::vector<Bytes> expected = {{0x11, kPc, kMaster, 8},
                                         {0x10, kPc, kMaster, 2},
                                         {0x08, kPc, kMaster},
                                         {0x1C, kPc, kMaster},
                                         {0x1E, kPc, kMaster}};
    EXPECT_EQ(Requests(), expected);
    const std::vector<Event> events = page.Events();
    // Exactly five: a repeated answer or a stray indication would show up here.
    ASSERT_EQ(events.size(), 5u) << ::testing::PrintToString(events);
    EXPECT_EQ(events[0], (Event{"Identification", 0, {512}, "0A1B2C"}));
    // Set 2, plane 1 (mode 1), speed input 0 and adaption 3 on plane 1: with the identification
    // the page's machine key 0#3#255-0-0A1B2C-512-2.
    EXPECT_EQ(events[1], (Event{"Set", 0, {2, 1, 0, 1, 3, 1, 1, 4, 0}, "Wheel"}));
    EXPECT_EQ(events[2], (Event{"State", 0, {0, 0, 0, 0, 0, 0}, ""}));
    EXPECT_EQ(events[3], (Event{"RPM", 0, {0, 2400}, ""}));
    EXPECT_EQ(events[4].callback, "XY");
}

TEST_F(CommunicationLoopback, SecondQueryOfABusyMachineIsRefusedAndSendsNothing)
{
    Start({{kMaster, simmodule::kWrenTypeCode}});
    auto* wren = dynamic_cast<CSimWren*>(sim->Device(kMaster));
    Make([this] { return new CWrenMapper(&page, kMaster); });
    // Keeps the speed request open, so that the second query meets a busy object.
    wren->SilentForNext();
    sim->ClearReceived();
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryRPMData(); }), 1);
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryUnbalanceXYValues(); }), 0);
    ASSERT_TRUE(page.WaitFor("RPM", 1));
    // 0x1E is the vector request. It must not turn up even after the speed request has ended, so
    // the refused query was not queued for later.
    for (const Bytes& request : Requests())
        EXPECT_NE(request[0], 0x1E);
}

// Two balancer modules of different type behind one plane handler, both simulated by CSimTarvos.
// Their identification and set values differ, so a mix-up of master and slave shows in the
// results.
class PlaneHandlerLoopback : public CommunicationLoopback {
protected:
    void StartTwo()
    {
        Start({{kMaster, simmodule::kTarvosTypeCode}, {kSlave, simmodule::kKestrelTypeCode}});
        master = dynamic_cast<CSimTarvos*>(sim->Device(kMaster));
        slave = dynamic_cast<CSimTarvos*>(sim->Device(kSlave));
        ASSERT_NE(master, nullptr);
        ASSERT_NE(slave, nullptr);
        master->SetIdentification(0x21, "0A1B2C", 17);
        slave->SetIdentification(0x22, "3D4E5F", 18);
        master->SetSet(4, 2, 3);
        slave->SetSet(4, 5, 6);
        Make([this] { return new CPlaneHandler(&page, kMaster, kSlave); });
        // Requests up to this point do not count; the tests compare only what their own queries
        // send.
        sim->ClearReceived();
    }
    CSimTarvos* master = nullptr;
    CSimTarvos* slave = nullptr;
};

TEST_F(PlaneHandlerLoopback, BalancerRequestsCarryTheirSubCodes)
{
    StartTwo();
    using Query = int (IFToCommunication::*)();
    const std::pair<Query, const char*> queries[] = {{&IFToCommunication::QueryModuleIdentification, "Identification"},
                                                     {&IFToCommunication::QueryActiveSet, "Set"},
                                                     {&IFToCommunication::QueryModuleState, "State"},
                                                     {&IFToCommunication::QueryRPMData, "RPM"},
                                                     {&IFToCommunication::QueryUnbalanceXYValues, "XY"}};
    for (const auto& entry : queries) {
        const Query query = entry.first;  // a named copy: lambdas of clang 14 cannot capture bindings
        const char* const callback = entry.second;
        // Each query is finished before the next one is asked, since a busy object refuses a
        // second request.
        EXPECT_EQ(Call([query](IFToCommunication& c) { return (c.*query)(); }), 1) << callback;
        // Both modules answer the vector query; the others are reported once.
        ASSERT_TRUE(page.WaitFor(callback, std::string(callback) == "XY" ? 2 : 1)) << callback;
    }
    // The master is asked before the slave in each pair.
    const std::vector<Bytes> expected = {{0x11, kPc, kMaster, 8}, {0x11, kPc, kSlave, 8}, {0x10, kPc, kMaster, 0},
                                         {0x10, kPc, kSlave, 0},  {0x08, kPc, kMaster},   {0x08, kPc, kSlave},
                                         {0x1C, kPc, kMaster},    {0x1E, kPc, kMaster},   {0x1E, kPc, kSlave}};
    EXPECT_EQ(Requests(), expected);
    // The speed goes to the master only.
    EXPECT_EQ(slave->Taken(0x1C), 0u);
    // The two identifications become one: the articles are joined by a hyphen, and the serial
    // numbers share one value with the master's in the upper 16 bits, 17 * 65536 + 18 = 1114130.
    EXPECT_EQ(page.EventsOf("Identification"),
              (std::vector<Event>{{"Identification", 0, {static_cast<long>(17u << 16 | 18u)}, "0A1B2C-3D4E5F"}}));
}

TEST_F(PlaneHandlerLoopback, MasterSetAloneReportsNothingBothGiveOneTwoPlaneSet)
{
    StartTwo();
    slave->SilentFor(1);  // the slave answers the first resend, 500 ms after the master
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryActiveSet(); }), 1);
    ASSERT_TRUE(page.WaitFor("Set", 1));
    // Two set requests at the slave are the unanswered one and its first resend.
    ASSERT_TRUE(kvtest::WaitUntil([this] { return slave->Taken(0x10) == 2; }));
    // Lets outstanding messages run through, so that a second, unwanted set report would be
    // recorded before the list is compared.
    loop.Settle();
    // Mode 4; the master's plane 1 as plane 1, the slave's plane 1 as plane 2.
    EXPECT_EQ(page.EventsOf("Set"), (std::vector<Event>{{"Set", 0, {4, 4, 0, 2, 3, 0, 5, 6, 0}, ""}}));
}

TEST_F(PlaneHandlerLoopback, ModuleStatesCombineAndAFailedSetIsPassedOn)
{
    StartTwo();
    master->SetModuleState(7, 0, 0x80, 0x20);  // pre-balancing, UI locked, out of lock
    slave->SetModuleState(3, 0, 0x00, 0x08);   // not pre-balancing, invalid speed
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryModuleState(); }), 1);
    ASSERT_TRUE(page.WaitFor("State", 1));
    // UI lock and not-pre-balancing of either; out of lock and invalid speed per plane.
    EXPECT_EQ(page.EventsOf("State")[0], (Event{"State", 0, {1, 1, 0, 0, 1, 1}, ""}));
    // A later indication of the slave passes at once with the master's last values.
    slave->SetModuleState(7, 0, 0, 0);
    slave->SendIndication(0x08, kPc);
    ASSERT_TRUE(page.WaitFor("State", 2));
    // Only the slave's two values fall back to 0. The master was not asked again, so its lock and
    // out of lock stay at 1.
    EXPECT_EQ(page.EventsOf("State")[1], (Event{"State", 1, {1, 1, 0, 0, 0, 0}, ""}));

    // Four silences cover the first sending and all 3 resends, so the request ends in a time-out;
    // with three, the last resend would still be answered.
    master->SilentFor(4);
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryActiveSet(); }), 1);
    ASSERT_TRUE(page.WaitFor("Set", 1));
    // The slave's answer does not help: one failed module is enough for the page to get a failure
    // without values.
    EXPECT_EQ(page.EventsOf("Set")[0], (Event{"Set", 2, {}, ""}));
}

TEST_F(CommunicationLoopback, SinglePlaneHandlerReportsTheSetAtOnce)
{
    Start({{kMaster, simmodule::kTarvosTypeCode}});
    auto* master = dynamic_cast<CSimTarvos*>(sim->Device(kMaster));
    master->SetSet(3, 2, 7);
    master->SetModuleState(2, 0, 0, 0);
    // With a single address there is no second answer to wait for.
    Make([this] { return new CPlaneHandler(&page, kMaster); });
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryActiveSet(); }), 1);
    ASSERT_TRUE(page.WaitFor("Set", 1));
    // Mode 1, with the module's 2 and 7 as factor and adaption of plane 1. Plane 2 has no module
    // and is reported with input 255, factor 1 and adaption 255.
    EXPECT_EQ(page.EventsOf("Set")[0], (Event{"Set", 0, {3, 1, 0, 2, 7, 255, 1, 255, 0}, ""}));
    EXPECT_EQ(Call([](IFToCommunication& c) { return c.QueryModuleState(); }), 1);
    ASSERT_TRUE(page.WaitFor("State", 1));
    // A balancer outside state 7 reports "state changed".
    EXPECT_EQ(page.EventsOf("State")[0], (Event{"State", 0, {0, 0, 0, 0, 0, 1}, ""}));
}

}  // namespace

}  // namespace CommunicationLoopbackTests
