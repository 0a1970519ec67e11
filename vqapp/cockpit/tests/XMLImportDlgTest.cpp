// The series start-up import window alone, offscreen: the tree of four-state check boxes worked
// with the pointer on the boxes and with the space key (parents and children kept consistent,
// unavailable entries never ticked), the ticked modules' addresses within the caller's room,
// the module labels, the buttons reporting without closing, and the pictures of the boxes.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/XMLImportDlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kImportBlack = RGB(0, 0, 0);
constexpr COLORREF kImportGrey = RGB(128, 128, 128);

class XMLImportDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CXMLImportDlg::RegisterTemplate();
        ASSERT_TRUE(m_dialog.Create(CXMLImportDlg::kTemplateId, nullptr));
        m_dialog.SetClosedHandler([this](int confirmed) { m_closed.push_back(confirmed); });
        m_dialog.ShowWindow(SW_SHOW);
        kvtest::ui::Pump();
    }

    CTreeCtrlEx& Tree() { return m_dialog.Tree(); }
    UINT Index(HTREEITEM item) { return Tree().GetStateIndex(item); }
    HTREEITEM Module(int n)
    {
        HTREEITEM item = Tree().GetChildItem(m_dialog.ModulesItem());
        for (int i = 0; item && i < n; ++i)
            item = Tree().GetNextSiblingItem(item);
        return item;
    }
    // The columns of the item's box on its row, found with the tree's HitTest.
    CRect Box(HTREEITEM item)
    {
        CRect row;
        if (!Tree().GetItemRect(item, &row, FALSE))
            return {};
        CRect found;
        for (int x = row.left; x < row.right; ++x) {
            UINT flags = 0;
            if (Tree().HitTest(CPoint(x, row.CenterPoint().y), &flags) == item && (flags & TVHT_ONITEMSTATEICON)) {
                if (found.IsRectEmpty())
                    found = CRect(x, row.top, x, row.bottom);
                found.right = x + 1;
            }
        }
        return found;
    }
    // A click of the pointer on the item's box.
    void ClickBox(HTREEITEM item)
    {
        const CRect box = Box(item);
        ASSERT_FALSE(box.IsRectEmpty());
        const CPoint point(box.right - 8, box.CenterPoint().y);
        kvtest::ui::PressInner(Tree().m_hWnd, point);
        kvtest::ui::ReleaseInner(Tree().m_hWnd, point);
        kvtest::ui::Pump();
    }
    std::vector<short> Selected(long room = 100)
    {
        std::vector<short> addresses(static_cast<size_t>(room) + 1, -1);
        long count = -1;
        m_dialog.GetSelectedModules(count, addresses.data(), room);
        EXPECT_EQ(addresses[static_cast<size_t>(room)], -1) << "written beyond the room";
        addresses.resize(static_cast<size_t>(count));
        return addresses;
    }
    // Settings and views available, functions not; modules 5 and 12 of the bus's types, 7 not.
    void Fill()
    {
        m_dialog.SetAvailableParts(1, 0, 1, 1);
        m_dialog.AddModule("M:05", 1);
        m_dialog.AddModule("H:07", 0);
        m_dialog.AddModule("T:12", 1);
        kvtest::ui::Pump();
    }

    CXMLImportDlg m_dialog;
    std::vector<int> m_closed;
};

TEST_F(XMLImportDlgTest, BoxesKeepParentsAndChildrenConsistent)
{
    Fill();
    const HTREEITEM root = m_dialog.RootItem();
    const HTREEITEM modules = m_dialog.ModulesItem();
    EXPECT_EQ(Tree().GetItemText(Module(1)), "H:07");
    EXPECT_EQ(Index(m_dialog.FunctionsItem()), CTreeCtrlEx::kLocked);
    EXPECT_EQ(Index(Module(0)), CTreeCtrlEx::kUnticked);
    EXPECT_EQ(Index(Module(1)), CTreeCtrlEx::kLocked);
    EXPECT_EQ(Index(modules), CTreeCtrlEx::kUnticked);

    ClickBox(m_dialog.FunctionsItem());  // locked: a click changes nothing
    EXPECT_EQ(Index(m_dialog.FunctionsItem()), CTreeCtrlEx::kLocked);

    // One of two available modules: the configuration partly ticked, one address.
    ClickBox(Module(0));
    EXPECT_EQ(Index(Module(0)), CTreeCtrlEx::kTicked);
    EXPECT_EQ(Index(modules), CTreeCtrlEx::kPartlyTicked);
    EXPECT_EQ(Index(root), CTreeCtrlEx::kPartlyTicked);
    EXPECT_TRUE(m_dialog.IsModulesTicked());
    EXPECT_FALSE(m_dialog.IsSettingsTicked());
    EXPECT_EQ(Selected(), (std::vector<short>{5}));
    EXPECT_EQ(Tree().GetSelectedItem(), nullptr);  // a click on a box selects nothing

    // The root ticks every available part and module; the unavailable ones keep their dots.
    ClickBox(root);
    for (HTREEITEM item : {root, m_dialog.SettingsItem(), m_dialog.ViewsItem(), modules, Module(0), Module(2)})
        EXPECT_EQ(Index(item), CTreeCtrlEx::kTicked) << Tree().GetItemText(item);
    EXPECT_EQ(Index(m_dialog.FunctionsItem()), CTreeCtrlEx::kLocked);
    EXPECT_EQ(Index(Module(1)), CTreeCtrlEx::kLocked);
    EXPECT_EQ(Selected(), (std::vector<short>{5, 12}));
    EXPECT_EQ(Selected(1), (std::vector<short>{5}));  // never more than the caller has room for

    // And unticks them again.
    ClickBox(root);
    for (HTREEITEM item : {root, m_dialog.SettingsItem(), m_dialog.ViewsItem(), modules, Module(0), Module(2)})
        EXPECT_EQ(Index(item), CTreeCtrlEx::kUnticked) << Tree().GetItemText(item);
    EXPECT_EQ(Index(Module(1)), CTreeCtrlEx::kLocked);
    EXPECT_TRUE(Selected().empty());

    // The space key acts on the selected item.
    ASSERT_TRUE(Tree().SelectItem(m_dialog.ViewsItem()));
    kvtest::ui::KeyClick(Tree().m_hWnd, Qt::Key_Space);
    EXPECT_EQ(Index(m_dialog.ViewsItem()), CTreeCtrlEx::kTicked);
    EXPECT_TRUE(m_dialog.IsViewsTicked());
    EXPECT_EQ(Index(root), CTreeCtrlEx::kPartlyTicked);
}

