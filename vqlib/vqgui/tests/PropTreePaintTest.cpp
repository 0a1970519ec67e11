// The property tree as drawn: pixels of a rendered tree at the row positions (edges, bands,
// gradients, expand boxes, separators, the divider, selection, check boxes, values), the disabled
// and washed-out looks, the display-only mode, the description pane, the drawing helpers on a
// memory context, and a picture of a tree of a few dozen items for people to look at.
#include "VqguiTestSupport.h"

#include "platform/testing/TestTree.h"
#include "vqlib/vqgui/PropTreeDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace PropTreePaintTest {

namespace {

using namespace vqguitest;
using PropTree::CPropTree;
using PropTree::CPropTreeItem;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Looked up at run time, so the expected pixels follow the system colours of the machine the test
// runs on.
COLORREF Sys(int index)
{
    return ::GetSysColor(index);
}

// Lowers each channel by the same amount and stops at 0: RGB(10, 20, 30) darkened by 15 gives (0,
// 5, 15). Without the clamp, the cast to BYTE would wrap a negative value round to a bright one.
COLORREF Darker(COLORREF color, int amount)
{
    auto down = [amount](int c) { return static_cast<BYTE>(std::max(0, c - amount)); };
    return RGB(down(GetRValue(color)), down(GetGValue(color)), down(GetBValue(color)));
}

// 45 % of the colour plus 55 % white in integer arithmetic, where 14025 is 55 * 255. Black becomes
// 14025 / 100 = 140 and white stays (11475 + 14025) / 100 = 255. The division truncates, and the
// tests compare exactly, so the rounding matters.
COLORREF Washed(COLORREF color)
{
    auto wash = [](int c) { return static_cast<BYTE>((45 * c + 14025) / 100); };
    return RGB(wash(GetRValue(color)), wash(GetGValue(color)), wash(GetBValue(color)));
}

// Pixels in [left, right) × [top, bottom) that are not `background`.
int Ink(const platform::ImageData& picture, const CRect& area, COLORREF background)
{
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x)
            count += picture.Pixel(x, y) != background ? 1 : 0;
    }
    return count;
}

// Pixels in the area darker than mid grey (text in the button-text colour, black bars).
int Dark(const platform::ImageData& picture, const CRect& area)
{
    // The limit is a channel sum of 300, an average of 100. Grey text of (128, 128, 128) has the
    // sum 384 and is not counted, which keeps it apart from black text.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            count += (GetRValue(c) + GetGValue(c) + GetBValue(c)) < 3 * 100 ? 1 : 0;
        }
    }
    return count;
}

// Rows of the area that hold at least one pixel other than `background`.
int InkRows(const platform::ImageData& picture, const CRect& area, COLORREF background)
{
    int rows = 0;
    // Each row is measured as an area one pixel high, the bottom edge being exclusive.
    for (int y = area.top; y < area.bottom; ++y)
        rows += Ink(picture, CRect(area.left, y, area.right, y + 1), background) > 0 ? 1 : 0;
    return rows;
}

// A PNG file read back through the layer's bitmap resources; empty when it cannot be read.
platform::ImageData ReadPng(const std::string& file)
{
    constexpr UINT kPngResource = 0x7E01;  // an id no test registers otherwise
    platform::ImageData image;
    if (!platform::RegisterBitmapResourceFile(kPngResource, file))
        return image;
    const HBITMAP bitmap = platform::LoadBitmapResource(kPngResource);
    // The pixels are copied into image first, so the bitmap handle can be released here and the
    // caller has nothing to free.
    if (bitmap) {
        platform::ReadBitmapPixels(bitmap, image);
        ::DeleteObject(bitmap);
    }
    return image;
}

// Pixels at which two pictures of the same size differ.
int Differing(const platform::ImageData& one, const platform::ImageData& other)
{
    // The loops run over the size of the first picture only, so the caller must have checked that
    // the other is no smaller.
    int count = 0;
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x)
            count += one.Pixel(x, y) != other.Pixel(x, y) ? 1 : 0;
    }
    return count;
}

