// The Harrier extended data page against the simulated Harrier module over loopback TCP: nothing
// drawn without an envelope supervision on a shown channel, the envelope correction sent only
// while the AE is stopped (either order of the range's ends), the extended samples drawn with
// their teach-in segment and marker, an incomplete last sample left unread, and every receive
// slot given back.
#include "vqdlm/m_harrier/harrier002/ExtendedDataWindow.h"

#include "SimHarrier.h"
#include "SimModule.h"

#include "platform/core/Registry.h"
#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_harrier/harrierpage/testing/HarrierPageFixture.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"
#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"
#include "vqlib/vqbas/testing/OdbcTestInstall.h"
#include "vqlib/vqprt/harrier/Set.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using harriertest::Bytes;
constexpr BYTE kModule = 6;
constexpr COLORREF kTeachInGrey = RGB(64, 64, 64);

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("harrier002_tests");

enum class Envelope { eNone, ePlain, eSegments };

class ExtendedDataPage : public harriertest::CHarrierPageTest<CExtendedDataWindow> {
protected:
    ExtendedDataPage() : CHarrierPageTest(kModule) {}

    void PrepareDevice() override
    {
        harrier->SetExtendedRateCodes(0xB0);  // 1000 samples a second
        harrier->ConfirmCorrectionsSilently(true);
        harrier->SetModuleState({moduleState, 0, 0x41, 0, 0x34, 0x12});
    }
    // Starts the device with the envelope and module state of the test, makes the page, attaches
    // it with the AE as curve 1 and waits for the end of the start-up chain.
    void Start(Envelope kind, BYTE state)
    {
        envelope = kind;
        moduleState = state;
        ASSERT_NO_FATAL_FAILURE(StartBus());
        ASSERT_NO_FATAL_FAILURE(MakePage(CRect(0, 0, 290, 210)));
        page->SendMessage(WM_CONFIGWINDOW, 0, 1);
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->IsStartupDone() == 1; }));
        if (kind == Envelope::eNone)
            return;
        // The module switches to set 1 again, now with an envelope supervision on its AE channel.
        Harrier::CSet set = page->GetActiveSet();
        ASSERT_NE(set.GetAE(), nullptr);
        Harrier::CEnvelope* supervision = set.GetAE()->CreateEnvelope();
        ASSERT_NE(supervision, nullptr);
        supervision->SetID(3);
        supervision->SetNumberOfNodes(1);
        supervision->SetUpperLimit(20);
        supervision->SetLowerLimit(20);
        if (kind == Envelope::eSegments)
            supervision->SetSegmentSynchronisation(1);
        const Bytes stored = harriertest::EncodedSet(set);
        ASSERT_FALSE(stored.empty());
        harrier->StoreSet(1, stored);
        ASSERT_TRUE(harrier->SwitchActiveSetItself(1));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->HasExtendedSupervision() == 1; }));
    }
    size_t Corrections() const { return harrier->EnvelopeCorrections().size(); }

    Envelope envelope = Envelope::eNone;
    BYTE moduleState = 1;
};

TEST_F(ExtendedDataPage, WithoutEnvelopeSupervisionNothingIsDrawnAndTheStartSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Start(Envelope::eNone, 1));
    EXPECT_EQ(page->HasExtendedSupervision(), 0);
    ASSERT_TRUE(harrier->SendDataBlock(0x1C, 0, 1, 1, simmodule::HarrierExtendedSamples(10, 0, 0, -1, -1)));
    ASSERT_NO_FATAL_FAILURE(Indicate(2));
    const CString text = GetText("NO_EXTENDED_SUPERVISION");
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->GetGraph().GetStatusText() == text; }));
    EXPECT_EQ(page->GetGraph().GetSampleCount(1), 0u) << "the block came before the indication";
}

TEST_F(ExtendedDataPage, TheCorrectionGoesOutForEitherOrderOfTheRangeWhileStopped)
{
    ASSERT_NO_FATAL_FAILURE(Start(Envelope::ePlain, 1));
    ASSERT_EQ(page->HasExtendedSupervision(), 1);
    EXPECT_EQ(page->GetEnvelopeID(), 3);
    const Bytes expected{0x01, 0x01, 0x81, 0x0B, 0x00, 0x78, 0x00, 0x00, 0x00, 0x5E, 0x01, 0x00, 0x00};
    const struct {
        WPARAM from;
        LPARAM to;
    } ranges[] = {{350, 120}, {120, 350}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(range.from);
        const size_t before = Corrections();
        page->SendMessage(WM_ENVELOPECORRECT, range.from, range.to);
        EXPECT_EQ(page->GetGraph().GetStatusText(), GetText("CREATING_ENVELOPE"));
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return Corrections() == before + 1; }));
        EXPECT_EQ(harrier->EnvelopeCorrections().back(), expected);
        // Confirmed without a record after 300 ms: the page reads the envelope of set 1.
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
            return sim.CountReceived([](const Bytes& t) { return t.size() >= 4 && t[0] == 0x19 && t[3] == 1; }) >=
                   before + 1;
        }));
    }
}

