// The context menu of a free screen on a right click: menu 209 with its captions from the
// language texts and its page items (none on the module pages: FreeScreenEditorTest); its
// commands answered by the menu hook: a page, the alignment of the views to the raster, their
// rearrangement in rows (a view too tall for the screen is deleted), the deletion of the selected
// and of all views; the observer's commands change nothing; a view the alignment finds no place
// for keeps its own.
#include "ScreenViewsTestSupport.h"

#include "ControlTestAccess.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/Menu.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kvtest {

namespace {

using Access = CTarvosCtrlTestAccess;
using ContextMenuTest = ScreenViewsTest;

constexpr POINT kFreeSpot{200, 120};  // on no view and no tile

std::string MenuText(HMENU menu, UINT position)
{
    char text[128] = {};
    ::GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(ContextMenuTest, MenuTwoHundredNineShowsTheTextsAndThePages)
{
    ASSERT_EQ(SelectPage(7), 0);
    std::vector<std::string> captions;
    std::vector<std::string> items;
    std::vector<UINT> pageIds;
    std::vector<std::string> pageTexts;
    bool separators = false;
    HMENU shown = nullptr;
    platform::ScopedTrackMenuAnswer answer([&](const platform::TrackMenuRequest& request) -> UINT {
        shown = request.menu;
        if (const char* folder = std::getenv("KV_PICTURE_DIR"))
            platform::RenderMenuToPng(request.menu, std::string(folder) + "/context_menu_209.png");
        EXPECT_EQ(::GetMenuItemCount(request.menu), 7);
        for (UINT position : {0u, 1u, 2u, 4u, 6u})
            captions.push_back(MenuText(request.menu, position));
        separators = (::GetMenuState(request.menu, 3, MF_BYPOSITION) & MF_SEPARATOR) &&
                     (::GetMenuState(request.menu, 5, MF_BYPOSITION) & MF_SEPARATOR);
        for (int position : {1, 4, 6}) {
            HMENU sub = ::GetSubMenu(request.menu, position);
            for (UINT item = 0; item < 2; ++item)
                items.push_back(MenuText(sub, item) + "=" +
                                std::to_string(::GetMenuItemID(sub, static_cast<int>(item))));
        }
        HMENU pages = ::GetSubMenu(request.menu, 0);
        for (int item = 0; item < ::GetMenuItemCount(pages); ++item) {
            pageIds.push_back(::GetMenuItemID(pages, item));
            pageTexts.push_back(MenuText(pages, static_cast<UINT>(item)));
        }
        EXPECT_EQ(request.owner, m_window);
        return 0;
    });
    RightClick(kFreeSpot);
    ASSERT_EQ(answer.Requests().size(), 1u);
    const auto text = [](const char* key) { return std::string(GetText(key).GetString()); };
    EXPECT_EQ(captions, (std::vector<std::string>{text("PAGE_SELECT"), text("PRINT"), text("EXPORT_DATA"),
                                                  text("ALIGN"), text("DELETE")}));
    EXPECT_EQ(items, (std::vector<std::string>{text("PRINT_SELECTED") + "=32774", text("PRINT_CONTENT") + "=32770",
                                               text("ALIGN_RASTER") + "=32799", text("REARRANGE") + "=32797",
                                               text("DELETE_SELECTED_VIEWS") + "=32771",
                                               text("DELETE_ALL_VIEWS") + "=32768"}));
    for (const std::string& caption : captions)
        EXPECT_EQ(caption.find('<'), std::string::npos) << caption << ": a placeholder is left";
    EXPECT_NE(text("DELETE_ALL_VIEWS"), "DELETE_ALL_VIEWS") << "the keys have their texts";
    EXPECT_TRUE(separators);
    ASSERT_EQ(pageIds.size(), 20u);
    EXPECT_EQ(pageTexts.front(), " 1");
    EXPECT_EQ(pageTexts.back(), "20");
    EXPECT_EQ(pageIds[0], 32775u);
    EXPECT_EQ(pageIds[5], 32780u);
    EXPECT_EQ(pageIds[6], 32800u);
    EXPECT_EQ(pageIds[19], 32813u);
    EXPECT_FALSE(::IsMenu(shown)) << "destroyed after it was shown";
}

TEST_F(ContextMenuTest, APageItemSelectsThatPage)
{
    ASSERT_EQ(SelectPage(7), 0);
    {
        platform::ScopedTrackMenuAnswer answer({32801u});
        RightClick(kFreeSpot);
        EXPECT_TRUE(PumpUntil([&] { return Page() == 8; }));
    }
    {
        platform::ScopedTrackMenuAnswer answer({32777u});
        RightClick(kFreeSpot);
        EXPECT_TRUE(PumpUntil([&] { return Page() == 3; }));
    }
}

TEST_F(ContextMenuTest, RasterAlignmentRoundsToTenAndStepsPastAnAlignedView)
{
    // 4, 44 goes to 10, 40; the second rounds to 60, 40, which meets the first, and steps right.
    ShowViews({{4, 44, 50, 50}, {62, 44, 50, 50}, {250, 67, 50, 50}});
    platform::ScopedTrackMenuAnswer answer({32799u});
    RightClick(kFreeSpot);
    EXPECT_EQ(ViewRect(0), CRect(10, 40, 60, 90));
    EXPECT_EQ(ViewRect(1), CRect(70, 40, 120, 90));
    EXPECT_EQ(ViewRect(2), CRect(250, 70, 300, 120));
    EXPECT_EQ(Rows(), (std::vector<CRect>{{10, 40, 60, 90}, {70, 40, 120, 90}, {250, 70, 300, 120}}));
    for (int view = 0; view < 3; ++view)
        EXPECT_TRUE(m_temp->m_viewList.GetAt(m_temp->m_viewList.FindIndex(view))->m_pWnd->IsWindowVisible());
}

TEST_F(ContextMenuTest, RasterAlignmentEndsForAViewThatFindsNoPlaceBesideAWiderOne)
{
    // The first view is wider than the screen (400): stepping right never passes it, and the
    // step down starts over. The second keeps its place instead of searching for ever.
    ShowViews({{10, 30, 480, 50}, {300, 82, 20, 20}});
    platform::ScopedTrackMenuAnswer answer({32799u});
    RightClick(kFreeSpot);
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 490, 80));
    EXPECT_EQ(ViewRect(1), CRect(300, 82, 320, 102));
    EXPECT_TRUE(Logged("no raster place for a view; it stays"));
}

