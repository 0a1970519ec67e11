// CEnvelopeTransferReports on its own, with a recording host: the communication window's answer
// ends the transfer that runs and reaches the container once, with the transfer's outcome; an
// answer while no transfer runs reaches nobody.
#include "vqapp/tarvos/EnvelopeTransferReports.h"

#include "../../../vqlib/vqprt/commonae/tests/EnvelopeFixtures.h"
#include "PartsTestSupport.h"
#include "TarvosTestSupport.h"
#include "vqapp/tarvos/EnvelopeTransfer.h"
#include "vqapp/tarvos/modules/base/Module.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {
namespace envelope_transfer_reports {

class RecordingHost final : public CEnvelopeTransferReportHost {
public:
    void EnvelopeTransferEnded(SHORT success) override { m_ended.push_back(success); }
    // Hands over the outcomes and leaves the list empty, so the next check sees just what came
    // since this one.
    std::vector<SHORT> Take() { return std::exchange(m_ended, {}); }

private:
    std::vector<SHORT> m_ended;
};

class EnvelopeTransferReportsTest : public kvtest::TarvosTest {
protected:
    HWND Owner() const { return m_owner.GetSafeHwnd(); }
    std::string File(const std::string& name) const { return m_dir / name; }

    // Members are built in the order of declaration: m_transfer refers into m_around, and
    // m_reports takes m_host and the model of m_around, so both must stand before it.
    kvtest::CContainerWindow m_owner;
    CModule m_osprey{5, ModuleType_AE, 0, "  AE:05"};
    CModule m_harrier{6, ModuleType_HARRIER, 0, "  VQ:06"};
    kvtest::CPartsAround m_around;
    CEnvelopeTransfer& m_transfer = m_around.envelopeTransfer;
    RecordingHost m_host;
    CEnvelopeTransferReports m_reports{m_host, m_around.model};
};

TEST_F(EnvelopeTransferReportsTest, TheEndOfAWriteReachesTheContainerOnceWithItsOutcome)
{
    struct Case {
        WPARAM wParam;
        LPARAM lParam;
        SHORT success;
    };
    // Success needs both values: (1, 1) gives 1, while a 0 in either place gives 0.
    const Case cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wParam) + "," + std::to_string(c.lParam));
        // The message is answered with 1 whether or not a transfer runs; the host's list tells the
        // two cases apart.
        EXPECT_EQ(m_reports.OnEnvelopeSent(c.wParam, c.lParam), 1);
        EXPECT_TRUE(m_host.Take().empty()) << "no transfer runs";
        // The same transfer object serves all three cases, so this also fails if the case before
        // left its transfer running.
        ASSERT_EQ(m_transfer.Attach(Owner(), &m_osprey), CEnvelopeTransfer::kStarted);
        EXPECT_EQ(m_reports.OnEnvelopeSent(c.wParam, c.lParam), 1);
        // A list of exactly one entry checks both the outcome and that it was reported once.
        EXPECT_EQ(m_host.Take(), std::vector<SHORT>{c.success});
        EXPECT_FALSE(m_transfer.IsRunning());
        EXPECT_EQ(m_reports.OnEnvelopeSent(c.wParam, c.lParam), 1);
        EXPECT_TRUE(m_host.Take().empty()) << "the transfer has ended";
    }
}

TEST_F(EnvelopeTransferReportsTest, TheEnvelopeReadEndsTheExportWithItsOutcome)
{
    // Travels as a pointer in the LPARAM, so it must outlive the calls; both cases below use this
    // one object.
    CommonAE::CCommonEnvelope read = aetest::HarrierEnvelope(2, 100, 500, {10, 50});
    EXPECT_EQ(m_reports.OnEnvelopeReceived(1, reinterpret_cast<LPARAM>(&read)), 1);
    EXPECT_TRUE(m_host.Take().empty()) << "no transfer runs";

    struct Case {
        WPARAM wParam;  // 1 read, 0 the module could not be read
        SHORT success;
    };
    // Both cases pass the same valid envelope, so the outcome can come from wParam alone.
    const Case cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wParam));
        // A transfer object of its own: without a bus the module part of an export stays busy.
        kvtest::CPartsAround around;
        CEnvelopeTransfer& transfer = around.envelopeTransfer;
        CEnvelopeTransferReports reports(m_host, around.model);
        // Attaching comes first: it ties the transfer to the window and the module that the export
        // then reads from.
        ASSERT_EQ(transfer.Attach(Owner(), &m_harrier), CEnvelopeTransfer::kStarted);
        // A file for each case, set1.xml and set0.xml, so that neither export meets the other's
        // output.
        const std::string file = File("set" + std::to_string(c.wParam) + ".xml");
        ASSERT_EQ(transfer.StartExport(file.c_str(), 2), CEnvelopeTransfer::kStarted);
        EXPECT_EQ(reports.OnEnvelopeReceived(c.wParam, reinterpret_cast<LPARAM>(&read)), 1);
        EXPECT_EQ(m_host.Take(), std::vector<SHORT>{c.success});
    }
}

}  // namespace envelope_transfer_reports
}  // namespace