// Group (expanded) { A = "42", B { hidden } (collapsed), Check (check box) }, Top two.
// Content rows: Group 0, A 21, B 42, Check 63, Top two 84; the list is 320 × 240.
class PropTreePaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pane at the bottom takes 60 of the 300 pixels, which leaves the 240 of the list.
        ASSERT_TRUE(page.Open(320, 300, 60));
        group = Add(tree, "Group");
        a = Add(tree, "A", group);
        // The value is a string pointer carried in an LPARAM; a literal stays valid for as long as
        // the tree may read it.
        a->SetItemValue(reinterpret_cast<LPARAM>("42"));
        b = Add(tree, "B", group);
        // B stays collapsed, so this item takes no row and Check follows directly at 63. It is
        // there to give B an expand box.
        Add(tree, "Hidden", b);
        check = Add(tree, "Check", group);
        check->SetCheckBox();
        top2 = Add(tree, "Top two");
        group->Expand();
        // The rows get their places when the tree is drawn, so the tests start from a tree that
        // has been painted with its final contents.
        tree.InvalidateTree();
        Pump();
    }
    platform::ImageData List() { return Picture(page.List()); }

    LoopWatchdog watchdog;
    TreePage page;
    CPropTree& tree = page.tree;
    RecordingItem* group = nullptr;
    RecordingItem* a = nullptr;
    RecordingItem* b = nullptr;
    RecordingItem* check = nullptr;
    RecordingItem* top2 = nullptr;
};

