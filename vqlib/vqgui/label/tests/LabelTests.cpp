// The label control in a real window on the offscreen platform, and the shaded fill drawn into a
// memory bitmap.
#include "vqlib/vqgui/label/Label.h"

#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Only the initialiser matters: it runs before the tests do, ahead of the first window.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("vqgui_label_tests");

// Has to be WM_USER or above, or CHost would not record it.
constexpr UINT kLabelChanged = WM_USER + 62;

// A top-level window that records the messages of WM_USER and up that reach it.
class CHost : public CWnd {
public:
    CHost()
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        CreateEx(0, cls, "label host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr);
    }
    ~CHost() override
    {
        // Destroying the window here, not in the base destructor, means the last messages still
        // find this class's WindowProc and a living `received`.
        if (GetSafeHwnd() != nullptr)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // System messages are left out so that a test can check the exact number of recorded ones.
        if (message >= WM_USER)
            received.push_back({message, wParam});
        // Recorded or not, every message goes on to CWnd, which also reflects the colour query to
        // the label.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Received {
        UINT message;
        WPARAM wParam;
    };
    std::vector<Received> received;
};

TEST(Label, PaintsItsOwnBackground)
{
    CHost host;
    // Declared after the host, so the label is destroyed first, while its parent window still
    // exists.
    CLabel label;
    label.SetBkColor(RGB(64, 64, 64));
    label.SetTextColor(RGB(255, 255, 255));
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &host, 102));
    kvtest::ui::Pump();
    const platform::ImageData before = kvtest::ui::Picture(label.GetSafeHwnd());
    EXPECT_EQ(before.Pixel(50, 15), RGB(64, 64, 64));

    // The setter only invalidates; the new colour shows after a later paint, hence the pumping
    // until the pixel matches.
    label.SetBkColor(RGB(0, 128, 255));
    EXPECT_TRUE(kvtest::ui::PumpUntil(
        [&] { return kvtest::ui::Picture(label.GetSafeHwnd()).Pixel(50, 15) == RGB(0, 128, 255); }));
}

// A label of the shaded look, as the page library's painted title bars use it.
class CShadedLabel : public CLabel {
public:
    // m_shaded is protected and has no public setter, so the test needs a derived class.
    void Shade() { m_shaded = 1; }
};

TEST(Label, ShadedPaintsTheFillWithoutTextUntilAColourIsSet)
{
    CHost host;
    CShadedLabel label;
    label.SetBkColor(RGB(200, 100, 50));
    label.SetTextColor(RGB(0, 0, 0));
    // Has to follow SetBkColor, which resets the flag.
    label.Shade();
    ASSERT_TRUE(label.Create("WWWWWWWW", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 10), &host, 104));
    kvtest::ui::Pump();
    const platform::ImageData shaded = kvtest::ui::Picture(label.GetSafeHwnd());
    // Ten lines: 0..4 in the colour, 5 darker by 3, 9 by 15; no black text anywhere.
    EXPECT_EQ(shaded.Pixel(3, 0), RGB(200, 100, 50));
    EXPECT_EQ(shaded.Pixel(3, 5), RGB(197, 97, 47));
    EXPECT_EQ(shaded.Pixel(3, 9), RGB(185, 85, 35));
    for (int x = 0; x < 100; ++x)
        ASSERT_NE(shaded.Pixel(x, 5), RGB(0, 0, 0)) << x;

    label.SetBkColor(RGB(0, 128, 255));  // clears the shaded look
    EXPECT_TRUE(kvtest::ui::PumpUntil(
        [&] { return kvtest::ui::Picture(label.GetSafeHwnd()).Pixel(90, 9) == RGB(0, 128, 255); }));
}

