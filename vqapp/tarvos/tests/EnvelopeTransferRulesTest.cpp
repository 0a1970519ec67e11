// The envelope file transfer on its own, without a bus: which modules a transfer may attach to
// and that one runs at a time, a file that is no envelope file refused with the window released,
// the read envelope written into the export's file (read back through the converter), and the
// write's end with its outcome. The transfers over the bus are the control's tests.
#include "vqapp/tarvos/EnvelopeTransfer.h"

#include "../../../vqlib/vqprt/commonae/tests/EnvelopeFixtures.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class EnvelopeTransferRules : public kvtest::TarvosTest {
protected:
    HWND Owner() const { return m_owner.GetSafeHwnd(); }
    std::string File(const std::string& name) const { return m_dir / name; }

    kvtest::CContainerWindow m_owner;
    CModule m_osprey{5, ModuleType_AE, 0, "  AE:05"};
    CModule m_harrier{6, ModuleType_HARRIER, 0, "  VQ:06"};
    CModule m_balancer{7, ModuleType_ZUV, 0, "   M:07"};
};

TEST_F(EnvelopeTransferRules, OneTransferAtATimeToAModuleOfEitherFamily)
{
    CEnvelopeTransfer transfer;
    EXPECT_EQ(transfer.Attach(Owner(), nullptr), CEnvelopeTransfer::kNoModule);
    EXPECT_EQ(transfer.Attach(Owner(), &m_balancer), CEnvelopeTransfer::kNoModule);
    EXPECT_EQ(transfer.Attach(nullptr, &m_osprey), CEnvelopeTransfer::kNoModule) << "no owner window";
    EXPECT_FALSE(transfer.IsRunning());

    ASSERT_EQ(transfer.Attach(Owner(), &m_osprey), CEnvelopeTransfer::kStarted);
    EXPECT_TRUE(transfer.IsRunning());
    EXPECT_EQ(transfer.Attach(Owner(), &m_harrier), CEnvelopeTransfer::kBusy);
    EXPECT_EQ(transfer.Attach(Owner(), &m_balancer), CEnvelopeTransfer::kNoModule) << "the module is checked first";
    transfer.Release();
    EXPECT_FALSE(transfer.IsRunning());
    EXPECT_EQ(transfer.Attach(Owner(), &m_harrier), CEnvelopeTransfer::kStarted);
    transfer.Release();
}

TEST_F(EnvelopeTransferRules, AFileThatIsNoEnvelopeFileIsRefusedAndTheWindowReleased)
{
    {
        std::ofstream other(File("other.xml"));
        other << "<?xml version=\"1.0\"?><views/>\n";
    }
    const std::string files[] = {File("missing.xml"), File("other.xml")};
    for (const std::string& file : files) {
        CEnvelopeTransfer transfer;
        ASSERT_EQ(transfer.Attach(Owner(), &m_harrier), CEnvelopeTransfer::kStarted);
        EXPECT_EQ(transfer.StartImport(file.c_str(), 2), CEnvelopeTransfer::kNoEnvelopeFile) << file;
        EXPECT_FALSE(transfer.IsRunning()) << file;
    }
}

TEST_F(EnvelopeTransferRules, TheReadEnvelopeGoesIntoTheExportsFile)
{
    CEnvelopeTransfer transfer;
    int success = -1;
    EXPECT_FALSE(transfer.OnEnvelopeReceived(1, 0, success)) << "no transfer runs";
    EXPECT_EQ(success, -1);

    ASSERT_EQ(transfer.Attach(Owner(), &m_harrier), CEnvelopeTransfer::kStarted);
    ASSERT_EQ(transfer.StartExport(File("set2.xml").c_str(), 2), CEnvelopeTransfer::kStarted);
    CommonAE::CCommonEnvelope read = aetest::HarrierEnvelope(2, 100, 500, {10, 50});
    ASSERT_TRUE(transfer.OnEnvelopeReceived(1, reinterpret_cast<LPARAM>(&read), success));
    EXPECT_EQ(success, 1);
    EXPECT_FALSE(transfer.IsRunning());

    CommonAE::CCommonEnvelope back(CommonAE::CommonAEEnums::Harrier);
    CommonAE::CEnvelopeXMLConverter converter;
    ASSERT_EQ(converter.XMLToEnvelope(back, File("set2.xml").c_str()), 1);
    EXPECT_EQ(aetest::Samples(back), aetest::Samples(read));

    // A failed read writes nothing and fails the transfer. (Another transfer object: without a
    // bus the first one's request is never answered, so its module part stays busy.)
    CEnvelopeTransfer failing;
    ASSERT_EQ(failing.Attach(Owner(), &m_harrier), CEnvelopeTransfer::kStarted);
    ASSERT_EQ(failing.StartExport(File("set3.xml").c_str(), 3), CEnvelopeTransfer::kStarted);
    ASSERT_TRUE(failing.OnEnvelopeReceived(0, reinterpret_cast<LPARAM>(&read), success));
    EXPECT_EQ(success, 0);
    EXPECT_FALSE(std::ifstream(File("set3.xml")).good());
}

TEST_F(EnvelopeTransferRules, TheWritesEndCarriesItsOutcome)
{
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        int success;
    };
    const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        CEnvelopeTransfer transfer;
        int success = -1;
        EXPECT_FALSE(transfer.OnEnvelopeSent(c.wParam, c.lParam, success));
        ASSERT_EQ(transfer.Attach(Owner(), &m_osprey), CEnvelopeTransfer::kStarted);
        ASSERT_TRUE(transfer.OnEnvelopeSent(c.wParam, c.lParam, success));
        EXPECT_EQ(success, c.success) << c.wParam << "," << c.lParam;
        EXPECT_FALSE(transfer.IsRunning());
    }
}

}  // namespace
