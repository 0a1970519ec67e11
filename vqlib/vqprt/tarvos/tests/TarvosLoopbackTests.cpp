// The balancer client through the whole road: requests leave through libdevlink's SendRawData
// over loopback TCP to the simulated balancer module, and a window registered for every module's
// telegrams feeds them back into the client. One table of the client's edge cases: the
// identification by length, out-of-range state codes, set refusals, indications during an open
// request, set indications that do not qualify, foreign senders, short indications, a busy
// machine, and the time-out after the first send and three retries.
#include "SimModule.h"
#include "SimTarvos.h"

#include "DeviceLoopback.h"
#include "ProtocolFamilyTesting.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqlib/vqprt/tarvos/TarvosProtocol.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

namespace TarvosLoopbackTests {

using namespace std::chrono_literals;
using simmodule::CSimModule;
using simmodule::CSimTarvos;
using Tarvos::CStateBase;

namespace {

// The addresses expected in bytes 1 and 2 of every request; the module's is also the sender the
// client accepts.
constexpr BYTE kPc = 104;
constexpr BYTE kModule = 5;
constexpr char kApplication[] = "TarvosTests";

// Every entry of "Protocols" reaches the debugger output of this process as "LEVEL|ID|MESSAGE".
platform::DebugOutputCapture& Log()
{
    return prototest::ProtocolLog(kApplication);
}

// One callback as plain data, so that a row can list the calls it expects and compare them with
// the recorded ones.
struct Event {
    std::string callback;
    int reason = -1;
    std::vector<long> values;  // empty when the callback got none
    std::string text;          // article number of an identification

    // Compares all four members, which lets EXPECT_EQ work on whole vectors of events.
    bool operator==(const Event&) const = default;
};

// GoogleTest uses this operator to print events when a comparison fails: the reason comes first,
// then the values, then the article number if there is one.
std::ostream& operator<<(std::ostream& out, const Event& e)
{
    out << e.callback << "(" << e.reason;
    for (long v : e.values)
        out << ", " << v;
    return out << (e.text.empty() ? "" : ", " + e.text) << ")";
}

// The owner that the client needs: it sends through SendRawData and copies each callback's data
// into an Event at once, because the records passed in do not outlive the call.
class CRecordingTarvos : public Tarvos::CTarvosProtocol {
public:
    std::vector<Event> Events() const { return m_events.Events(); }
    bool WaitForEvents(size_t count) const { return m_events.WaitForCount(count, 5s); }
    void Clear() { m_events.Clear(); }

protected:
    int SendDataToModule(const BYTE* data, UINT length) override
    {
        SendRawData(data, static_cast<int>(length));
        // Reports the telegram as sent in every case, so a 0 among a row's results comes from the
        // request machine and not from here.
        return 1;
    }
    void OnModuleState(int reason, const Tarvos::CModuleStateResponse* r) override
    {
        // The rows rely on this order of values: state, parameter, UI lock, out of lock, invalid
        // RPM. A null record leaves the list empty, which is how failures appear in the table.
        Record({"OnModuleState", reason,
                r ? std::vector<long>{r->ModuleState, r->Parameter, r->UILocked, r->OutOfLock, r->InvalidRPM}
                  : std::vector<long>{},
                ""});
    }
    void OnSetRequest(int reason, const Tarvos::CSet* set) override
    {
        Record({"OnSetRequest", reason,
                set ? std::vector<long>{set->Set, set->RPMFactor, set->SensorAdaption} : std::vector<long>{}, ""});
    }
    void OnQueryModuleIdentification(int reason, const Tarvos::CModuleIdentification* id) override
    {
        Record({"OnQueryModuleIdentification", reason,
                id ? std::vector<long>{id->ModuleTyp, static_cast<long>(id->SerialNumber)} : std::vector<long>{},
                id ? id->ArticleNumber.GetString() : ""});
    }
    void OnRPMData(int reason, const WORD* rpm) override
    {
        Record({"OnRPMData", reason, rpm ? std::vector<long>{*rpm} : std::vector<long>{}, ""});
    }
    void OnUnbalanceXYValues(int reason, const short* x, const short* y) override
    {
        // Both pointers must be set before either is read; a failure passes two nulls and is
        // recorded without values.
        Record({"OnUnbalanceXYValues", reason, x && y ? std::vector<long>{*x, *y} : std::vector<long>{}, ""});
    }

private:
    void Record(Event event) { m_events.Add(std::move(event)); }

