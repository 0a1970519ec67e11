// Base::CIPAddress texts and parsing, the order in which the free-address search probes its
// candidates (through a table of used addresses, nothing is sent), and the local address table
// read inside a private network namespace.
#include "vqlib/vqbas/IPHelpers.h"

#include "platform/testing/NetNamespace.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Base::CIPAddress;
using Base::CIPHelpers;

struct ParseCase {
    const char* text;
    bool valid;
    const char* addressText;
    const char* addressAndPortText;
    WORD port;
};

TEST(IPAddress, ParsesTextsWithAndWithoutPort)
{
    const ParseCase cases[] = {
        {"192.168.1.5", true, "192.168.1.5", "192.168.1.5:0", 0},
        {"192.168.1.5:30718", true, "192.168.1.5", "192.168.1.5:30718", 30718},
        {"192.168.001.005", true, "192.168.001.005", "192.168.001.005:0", 0},
        {"192.168.001.005:80", true, "192.168.1.5", "192.168.001.005:80", 80},
        {"0.0.0.0", true, "0.0.0.0", "0.0.0.0:0", 0},
        {"255.255.255.255:65535", true, "255.255.255.255", "255.255.255.255:65535", 65535},
        {"10.0.0.1:1", true, "10.0.0.1", "10.0.0.1:1", 1},
        {"10.0.0.1:08000", true, "10.0.0.1", "10.0.0.1:08000", 8000},
    };
    for (const auto& c : cases) {
        CIPAddress address;
        EXPECT_EQ(address.SetFromString(c.text), c.valid) << c.text;
        EXPECT_EQ(address.IsValid(), c.valid) << c.text;
        EXPECT_STREQ(address.GetAddressText().GetString(), c.addressText) << c.text;
        EXPECT_STREQ(address.GetAddressAndPortText().GetString(), c.addressAndPortText) << c.text;
        EXPECT_EQ(address.GetPort(), c.port) << c.text;
    }
}

// Texts that are not an address, or whose port is not 1 to 65535. A typing error must never come
// back as another address or another port.
TEST(IPAddress, RefusedTextsClearOnlyTheValidFlag)
{
    const char* const refused[] = {
        "",                  // nothing
        "127.0.0.1 7001",    // a blank instead of the colon
        "127.0.0.1:7001 ",   // trailing blank
        "  10.0.0.1",        // leading blanks
        "10.0.0.1xyz",       // trailing text
        "10.0.0.1:80x",      // trailing text after the port
        "10.0.0.1:80:81",    // a second port
        "10.0.0.1.",         // a fifth, empty part
        "10.0.0.1.5",        // a fifth part
        "1.2.3",             // three parts
        "1..2.3",            // an empty part
        ".1.2.3",            // an empty first part
        "1.2.3.",            // an empty last part
        "1.2.3.4:",          // an empty port
        ":1.2.3.4",          // the colon first
        "1.2.3.4:0",         // port 0
        "1.2.3.4:65536",     // one above the highest port
        "1.2.3.4:99999",     // would wrap to 34463
        "1.2.3.4:70000",     // would wrap to 4464
        "1.2.3.4:000080",    // more than five port digits
        "1.2.3.4:-1",        // a sign
        "1.2.3.4:+80",       // a sign
        "256.1.1.1",         // an octet above 255
        "-1.2.3.4",          // a sign
        "+1.2.3.4",          // a sign
        "1. 2.3.4",          // a blank inside
        "0001.2.3.4",        // more than three octet digits
        "4294967297.1.1.1",  // would wrap to 1
        "a.b.c.d",           // no numbers
        "0x7f.0.0.1",        // not decimal
    };
    for (const char* text : refused) {
        CIPAddress address;
        ASSERT_TRUE(address.SetFromString("10.1.2.3:77"));
        EXPECT_FALSE(address.SetFromString(text)) << text;
        EXPECT_FALSE(address.IsValid()) << text;
        EXPECT_EQ(address.GetPort(), 77) << text;
        BYTE a = 9, b = 9, c = 9, d = 9;
        EXPECT_FALSE(address.GetOctets(a, b, c, d));
        EXPECT_EQ(a, 9);
        // An invalid address stands for 192.168.10.10 wherever its text is used.
        EXPECT_STREQ(address.GetAddressText().GetString(), "192.168.10.10") << text;
        EXPECT_FALSE(CIPAddress().SetFromEndpointString(text)) << text;
    }
    EXPECT_FALSE(CIPAddress().SetFromString(nullptr));
    EXPECT_FALSE(CIPAddress().SetFromEndpointString(nullptr));
}

