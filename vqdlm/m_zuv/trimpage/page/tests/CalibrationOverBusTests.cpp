// The pre-balancing procedure over loopback TCP: a simulated master balancer sends the speeds
// and unbalance vectors of a known influence model (raw vector R = U + alpha m for the masses m
// the page shows) while soft-key commands drive the one-plane calibration (steps 4 to 21) and
// the re-balancing (steps 100 to 108). The stored UA and InvA match an independent complex solve
// of the vectors sent, and the check runs fall below the target.
#include "PreBalPageFixture.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace trimpagetest::calibrationoverbustests {
namespace {

using namespace Trimpage;

using cd = std::complex<double>;

cd Masses(int a1, int a2)
{
    const double k = std::numbers::pi / 180.0;
    return std::polar(1.0, a1 * k) + std::polar(1.0, a2 * k);
}

// A raw vector as the module sends it (whole numbers).
cd Raw(cd v)
{
    return cd(std::round(v.real()), std::round(v.imag()));
}

class CalibrationOverBus : public PreBalPageTest {
protected:
    void Command(int command) { page->SendMessage(trimpage::kMsgPrebalCommand, static_cast<WPARAM>(command), 0); }

    void Speed(int rpm)
    {
        page->EditableDetection().TakeSpeed(-1);
        ASSERT_TRUE(sim.SendTelegram(
            {0x1C, kMaster, kPc, static_cast<BYTE>(rpm & 0xFF), static_cast<BYTE>((rpm >> 8) & 0xFF)}));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Detection().GetCurrentRpm() == rpm; }));
    }

    // 64 vectors: the last whole block of the one-plane average and the ring hold only these.
    void Vectors(cd raw)
    {
        const auto x = static_cast<WORD>(static_cast<int16_t>(raw.real()));
        const auto y = static_cast<WORD>(static_cast<int16_t>(raw.imag()));
        const int before = page->Detection().MasterSamples();
        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE(sim.SendTelegram({0x1E, kMaster, kPc, static_cast<BYTE>(x & 0xFF), static_cast<BYTE>(x >> 8),
                                          static_cast<BYTE>(y & 0xFF), static_cast<BYTE>(y >> 8)}));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return page->Detection().MasterSamples() == before + 64; }));
    }

    cd Shown() const
    {
        return Masses(page->Views().AngleDisplay1().GetAngle1(), page->Views().AngleDisplay1().GetAngle2());
    }
};

TEST_F(CalibrationOverBus, OnePlaneWeightsCalibrationAndRebalancing)
{
    StartPage(false);
    ASSERT_EQ(page->GetStep(), 1);
    CPreBalSetData& data = page->EditableSet().Data();
    data.m_CompMethod1.SetValue(0);
    data.m_CompMethod2.SetValue(0);
    data.m_RotationDir.SetValue(1);  // the page takes x as the module sends it
    data.m_TargetUnbalance.SetValue(100);
    const cd u(900, -1200);
    const cd alpha(800, 600);

    Command(17);
    ASSERT_EQ(page->GetStep(), 5);
    Speed(1000);
    ASSERT_EQ(page->GetStep(), 6);
    Command(15);
    ASSERT_EQ(page->GetStep(), 7);
    const cd r0 = Raw(u);
    Vectors(r0);
    Command(1);
    ASSERT_EQ(page->GetStep(), 8);
    Speed(0);
    ASSERT_EQ(page->GetStep(), 9);
    const cd test = Shown();
    Speed(1000);
    ASSERT_EQ(page->GetStep(), 12);
    const cd r1 = Raw(u + alpha * test);
    Vectors(r1);
    Command(15);
    ASSERT_EQ(page->GetStep(), 18);

    // The independent solve of the vectors sent: alpha' = (R1 - R0) / m, UA = -R0 / alpha'.
    const cd measuredAlpha = (r1 - r0) / test;
    const cd ua = -r0 / measuredAlpha;
    math::matrix<double> stored;
    math::matrix<double> invA;
    page->Set().GetUA(stored);
    page->Set().GetInvA(invA);
    EXPECT_NEAR(stored(0, 0), ua.real(), 1e-9);
    EXPECT_NEAR(stored(1, 0), ua.imag(), 1e-9);
    // InvA works on the module's averaged vectors (1/32 of the raw ones).
    const cd inv = 32.0 / measuredAlpha;
    EXPECT_NEAR(invA(0, 0), inv.real(), 1e-9);
    EXPECT_NEAR(invA(1, 0), inv.imag(), 1e-9);

    Speed(0);
    ASSERT_EQ(page->GetStep(), 19);
    const cd correction = Shown();
    Speed(1000);
    ASSERT_EQ(page->GetStep(), 21);
    const cd r2 = Raw(u + alpha * correction);
    Vectors(r2);
    EXPECT_LT(page->Detection().MasterMagnitude(), 100.0);
    EXPECT_NE(page->Views().WarnGroup().GetText(), ::GetText("PB_UNBAL_OVER_LIMIT_TEXT"));
    Command(4);
    ASSERT_EQ(page->GetStep(), 1);
    EXPECT_EQ(page->Set().Data().m_Calibrated.GetValue(), 1);

    // Re-balancing: Jump to the calibration tab, Jump again to the re-balancing tab.
    Speed(0);
    Command(17);
    Command(17);
    ASSERT_EQ(page->GetCurrentTab(), 2);
    ASSERT_EQ(page->GetStep(), 101);
    const cd placed = Shown();
    Speed(1000);
    ASSERT_EQ(page->GetStep(), 104);
    Vectors(Raw(u + alpha * placed));
    Command(15);
    ASSERT_EQ(page->GetStep(), 105);
    Speed(0);
    ASSERT_EQ(page->GetStep(), 106);
    const cd corrected = Shown();
    Speed(1000);
    ASSERT_EQ(page->GetStep(), 108);
    Vectors(Raw(u + alpha * corrected));
    EXPECT_LT(page->Detection().MasterMagnitude(), 100.0);
    Command(4);
    EXPECT_EQ(page->GetStep(), 1);
    // The re-balanced UA still compensates the wheel.
    page->Set().GetUA(stored);
    const cd rebalanced(stored(0, 0), stored(1, 0));
    EXPECT_LT(std::abs(u + alpha * rebalanced), 0.01 * std::abs(u));
}

}  // namespace
}  // namespace trimpagetest::calibrationoverbustests
