// The routing of CMachineProtocol on its own: each answer and each final time-out reaches the
// one machine whose open transaction it is, in the order module state, sets, common; what no
// machine owns is the check of the family's log ID. The machines here only note what reached
// them; the transactions are set by hand, so nothing goes on the bus.
#include "ProtocolFamilyTesting.h"

#include "vqlib/vqprt/core/MachineProtocol.h"
#include "vqlib/vqprt/core/RequestMachine.h"
#include "vqlib/vqprt/core/StateBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What reached a machine: "answer", or "failure" with its reason and state.
struct Reached {
    std::string what;
    int reason = -1;
    int state = -1;
    bool operator==(const Reached&) const = default;
};

// A request machine that notes its answers and failures; the module-state kind (kOwnTimeouts)
// ends its own time-outs, as the core's module-state machine does.
template <bool kOwnTimeouts>
class CNotingMachine : public CRequestMachine<ProtocolCore::CStateBase> {
public:
    int PutResponseFromProtocol(int transactionID, const BYTE*, UINT)
    {
        if (transactionID == 0 || transactionID != GetTransactionID())
            return 0;
        EndRequest();
        reached.push_back({"answer"});
        return 1;
    }
    int PutRequestTimeoutProtocol(int transactionID)
    {
        static_assert(kOwnTimeouts);
        if (transactionID == 0 || transactionID != GetTransactionID())
            return 0;
        SetTransactionID(0);
        reached.push_back({"own time-out"});
        return 1;
    }
    void FailureHandler(int reason, int state) { reached.push_back({"failure", reason, state}); }

    std::vector<Reached> reached;

protected:
    const char* StateName(int state) override { return state == 0 ? "idle" : "busy"; }
};

class CModuleMachine : public CNotingMachine<true> {};
class CSetsMachine : public CNotingMachine<false> {};
class CCommonMachine : public CNotingMachine<false> {};

class CRoutingProtocol : public CMachineProtocol<CModuleMachine, CSetsMachine, CCommonMachine> {
public:
    BYTE GetModuleAddress() override { return 5; }
    const char* GetLogID() override { return "routingModule"; }
    using CMachineProtocol::OnRequestTimeout;
    using CMachineProtocol::OnResponse;

protected:
    int SendDataToModule(const BYTE*, UINT) override { return 1; }
};

// Opens a request of `machine` in state 1 under `transactionID`.
template <class Machine>
void Open(Machine& machine, int transactionID)
{
    machine.ChangeState(1);
    machine.SetTransactionID(transactionID);
}

}  // namespace

TEST(MachineProtocol, AnswersAndTimeOutsReachTheMachineWhoseTransactionTheyAre)
{
    prototest::ProtocolLog("vqprt_core_tests");
    const BYTE answer[] = {0x11, 5, 100, 0};
    struct Case {
        const char* what;
        bool timeout;
        int owner;  // 0 module state, 1 sets, 2 common
        Reached reached;
    };
    const Case cases[] = {
        {"answer of the module-state machine", false, 0, {"answer"}},
        {"answer of the sets machine", false, 1, {"answer"}},
        {"answer of the common machine", false, 2, {"answer"}},
        {"module state ends its own time-out", true, 0, {"own time-out"}},
        {"the sets machine fails with eTimeout in its state",
         true,
         1,
         {"failure", ProtocolCore::CStateBase::eTimeout, 1}},
        {"the common machine fails with eTimeout in its state",
         true,
         2,
         {"failure", ProtocolCore::CStateBase::eTimeout, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CRoutingProtocol protocol;
        // Every machine has a request open; only the owner's carries transaction 7.
        Open<CModuleMachine>(protocol, c.owner == 0 ? 7 : 1);
        Open<CSetsMachine>(protocol, c.owner == 1 ? 7 : 2);
        Open<CCommonMachine>(protocol, c.owner == 2 ? 7 : 3);
        if (c.timeout)
            protocol.OnRequestTimeout(7);
        else
            protocol.OnResponse(7, answer, sizeof answer);
        const std::vector<Reached>* seen[] = {&protocol.CModuleMachine::reached, &protocol.CSetsMachine::reached,
                                              &protocol.CCommonMachine::reached};
        for (int machine = 0; machine < 3; ++machine) {
            if (machine == c.owner)
                EXPECT_EQ(*seen[machine], std::vector<Reached>{c.reached}) << "machine " << machine;
            else
                EXPECT_TRUE(seen[machine]->empty()) << "machine " << machine;
        }
        if (c.timeout && c.owner != 0) {
            EXPECT_EQ(c.owner == 1 ? protocol.CSetsMachine::GetState() : protocol.CCommonMachine::GetState(), 0)
                << "idle again";
        }
    }
}

TEST(MachineProtocol, WhatNoMachineOwnsIsTheCheckUnderTheFamilysLogID)
{
    platform::DebugOutputCapture& log = prototest::ProtocolLog("vqprt_core_tests");
    CRoutingProtocol protocol;
    Open<CSetsMachine>(protocol, 4);
    const BYTE answer[] = {0x10, 5, 100, 0};

    // A failed check: "Error|<log ID>|ASSERT(FALSE) failed: <function>(<line>):  <text>".
    const auto checked = [&log](const std::string& text) {
        for (const std::string& line : log.Texts()) {
            if (line.rfind("Error|routingModule|ASSERT(FALSE) failed: ", 0) == 0 &&
                line.find(text) != std::string::npos)
                return true;
        }
        return false;
    };
    log.Clear();
    protocol.OnResponse(9, answer, sizeof answer);
    EXPECT_TRUE(checked("unhandled response!"));
    protocol.OnRequestTimeout(9);
    EXPECT_TRUE(checked("unhandled timeout!"));
    EXPECT_TRUE(protocol.CSetsMachine::reached.empty()) << "the open request is untouched";
    EXPECT_EQ(protocol.CSetsMachine::GetTransactionID(), 4);
    EXPECT_EQ(protocol.CSetsMachine::GetState(), 1);
}