// A peer to connect to needs its port; the accepted texts read as SetFromString reads them.
TEST(IPAddress, EndpointNeedsAPort)
{
    CIPAddress address;
    EXPECT_FALSE(address.SetFromEndpointString("192.168.1.5"));
    EXPECT_FALSE(address.IsValid());
    ASSERT_TRUE(address.SetFromEndpointString("192.168.1.5:10001"));
    EXPECT_EQ(address, CIPAddress("192.168.1.5:10001"));
    EXPECT_EQ(address.GetPort(), 10001);
}

// The user is told which rule a refused endpoint text breaks; a taken text has no reason.
TEST(IPAddress, EndpointRefusalNamesTheBrokenRule)
{
    struct RefusalCase {
        const char* text;
        const char* message;
    };
    const RefusalCase cases[] = {
        {"10.0.0.9:10001", ""},
        {"10.0.0.9:99999",
         "\"10.0.0.9:99999\" is no address to connect to: the port must be a number from 1 to 65535."},
        {"10.0.0.9:7001x",
         "\"10.0.0.9:7001x\" is no address to connect to: the port must be a number from 1 to 65535."},
        {"10.0.0.9:abc", "\"10.0.0.9:abc\" is no address to connect to: the port must be a number from 1 to 65535."},
        {"10.0.0.9:0", "\"10.0.0.9:0\" is no address to connect to: the port must be a number from 1 to 65535."},
        {"10.0.0.9", "\"10.0.0.9\" is no address to connect to: the port is missing."},
        {"10.0.0.256:80",
         "\"10.0.0.256:80\" is no address to connect to: the address must be four numbers from 0 to 255 separated "
         "by dots."},
        {"127.0.0.1 7001",
         "\"127.0.0.1 7001\" is no address to connect to: the address must be four numbers from 0 to 255 separated "
         "by dots."},
    };
    for (const RefusalCase& c : cases) {
        EXPECT_STREQ(CIPAddress::DescribeEndpointRefusal(c.text).GetString(), c.message) << c.text;
        EXPECT_EQ(CIPAddress().SetFromEndpointString(c.text), *c.message == '\0') << c.text;
    }
}

TEST(IPAddress, DefaultsOctetsPortAndEquality)
{
    const CIPAddress none;
    EXPECT_FALSE(none.IsValid());
    EXPECT_STREQ(none.GetAddressText().GetString(), "192.168.10.10");
    EXPECT_STREQ(none.GetAddressAndPortText().GetString(), "0.0.0.0:0");
    const CIPAddress zero("0.0.0.0");
    EXPECT_TRUE(zero.IsValid());
    EXPECT_STREQ(zero.GetAddressAndPortText().GetString(), "0.0.0.0:0");

    CIPAddress a;
    a.SetFromOctets(192, 0, 2, 7);
    a.SetPort(30718);
    EXPECT_STREQ(a.GetAddressAndPortText().GetString(), "192.0.2.7:30718");
    CIPAddress b("192.0.2.7:30718");
    EXPECT_EQ(a, b);
    b.SetPort(30719);
    EXPECT_NE(a, b);
    CIPAddress leading("192.000.2.7");
    CIPAddress plain("192.0.2.7");
    EXPECT_NE(leading, plain);  // same octets, other text
}

// Answers from a table of used addresses and records the order of the probes.
class CTableProbe : public CIPHelpers::CAddressProbe {
public:
    explicit CTableProbe(std::set<int> used, int failAt = -1) : m_Used(std::move(used)), m_FailAt(failAt) {}
    CIPHelpers::EProbeResult Probe(const CIPAddress& candidate) override
    {
        BYTE a = 0, b = 0, c = 0, d = 0;
        candidate.GetOctets(a, b, c, d);
        m_Probed.push_back(d);
        if (d == m_FailAt)
            return CIPHelpers::eProbeFailed;
        return m_Used.count(d) != 0 ? CIPHelpers::eAddressInUse : CIPHelpers::eAddressFree;
    }
    std::vector<int> m_Probed;

private:
    std::set<int> m_Used;
    int m_FailAt;
};

std::set<int> AllBut(int freeOne)
{
    std::set<int> used;
    for (int x = 0; x <= 255; ++x) {
        if (x != freeOne)
            used.insert(x);
    }
    return used;
}

