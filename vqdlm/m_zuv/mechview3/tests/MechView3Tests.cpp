// The one-line balancer page (mechview3) loaded by the control's page host and fed by the
// simulated balancer over a real TCP channel: the label layout at 290 x 25 and other sizes, the
// values with their units, the hold, unit mode 1, telegrams of the wrong length or for another
// module, and every receive slot given back.
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/testing/HydroBalPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace {

// Nothing reads this constant; it exists so that the call runs during static initialization,
// before the tests.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("mechview3_tests");

// Each test starts with a loaded page that shows 21 µm/s and 3000 1/min and whose first two
// unbalance requests have arrived, so later counts start from 2.
class OneLinePage : public pagetest::CHydroBalPageFixture {
protected:
    OneLinePage() : CHydroBalPageFixture("mechview3.dll") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CHydroBalPageFixture::SetUp());
        // Speed and unbalance must be set before Load, because the answers to the page's first
        // requests carry them.
        module->SetSpeed(3000);
        module->SetUnbalance(0x15, 0xFC);
        ASSERT_NO_FATAL_FAILURE(Load());
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    21 µm/s" && Speed() == "  3000 1/min"; }));
        ASSERT_TRUE(pagetest::PumpUntil([&] { return UnbalanceRequests() == 2; }));  // attachment and wake
    }
    // Finds the labels by their order among the page's children: 0 is the unbalance, 1 the speed.
    // This rests on the order in which CBalWindow::OnCreate creates them.
    CWnd* Label(int index) const
    {
        CWnd* child = host->Page()->GetWindow(GW_CHILD);
        return index == 0 || child == nullptr ? child : child->GetWindow(GW_HWNDNEXT);
    }
    // A missing label gives an empty text, so a comparison fails instead of using a null window.
    CString Text(int index) const
    {
        CString text;
        if (CWnd* label = Label(index))
            label->GetWindowText(text);
        return text;
    }
    CString Unbalance() const { return Text(0); }
    CString Speed() const { return Text(1); }
    // GetWindowRect gives screen coordinates; they are turned into the page's own, the ones OnSize
    // works in.
    CRect Placed(int index) const
    {
        CRect rect;
        Label(index)->GetWindowRect(&rect);
        host->Page()->ScreenToClient(&rect);
        return rect;
    }
    size_t UnbalanceRequests() const { return CountRequests(0x1D); }
};

TEST_F(OneLinePage, LabelsAreLaidOutByTheSize)
{
    struct Size {
        int cx;
        int cy;
        CRect unbalance;
        CRect speed;
    };
    // For 400 x 60 the width is 200 - 40 - 5 = 155, the height 60 - 10 = 50, and the right label
    // starts at 40 + 200 = 240.
    const Size sizes[] = {
        {290, 25, CRect(29, 5, 29 + 111, 5 + 15), CRect(174, 5, 174 + 111, 5 + 15)},
        {400, 60, CRect(40, 5, 40 + 155, 5 + 50), CRect(240, 5, 240 + 155, 5 + 50)},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(s.cx);
        host->Page()->MoveWindow(0, 0, s.cx, s.cy);
        EXPECT_EQ(Placed(0), s.unbalance);
        EXPECT_EQ(Placed(1), s.speed);
    }
}

TEST_F(OneLinePage, HoldShowsZeroAndItsReleaseAsksOnce)
{
    module->SetState({1, 0, 0x40, 0, 0});
    Send(CSimBalStream::kState);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "     0 µm/s"; }));
    module->SetState({1, 0, 0x00, 0, 0});
    module->ChangeLength(CSimBalStream::kUnbalance, 1);  // the automatic answer is of the wrong length
    Send(CSimBalStream::kState);
    // Two requests from the set-up and one from the release make 3.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return UnbalanceRequests() == 3; }));
    Send(CSimBalStream::kSpeed);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Speed() == "  3000 1/min"; }));
    EXPECT_EQ(Unbalance(), "     0 µm/s") << "a telegram of the wrong length changes nothing";
    module->ChangeLength(CSimBalStream::kUnbalance, 0);
    Send(CSimBalStream::kUnbalance);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    21 µm/s"; }));
}

TEST_F(OneLinePage, UnitModeOneAndAStateForAnotherModule)
{
    host->Send(WM_CONFIGWINDOW, 0, 1);
    Send(CSimBalStream::kUnbalance);
    // The 67 agrees with 21 µm/s at 3000 1/min, which is 50 Hz: 21 / (2 pi * 50) = 0.0668 µm, or
    // 66.8 nm.
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    67 nm"; }));
    module->ForceDestination(BYTE{42});
    module->SetState({1, 0, 0x40, 0, 0});
    Send(CSimBalStream::kState);  // for module 42: no hold
    module->ForceDestination(std::nullopt);
    module->SetSpeed(0);
    Send(CSimBalStream::kSpeed);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Speed() == "     0 1/min"; }));
    EXPECT_EQ(Unbalance(), "     0 nm");
    // No new unbalance telegram is sent here: the speed alone brings 67 nm back, which a page on
    // hold would not show.
    module->SetSpeed(3000);
    Send(CSimBalStream::kSpeed);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    67 nm"; })) << "not held";
}

}  // namespace
