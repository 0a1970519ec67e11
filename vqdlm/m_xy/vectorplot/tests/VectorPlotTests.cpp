// The unbalance-vector page of the Wren pre-balancer against the simulated Wren over loopback TCP:
// the labels' magnitude and angle of streamed vectors, no point while the supervision is stopped,
// the middle double-click that clears and leaves the page supervising, the labels hidden on a
// small page; and the plug-in loaded by the control's page host, checked at known pixels (both
// traces on black, the labels' background, the activation ring). Every receive slot goes back.
#include "vqdlm/m_xy/vectorplot/XYMainWnd.h"

#include "SimModule.h"
#include "SimWren.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/testing/DirectPageFixture.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

namespace VectorPlotTests {

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<BYTE>;
constexpr BYTE kPc = 100;
constexpr BYTE kModule = 5;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kLabelBack = RGB(64, 64, 64);
constexpr COLORREF kOrange = RGB(255, 128, 0);

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vectorplot_tests");

size_t VectorQueries(const simmodule::CSimModule& sim)
{
    return sim.CountReceived([](const Bytes& t) { return t.size() == 3 && t[0] == 0x1E && t[2] == kModule; });
}

// A window that also registers for the module's coordinate telegrams and counts them, giving each
// slot back.
class CVectorWitness : public CWnd {
public:
    bool Open(BYTE module)
    {
        const LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        if (!CreateEx(0, cls, "witness", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr))
            return false;
        ::Notify(m_hWnd, 0x100, module);
        return true;
    }
    void Close()
    {
        ::Notify(m_hWnd, 0, kModule);
        DestroyWindow();
    }
    ~CVectorWitness() override
    {
        if (GetSafeHwnd() != nullptr)
            Close();
    }
    int vectors = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MODULEVECTOR) {
            const Devlink::CDeliveredTelegram telegram(wParam, lParam);
            ++vectors;
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class VectorPlotPage : public pagetest::CDirectPageFixture<simmodule::CSimWren, CXYMainWnd> {
protected:
    VectorPlotPage() : CDirectPageFixture({{kModule, simmodule::kWrenTypeCode}}) {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CDirectPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(CreatePage(290, 290));
    }
    void TearDown() override
    {
        device->Stream(0ms);
        CDirectPageFixture::TearDown();
    }

    // Attached; the answer to the page's one query has been plotted.
    void Attach()
    {
        page->SendMessage(WM_INITWINDOW, kModule, 0);
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->Plot().GetPlane1Points().size() == 1; }));
    }
    CString Text(CLabel& label)
    {
        CString text;
        label.GetWindowText(text);
        return text;
    }
};

TEST_F(VectorPlotPage, LabelsShowMagnitudeAndAngleOfEachPlane)
{
    ASSERT_NO_FATAL_FAILURE(Attach());
    EXPECT_EQ(VectorQueries(sim), 1u);
    device->SetStreamVectors(0, {{3, 4}});
    device->SetStreamVectors(1, {{0, -10}});
    device->Stream(20ms, kPc);
    EXPECT_TRUE(kvtest::ui::PumpUntil([&] {
        return Text(page->Plane1Label()) == CString("5.0 / 53.1°") &&
               Text(page->Plane2Label()) == CString("10.0 / 270.0°");
    })) << static_cast<const char*>(Text(page->Plane1Label()))
        << " | " << static_cast<const char*>(Text(page->Plane2Label()));
    EXPECT_EQ(VectorQueries(sim), 1u) << "the vectors arrive by themselves";
}

TEST_F(VectorPlotPage, StoppedSupervisionAddsNoPoint)
{
    ASSERT_NO_FATAL_FAILURE(Attach());
    page->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 50));
    EXPECT_FALSE(page->IsSupervising());
    EXPECT_EQ(Text(page->Plane1Label()), GetText("STOP_SUPERVISION"));
    // A vector while stopped: once the witness has it and every slot is back, the page has
    // handled it too (the library posts it to both windows and the slot goes back after both).
    CVectorWitness witness;
    ASSERT_TRUE(witness.Open(kModule));
    ASSERT_TRUE(sim.SendTelegram({0x1E, kModule, kPc, 0, 100, 0, 100, 0}));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return witness.vectors >= 1 && GetWorkload() == 0.0; }));
    EXPECT_EQ(page->Plot().GetPlane1Points().size(), 1u);
    EXPECT_EQ(Text(page->Plane1Label()), GetText("STOP_SUPERVISION"));
    // Resuming asks again; the answer is plotted.
    page->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(50, 50));
    EXPECT_TRUE(page->IsSupervising());
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->Plot().GetPlane1Points().size() == 2; }));
    for (const POINT& p : page->Plot().GetPlane1Points())
        EXPECT_NE(p.x, 100) << "the vector of the stopped page";
    EXPECT_EQ(VectorQueries(sim), 2u);
    EXPECT_EQ(Text(page->Plane1Label()), CString("31.6 / 71.6°")) << "the module's answer (10, 30)";
    witness.Close();
}

