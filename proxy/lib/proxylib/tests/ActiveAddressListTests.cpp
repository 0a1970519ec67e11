// The address list of a connection: lookups with refresh within one read, changes between them,
// and the ageing of a silent address.
#include "proxy/lib/communication/ProxyTimings.h"
#include "proxy/lib/communication/ReadClock.h"
#include "proxy/lib/proxylib/ActiveAddressList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <set>
#include <thread>

namespace {

class CHeardAddresses : public CActiveAddressList {
public:
    ~CHeardAddresses() override { RemoveAll(); }
    CString GetName() override { return "list"; }
    void OnAddressListChanged() override { ++m_changes; }
    int m_changes = 0;
};

// What a list holding 5 and 7 answers after a change, all inside one read.
TEST(ActiveAddressList, ALookupInTheSameReadSeesEveryChangeBeforeIt)
{
    const struct {
        const char* name;
        std::function<void(CHeardAddresses&)> change;
        bool found5;
        bool found7;
    } cases[] = {
        {"nothing", [](CHeardAddresses&) {}, true, true},
        {"5 removed", [](CHeardAddresses& list) { list.RemoveAddress(5); }, false, true},
        {"the newest removed",
         [](CHeardAddresses& list) {
             BYTE given = 0;
             list.RemoveNewestAddress(given);
         },
         true, false},
        {"all removed", [](CHeardAddresses& list) { list.RemoveAll(); }, false, false},
        {"all removed, 5 added",
         [](CHeardAddresses& list) {
             list.RemoveAll();
             list.AddAddress(5);
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CReadClock read;
        CHeardAddresses list;
        list.AddAddress(5);
        list.AddAddress(7);
        EXPECT_TRUE(list.Find(5, TRUE));
        EXPECT_TRUE(list.Find(5, TRUE));
        c.change(list);
        EXPECT_EQ(list.Find(5, TRUE) != FALSE, c.found5);
        EXPECT_EQ(list.Find(7, TRUE) != FALSE, c.found7);
        EXPECT_EQ(list.Find(5, FALSE) != FALSE, c.found5);
    }
}

// An address silent for longer than the period is gone at the next lookup, also after the
// address heard before it was looked up many times.
TEST(ActiveAddressList, AnAddressSilentLongerThanThePeriodIsRemovedOnce)
{
    struct ShortPeriod {
        ShortPeriod() { Proxy::SetProxyTimings(Proxy::CProxyTimings{50, 500, 150}); }
        ~ShortPeriod() { Proxy::SetProxyTimings(Proxy::CProxyTimings{}); }
    } shortPeriod;
    CHeardAddresses list;
    list.AddAddress(5);
    list.AddAddress(7);
    const int changes = list.m_changes;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // 5 is heard all along, 7 never again.
    while (list.Find(7, FALSE) && std::chrono::steady_clock::now() < bound) {
        CReadClock read;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(list.Find(5, TRUE));
        std::this_thread::yield();
    }
    EXPECT_FALSE(list.Find(7, FALSE));
    EXPECT_TRUE(list.Find(5, FALSE));
    EXPECT_EQ(list.m_changes, changes + 1);
    EXPECT_EQ(list.GetActiveAdressesAsString(), CString("5"));
}

// A lookup without refresh answers for every address exactly as the list holds it, through any
// mix of additions and removals (0 and 255 included).
TEST(ActiveAddressList, ALookupWithoutRefreshAgreesWithTheListForEveryAddress)
{
    CHeardAddresses list;
    std::set<BYTE> held;
    std::mt19937 random(7);
    for (int step = 0; step < 3000; ++step) {
        const BYTE address = static_cast<BYTE>(random() % 256);
        switch (random() % 8) {
        case 0:
            list.RemoveAddress(address);
            held.erase(address);
            break;
        case 1: {
            BYTE given = 0;
            if (list.RemoveNewestAddress(given))
                held.erase(given);
            break;
        }
        case 2:
            if (random() % 50 == 0) {
                list.RemoveAll();
                held.clear();
            }
            break;
        default:
            list.AddAddress(address);
            held.insert(address);
            break;
        }
        ASSERT_EQ(list.GetAddressCount(), held.size()) << step;
        for (int a = 0; a < 256; ++a)
            ASSERT_EQ(list.Find(static_cast<BYTE>(a), FALSE) != FALSE, held.count(static_cast<BYTE>(a)) == 1)
                << "address " << a << ", step " << step;
    }
}

}  // namespace
