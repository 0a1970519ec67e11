// The user-function set-up as the control opens it: the "SETUP_FUNCTIONS" key of the management
// menu at the administrator's level opens the dialog with the control's modules, at the
// operator's level it is refused; and the picture of dialog 222 with three languages, checked at
// the positions of the template's controls.
#include "ControlTestAccess.h"
#include "FunctionsTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqapp/tarvos/SetupFunctionsDlg.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace setup_functions_key_test {

using namespace SetupFunctions;

namespace {

using kvtest::Cells;
using kvtest::DialogDriver;
using kvtest::StoredFunction;

// Soft keys of the menus used here.
constexpr LONG kManagementKey = 5;      // main menu
constexpr LONG kAccessLevelKey = 0;     // management menu
constexpr LONG kSetupFunctionsKey = 1;  // management menu
constexpr LONG kOperatorKey = 1;        // access menu

class SetupFunctionsKeyTest : public kvtest::FunctionsTest {
protected:
    void SetUp() override
    {
        kvtest::FunctionsTest::SetUp();
        HWND window = nullptr;
        ASSERT_EQ(
            m_control->CreateControlWindow(m_container.GetSafeHwnd(), CRect(0, 0, 400, 150), 1, WS_VISIBLE, &window),
            S_OK);
    }
    // A released key, as the container reports it.
    SHORT Release(LONG key) { return m_control->SoftkeyEvent(0, key, 0); }

    kvtest::CContainerWindow m_container;
    kvtest::ControlHolder m_control;
};

TEST_F(SetupFunctionsKeyTest, TheAdministratorOpensTheDialogAnOperatorIsRefused)
{
    auto* module = new CModule(5, ModuleType_ZUV, 1, CString("   M:05"));
    module->m_bDestroyed = 1;  // it never has a window
    m_control->GetModuleList()->AddModule(module);
    int shown = 0;
    platform::ScopedMessageBoxAnswer answer([&](const platform::MessageBoxRequest& box) {
        if (box.text != "dialog 222")
            return 0;
        ++shown;
        DialogDriver d(box.owner);
        EXPECT_EQ(d.Entries(kModuleList), (Cells{"M:05"})) << "the control's modules";
        d.Choose(kModuleList, "M:05");
        d.SetText(kNameEdit, "Wiegen");
        d.Click(kAddButton);
        return IDOK;
    });
    ASSERT_EQ(m_control->GetValidAccessLevel(), kAccessAdministrator);
    EXPECT_EQ(Release(kManagementKey), 0);
    EXPECT_EQ(Release(kSetupFunctionsKey), 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(kvtest::StoredFunctions(),
              (std::vector<StoredFunction>{{{"Wiegen", "Wiegen", "Wiegen"}, 5, ModuleType_ZUV, 0, 0, 0}}));
    // Back on the main menu, which now offers the functions.
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentMenu(*m_control), kMenuMain);
    EXPECT_EQ(CTarvosCtrlTestAccess::CurrentCode(*m_control, 1), 8);

    EXPECT_EQ(Release(kManagementKey), 0);
    EXPECT_EQ(Release(kAccessLevelKey), 0);
    EXPECT_EQ(Release(kOperatorKey), 0);
    ASSERT_EQ(m_control->GetValidAccessLevel(), kAccessOperator);
    EXPECT_EQ(Release(kSetupFunctionsKey), 1);
    EXPECT_EQ(shown, 1) << "no dialog below the administrator's level";
}

// The template's rectangle of a control in pixels of the dialog's client area, without the
// `skip` dialog units at its left (a radio button's circle).
CRect TemplateRect(HWND dialog, int id, int skip = 0)
{
    platform::DialogTemplate dialogTemplate;
    EXPECT_TRUE(platform::FindDialogTemplate(kTemplateId, dialogTemplate));
    for (const platform::DialogItem& item : dialogTemplate.items) {
        if (item.id == id) {
            CRect rect(item.x + skip, item.y, item.x + item.cx, item.y + item.cy);
            ::MapDialogRect(dialog, &rect);
            return rect;
        }
    }
    ADD_FAILURE() << "no control " << id;
    return CRect();
}

// Pixels inside the rectangle that pass the test.
template <typename Test>
int Count(const platform::ImageData& picture, const CRect& rect, Test test)
{
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x)
            count += test(picture.Pixel(x, y)) ? 1 : 0;
    }
    return count;
}

int Brightest(COLORREF pixel)
{
    return std::max({GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)});
}

// The inside of the strokes of black text; grey (disabled) text and the edges stay lighter.
bool IsBlackText(COLORREF pixel)
{
    return Brightest(pixel) < 48;
}

bool IsDarkerThanGreyText(COLORREF pixel)
{
    return Brightest(pixel) < 100;
}

// The inside of the strokes of text in the disabled text colour.
bool IsGreyText(COLORREF pixel)
{
    const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
    return std::abs(GetRValue(pixel) - GetRValue(grey)) <= 24 && std::abs(GetGValue(pixel) - GetGValue(grey)) <= 24 &&
           std::abs(GetBValue(pixel) - GetBValue(grey)) <= 24;
}

TEST_F(SetupFunctionsKeyTest, PictureOfTheDialogWithThreeLanguages)
{
    AddModule(5, ModuleType_ZUV, "   M:05");
    Store(0, {{"Erste", "First", "Premier"}, 5, ModuleType_ZUV, 0, 0, 0});
    Run([&](DialogDriver& d) {
        ::RedrawWindow(d.Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        kvtest::ui::Pump();
        if (const char* folder = std::getenv("KV_PICTURE_DIR"))
            platform::RenderWindowToPng(d.Dialog(), std::string(folder) + "/setupfunctions-222.png");
        const platform::ImageData picture = kvtest::ui::Picture(d.Dialog());
        CRect client;
        ::GetClientRect(d.Dialog(), &client);
        ASSERT_EQ(picture.width, client.Width());
        ASSERT_EQ(picture.height, client.Height());

        // The language buttons' captions: black for the three languages, grey for the "---" ones.
        for (int id = kFirstLanguageButton; id <= kLastLanguageButton; ++id) {
            SCOPED_TRACE(id);
            const CRect caption = TemplateRect(d.Dialog(), id, 12);
            if (id < kFirstLanguageButton + 3) {
                EXPECT_GT(Count(picture, caption, IsBlackText), 0);
            } else {
                EXPECT_EQ(Count(picture, caption, IsDarkerThanGreyText), 0);
                EXPECT_GT(Count(picture, caption, IsGreyText), 0);
            }
        }

        // The list: four column headers (the module's and three languages') with their texts at
        // the columns' left edges, and the first row's label below the first.
        const CRect list = TemplateRect(d.Dialog(), kFunctionList);
        CRect row;
        ASSERT_TRUE(d.List().GetItemRect(0, &row, LVIR_BOUNDS));
        row.OffsetRect(list.TopLeft());
        const int headerTop = list.top + 2;
        int left = list.left + 1;
        for (const int width : {50, 111, 111, 111}) {
            SCOPED_TRACE(left);
            ASSERT_LT(left + 14, list.right) << "each column begins inside the list";
            EXPECT_GT(Count(picture, CRect(left + 2, headerTop, left + 14, row.top), IsBlackText), 0);
            left += width;
        }
        EXPECT_GT(Count(picture, CRect(row.left + 2, row.top, row.left + 40, row.bottom), IsBlackText), 0);
    });
}

}  // namespace

}  // namespace setup_functions_key_test