    kvtest::Recorder<Event> m_events;
};

// The protocol families' DeviceLoopback with a second module (a Kestrel at 6) and the window
// registered for every module's telegrams: the client itself must ignore other senders.
class TarvosLoopback : public prototest::DeviceLoopback<CRecordingTarvos, CSimTarvos> {
public:
    void SetUp() override
    {
        // Called for its effect alone, ahead of Start, so that the log capture is in place before
        // the client writes its first line.
        Log();
        Link link{kPc, kModule, simmodule::kTarvosTypeCode};
        link.modules = {{kModule, simmodule::kTarvosTypeCode}, {6, simmodule::kKestrelTypeCode}};
        link.notifyKinds = 0x3F0;
        // Attaching has to precede the first request, since the address goes into byte 2 of each
        // query and decides which senders are accepted.
        Start(link, [](CRecordingTarvos& tarvos, HWND) { tarvos.AttachToModule(kModule, "TMapper"); });
        // The cast gives null if no Tarvos simulation sits at address 6; the assertion then fails
        // the set-up and the test body does not run.
        other = dynamic_cast<CSimTarvos*>(sim->Device(6));
        ASSERT_NE(other, nullptr);
    }

    int Call(const std::function<int(CRecordingTarvos&)>& request) { return Run(request); }