TEST(FreeIPAddress, ProbesAlternatelyInDoublingBands)
{
    struct Case {
        const char* local;
        std::set<int> used;
        std::vector<int> firstProbes;
        int found;  // -1: none
    };
    const Case cases[] = {
        {"192.168.1.254", {253, 252}, {253, 252, 251}, 251},
        {"10.0.0.1", {}, {2}, 2},
        {"10.0.0.1", {2, 3}, {2, 3, 4}, 4},
        {"192.168.1.100", {101, 99, 102, 103, 98}, {101, 99, 102, 103, 98, 97}, 97},
        {"192.168.1.100", AllBut(-1), {101, 99, 102, 103, 98, 97, 104, 105, 106, 107, 96, 95, 94, 93}, -1},
    };
    for (const auto& c : cases) {
        CTableProbe probe(c.used);
        CIPAddress found;
        const bool ok = CIPHelpers::GetFreeIPAddress(CIPAddress(c.local), found, probe);
        EXPECT_EQ(ok, c.found >= 0) << c.local;
        ASSERT_GE(probe.m_Probed.size(), c.firstProbes.size()) << c.local;
        EXPECT_EQ(std::vector<int>(probe.m_Probed.begin(), probe.m_Probed.begin() + c.firstProbes.size()),
                  c.firstProbes)
            << c.local;
        if (ok) {
            EXPECT_TRUE(found.IsValid());
            EXPECT_EQ(found.GetPort(), 0);
            EXPECT_EQ(probe.m_Probed.back(), c.found);
        }
        for (int x : probe.m_Probed) {
            EXPECT_GT(x, 0) << c.local;
            EXPECT_LT(x, 255) << c.local;
        }
    }
}

TEST(FreeIPAddress, EveryUsableHostIsProbedOnceWhenAllAreTaken)
{
    CTableProbe probe(AllBut(-1));
    CIPAddress found;
    EXPECT_FALSE(CIPHelpers::GetFreeIPAddress(CIPAddress("172.16.5.130"), found, probe));
    std::set<int> seen(probe.m_Probed.begin(), probe.m_Probed.end());
    EXPECT_EQ(seen.size(), probe.m_Probed.size());
    EXPECT_EQ(seen.count(130), 0u);
    EXPECT_EQ(*seen.begin(), 3);  // 130 - 127: the last band below ends at an offset of 127
    EXPECT_EQ(*seen.rbegin(), 254);
}

TEST(FreeIPAddress, AFailedProbeOrAnInvalidAddressEndsWithoutResult)
{
    CTableProbe probe({101}, 99);
    CIPAddress found;
    EXPECT_FALSE(CIPHelpers::GetFreeIPAddress(CIPAddress("192.168.1.100"), found, probe));
    EXPECT_EQ(probe.m_Probed, (std::vector<int>{101, 99}));
    EXPECT_FALSE(found.IsValid());
    CTableProbe none({});
    EXPECT_FALSE(CIPHelpers::GetFreeIPAddress(CIPAddress(), found, none));
    EXPECT_TRUE(none.m_Probed.empty());
}

TEST(LocalAdapters, ListsLoopbackAndVethAddressesOfTheNamespace)
{
    const std::string refused = kvtest::EnterPrivateNetwork();
    if (!refused.empty())
        GTEST_SKIP() << refused;
    kvtest::VethPair pair("kvip0", "192.0.2.1/24", "kvip1", "192.0.2.130/25", "valid_lft 300 preferred_lft 300");
    if (!pair.Error().empty())
        GTEST_SKIP() << pair.Error();
    Base::CAKArray<CIPHelpers::CLocalNetworkAdapter> adapters;
    ASSERT_TRUE(CIPHelpers::GetAdapters(adapters));
    ASSERT_EQ(adapters.GetSize(), 3);
    const auto& lo = adapters[0];
    EXPECT_STREQ(lo.m_Address.GetAddressText().GetString(), "127.0.0.1");
    EXPECT_STREQ(lo.m_NetworkMask.GetAddressText().GetString(), "255.0.0.0");
    EXPECT_EQ(lo.m_IsLoopback, 1u);
    EXPECT_EQ(lo.m_IsDynamic, 0u);
    EXPECT_STREQ(lo.m_Description.GetString(), "lo");
    for (INT_PTR i = 1; i < adapters.GetSize(); ++i) {
        const auto& row = adapters[i];
        EXPECT_EQ(row.m_IsLoopback, 0u);
        EXPECT_NE(row.m_InterfaceIndex, lo.m_InterfaceIndex);
        if (row.m_Description == "kvip0") {
            EXPECT_STREQ(row.m_Address.GetAddressText().GetString(), "192.0.2.1");
            EXPECT_STREQ(row.m_NetworkMask.GetAddressText().GetString(), "255.255.255.0");
            EXPECT_EQ(row.m_IsDynamic, 1u);  // leased for 300 s, not permanent
        } else {
            EXPECT_STREQ(row.m_Description.GetString(), "kvip1");
            EXPECT_STREQ(row.m_Address.GetAddressText().GetString(), "192.0.2.130");
            EXPECT_STREQ(row.m_NetworkMask.GetAddressText().GetString(), "255.255.255.128");
            EXPECT_EQ(row.m_IsDynamic, 0u);
        }
        EXPECT_EQ(row.m_Address.GetPort(), 0);
    }
}

}  // namespace