TEST_F(XMLImportDlgTest, ModulesOnlyOfOtherTypesCannotBeTicked)
{
    m_dialog.SetAvailableParts(1, 1, 1, 0);
    m_dialog.AddModule("H:07", 0);
    kvtest::ui::Pump();
    EXPECT_EQ(Index(m_dialog.ModulesItem()), CTreeCtrlEx::kLocked);
    ClickBox(m_dialog.ModulesItem());
    EXPECT_EQ(Index(m_dialog.ModulesItem()), CTreeCtrlEx::kLocked);
    ClickBox(m_dialog.RootItem());
    EXPECT_EQ(Index(m_dialog.ModulesItem()), CTreeCtrlEx::kLocked);
    EXPECT_FALSE(m_dialog.IsModulesTicked());
    EXPECT_TRUE(m_dialog.IsSettingsTicked());
}

TEST_F(XMLImportDlgTest, TheButtonsReportTheChoiceAndLeaveTheWindowOpen)
{
    m_dialog.SendMessage(WM_COMMAND, IDOK);
    m_dialog.SendMessage(WM_COMMAND, IDCANCEL);
    EXPECT_EQ(m_closed, (std::vector<int>{1, 0}));
    EXPECT_TRUE(m_dialog.IsWindowVisible());
}

TEST(ModuleLabel, TellsTheTypeByItsLetters)
{
    struct Row {
        int address;
        int type;
        const char* label;
    };
    const Row rows[] = {{5, 1, "M:05"}, {7, 2, "H:07"},   {3, 3, "AE:03"},  {10, 4, "G:10"},
                        {1, 5, "T:01"}, {5, 6, "?:05"},   {20, 7, "VQ:20"}, {8, 8, "S:08"},
                        {9, 9, "P:09"}, {12, 10, "?:12"}, {4, 0, "?:04"}};
    for (const Row& row : rows)
        EXPECT_EQ(CCockpitDlg::FormatModuleLabel(row.address, row.type), row.label) << row.type;
}

TEST_F(XMLImportDlgTest, TheBoxesShowTheirFourStates)
{
    Fill();
    ClickBox(m_dialog.RootItem());
    ClickBox(m_dialog.SettingsItem());  // the root is then partly ticked
    ASSERT_EQ(Index(m_dialog.RootItem()), CTreeCtrlEx::kPartlyTicked);
    m_dialog.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    kvtest::ui::Pump();
    if (const char* folder = std::getenv("KV_PICTURE_DIR"))
        platform::RenderWindowToPng(&m_dialog, std::string(folder) + "/import_dialog_178.png");
    const platform::ImageData picture = kvtest::ui::Picture(Tree().m_hWnd);

    // The pixels of a colour in the item's 16 x 16 picture.
    const auto count = [&](HTREEITEM item, COLORREF colour) {
        const CRect box = Box(item);
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y) {
            for (int x = box.right - 16; x < box.right; ++x)
                n += picture.Pixel(x, y) == colour ? 1 : 0;
        }
        return n;
    };
    const int frame = count(m_dialog.SettingsItem(), kImportBlack);  // an empty box
    EXPECT_EQ(frame, 48);
    EXPECT_GT(count(Module(0), kImportBlack), frame);  // ticked: frame and a black tick
    EXPECT_EQ(count(Module(0), kImportGrey), 0);
    EXPECT_EQ(count(m_dialog.RootItem(), kImportBlack), frame);  // partly: frame and a grey tick
    EXPECT_GT(count(m_dialog.RootItem(), kImportGrey), 10);
    const int dotted = count(Module(1), kImportBlack);
    EXPECT_GT(dotted, 0);
    EXPECT_LT(dotted, frame);
}

}  // namespace
