// The probe behind the change-IP step's temporary address, against simadapter on the loopback
// interface of a private network namespace, where the neighbour table never lists a device: a
// device that answers the discovery query, and a found adapter's address, are in use; an
// address nobody answers at is free; the next probe's finding stands.
#include "AdapterTestSupport.h"

#include "deviceconfiguration/lib/AnsweringAddressProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace AnsweringAddressProbeTests {

namespace {

using Base::CIPHelpers;

// The neighbour table's stand-in: answers what it is told and counts its calls.
class CScriptedProbe : public CIPHelpers::CAddressProbe {
public:
    explicit CScriptedProbe(CIPHelpers::EProbeResult answer) : m_Answer(answer) {}
    CIPHelpers::EProbeResult Probe(const Base::CIPAddress&) override
    {
        ++m_Calls;
        return m_Answer;
    }
    int m_Calls = 0;

private:
    CIPHelpers::EProbeResult m_Answer;
};

TEST(AnsweringAddressProbe, AnAddressThatAnswersIsNeverFree)
{
    if (!adaptertest::NamespaceRefusal().empty())
        GTEST_SKIP() << adaptertest::NamespaceRefusal();
    kvtest::SimAdapterProcess sim({"--adapter", "00-20-4A-00-00-01/X7/127.0.0.101/10001/KVQ-X7MOD-0001", "--adapter",
                                   "00-20-4A-00-00-02/X7/127.0.0.2/10002/KVQ-X7MOD-0002"});
    ASSERT_TRUE(sim.WaitReady());
    const Base::CIPAddress local("127.0.0.1");
    const DWORD found = Base::CIPAddress("127.0.0.77").GetHostOrder();
    const struct {
        const char* candidate;
        CIPHelpers::EProbeResult next;  // what the neighbour table says
        CIPHelpers::EProbeResult result;
        int nextCalls;
    } cases[] = {
        {"127.0.0.2", CIPHelpers::eAddressFree, CIPHelpers::eAddressInUse, 1},    // answers the query
        {"127.0.0.101", CIPHelpers::eAddressFree, CIPHelpers::eAddressInUse, 1},  // answers the query
        {"127.0.0.3", CIPHelpers::eAddressFree, CIPHelpers::eAddressFree, 1},     // nobody there
        {"127.0.0.77", CIPHelpers::eAddressFree, CIPHelpers::eAddressInUse, 0},   // a found adapter's
        {"127.0.0.3", CIPHelpers::eAddressInUse, CIPHelpers::eAddressInUse, 1},   // in the neighbour table
        {"127.0.0.3", CIPHelpers::eProbeFailed, CIPHelpers::eProbeFailed, 1},     // the table unreadable
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidate);
        CScriptedProbe next(c.next);
        Lantronix::CAnsweringAddressProbe probe(local, std::vector<DWORD>{found}, next);
        EXPECT_EQ(probe.Probe(Base::CIPAddress(c.candidate)), c.result);
        EXPECT_EQ(next.m_Calls, c.nextCalls);
    }

    // The free-address search around 127.0.0.1 passes .2 (its device answers) and takes .3.
    CScriptedProbe next(CIPHelpers::eAddressFree);
    Lantronix::CAnsweringAddressProbe probe(local, {}, next);
    Base::CIPAddress temporary;
    ASSERT_TRUE(CIPHelpers::GetFreeIPAddress(local, temporary, probe));
    EXPECT_STREQ(temporary.GetAddressText().GetString(), "127.0.0.3");
}

}  // namespace

}  // namespace AnsweringAddressProbeTests
