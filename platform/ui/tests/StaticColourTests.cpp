// A text static asks its parent with WM_CTLCOLORSTATIC before it paints and fills its area with
// the brush it gets (a solid, hatched or pattern brush; nothing for a hollow one; the button face
// when the parent leaves the message to the default handling), then draws its text in the
// context's text colour, each line on the context's background colour unless the background
// mode is TRANSPARENT. Checked in the parent's picture, where a static that does not fill lets
// the parent's own colour through.
#include "UiTestSupport.h"

#include "platform/testing/TestTree.h"
#include "platform/ui/Static.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace StaticColourTests {

namespace {

using namespace uitest;

constexpr COLORREF kCellYellow = RGB(255, 255, 0);
constexpr COLORREF kHatchBlue = RGB(0, 0, 128);

// A rectangle of the picture holds the colour somewhere.
bool HoldsColour(const platform::ImageData& picture, const CRect& area, COLORREF colour)
{
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (picture.Pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

// How the parent answers for one static, and what shows in the static's picture.
struct ParentAnswer {
    const char* name;
    std::function<HBRUSH(HDC hdc)> answer;  // empty: left to the default handling
    COLORREF ground;                        // in the area without text
    COLORREF otherGround;                   // also there (a pattern's second colour; else ground)
    COLORREF cells;                         // in the first line's band; CLR_INVALID: none (the context's is green)
};

class StaticColours : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Columns of red and yellow pixels in turn: the pattern brush.
        std::array<uint32_t, 64> bits{};
        for (size_t i = 0; i < bits.size(); ++i)
            bits[i] = (i % 2) == 0 ? 0x00FF0000u : 0x00FFFF00u;
        m_patternBits = ::CreateBitmap(8, 8, 1, 32, bits.data());
        m_pattern = ::CreatePatternBrush(m_patternBits);
        m_solid = ::CreateSolidBrush(kRed);
        m_hatch = ::CreateHatchBrush(HS_CROSS, kHatchBlue);
    }

    void TearDown() override
    {
        for (HGDIOBJ object : {reinterpret_cast<HGDIOBJ>(m_pattern), reinterpret_cast<HGDIOBJ>(m_patternBits),
                               reinterpret_cast<HGDIOBJ>(m_solid), reinterpret_cast<HGDIOBJ>(m_hatch)})
            ::DeleteObject(object);
    }

    std::vector<ParentAnswer> Answers() const
    {
        return {
            {"unanswered", {}, GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DFACE)},
            {"solid-transparent",
             [this](HDC hdc) {
                 ::SetBkMode(hdc, TRANSPARENT);
                 ::SetBkColor(hdc, kGreen);
                 ::SetTextColor(hdc, kCellYellow);
                 return m_solid;
             },
             kRed, kRed, CLR_INVALID},
            {"solid-opaque",
             [this](HDC hdc) {
                 ::SetBkColor(hdc, kGreen);
                 ::SetTextColor(hdc, kBlack);
                 return m_solid;
             },
             kRed, kRed, kGreen},
            {"hollow",
             [](HDC hdc) {
                 ::SetBkMode(hdc, TRANSPARENT);
                 ::SetBkColor(hdc, kGreen);
                 return reinterpret_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
             },
             kBlue, kBlue, CLR_INVALID},
            {"hatched-opaque",
             [this](HDC hdc) {
                 ::SetBkColor(hdc, kCellYellow);
                 return m_hatch;
             },
             kCellYellow, kHatchBlue, kCellYellow},
            {"pattern",
             [this](HDC hdc) {
                 ::SetBkMode(hdc, TRANSPARENT);
                 ::SetBkColor(hdc, kGreen);
                 return m_pattern;
             },
             kRed, kCellYellow, CLR_INVALID},
        };
    }

    HBITMAP m_patternBits = nullptr;
    HBRUSH m_pattern = nullptr;
    HBRUSH m_solid = nullptr;
    HBRUSH m_hatch = nullptr;
};

TEST_F(StaticColours, AStaticFillsWithTheBrushItsParentGivesAndDrawsItsTextAsTheContextSays)
{
    const std::vector<ParentAnswer> answers = Answers();
    constexpr int kWidth = 120;
    constexpr int kHeight = 40;
    constexpr UINT kFirstId = 100;
    RecordingWnd page;
    page.fill = kBlue;  // shows wherever a static leaves its area alone
    page.onMessage = [&](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        if (message != WM_CTLCOLORSTATIC)
            return false;
        const int index = ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) - static_cast<int>(kFirstId);
        if (index < 0 || index >= static_cast<int>(answers.size()) || !answers[static_cast<size_t>(index)].answer)
            return false;
        result = reinterpret_cast<LRESULT>(answers[static_cast<size_t>(index)].answer(reinterpret_cast<HDC>(wParam)));
        return true;
    };
    ASSERT_TRUE(page.CreateTopLevel("statics", CRect(0, 0, 280, 10 + 50 * static_cast<int>((answers.size() + 1) / 2)),
                                    WS_POPUP | WS_VISIBLE));
    std::vector<std::unique_ptr<CStatic>> statics;
    std::vector<CRect> places;
    for (size_t i = 0; i < answers.size(); ++i) {
        const int left = 10 + static_cast<int>(i % 2) * (kWidth + 20);
        const int top = 10 + static_cast<int>(i / 2) * 50;
        places.emplace_back(left, top, left + kWidth, top + kHeight);
        statics.push_back(std::make_unique<CStatic>());
        ASSERT_TRUE(statics.back()->Create("WWW", WS_CHILD | WS_VISIBLE | SS_LEFT, places.back(), &page,
                                           kFirstId + static_cast<UINT>(i)));
    }
    ASSERT_TRUE(PumpUntil([&] { return Picture(page.m_hWnd).Pixel(5, 5) == kBlue; }));
    Pump();
    const platform::ImageData picture = Picture(page.m_hWnd);
    const std::string folder = kvtest::BuildPath(KV_PLATFORM_UI_ARTIFACT_DIR);
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(platform::RenderWindowToPng(&page, folder + "/static-ctlcolor.png"));

    for (size_t i = 0; i < answers.size(); ++i) {
        const ParentAnswer& answer = answers[i];
        SCOPED_TRACE(answer.name);
        const CRect& at = places[i];
        // Below the one line of text: only the brush.
        const CRect ground(at.left, at.top + 24, at.right, at.bottom);
        EXPECT_TRUE(HoldsColour(picture, ground, answer.ground));
        EXPECT_TRUE(HoldsColour(picture, ground, answer.otherGround));
        if (answer.ground != kBlue) {
            EXPECT_FALSE(HoldsColour(picture, ground, kBlue)) << "the parent shows through";
        }
        // The first line's band, from the text's start to its end.
        const CRect band(at.left, at.top, at.left + 20, at.top + 12);
        if (answer.cells != CLR_INVALID) {
            EXPECT_TRUE(HoldsColour(picture, band, answer.cells)) << "the text's cells in the background colour";
        } else {
            EXPECT_FALSE(HoldsColour(picture, band, kGreen)) << "no cells in TRANSPARENT mode";
        }
        if (answer.cells != CLR_INVALID && answer.cells != answer.ground) {
            EXPECT_FALSE(HoldsColour(picture, CRect(at.left + 60, at.top, at.right, at.top + 12), answer.cells))
                << "the cells end with the text";
        }
    }
    EXPECT_TRUE(HoldsColour(picture, CRect(places[1].left, places[1].top, places[1].left + 30, places[1].top + 14),
                            kCellYellow))
        << "the context's text colour";
    page.DestroyWindow();
}

}  // namespace

}  // namespace StaticColourTests