TEST(Label, AnswersTheReflectedColourQuery)
{
    CHost host;
    CLabel label;
    ASSERT_TRUE(label.Create("x", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 7));
    label.SetTextColor(RGB(1, 2, 3));
    CClientDC dc(&host);
    // Plays the part of the static control asking its parent for colours; the host reflects the
    // query to CtlColor, whose brush comes back as the message result.
    const LRESULT brush = host.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                           reinterpret_cast<LPARAM>(label.GetSafeHwnd()));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(brush), label.GetBkBrush());
    // CtlColor writes text colour and background mode straight into the DC it is given, so they
    // can be read back from it.
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
}

TEST(Label, NotifiesEveryTextSetAlsoAnEqualOne)
{
    CHost host;
    CLabel label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &host, 3007));
    label.SetWindowText("before");  // not yet told to notify
    label.SetNotification(kLabelChanged, 3007);
    label.SetWindowText("1000");
    label.SetWindowText("1000");
    // The notifications are posted, so none reaches the host before the queue is pumped.
    kvtest::ui::Pump();
    // Two, not three: "before" came ahead of SetNotification, while the repeated "1000" counts
    // although the text stays equal.
    ASSERT_EQ(host.received.size(), 2u);
    for (const auto& r : host.received) {
        EXPECT_EQ(r.message, kLabelChanged);
        EXPECT_EQ(r.wParam, 3007u);
    }
    // Notifying does not swallow WM_SETTEXT; the static control still receives the text.
    CString text;
    label.GetWindowText(text);
    EXPECT_EQ(text, "1000");
}

TEST(Label, ColourWithoutWindowIsOnlyStored)
{
    CLabel label;
    EXPECT_EQ(label.GetBkColor(), ::GetSysColor(COLOR_BTNFACE));
    label.SetBkColor(RGB(9, 8, 7));
    EXPECT_EQ(label.GetBkColor(), RGB(9, 8, 7));
    LOGBRUSH description{};
    // Reads the colour out of the GDI brush itself, which shows that the brush was rebuilt and not
    // just the stored colour changed.
    ASSERT_NE(::GetObject(label.GetBkBrush(), sizeof description, &description), 0);
    EXPECT_EQ(description.lbColor, RGB(9, 8, 7));
}

struct ShadeCase {
    const char* name;
    int height;
    COLORREF colour;
    // Samples, not the full list; an index equal to the height checks the first line below the
    // fill.
    std::vector<std::pair<int, COLORREF>> lines;  // line index, its colour
};

class ShadedRect : public ::testing::TestWithParam<ShadeCase> {};

TEST_P(ShadedRect, DrawsLineByLine)
{
    const ShadeCase& c = GetParam();
    // A new memory DC holds a monochrome bitmap, so the colour bitmap has to be made compatible
    // with the screen instead.
    CClientDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
    CBitmap* previous = dc.SelectObject(&bitmap);
    // White marks the lines that the fill has not touched.
    dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
    // The offset of 2 shows that lines are counted from rect.top and not from the edge of the
    // bitmap.
    DrawShadedRect(&dc, CRect(2, 2, 12, 2 + c.height), c.colour);
    for (const auto& [line, colour] : c.lines)
        EXPECT_EQ(dc.GetPixel(5, 2 + line), colour) << "line " << line;
    // The bitmap must be out of the DC before its destructor deletes it.
    dc.SelectObject(previous);
}

const ShadeCase kShadeCases[] = {
    {"Ten",
     10,
     RGB(200, 100, 50),
     {{0, RGB(200, 100, 50)},
      {4, RGB(200, 100, 50)},
      {5, RGB(197, 97, 47)},
      {9, RGB(185, 85, 35)},
      {10, RGB(255, 255, 255)}}},
    {"Empty", 0, RGB(200, 100, 50), {{0, RGB(255, 255, 255)}}},
    // t = 5 for 12 lines; line 11 subtracts 18 and the blue channel 10 wraps to 248.
    {"Wraps", 12, RGB(100, 20, 10), {{5, RGB(100, 20, 10)}, {11, RGB(82, 2, 248)}}},
};

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ShadedRect, ::testing::ValuesIn(kShadeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
