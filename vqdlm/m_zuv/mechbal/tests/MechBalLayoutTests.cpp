// The mechanical balancer's settings page in the operator's language (the installation's language
// databases) against the demonstration's balancer: every value shows (none is "--"), and each
// cell's text fits its column at the sizes the settings screens give the page. Texts are measured
// with the grid's font.
#include "PageSizes.h"
#include "SimMechBal.h"

#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/AfxGdi.h"
#include "vqdlm/m_zuv/mechbal/MechBalWindow.h"
#include "vqdlm/testing/DefaultDatabasesInstallation.h"
#include "vqdlm/testing/SimPageFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace MechBalLayoutTests {

namespace {

using MechBal::CMechBalWindow;

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("mechbal_tests");

constexpr BYTE kModule = 5;
constexpr int kOperator = 0x01000000;
constexpr int kSetNumber = 1;
constexpr int kValueColumn = 1;

class MechBalLayout : public pagetest::CSimPageFixture<simmodule::CSimMechBal, CMechBalWindow> {
protected:
    MechBalLayout()
        : CSimPageFixture(std::vector<simmodule::ModuleConfig>{simmodule::ProgramModule(
                              kModule, simmodule::kMechBalTypeCode, true)},
                          "mechbal.dll")
    {
    }
    void PrepareDevice() override { pagetest::DefaultDatabasesInstallation(true); }
    std::string Cell(int row, int column) { return page->Grid().GetItemText(row, column).GetString(); }
};

TEST_F(MechBalLayout, EveryValueShowsAndEveryTextFitsItsColumn)
{
    ASSERT_NO_FATAL_FAILURE(Load(kOperator));
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Cell(CMechBalWindow::RowOf(kSetNumber), kValueColumn) != "--"; }))
        << "no current set shown";
    CCockpitGridBase& grid = page->Grid();
    EXPECT_EQ(Cell(CMechBalWindow::RowOf(13), 0), "Maximale Wuchtzeit") << "the page speaks German";
    for (int row = 1; row <= CMechBalWindow::kRows; ++row)
        EXPECT_NE(Cell(row, kValueColumn), "--") << Cell(row, 0);

    // The control's client area 640 x 480 (below the small values page), 1024 x 500 (beside the
    // large one), 1280 x 1024 and 1920 x 1080 (below it): the page keeps its preferred size.
    mechbaltest::InEachSize(
        page, {{"640x480", 480, 350}, {"1024x500", 480, 460}, {"1280x1024", 480, 350}, {"1920x1080", 480, 350}},
        "mechbal-german", [&](const mechbaltest::PageSize&) {
            CRect client;
            grid.GetClientRect(&client);
            int columns = 0;
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                columns += grid.GetColumnWidth(col);
            EXPECT_LE(columns, client.Width()) << "a column lies beyond the grid";
            CClientDC dc(&grid);
            CFont* font = grid.GetFont();
            const HGDIOBJ previous = font != nullptr ? dc.SelectObject(font->m_hObject) : nullptr;
            for (int row = 0; row <= CMechBalWindow::kRows; ++row) {
                for (int col = 0; col < grid.GetColumnCount(); ++col) {
                    const CString text = grid.GetItemText(row, col);
                    // The text between the cell's margins of 2 pixels and its grid line.
                    EXPECT_LE(dc.GetTextExtent(text).cx + 2 * 2 + 1, grid.GetColumnWidth(col))
                        << "row " << row << ": \"" << text.GetString() << "\"";
                }
            }
            if (previous != nullptr)
                dc.SelectObject(previous);
        });
}

}  // namespace

}  // namespace MechBalLayoutTests
