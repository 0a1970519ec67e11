// The views of the test page on one screen of a temperature module, shown by the control of
// PageTest, their rows in the machine database, and synthetic mouse input on the control window
// (a left-button drag that the tracker's loop follows, a right click). Test thread only.
#pragma once

#include "ControlTestAccess.h"
#include "PageTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqapp/tarvos/modules/ModuleTemp.h"
#include "vqdll/plantdata/MdbViews.h"
#include "vqlib/vqbas/ModuleType.h"

#include <cstring>
#include <vector>

namespace kvtest {

// Views of the test page on one screen of a temperature module; positions in control client
// coordinates.
class ScreenViewsTest : public PageTest {
protected:
    static constexpr int kScreen = 7;
    static constexpr int kTemp = 12;

    void TearDown() override
    {
        MDB_DeleteViews(kScreen, kTemp, ModuleType_TEMP);
        PageTest::TearDown();
    }

    // The module with one view per rectangle (x, y, width, height), its screen shown.
    CModuleTemp* ShowViews(const std::vector<CRect>& views)
    {
        StoreRows(kTemp, views);
        CModuleTemp* temp = AddTemp(kTemp, "   T:12");
        EXPECT_EQ(SelectPage(kScreen), 0);
        EXPECT_EQ(temp->m_viewList.GetCount(), static_cast<INT_PTR>(views.size())) << "test page not installed";
        m_temp = temp;
        return temp;
    }

    // The screen's rows of the temperature module at `address`: one of the test page per
    // rectangle (x, y, width, height), in place of those it had.
    static void StoreRows(int address, const std::vector<CRect>& views)
    {
        MDB_DeleteViews(kScreen, address, ModuleType_TEMP);
        for (const CRect& view : views) {
            _DLLView_ record{};
            record.PageID = kScreen;
            record.ModuleID = address;
            record.ModuleType = ModuleType_TEMP;
            std::strcpy(record.DLLName, kTestPageDll);
            record.PosX = view.left;
            record.PosY = view.top;
            record.SizeX = view.right;
            record.SizeY = view.bottom;
            EXPECT_EQ(MDB_AddView(&record), 0);
        }
    }

    // A temperature module at `address` in the control's module list (which owns it).
    CModuleTemp* AddTemp(int address, const char* label)
    {
        auto* temp = new CModuleTemp(&*m_control, address, label);
        m_control->GetModuleList()->AddModule(temp);
        return temp;
    }

    // A view's window in control client coordinates.
    CRect ViewRect(int index) const
    {
        CRect rect = m_temp->m_viewList.GetAt(m_temp->m_viewList.FindIndex(index))->GetWindowRect();
        ::ScreenToClient(m_window, reinterpret_cast<POINT*>(&rect.left));
        ::ScreenToClient(m_window, reinterpret_cast<POINT*>(&rect.right));
        return rect;
    }

    // The stored rows of the screen as rectangles (x, y, width, height as the rows give them:
    // CRect(x, y, x + width, y + height)), in their order.
    static std::vector<CRect> Rows(int address = kTemp)
    {
        std::vector<CRect> rows;
        _DLLView_ record{};
        while (MDB_GetView(kScreen, address, ModuleType_TEMP, &record) == 0)
            rows.emplace_back(record.PosX, record.PosY, record.PosX + record.SizeX, record.PosY + record.SizeY);
        return rows;
    }

    // A left-button drag on the control: pressed at `from`, moved through `to` and released there.
    void Drag(POINT from, POINT to);
    void RightClick(POINT at);

    CModuleTemp* m_temp = nullptr;
};

}  // namespace kvtest
