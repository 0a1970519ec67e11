// The date item of the property tree in a real tree window (local time is UTC here): its value
// drawn as "dd.mm.yyyy" in the tree's font, the picker made over the value area at the first
// activation with the item's value, and the commit when the picker loses the focus, which takes
// the picker's date and tells the tree's parent.
#include "VqguiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/DeviceContext.h"
#include "vqlib/vqgui/PropTreeItemDateTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace PropTreeDateItemTest {

namespace {

using namespace vqguitest;
using PropTree::CPropTreeItemDateTime;

class UtcZone {
public:
    // The member sets the variable before the constructor body runs, so tzset already reads UTC
    // here. Without that call the C library could go on using the zone it read earlier.
    UtcZone() : m_tz("TZ", "UTC") { tzset(); }
    ~UtcZone() { tzset(); }
    UtcZone(const UtcZone&) = delete;
    UtcZone& operator=(const UtcZone&) = delete;

private:
    kvtest::ScopedEnv m_tz;
};

// The pixels of `draw` on a white 120 x 21 memory picture.
platform::ImageData Drawn(const std::function<void(CDC&, const RECT&)>& draw)
{
    // The bitmap is made compatible with the screen and not with the memory context: a new memory
    // context holds a monochrome bitmap, and one made to match it would lose the colours.
    CClientDC screen(nullptr);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 120, 21);
    CBitmap* const old = dc.SelectObject(&bitmap);
    const RECT rect{0, 0, 120, 21};
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    draw(dc, rect);
    // The bitmap leaves the context before its pixels are read, as GDI requires for reading a
    // bitmap's bits, and before it is destroyed at the end of the function.
    dc.SelectObject(old);
    platform::ImageData image;
    platform::ReadBitmapPixels(bitmap, image);
    return image;
}

// The reference picture for a date: the expected text in the tree's normal font on the same white
// area. DT_VCENTER works only together with DT_SINGLELINE. A match therefore covers font, colour
// and position as well as the characters.
platform::ImageData Text(const char* text)
{
    return Drawn([text](CDC& dc, const RECT& rect) {
        CFont* const old = dc.SelectObject(PropTree::CPropTree::GetNormalFont());
        dc.SetBkMode(TRANSPARENT);
        RECT r = rect;
        dc.DrawText(text, -1, &r, DT_SINGLELINE | DT_VCENTER);
        dc.SelectObject(old);
    });
}

class PropTreeDateItem : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(page.Open(300, 200)); }

    // Declared first, so the zone is UTC before the page is built, and it is destroyed after the
    // page.
    UtcZone zone;
    LoopWatchdog watchdog;
    TreePage page;
};

TEST_F(PropTreeDateItem, TheValueIsDrawnAsItsLocalDate)
{
    auto* item = new CPropTreeItemDateTime;
    item->SetLabelText("PRODUCTION_DATE");
    page.tree.InsertItem(item);
    struct Case {
        time_t value;
        const char* text;
    } const cases[] = {{0, "01.01.1970"}, {951782400, "29.02.2000"}, {86400 * 365 + 3600 * 23, "01.01.1971"}};
    // The second value is 11016 days of 86400 seconds, a leap day. The third is 365 days and 23
    // hours, 23:00 on the first day of 1971, which would already be the next day in a zone east of
    // UTC.
    for (const Case& c : cases) {
        item->SetItemValue(reinterpret_cast<LPARAM>(&c.value));
        EXPECT_EQ(*reinterpret_cast<const time_t*>(item->GetItemValue()), c.value);
        const platform::ImageData drawn = Drawn([item](CDC& dc, const RECT& rect) { item->DrawAttribute(&dc, rect); });
        EXPECT_EQ(drawn.pixels, Text(c.text).pixels) << c.text;
        // A date that is none of the cases must give another picture; otherwise two blank pictures
        // would pass as equal.
        EXPECT_NE(drawn.pixels, Text("02.01.1970").pixels);
    }
    // This is a null pointer, not a pointer to a zero time. The item held the 1971 value until
    // now, so reading 0 shows that null resets it.
    item->SetItemValue(0);
    EXPECT_EQ(*reinterpret_cast<const time_t*>(item->GetItemValue()), 0);
}

TEST_F(PropTreeDateItem, ThePickerEditsTheDateAndLosingTheFocusCommitsIt)
{
    auto* item = new CPropTreeItemDateTime;
    item->SetLabelText("LAST_ALLOCATION_DATE");
    page.tree.InsertItem(item);
    const time_t start = 0;
    item->SetItemValue(reinterpret_cast<LPARAM>(&start));
    Pump();
    // The item is itself the date control, so this pointer reaches the window functions of the
    // same object and the window handle checked below is the item's own.
    CDateTimeCtrl* picker = item;
    EXPECT_FALSE(::IsWindow(picker->GetSafeHwnd())) << "made at the first activation";
    item->Activate();
    ASSERT_TRUE(::IsWindow(picker->GetSafeHwnd()));
    EXPECT_TRUE(picker->IsWindowVisible());
    EXPECT_EQ(::GetParent(picker->GetSafeHwnd()), page.List());
    EXPECT_EQ(static_cast<UINT>(picker->GetDlgCtrlID()), item->GetItemID());
    CRect placed;
    picker->GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), item->GetValueRect().Width() + 1);
    CTime shown;
    ASSERT_EQ(picker->GetTime(shown), static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(shown.GetTime(), 0);

    ASSERT_TRUE(picker->SetTime(CTime(2021, 3, 4, 0, 0, 0)));
    ::SetFocus(page.List());
    // The notice is awaited before the value is read, because the picker's date becomes the item's
    // value with the loss of focus. The notification code is negative and is cast to the unsigned
    // type in which the page counts it.
    ASSERT_TRUE(PumpUntil([&] { return page.Count(static_cast<UINT>(-1105)) == 1; }));
    EXPECT_FALSE(picker->IsWindowVisible());
    EXPECT_EQ(*reinterpret_cast<const time_t*>(item->GetItemValue()), CTime(2021, 3, 4, 0, 0, 0).GetTime());
    EXPECT_EQ(page.Of(static_cast<UINT>(-1105))[0].item, item);
}

}  // namespace

}  // namespace PropTreeDateItemTest