TEST_F(ExtendedDataPage, WhileTheAERunsNoCorrectionIsSent)
{
    ASSERT_NO_FATAL_FAILURE(Start(Envelope::ePlain, 2));
    page->SendMessage(WM_ENVELOPECORRECT, 120, 350);
    page->SendMessage(WM_ENVELOPEACCEPT, 1200, static_cast<LPARAM>(-1));
    // A round trip after the two: anything they sent would have come first.
    ASSERT_TRUE(harrier->SendModuleStateIndication());
    ASSERT_EQ(page->QueryModuleState(), 1);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] {
        return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x08 && t[2] == kModule; }) >= 2;
    }));
    EXPECT_EQ(Corrections(), 0u);
    EXPECT_EQ(sim.CountReceived([](const Bytes& t) { return t.size() == 16 && t[0] == 0x08; }), 0u);
}

TEST_F(ExtendedDataPage, ExtendedSamplesDrawTheTeachInSegmentAndAnIncompleteSampleIsNotRead)
{
    ASSERT_NO_FATAL_FAILURE(Start(Envelope::eSegments, 2));
    ASSERT_EQ(page->HasExtendedSupervision(), 1);
    // 6000 samples at 1000/s, teach-in over 1000..3999 with the second marker at 2000, in blocks
    // of 50 samples; the last block carries 3 bytes of a further sample.
    const Bytes samples = simmodule::HarrierExtendedSamples(6000, 1000, 4000, 2000, -1);
    constexpr size_t kPerBlock = 50;
    for (size_t first = 0; first < 6000; first += kPerBlock) {
        Bytes data(samples.begin() + static_cast<std::ptrdiff_t>(4 * first),
                   samples.begin() + static_cast<std::ptrdiff_t>(4 * (first + kPerBlock)));
        if (first + kPerBlock == 6000)
            data.insert(data.end(), {99, 1, 2});
        ASSERT_TRUE(harrier->SendDataBlock(0x1C, 0, 1, static_cast<WORD>(1 + first), data));
    }
    CAEGraph& graph = page->GetGraph();
    // 120 blocks at once: a sanitizer build on a loaded machine takes its time over them.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.GetSampleCounter(1) >= 6000u; }, std::chrono::seconds(60)))
        << graph.GetSampleCounter(1) << " samples";
    EXPECT_EQ(graph.GetSampleCounter(1), 6000u) << "no gap, the 3 stray bytes unread";
    ASSERT_EQ(graph.m_envelope.m_segments.size(), 1u);
    EXPECT_EQ(graph.m_envelope.m_segments[0].m_start, 1000);
    EXPECT_EQ(graph.m_envelope.m_segments[0].m_end, 4000);
    EXPECT_EQ(graph.m_envelope.m_segments[0].m_markerIndex, 2000);

    kvtest::ui::Pump();
    const platform::ImageData picture = kvtest::ui::Picture(graph.GetSafeHwnd());
    // Row 40 lies above the band (values 20..95 of 200): grey inside the segment, black around it,
    // and the segment's marker line white within the grey.
    int grey = 0;
    int firstGrey = -1;
    int lastGrey = -1;
    int white = 0;
    for (int x = 0; x < picture.width; ++x) {
        const COLORREF c = picture.Pixel(x, 40);
        if (c == kTeachInGrey) {
            ++grey;
            firstGrey = firstGrey < 0 ? x : firstGrey;
            lastGrey = x;
        }
    }
    for (int y = 30; y < 50; ++y) {
        for (int x = firstGrey; x <= lastGrey && x >= 0; ++x)
            white += picture.Pixel(x, y) == RGB(255, 255, 255) ? 1 : 0;
    }
    EXPECT_GE(grey, 3) << "the segment spans 3000 of the window's 30000 samples";
    EXPECT_EQ(picture.Pixel(firstGrey - 2, 40), RGB(0, 0, 0));
    EXPECT_EQ(picture.Pixel(lastGrey + 2, 40), RGB(0, 0, 0));
    EXPECT_GE(white, 2) << "the marker line";
}

TEST_F(ExtendedDataPage, TheReadEnvelopeIsDrawnWithAPointPerSampleOfItsDuration)
{
    // 2.5 s (250 hundredths) at an interval of 25: ten (lower, upper) pairs, in a 64-byte image.
    Bytes stored{250, 0, 0, 0, 25, 0, 0, 0, 1, 0};
    for (BYTE i = 0; i < 10; ++i)
        stored.insert(stored.end(), {static_cast<BYTE>(40 + i), static_cast<BYTE>(80 + i)});
    stored.resize(10 + 64, 0);
    ASSERT_NO_FATAL_FAILURE(Start(Envelope::ePlain, 1));
    harrier->StoreEnvelope(1, 3, stored);
    page->SendMessage(WM_ENVELOPEACCEPT, 1000, 2000);
    CAEGraph& graph = page->GetGraph();
    // Confirmed without a record, read back, then drawn: (int)(250 / 100 * 1000 + 0.5) points.
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return graph.m_envelope.m_lowerPoint.GetCount() > 0; }));
    EXPECT_EQ(graph.m_envelope.m_lowerPoint.GetCount(), 2500u);
    EXPECT_EQ(graph.m_envelope.m_upperPoint.GetCount(), 2500u);
    EXPECT_EQ(graph.GetStatusText(), CString());
    EXPECT_EQ(harrier->EnvelopeCorrections().back(), (Bytes{0x01, 0x01, 0x81, 0x0B, 0x00, 100, 0, 0, 0, 200, 0, 0, 0}));
}

}  // namespace
