// The Harrier standard data page library loaded by the control's page host against the simulated
// Harrier module over TCP: the preferred rectangle, the start-up chain the module answers by
// itself, the selection frame colours in the page's picture, and the host's deletion leaving no
// receive slot held.
#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/m_harrier/harrierpage/testing/HarrierPageFixture.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

namespace {

constexpr BYTE kHarrierModule = 9;

class StandardDataPageHost : public pagetest::CSimPageFixture<simmodule::CSimHarrier> {
protected:
    StandardDataPageHost() : CSimPageFixture(kHarrierModule, simmodule::kHarrierTypeCode, "harrier001.dll") {}

    // The program's one installation, whichever test runs first: the language and machine
    // databases are found in the root seen first.
    void SetUp() override
    {
        platform::SetRegistryFile(harriertest::Installation().Dir() / "registry.reg");
        CString error;
        ASSERT_TRUE(EnsureDefaultDatabases(&error)) << error.GetString();
        CSimPageFixture::SetUp();
    }
    void TearDown() override
    {
        CSimPageFixture::TearDown();
        platform::SetRegistryFile("");
    }
};

TEST_F(StandardDataPageHost, FrameColoursFollowTheSelection)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    CRect client;
    host->Page()->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 290);
    EXPECT_EQ(client.Height(), 210);
    host->Configure(1);
    // The module answers the chain: AE configuration first, the module state last.
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        return sim.CountReceived([](const simmodule::Bytes& t) {
            return t.size() >= 3 && t[0] == 0x08 && t[2] == kHarrierModule;
        }) >= 1;
    }));
    const COLORREF inactive = RGB(236, 233, 216);
    const COLORREF active = RGB(255, 128, 0);
    EXPECT_EQ(host->Picture().Pixel(1, 1), inactive);
    host->Send(WM_SELECTVIEW, 1);
    EXPECT_TRUE(pagetest::PumpUntil([&] { return host->Picture().Pixel(1, 1) == active; }));
    EXPECT_EQ(host->Picture().Pixel(6, 6), inactive);
    host->DeleteView();
    EXPECT_FALSE(host->Created());
}

}  // namespace