TEST_F(ContextMenuTest, RearrangementDeletesAViewTallerThanTheScreenAndPlacesEqualViewsInARow)
{
    ShowViews({{20, 10, 50, 130}, {200, 40, 50, 50}, {300, 40, 50, 50}});  // the screen is 150 high
    platform::ScopedTrackMenuAnswer answer({32797u});
    RightClick(kFreeSpot);
    ASSERT_EQ(m_temp->m_viewList.GetCount(), 2);
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 60, 80));
    EXPECT_EQ(ViewRect(1), CRect(70, 30, 120, 80)) << "the next free position of the row";
    EXPECT_EQ(Rows(), (std::vector<CRect>{{10, 30, 60, 80}, {70, 30, 120, 80}}));
}

TEST_F(ContextMenuTest, DeletesTheSelectedViewsThenAllViews)
{
    ShowViews({{10, 30, 50, 50}, {70, 30, 50, 50}, {250, 30, 50, 50}});
    Drag(POINT{5, 25}, POINT{125, 85});
    {
        platform::ScopedTrackMenuAnswer answer({32771u});
        RightClick(kFreeSpot);
    }
    ASSERT_EQ(m_temp->m_viewList.GetCount(), 1);
    EXPECT_EQ(Rows(), (std::vector<CRect>{{250, 30, 300, 80}}));
    {
        platform::ScopedTrackMenuAnswer answer({32768u});
        RightClick(kFreeSpot);
    }
    EXPECT_EQ(m_temp->m_viewList.GetCount(), 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(ContextMenuTest, TheObserversCommandsChangeNothing)
{
    const std::vector<CRect> views = {{4, 44, 50, 50}, {200, 47, 50, 50}, {20, 95, 50, 50}};
    ShowViews(views);
    const std::vector<CRect> before = Rows();
    Access::SetAccessLevel(*m_control, 0);
    platform::ScopedTrackMenuAnswer answer({32799u, 32797u, 32768u});
    for (int command = 0; command < 3; ++command)
        RightClick(kFreeSpot);
    EXPECT_EQ(answer.Requests().size(), 3u) << "the menu is shown at every level";
    EXPECT_EQ(m_temp->m_viewList.GetCount(), 3);
    EXPECT_EQ(ViewRect(0), CRect(4, 44, 54, 94));
    EXPECT_EQ(ViewRect(2), CRect(20, 95, 70, 145));
    EXPECT_EQ(Rows(), before);
}

TEST_F(ContextMenuTest, PrintAndExportItemsReachTheirCommands)
{
    ASSERT_EQ(SelectPage(7), 0);
    UINT exportState = 0;
    {
        // Nothing selected: export is greyed; printing the selected view tells the operator.
        platform::ScopedTrackMenuAnswer answer([&](const platform::TrackMenuRequest& request) -> UINT {
            exportState = ::GetMenuState(request.menu, 32796, MF_BYCOMMAND);
            return 32774;
        });
        platform::ScopedMessageBoxAnswer boxes(IDOK);
        RightClick(kFreeSpot);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, std::string(GetText("NOTHING_SELECTED").GetString()));
    }
    EXPECT_NE(exportState & MF_GRAYED, 0u);
}

}  // namespace

}  // namespace kvtest
