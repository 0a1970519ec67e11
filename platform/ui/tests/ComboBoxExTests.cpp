// The extended combo box: items with text, data and pictures of a lent image list, read back
// and changed by CBEM_*; pictures shown in the field; the user's edit reported with
// CBEN_ENDEDIT on Return and on focus loss, and nothing for text set by the program.
#include "UiTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ImageList.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace ComboBoxExTests {

using namespace uitest;

namespace {

constexpr UINT kComboExStrip = 31077;
constexpr COLORREF kComboExMask = 0xCCFF00;

// Two 16 x 16 pictures on the mask colour: a red square and a blue square, (2, 2) to (13, 13).
void RegisterComboExStrip()
{
    platform::ImageData strip;
    strip.width = 32;
    strip.height = 16;
    strip.pixels.assign(32u * 16u, 0x00FFCCu);
    for (int image = 0; image < 2; ++image)
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 14; ++x)
                strip.pixels[static_cast<size_t>(y * 32 + image * 16 + x)] = image == 0 ? 0xFF0000u : 0x0000FFu;
    platform::RegisterBitmapResource(kComboExStrip, strip);
}

class ComboBoxExTest : public ::testing::Test {
protected:
    void Make(DWORD kind)
    {
        parent.onMessage = [this](UINT message, WPARAM, LPARAM lParam, LRESULT&) {
            if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == CBEN_ENDEDIT)
                ends.push_back(*reinterpret_cast<const NMCBEENDEDIT*>(lParam));
            return false;
        };
        ASSERT_TRUE(parent.CreateTopLevel("combo ex", CRect(0, 0, 300, 200), WS_POPUP | WS_VISIBLE));
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | kind, CRect(10, 10, 210, 150), &parent, 90));
        kvtest::ui::Pump();
    }
    int Insert(INT_PTR at, const char* text, int image, LPARAM data)
    {
        COMBOBOXEXITEM item;
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
        item.iItem = at;
        item.pszText = const_cast<char*>(text);
        item.iImage = item.iSelectedImage = image;
        item.lParam = data;
        return combo.InsertItem(&item);
    }
    // The end-edit records as the parent got them (the record lives only during the message).
    std::vector<NMCBEENDEDIT> EndEdits() const { return ends; }

    std::vector<NMCBEENDEDIT> ends;
    RecordingWnd parent;
    CComboBoxEx combo;
};

TEST_F(ComboBoxExTest, ItemsKeepTextDataAndPictures)
{
    Make(CBS_DROPDOWNLIST);
    EXPECT_EQ(Insert(-1, "alpha", 0, 11), 0);
    EXPECT_EQ(Insert(-1, "beta", 1, 22), 1);
    EXPECT_EQ(Insert(0, "first", -1, 0), 0);
    EXPECT_EQ(Insert(9, "too far", 0, 0), -1);
    ASSERT_EQ(combo.GetCount(), 3);

    char text[CBEMAXSTRLEN] = {};
    COMBOBOXEXITEM read;
    read.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
    read.iItem = 2;
    read.pszText = text;
    read.cchTextMax = sizeof(text);
    ASSERT_TRUE(combo.GetItem(&read));
    EXPECT_STREQ(text, "beta");
    EXPECT_EQ(read.iImage, 1);
    EXPECT_EQ(read.lParam, 22);
    read.iItem = 3;
    EXPECT_FALSE(combo.GetItem(&read));

    COMBOBOXEXITEM change;
    change.mask = CBEIF_LPARAM;
    change.iItem = 1;
    change.lParam = 77;
    ASSERT_TRUE(combo.SetItem(&change));
    EXPECT_EQ(combo.GetItemData(1), 77u);
    EXPECT_EQ(combo.DeleteItem(0), 2);
}

TEST_F(ComboBoxExTest, TheFieldShowsThePictureOfTheSelectedItem)
{
    RegisterComboExStrip();
    CImageList images;
    ASSERT_TRUE(images.Create(kComboExStrip, 16, 0, kComboExMask));
    Make(CBS_DROPDOWNLIST);
    Insert(-1, "red", 0, 0);
    Insert(-1, "blue", 1, 0);
    EXPECT_EQ(combo.SetImageList(images.GetSafeHandle()), nullptr);  // after the items: they get their pictures
    EXPECT_EQ(combo.GetImageList(), images.GetSafeHandle());
    struct Row {
        int select;
        COLORREF shown;
        COLORREF absent;
    } const rows[] = {{0, RGB(255, 0, 0), RGB(0, 0, 255)}, {1, RGB(0, 0, 255), RGB(255, 0, 0)}};
    for (const Row& row : rows) {
        combo.SetCurSel(row.select);
        kvtest::ui::Pump();
        const platform::ImageData picture = Picture(combo.m_hWnd);
        int shown = 0, absent = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                shown += picture.Pixel(x, y) == row.shown;
                absent += picture.Pixel(x, y) == row.absent;
            }
        EXPECT_GE(shown, 100) << row.select;
        EXPECT_EQ(absent, 0) << row.select;
    }
}

TEST_F(ComboBoxExTest, TheUsersEditEndsWithReturnOrFocusLoss)
{
    Make(CBS_DROPDOWN);
    Insert(-1, "one", -1, 0);
    combo.SetWindowText("from the program");
    EXPECT_FALSE(combo.HasEditChanged());
    combo.SetFocus();
    kvtest::ui::TypeText(combo.m_hWnd, "ab");
    kvtest::ui::Pump();
    EXPECT_TRUE(combo.HasEditChanged());
    // The key goes where the user's key goes: the field that has the focus.
    kvtest::ui::KeyClick(combo.m_hWnd, Qt::Key_Return, Qt::NoModifier,
                         kvtest::ui::WidgetOf(combo.m_hWnd)->findChild<QLineEdit*>());
    kvtest::ui::Pump();
    std::vector<NMCBEENDEDIT> ends = EndEdits();
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].iWhy, CBENF_RETURN);
    EXPECT_EQ(ends[0].hdr.idFrom, 90u);
    EXPECT_STREQ(ends[0].szText, "from the programab");
    EXPECT_FALSE(combo.HasEditChanged());

    // Focus leaving without a further edit reports nothing; after one it does.
    parent.SetFocus();
    kvtest::ui::Pump();
    EXPECT_EQ(EndEdits().size(), 1u);
    combo.SetFocus();
    kvtest::ui::TypeText(combo.m_hWnd, "c");
    parent.SetFocus();
    kvtest::ui::Pump();
    ends = EndEdits();
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[1].iWhy, CBENF_KILLFOCUS);
}

// Return in the field is the field's: it does not travel on to the combo box widget, so the box's
// PreTranslateMessage sees it once.
class CountingComboEx : public CComboBoxEx {
public:
    int returns = 0;
    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN)
            ++returns;
        return CComboBoxEx::PreTranslateMessage(msg);
    }
};

TEST(ComboBoxExKeys, ReturnInTheFieldIsPreTranslatedOnce)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("combo ex keys", CRect(0, 0, 300, 200), WS_POPUP | WS_VISIBLE));
    CountingComboEx combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 210, 150), &parent, 91));
    combo.SetFocus();
    auto* field = kvtest::ui::WidgetOf(combo.m_hWnd)->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    for (int presses = 1; presses <= 2; ++presses) {
        kvtest::ui::KeyClick(combo.m_hWnd, Qt::Key_Return, Qt::NoModifier, field);
        kvtest::ui::Pump();
        EXPECT_EQ(combo.returns, presses);
    }
}

}  // namespace

}  // namespace ComboBoxExTests
