// The pre-balancing page plug-in loaded by the control's page host as the control loads it for
// pre-balancing (CreateViewWithParameter: the slave's address as the parameter of WM_INITWINDOW) and fed by two simulated balancers over loopback TCP, on a
// private installation with an empty SQLite pre-balancing database: the requests of the init
// and their one repetition, the default set stored for the two modules once their data is
// complete, and the restore telegram when the host deletes the view.
#include "SimMechBal.h"
#include "SimModule.h"
#include "StartRequests.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/plantdata/prebaldb/PreBalDatabase.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("trimpage_page_tests");

using simmodule::Bytes;

constexpr BYTE kPc = 100;
constexpr BYTE kMaster = 5;
constexpr BYTE kSlave = 6;

const kvtest::OdbcTestInstallation& Installation()
{
    static const kvtest::OdbcTestInstallation installation;
    return installation;
}

// Set 0 with speed input 1 and sensor adaptation `adaptation`.
Bytes SetAnswer(BYTE adaptation)
{
    return Bytes{0, 1, 1, 0xB8, 0x0B, adaptation, 10, 0, 200, 0, 0xB8, 0x0B, 0x40, 0x9C, 0, 0, 0, 0x10, 90, 0, 2, 0, 1};
}

class TrimpagePage : public pagetest::CSimPageFixture<simmodule::CSimMechBal> {
protected:
    TrimpagePage()
        : CSimPageFixture({{kMaster, simmodule::kMechBalTypeCode}, {kSlave, simmodule::kMechBalTypeCode}},
                          "trimpage.dll")
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(kvtest::WriteFile(Installation().DbFile("PBConfig"), ""));
        SetTransmitAddress(kPc);
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        sim.ClearReceived();
        host = std::make_unique<pagetest::CPageTestHost>("trimpage.dll", kMaster, pagetest::InitParameter{kSlave});
        ASSERT_TRUE(host->Created()) << "the page was not created";
    }
    void PrepareDevice() override
    {
        for (BYTE address : {kMaster, kSlave}) {
            auto* module = dynamic_cast<simmodule::CSimMechBal*>(sim.Device(address));
            ASSERT_NE(module, nullptr);
            module->SetState(7, 0, 0, 0);
            module->SetRow(0x10, 0, SetAnswer(address == kMaster ? 3 : 4));
            module->SetRow(0x11, 4, {4, 1, 2, 3, 4, 5, 6});
        }
    }
    void TearDown() override
    {
        CSimPageFixture::TearDown();
        SetTransmitAddress(100);
    }
    std::vector<Bytes> Requests() const
    {
        std::vector<Bytes> requests;
        for (const Bytes& t : sim.Received())
            if (t.size() >= 3 && t[0] != 4 && t[1] == kPc)
                requests.push_back(t);
        return requests;
    }

    platform::ScopedMessageBoxAnswer quietBoxes{0};
};

TEST_F(TrimpagePage, InitAsksBothModulesAndTheFirstDeliveryRepeatsTheMastersRequests)
{
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 15; }));
    Settle();
    EXPECT_EQ(Requests(), trimpagetest::TwoPlaneStartRequests(kPc, kMaster, kSlave));
    EXPECT_EQ(host->Page()->GetDlgItem(1356)->GetParent(), host->Page());

    // The machine of both modules (article number and serial number each) got its default set.
    PreBalDB::CPreBalDatabase db("123456-261 + 123456-262");
    const Base::CStringArray names =
        db.GetProcessNames(PreBalDB::CPreBalDatabase::eModeTwoPlane, PreBalDB::CTypeBase::ePlane1, 3, 4);
    ASSERT_EQ(names.GetSize(), 1);
    EXPECT_STREQ(names.GetAt(0), "DefaultSet");
    EXPECT_EQ(db.ReadConfiguration("DefaultSet").GetRPMTolerance(), 10u);
}

TEST_F(TrimpagePage, DeletingTheViewSendsTheRestoreTelegram)
{
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Requests().size() >= 15; }));
    Settle();
    sim.ClearReceived();
    host->DeleteView();
    ASSERT_TRUE(sim.WaitUntil([&] { return !Requests().empty(); }, pagetest::kBound));
    const Bytes restore = {0x10, kPc, kMaster, 0, 0xFF, 1,    0xFF, 0,    3,    0xFF, 0,    0xFF, 0,
                           0xFF, 0,   0xFF,    0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0,    0xFF, 0xFF, 0xFF};
    EXPECT_EQ(Requests(), std::vector<Bytes>{restore});
}

}  // namespace