    using DeviceLoopback::module;
    CSimTarvos* other = nullptr;
    // A reference to the base's pointer and not a copy, so it also shows the client that is
    // created after the fixture itself.
    std::unique_ptr<CRecordingTarvos>& client = protocol;
    // A member, so that message boxes are answered for as long as the fixture lives and no test
    // waits for a user.
    platform::ScopedMessageBoxAnswer boxes;
};

// One row of the table: act drives the client and the module, and the remaining members state what
// must come of it. The test waits for as many callbacks as events lists.
struct EdgeCase {
    const char* name;
    // Prepares the module, sends the requests (results checked against `sent`) and the module's
    // own telegrams.
    std::function<std::vector<int>(TarvosLoopback&)> act;
    std::vector<int> sent;               // results of the requests in order
    std::vector<Event> events;           // every callback, in order
    std::vector<std::string> logged;     // parts of log lines that must appear
    std::vector<std::string> notLogged;  // parts that must not
};

// Takes a plain function so that the rows can name their request, and returns what the request
// returned: 1 when sent, 0 when refused.
int Query(TarvosLoopback& t, int (*request)(CRecordingTarvos&))
{
    return t.Call([request](CRecordingTarvos& c) { return request(c); });
}

int QueryIdentification(CRecordingTarvos& c)
{
    return c.QueryModuleIdentification();
}
int QuerySet(CRecordingTarvos& c)
{
    return c.QueryActiveSet();
}
int QueryState(CRecordingTarvos& c)
{
    return c.QueryModuleState();
}
int QueryRPM(CRecordingTarvos& c)
{
    return c.QueryRPMData();
}
int QueryXY(CRecordingTarvos& c)
{
    return c.QueryUnbalanceXYValues();
}

// Every row starts from the identification and module state that the test sets beforehand: type
// 0x21, article 0A1B2C, serial 512, state 7. A row changes only what it needs, which is why some
// expect values they never set.
const EdgeCase kCases[] = {
    {"49-byte identification",
     [](TarvosLoopback& t) {
         t.module->SetIdentification(0x21, "0A1B2C", 512);
         return std::vector<int>{Query(t, QueryIdentification)};
     },
     {1},
     {{"OnQueryModuleIdentification", CStateBase::eSuccess, {0x21, 512}, "0A1B2C"}},
     {"<-- Sending QueryModuleIdentification (0x11-8)", "--> ModuleIdentificationResponse(0x11-8)",
      "ArticleNumber = 0A1B2C"},
     {}},
    {"48-byte identification",
     [](TarvosLoopback& t) {
         // 48 bytes leave 45 after the header, which passes the first size check and fails the
         // second. Only the general warning appears, so "not enough data" must be absent.
         t.module->AnswerNextWithLength(0x11, 48);
         return std::vector<int>{Query(t, QueryIdentification)};
     },
     {1},
     {{"OnQueryModuleIdentification", CStateBase::eError, {}, ""}},
     {"Invalid response received"},
     {"not enough data"}},
    {"47-byte identification",
     [](TarvosLoopback& t) {
         // One byte less leaves 44 and fails the first size check, so both warnings are expected.
         t.module->AnswerNextWithLength(0x11, 47);
         return std::vector<int>{Query(t, QueryIdentification)};
     },
     {1},
     {{"OnQueryModuleIdentification", CStateBase::eError, {}, ""}},
     {"not enough data", "Invalid response received"},
     {}},
    {"state 11 and parameter 6 arrive as 255",
     [](TarvosLoopback& t) {
         // 11 and 6 are the first codes beyond the tables. The flag bytes 0x80 and 0x28 set all
         // three flags, hence the three ones in the expected event.
         t.module->SetModuleState(11, 6, 0x80, 0x28);
         return std::vector<int>{Query(t, QueryState)};
     },
     {1},
     {{"OnModuleState", CStateBase::eSuccess, {255, 255, 1, 1, 1}, ""}},
     {"ModuleState = InvalidState", "Parameter = InvalidParam"},
     {}},
    {"four-byte set failure",
     [](TarvosLoopback& t) {
         // Four bytes are too few for decoding, so the machine logs byte 3, here 0x80, as the
         // failure code.
         t.module->AnswerNextWithLength(0x10, 4, 0x80);
         return std::vector<int>{Query(t, QuerySet)};
     },
     {1},
     {{"OnSetRequest", CStateBase::eError, {}, ""}},
     {"Set Failure Code: 0x80"},
     {}},
    {"six-byte set refusal",
     [](TarvosLoopback& t) {
         // The first two values land in bytes 4 and 5. With the answer cut to 6 bytes the client
         // reads them as set and reason, which gives "Set: 3, Reason: 9" in the log.
         t.module->SetSet(3, 9, 1);
         t.module->AnswerNextWithLength(0x10, 6);
         return std::vector<int>{Query(t, QuerySet)};
     },
     {1},
     {{"OnSetRequest", CStateBase::eError, {}, ""}},
     {"--> SetFailure (Set: 3, Reason: 9 (0x10))", "not enough data to decode", "Invalid response received"},
     {}},
    {"state indication during an open state request",
     [](TarvosLoopback& t) {
         t.module->SetModuleState(7, 0, 0, 0);
         // One unanswered query keeps the request open until it is resent, which leaves time for
         // the indication to arrive before the answer.
         t.module->SilentFor(1);
         const size_t before = t.module->Taken(0x08);
         const int sent = Query(t, QueryState);
         // Waits until the module has taken the query, so that the indication is certain to go out
         // after it. The count was read before sending, because the telegram may arrive at once.
         EXPECT_TRUE(kvtest::WaitUntil([&] { return t.module->Taken(0x08) == before + 1; }));
         // To another PC of the bus: it cannot pass for the answer of the open request.
         t.module->SendIndication(0x08, kPc + 1);
         return std::vector<int>{sent};
     },
     {1},
     {{"OnModuleState", CStateBase::eIndication, {7, 0, 0, 0, 0}, ""},
      {"OnModuleState", CStateBase::eSuccess, {7, 0, 0, 0, 0}, ""}},
     {"Indication in invalid state received", "--> ModuleStateResponseIndication received (0x08)"},
     {}},
    {"set indications that do not qualify, then one that does",
     [](TarvosLoopback& t) {
         t.module->SetSet(2, 4, 5);
         t.module->SendIndication(0x10, kPc, 0, 0, 1);  // byte 3 not 0
         t.module->SendIndication(0x10, kPc, 8);        // shorter than 9 bytes
         // The valid indication comes last: a single event with its values shows that the two
         // before it were passed over.
         t.module->SendIndication(0x10, kPc);
         return std::vector<int>{};
     },
     {},
     {{"OnSetRequest", CStateBase::eIndication, {2, 4, 5}, ""}},
     {"--> SetIndication (0x10)"},
     {}},
    {"indications of another sender are ignored by all machines",
     [](TarvosLoopback& t) {
         t.other->SendIndication(0x08, kPc);
         t.other->SendIndication(0x10, kPc);
         t.other->SendIndication(0x1C, kPc);
         t.other->SendIndication(0x1E, kPc);
         // The only callback expected stems from module 5; any telegram of module 6 that got
         // through would add an event and fail the comparison.
         t.module->SetSpeed(2990);
         t.module->SendIndication(0x1C, kPc);
         return std::vector<int>{};
     },
     {},
     {{"OnRPMData", CStateBase::eIndication, {2990}, ""}},
     {},
     {}},
    {"short speed and vector indications are ignored",
     [](TarvosLoopback& t) {
         t.module->SetVector(-3, 4);
         // Each is one byte short, 4 instead of 5 and 6 instead of 7. The complete vector after
         // them supplies the one event, with a negative value to check the sign.
         t.module->SendIndication(0x1C, kPc, 4);
         t.module->SendIndication(0x1E, kPc, 6);
         t.module->SendIndication(0x1E, kPc);
         return std::vector<int>{};
     },
     {},
     {{"OnUnbalanceXYValues", CStateBase::eIndication, {-3, 4}, ""}},
     {},
     {}},
    {"busy common machine refuses, the module machine sends",
     [](TarvosLoopback& t) {
         t.module->SilentFor(1);  // the identification stays open until its first resend
         // Must be the first request, since it has to use up the single silence. The speed query
         // then meets a busy common machine and returns 0, while the state query runs on its own
         // machine and is answered before the identification is resent.
         const int identification = Query(t, QueryIdentification);
         const int rpm = Query(t, QueryRPM);
         const int state = Query(t, QueryState);
         return std::vector<int>{identification, rpm, state};
     },
     {1, 0, 1},
     {{"OnModuleState", CStateBase::eSuccess, {7, 0, 0, 0, 0}, ""},
      {"OnQueryModuleIdentification", CStateBase::eSuccess, {0x21, 512}, "0A1B2C"}},
     {"Command only possible, if no other is in progress: eQueryModuleIdentification"},
     {}},
    {"time-out after the first send and three retries",
     [](TarvosLoopback& t) {
         // Four silences cover the first send and three retries; with fewer, a retry would be
         // answered and no time-out reported.
         t.module->SilentFor(4);
         return std::vector<int>{Query(t, QueryXY)};
     },
     {1},
     {{"OnUnbalanceXYValues", CStateBase::eTimeout, {}, ""}},
     {"calling OnUnbalanceXYValues(eTimeout, NULL, NULL, NULL)"},
     {}},
};

class TarvosEdgeCase : public TarvosLoopback, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(TarvosEdgeCase, Row)
{
    const EdgeCase& c = GetParam();
    // Rows that follow on an earlier one's module state replay it first.
    module->SetIdentification(0x21, "0A1B2C", 512);
    module->SetModuleState(7, 0, 0, 0);
    // Cleared after the preparation and before act, so that only the row's own callbacks and log
    // lines are judged.
    client->Clear();
    Log().Clear();
    // The module's count goes on rising, so the start value is kept and the difference compared at
    // the end.
    const size_t xyTaken = module->Taken(0x1E);
    EXPECT_EQ(c.act(*this), c.sent);
    // Waits for the expected number first; Settle then gives surplus callbacks the chance to
    // arrive, so that the comparison after it also catches one event too many.
    ASSERT_TRUE(client->WaitForEvents(c.events.size()));
    loop.Settle();
    EXPECT_EQ(client->Events(), c.events);
    // Log lines may arrive later than the callbacks, so each expected part is waited for. The
    // unwanted parts are looked up once, after these waits.
    for (const std::string& part : c.logged)
        EXPECT_TRUE(Log().WaitFor(part, 2s)) << part;
    for (const std::string& part : c.notLogged)
        EXPECT_FALSE(Log().Contains(part)) << part;
    // Applies to the time-out row, whose query is the vector: one send and three retries make four
    // telegrams at the module.
    if (c.events.size() == 1 && c.events[0].reason == CStateBase::eTimeout) {
        EXPECT_EQ(module->Taken(0x1E) - xyTaken, 4u);
    }
}

// GoogleTest accepts only letters, digits and underscores in parameter names, so "49-byte
// identification" becomes "49_byte_identification". Row names must still differ after this
// replacement, or the suite is rejected.
std::string RowName(const ::testing::TestParamInfo<EdgeCase>& info)
{
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Table, TarvosEdgeCase, ::testing::ValuesIn(kCases), RowName);

TEST_F(TarvosLoopback, RequestsCarryThePcAddressAndTheirSubCodes)
{
    EXPECT_EQ(Query(*this, QuerySet), 1);
    // Waiting for each answer before the next query fixes the order of the telegrams compared
    // below.
    ASSERT_TRUE(client->WaitForEvents(1));
    EXPECT_EQ(Query(*this, QueryIdentification), 1);
    ASSERT_TRUE(client->WaitForEvents(2));
    std::vector<std::vector<BYTE>> requests;
    // Keeps only the two commands under test, so other telegrams the module received do not
    // disturb the comparison.
    for (const auto& telegram : sim->Received())
        if (!telegram.empty() && (telegram[0] == 0x10 || telegram[0] == 0x11))
            requests.push_back(telegram);
    // Byte 1 must hold the PC's address in place of the placeholder the client wrote, and the last
    // byte the sub-code: 0 for the set, 8 for the identification.
    EXPECT_EQ(requests, (std::vector<std::vector<BYTE>>{{0x10, kPc, kModule, 0}, {0x11, kPc, kModule, 8}}));
}

}  // namespace

}  // namespace TarvosLoopbackTests
