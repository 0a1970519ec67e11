// The compact balancer page (mechview2) loaded by the control's page host and fed by the
// simulated balancer over a real TCP channel: the requests at attachment and at a wake, the
// unbalance held at 0 while the module holds and the one request at the release, unit mode 1,
// telegrams of the wrong length, and every receive slot given back.
#include "SimHydroBal.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Printing.h"
#include "vqdlm/testing/HydroBalPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("mechview2_tests");

class CompactPage : public pagetest::CHydroBalPageFixture {
protected:
    CompactPage() : CHydroBalPageFixture("mechview2.dll") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CHydroBalPageFixture::SetUp());
        module->SetSpeed(3000);
        module->SetUnbalance(0x15, 0xFC);
        ASSERT_NO_FATAL_FAILURE(Load());
        // The answers to the requests of the attachment show the page and its values.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Speed() == "  3000" && Unbalance() == "    21"; }));
        // The requests of the attachment and of the wake have all arrived.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return UnbalanceRequests() == 2; }));
    }
    CString TextAt(int x, int y) const { return host->ChildTextAt(x, y); }
    CString Unbalance() const { return TextAt(55, 12); }
    CString Speed() const { return TextAt(55, 42); }
    size_t UnbalanceRequests() const { return CountRequests(0x1D); }
};

TEST_F(CompactPage, AttachingAndTheWakeAskOnceEachForStateSpeedAndUnbalance)
{
    for (BYTE command : {BYTE{0x08}, BYTE{0x1C}, BYTE{0x1D}})
        EXPECT_EQ(CountRequests(command), 2u);
    CRect client;
    host->Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 185);
    EXPECT_EQ(client.Height(), 75);
}

TEST_F(CompactPage, HoldKeepsZeroUntilTheAnswerToTheOneRequestAtTheRelease)
{
    module->SetState({1, 0, 0x40, 0, 0});
    Send(CSimBalStream::kState);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "     0"; }));
    module->SetUnbalance(50, 0);
    Send(CSimBalStream::kUnbalance);
    Send(CSimBalStream::kSpeed);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Speed() == "  3000"; }));
    EXPECT_EQ(Unbalance(), "     0") << "held";
    const size_t before = UnbalanceRequests();
    module->SetState({1, 0, 0x00, 0, 0});
    module->ChangeLength(CSimBalStream::kUnbalance, 1);  // the automatic answer is of the wrong length
    Send(CSimBalStream::kState);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return UnbalanceRequests() == before + 1; }));
    Send(CSimBalStream::kSpeed);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Speed() == "  3000"; }));
    EXPECT_EQ(Unbalance(), "     0") << "still 0 until the new unbalance";
    module->ChangeLength(CSimBalStream::kUnbalance, 0);
    module->SetUnbalance(60, 0);
    Send(CSimBalStream::kUnbalance);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    60"; }));
    EXPECT_EQ(UnbalanceRequests(), before + 1);
}

TEST_F(CompactPage, UnitModeOneConvertsAndSpeedZeroGivesZero)
{
    host->Send(WM_CONFIGWINDOW, 0, 1);
    Send(CSimBalStream::kUnbalance);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "    67"; }));
    module->SetSpeed(0);
    Send(CSimBalStream::kSpeed);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return Unbalance() == "     0" && Speed() == "     0"; }));
}

TEST_F(CompactPage, TheSpeedArrowHeadIsFilledInsideItsOutlineOnly)
{
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(32, 40), RGB(0, 0, 0)) << "the fill's seed";
    EXPECT_EQ(picture.Pixel(31, 38), RGB(0, 0, 0));
    EXPECT_EQ(picture.Pixel(31, 43), RGB(0, 0, 0));
    EXPECT_EQ(picture.Pixel(27, 38), RGB(236, 233, 216));
    EXPECT_EQ(picture.Pixel(34, 37), RGB(236, 233, 216));
}

TEST_F(CompactPage, PrintingPutsThePagesPictureOnThePrinter)
{
    HDC printer = platform::CreateImagePrinterDC(1000, 1000, 300, 1 << 24);
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(host->Send(WM_PRINTVIEW, reinterpret_cast<WPARAM>(printer)), 1);
    HDC screen = ::GetDC(nullptr);
    const double f = 300.0 / ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    // The page background between the labels, and paper right of the page.
    EXPECT_EQ(::GetPixel(printer, static_cast<int>(150 * f), static_cast<int>(5 * f)), RGB(236, 233, 216));
    EXPECT_EQ(::GetPixel(printer, static_cast<int>(190 * f), static_cast<int>(5 * f)), RGB(255, 255, 255));
    ::DeleteDC(printer);
}

}  // namespace