TEST_F(VectorPlotPage, MiddleDoubleClickLeavesTheTracesEmptyAndSupervising)
{
    ASSERT_NO_FATAL_FAILURE(Attach());
    ASSERT_TRUE(sim.SendTelegram({0x1E, kModule, kPc, 1, 5, 0, 5, 0}));
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return page->Plot().GetPlane2Points().size() == 1; }));
    struct Case {
        const char* what;
        bool stoppedFirst;
        size_t queries;  // reaching the module through the double click
    } cases[] = {{"supervising", false, 1},
                 // resumed by the first press, then asked again by the double click: that second request
                 // is refused while the first is open
                 {"stopped", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stoppedFirst)
            page->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, 0);
        const size_t queries = VectorQueries(sim);
        // A double click: the first press, then the double click itself.
        page->SendMessage(WM_MBUTTONDOWN, MK_MBUTTON, 0);
        page->SendMessage(WM_MBUTTONDBLCLK, MK_MBUTTON, 0);
        EXPECT_TRUE(page->IsSupervising());
        EXPECT_TRUE(page->Plot().GetPlane1Points().empty());
        EXPECT_TRUE(page->Plot().GetPlane2Points().empty());
        EXPECT_TRUE(sim.WaitUntil([&] { return VectorQueries(sim) == queries + c.queries; }, pagetest::kBound))
            << VectorQueries(sim) - queries;
        // The answers are plotted again (the second query of a resumed page may be refused while the
        // first is open: one answer at least).
        ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return !page->Plot().GetPlane1Points().empty(); }));
    }
}

TEST_F(VectorPlotPage, LabelsHideOnANarrowOrLowPage)
{
    struct Case {
        int width, height;
        bool shown;
    } cases[] = {{261, 100, true}, {260, 100, false}, {300, 60, true}, {300, 59, false}, {290, 290, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        page->MoveWindow(0, 0, c.width, c.height);
        EXPECT_EQ(page->Plane1Label().IsWindowVisible() != FALSE, c.shown);
        EXPECT_EQ(page->Plane2Label().IsWindowVisible() != FALSE, c.shown);
    }
    CRect label;
    page->Plane2Label().GetWindowRect(&label);
    page->Plot().ScreenToClient(&label);
    EXPECT_EQ(label, CRect(152, 241, 257, 261)) << "plane 2's label in the plot's coordinates at 290 x 290";
}

// The plug-in as the control loads it.
class VectorPlotHost : public pagetest::CSimPageFixture<simmodule::CSimWren> {
protected:
    VectorPlotHost() : CSimPageFixture(kModule, simmodule::kWrenTypeCode, "vectorplot.dll") {}
    void PrepareDevice() override
    {
        // The first answer (0, 5) fits the zoom to 8: the traces run 40 pixels above and below the
        // centre, from it to 80 pixels right of it.
        device->SetMeasuredValues(0, 1500, 100, 0, 5);
        device->SetStreamVectors(0, {{0, 5}, {5, 5}, {10, 5}});
        device->SetStreamVectors(1, {{0, -5}, {5, -5}, {10, -5}});
    }
    void TearDown() override
    {
        device->Stream(0ms);
        CSimPageFixture::TearDown();
    }
};

TEST_F(VectorPlotHost, TracesOnBlackLabelsAndSelectionRing)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return VectorQueries(sim) == 1; }));
    device->Stream(20ms, kPc);
    // Page 290 x 290: the plot from (10, 10), its centre at (145, 145) of the page.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData p = host->Picture();
        return p.Pixel(165, 105) == kGreen && p.Pixel(165, 185) == kYellow;
    }));
    const platform::ImageData picture = host->Picture();
    EXPECT_EQ(picture.Pixel(14, 14), kBlack);
    EXPECT_EQ(picture.Pixel(145, 20), RGB(255, 255, 255)) << "the vertical axis";
    // The labels, children of the plot, each in its own picture: the trace's colour on dark grey.
    CWnd* plot = host->Page()->GetDlgItem(CXYMainWnd::kPlotId);
    ASSERT_NE(plot, nullptr);
    for (const UINT id : {CXYMainWnd::kPlane1LabelId, CXYMainWnd::kPlane2LabelId}) {
        SCOPED_TRACE(id);
        CWnd* label = plot->GetDlgItem(static_cast<int>(id));
        ASSERT_NE(label, nullptr);
        const platform::ImageData own = kvtest::ui::Picture(label->GetSafeHwnd());
        EXPECT_EQ(own.Pixel(1, 1), kLabelBack);
        bool traceColoured = false;
        for (int y = 0; y < own.height; ++y) {
            for (int x = 0; x < own.width; ++x)
                traceColoured =
                    traceColoured || own.Pixel(x, y) == (id == CXYMainWnd::kPlane1LabelId ? kGreen : kYellow);
        }
        EXPECT_TRUE(traceColoured) << "the text in the trace's colour";
    }
    host->Send(WM_SELECTVIEW, 1);
    EXPECT_TRUE(pagetest::PumpUntil([&] {
        const platform::ImageData p = host->Picture();
        return p.Pixel(0, 0) == kOrange && p.Pixel(2, 100) == kOrange;
    }));
}

}  // namespace

}  // namespace VectorPlotTests