TEST_F(PropTreePaint, RowsAreDrawnAtTheirPositionsAndColours)
{
    const platform::ImageData picture = List();
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 240);
    struct Probe {
        const char* what;
        int x, y;
        COLORREF expected;
    };
    // The top-level rows have this colour as their background, so it is also what shows through an
    // expand box there.
    const COLORREF band = PropTree::kTopLevelBandColor;
    const Probe probes[] = {
        {"sunken edge, top left", 0, 0, Sys(COLOR_BTNSHADOW)},
        {"sunken edge, bottom right", 319, 239, Sys(COLOR_BTNHIGHLIGHT)},
        {"left band", 1, 150, PropTree::kLeftBandColor},
        {"empty area", 200, 150, kWhite},
        {"top-level gradient, first third", 200, 5, band},
        {"top-level gradient, line 8", 201, 8, band},
        {"top-level gradient, line 20", 201, 20, Darker(band, 36)},
        {"expand box frame (top level)", 4, 4, Sys(COLOR_BTNSHADOW)},
        {"expand box frame, far corner", 12, 12, Sys(COLOR_BTNSHADOW)},
        {"expand box, transparent inside", 5, 5, band},
        {"expand box, horizontal bar", 8, 8, kBlack},
        {"expand box, no vertical bar while expanded", 8, 6, band},
        {"expand box frame (second level)", 21, 46, Sys(COLOR_BTNSHADOW)},
        {"expand box, white inside", 22, 47, kWhite},
        {"expand box, vertical bar while collapsed", 25, 48, kBlack},
        {"expand box, horizontal bar (second level)", 23, 50, kBlack},
        {"divider, shadow line", 100, 25, Sys(COLOR_BTNSHADOW)},
        {"divider, highlight line", 101, 25, Sys(COLOR_BTNHIGHLIGHT)},
        {"no divider on the top-level row", 100, 5, band},
        {"separator dot", 16, 41, Sys(COLOR_BTNSHADOW)},
        {"between separator dots", 17, 41, kWhite},
        {"separator dot further on", 40, 41, Sys(COLOR_BTNSHADOW)},
        {"separator reaches the right edge", 316, 41, Sys(COLOR_BTNSHADOW)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(picture.Pixel(p.x, p.y), p.expected) << p.what << " at (" << p.x << ", " << p.y << ")";

    // Labels: bold black on the top-level band, grey for an unchecked check-box item; the
    // static value "42" in grey in the value area.
    EXPECT_GT(Dark(picture, CRect(21, 2, 90, 19)), 10);
    // Check's row starts at 63; the area keeps clear of the separator below and of the divider at
    // x 100.
    const CRect checkLabel(37, 65, 99, 83);
    EXPECT_GT(Ink(picture, checkLabel, kWhite), 5);
    for (int y = checkLabel.top; y < checkLabel.bottom; ++y) {
        for (int x = checkLabel.left; x < checkLabel.right; ++x) {
            const COLORREF c = picture.Pixel(x, y);
            if (c != kWhite) {
                // Smoothed glyph edges are mixtures of grey and white, so no exact colour can be
                // expected. A lower bound works: no mixture gets darker than the grey itself,
                // while black text would fall below it.
                EXPECT_GE(GetRValue(c), 128) << "grey label at (" << x << ", " << y << ")";
            }
        }
    }
    // Starts at 105, to the right of the divider's two lines at 100 and 101, so that only the
    // value can leave ink here.
    const CRect value(105, 22, 200, 40);
    EXPECT_GT(Ink(picture, value, kWhite), 5);
    // The bottom edge 41 is exclusive, so the value area ends just above the separator line.
    EXPECT_EQ(a->GetValueRect(), CRect(105, 21, 318, 41));
}

TEST_F(PropTreePaint, TheSelectedItemGetsAHighlightBandAndItsValueAFrame)
{
    // x 60 is in the label column, left of the divider.
    Click(page.List(), RowPoint(tree, a, 60));
    const platform::ImageData picture = List();
    EXPECT_EQ(picture.Pixel(90, 23), PropTree::kSelectionColor);              // label band, line 2
    EXPECT_EQ(picture.Pixel(90, 40), Darker(PropTree::kSelectionColor, 33));  // line 19
    EXPECT_EQ(picture.Pixel(150, 21), PropTree::kSelectionColor);             // value frame, top line
    EXPECT_EQ(picture.Pixel(150, 40), PropTree::kSelectionColor);             // value frame, bottom line
    // White directly above the bottom line shows that the frame is one pixel thick and the value
    // area is not filled.
    EXPECT_EQ(picture.Pixel(150, 39), kWhite);
    // The value area ends at 318 (exclusive), so a frame 5 pixels shorter has its last pixel at
    // 312.
    EXPECT_EQ(picture.Pixel(312, 21), PropTree::kSelectionColor);  // ends 5 px before the right
    EXPECT_EQ(picture.Pixel(313, 21), kWhite);
    EXPECT_EQ(picture.Pixel(31, 23), kWhite);  // the band stays inside the label of a lower row
}

TEST_F(PropTreePaint, ASelectedCheckBoxItemShowsItsBoxAndMovesItsLabel)
{
    // x 60 lies to the right of the box, which covers 37 to 50, so the click selects the row
    // without landing on the box.
    Click(page.List(), RowPoint(tree, check, 60));
    const platform::ImageData unchecked = List();
    check->Check();
    tree.InvalidateTree();
    const platform::ImageData checked = List();
    const CRect box(37, 67, 51, 81);  // label left + 5, centred on the row
    EXPECT_EQ(check->GetCheckBoxRect(), CRect(37, 67, 51, 81));
    // Inside the frame the box is not filled with the band's colour, so it stands out from the
    // selected row.
    EXPECT_GT(Ink(unchecked, CRect(38, 68, 50, 80), PropTree::kSelectionColor), 0);  // the box's white inside
    // Compares the same inner area in both pictures: the check mark must add more than 5 pixels
    // that are not white.
    EXPECT_GT(Ink(checked, CRect(40, 70, 48, 78), kWhite), Ink(unchecked, CRect(40, 70, 48, 78), kWhite) + 5);
    // The label moved 24 pixels right, past the box: its text starts at 32 + 5 + 24.
    EXPECT_EQ(Dark(checked, CRect(52, 66, 61, 82)), 0);
    // From 61 to the divider the label's text must appear, so the empty strip before it is a gap
    // and not a missing label.
    EXPECT_GT(Dark(checked, CRect(61, 66, 99, 82)), 5);
}

TEST_F(PropTreePaint, ADisabledTreeHasAButtonFaceBackground)
{
    tree.EnableWindow(FALSE);
    const platform::ImageData picture = List();
    // In an enabled tree this same pixel is white.
    EXPECT_EQ(picture.Pixel(200, 150), Sys(COLOR_BTNFACE));
    EXPECT_EQ(picture.Pixel(0, 0), Sys(COLOR_BTNSHADOW));
}

TEST_F(PropTreePaint, AGreyedTreeBlendsEveryPixelWithFiftyFivePercentWhiteInsideItsEdge)
{
    // With a row selected, the comparison also covers the highlight band and the value frame.
    Click(page.List(), RowPoint(tree, a, 60));
    const platform::ImageData normal = List();
    tree.DisableInput(TRUE);
    EXPECT_TRUE(tree.IsGreyed());
    EXPECT_TRUE(tree.IsDisabled());
    const platform::ImageData greyed = List();
    ASSERT_EQ(normal.width, greyed.width);
    // Counted in a variable rather than checked one by one, so that a wrong blend gives a single
    // failure instead of one for each pixel.
    int differing = 0;
    // Starts at 1 and stops one short on each side, leaving out the edge, which is not blended.
    for (int y = 1; y < normal.height - 1; ++y) {
        for (int x = 1; x < normal.width - 1; ++x)
            differing += greyed.Pixel(x, y) != Washed(normal.Pixel(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(greyed.Pixel(0, 0), Sys(COLOR_BTNSHADOW));  // the edge is drawn afterwards
    EXPECT_EQ(greyed.Pixel(8, 8), Washed(kBlack));
    tree.DisableInput(FALSE);
    // The greyed look is not permanent: once input is allowed again, the bar of the expand box is
    // plain black.
    EXPECT_EQ(List().Pixel(8, 8), kBlack);
}

TEST(PropTreePaintDisplayOnly, OnlySelectedItemsAreDrawnInOneSixteenPixelRow)
{
    LoopWatchdog watchdog;
    TreePage page(PropTree::CPropTreeList::ModeDisplayOnly);
    ASSERT_TRUE(page.Open(300, 24));
    auto* first = new CPropTreeItem;
    first->SetLabelText("First");
    auto* second = new CPropTreeItem;
    second->SetLabelText("Second");
    page.tree.InsertItem(first);
    page.tree.InsertItem(second);
    // first stays unselected on purpose; both items would fall on the same single row, and only
    // the selected one may be drawn there.
    second->Select();
    page.tree.InvalidateTree();
    const platform::ImageData picture = Picture(page.List());

    EXPECT_EQ(first->GetHeight(), 16);
    EXPECT_TRUE(page.tree.IsItemVisible(first));  // in the chain, at row 0, but not drawn
    EXPECT_EQ(first->GetLocation().y, 0);
    EXPECT_EQ(picture.Pixel(0, 0), PropTree::kDisplayOnlyColor);  // two nested frames
    EXPECT_EQ(picture.Pixel(1, 1), PropTree::kDisplayOnlyColor);
    // Inside both frames and below the row of 16 pixels, so nothing is drawn over the background.
    EXPECT_EQ(picture.Pixel(2, 20), kWhite);
    EXPECT_EQ(picture.Pixel(3, 3), PropTree::kDisplayOnlyColor);  // the label band, 0 .. 105 - 10
    EXPECT_EQ(picture.Pixel(94, 10), PropTree::kDisplayOnlyColor);
    // The band's right end is 105 - 10 = 95, exclusive, so 94 is its last pixel and 96 is
    // background again.
    EXPECT_EQ(picture.Pixel(96, 10), kWhite);
    EXPECT_GT(Ink(picture, CRect(5, 2, 90, 16), PropTree::kDisplayOnlyColor), 10);  // white bold text
    EXPECT_EQ(picture.Pixel(1, 10), PropTree::kDisplayOnlyColor);                   // no left band in this mode
}

TEST_F(PropTreePaint, TheDescriptionPaneShowsTheFocusedItemsLabelAndInfoText)
{
    const HWND info = tree.GetInfo()->m_hWnd;
    platform::ImageData picture = Picture(info);
    ASSERT_EQ(picture.height, 60);
    EXPECT_EQ(picture.Pixel(0, 0), Sys(COLOR_BTNSHADOW));
    // Nothing has the focus yet, so the inside of the pane is bare button face. The margin of 4
    // pixels keeps the edge out of the count.
    EXPECT_EQ(Ink(picture, CRect(4, 4, 316, 56), Sys(COLOR_BTNFACE)), 0);

    // Set before the click, since the pane takes its text from the item that receives the focus.
    a->SetInfoText("The value of A, shown here in more words than fit on one line of the pane");
    Click(page.List(), RowPoint(tree, a, 60));
    picture = Picture(info);
    EXPECT_GT(Dark(picture, CRect(4, 4, 316, 18)), 10);  // the title
    // The body is wrapped onto two lines: more inked rows than one line of text has.
    const int titleRows = InkRows(picture, CRect(4, 4, 316, 18), Sys(COLOR_BTNFACE));
    EXPECT_GT(InkRows(picture, CRect(4, 18, 316, 56), Sys(COLOR_BTNFACE)), titleRows + 4);
}

TEST(PropTreeDrawing, TheGradientKeepsItsColourForAThirdAndThenDarkensWithoutWrapping)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // A new memory DC holds a monochrome bitmap of one pixel, so a 32-bit one is needed before any
    // colours can be drawn and read back.
    ASSERT_TRUE(bitmap.CreateBitmap(10, 120, 1, 32, nullptr));
    CBitmap* previous = memory.SelectObject(&bitmap);
    struct Case {
        int height;
        COLORREF color;
    };
    const Case cases[] = {{21, PropTree::kTopLevelBandColor}, {3, RGB(10, 20, 30)}, {100, PropTree::kSelectionColor}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Wiped for each case, so that the white line expected just below the area cannot be left
        // over from a taller one.
        memory.FillSolidRect(0, 0, 10, 120, kWhite);
        PropTree::FillGradient(&memory, CRect(0, 0, 10, c.height), c.color);
        platform::ImageData pixels;
        ASSERT_TRUE(platform::ReadBitmapPixels(bitmap, pixels));
        // The length of the flat part, truncated: 21 / 3 + 1 = 8 lines, 3 / 3 + 1 = 2, and 100 / 3
        // + 1 = 34.
        const int flat = static_cast<int>(c.height / 3.0 + 1);
        for (int i = 0; i < c.height; ++i)
            EXPECT_EQ(pixels.Pixel(4, i), Darker(c.color, i < flat ? 0 : 3 * (i - flat))) << "line " << i;
        EXPECT_EQ(pixels.Pixel(4, c.height), kWhite);
        // The last column is filled too; the right edge 10 is exclusive.
        EXPECT_EQ(pixels.Pixel(9, 0), c.color);
    }
    // The bitmap is declared after the DC and so is destroyed first. A bitmap cannot be deleted
    // while it is selected, hence the old one goes back in.
    memory.SelectObject(previous);
}

TEST(PropTreeDrawing, TheDottedLineSetsEveryOtherPixelFromSixteenToTheRightEnd)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(40, 3, 1, 32, nullptr));
    CBitmap* previous = memory.SelectObject(&bitmap);
    // An even and an odd end: both give the dots 16, 18 up to 30. With 30 the end itself is set,
    // so it is inclusive; with 31 the pattern stops one short of it.
    for (LONG right : {30, 31}) {
        memory.FillSolidRect(0, 0, 40, 3, kWhite);
        PropTree::DrawDottedLine(&memory, 1, right);
        platform::ImageData pixels;
        ASSERT_TRUE(platform::ReadBitmapPixels(bitmap, pixels));
        for (int x = 0; x < 40; ++x) {
            const bool dot = x >= 16 && x <= right && x % 2 == 0;
            EXPECT_EQ(pixels.Pixel(x, 1), dot ? Sys(COLOR_BTNSHADOW) : kWhite) << "x " << x << ", right " << right;
            // The line above must stay untouched.
            EXPECT_EQ(pixels.Pixel(x, 0), kWhite);
        }
    }
    memory.SelectObject(previous);
}

// A tree of a few dozen items as a person sees it, for looking at.
TEST(PropTreePicture, ARenderedTreeIsWrittenForPeopleToLookAt)
{
    LoopWatchdog watchdog;
    TreePage page;
    ASSERT_TRUE(page.Open(360, 640, 64));
    CPropTree& tree = page.tree;
    struct Row {
        const char* label;
        const char* value;
    };
    // Adds a top-level item with its rows and returns it, so that more children can be appended
    // afterwards. The values are string literals, which outlive the list of rows they are passed
    // in.
    auto group = [&](const char* label, std::initializer_list<Row> rows, bool expanded) {
        RecordingItem* parent = Add(tree, label);
        for (const Row& row : rows) {
            RecordingItem* item = Add(tree, row.label, parent);
            item->SetItemValue(reinterpret_cast<LPARAM>(row.value));
            item->SetInfoText("Changes take effect when the set is sent to the module.");
        }
        parent->Expand(expanded ? TRUE : FALSE);
        return parent;
    };
    RecordingItem* emission = group(
        "Acoustic emission", {{"Set", "3"}, {"Gain", "12 dB"}, {"Filter", "100 kHz"}, {"Envelope", "800 nodes"}}, true);
    // Built by hand because the helper only makes top-level groups, and this one is nested inside
    // another.
    RecordingItem* limits = Add(tree, "Limits", emission);
    for (const Row& row : {Row{"Upper limit", "80 %"}, Row{"Lower limit", "20 %"}, Row{"Delay", "250 ms"}})
        Add(tree, row.label, limits)->SetItemValue(reinterpret_cast<LPARAM>(row.value));
    limits->Expand();
    RecordingItem* crash = Add(tree, "Crash channel", emission);
    crash->SetCheckBox();
    // One check-box item is checked and the next is left unchecked, so the tree holds both states.
    crash->Check();
    RecordingItem* gap = Add(tree, "Gap control", emission);
    gap->SetCheckBox();
    group("Balancer", {{"Speed", "3200 rpm"}, {"Tolerance", "0.2 µm"}, {"Plane", "1"}}, false);
    group("Communication",
          {{"Medium", "TCP/IP"},
           {"IP address", "192.168.0.10"},
           {"Port", "8000"},
           {"PC address", "100"},
           {"Baud rate", "57600"}},
          true);
    group("Gauging", {{"Channels", "4"}, {"Sequence", "Plunge grind"}}, true);
    RecordingItem* notes = Add(tree, "Notes", nullptr);
    auto* multiLine = Add(tree, "Remarks", notes);
    // Two ordinary rows of 21, to make room for the value's two lines.
    multiLine->SetHeight(42);
    multiLine->SetItemValue(reinterpret_cast<LPARAM>("Two lines\nof remarks"));
    notes->Expand();
    Pump();

    // Gives the picture a focused row with its selection band, which the probes below look for.
    Click(page.List(), RowPoint(tree, crash, 60));
    ASSERT_EQ(tree.GetFocusedItem(), crash);
    Pump();
    const std::filesystem::path folder = kvtest::BuildPath(KV_VQGUI_ARTIFACT_DIR);
    // An existing folder is no error here, so repeated runs simply reuse it.
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "proptree.png").string();
    ASSERT_TRUE(platform::RenderWindowToPng(page.m_hWnd, file));

    // Read back, the file is the window as drawn, with each part's colour where it lies (page
    // coordinates: the list pane's origin plus the positions in the list).
    const platform::ImageData written = ReadPng(file);
    // The sizes are asserted first because the comparison below reads both pictures at the same
    // coordinates.
    ASSERT_EQ(written.width, 360);
    ASSERT_EQ(written.height, 640);
    EXPECT_EQ(Differing(written, Picture(page.m_hWnd)), 0);
    POINT list{0, 0};
    ::MapWindowPoints(page.List(), page.m_hWnd, &list, 1);
    // An item's location counts from the top of the contents; taking off the scroll offset gives
    // its place in the list. Nine rows lie above this item (the group, its four values, Limits and
    // its three), so it starts at 9 * 21 = 189 when nothing is scrolled.
    const LONG crashTop = crash->GetLocation().y - tree.GetOrigin().y;
    struct Probe {
        const char* what;
        LONG x, y;
        COLORREF expected;
    };
    // The rows end at 22 * 21 + 42 = 504 and the list is 640 - 64 = 576 high, so y 560 is in the
    // empty part below them.
    const Probe probes[] = {
        {"sunken edge of the list", 0, 0, Sys(COLOR_BTNSHADOW)},
        {"first top-level row, gradient band", 200, 5, PropTree::kTopLevelBandColor},
        {"first top-level row, expand box bar", 8, 8, kBlack},
        {"left band below the rows", 1, 560, PropTree::kLeftBandColor},
        {"focused row, selection band", 90, crashTop + 2, PropTree::kSelectionColor},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(written.Pixel(list.x + p.x, list.y + p.y), p.expected) << p.what;

    // The second file shows the same tree washed out, and the same points are checked against the
    // blended colours.
    tree.DisableInput(TRUE);
    Pump();
    const std::string greyedFile = (folder / "proptree-greyed.png").string();
    ASSERT_TRUE(platform::RenderWindowToPng(page.m_hWnd, greyedFile));
    const platform::ImageData greyed = ReadPng(greyedFile);
    ASSERT_EQ(greyed.width, 360);
    EXPECT_EQ(greyed.Pixel(list.x, list.y), Sys(COLOR_BTNSHADOW));  // the edge is drawn afterwards
    EXPECT_EQ(greyed.Pixel(list.x + 8, list.y + 8), Washed(kBlack));
    EXPECT_EQ(greyed.Pixel(list.x + 200, list.y + 5), Washed(PropTree::kTopLevelBandColor));
}

}  // namespace

}  // namespace PropTreePaintTest
