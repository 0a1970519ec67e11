/*
 * Keeps a check box in step with the installation's test facility mark: OnInitPage fills the box
 * from the mark, and a click writes the box's state back. The page holds no copy of the mark and
 * asks for it each time.
 */
#include "tools/manager/PageSystemTestFacility.h"

#include "platform/ui/Dialog.h"
#include "tools/manager/ManagerIds.h"
#include "vqlib/vqbas/config/InstallPaths.h"

namespace {

// The height of the HTML control above the box, in dialog units.
constexpr int kTestFacilityHtmlHeight = 150;

}  // namespace

BEGIN_MESSAGE_MAP(CPageSystemTestFacility, CManagerPage)
ON_BN_CLICKED(IDC_TEST_FACILITY, OnTestFacility)
END_MESSAGE_MAP()

CPageSystemTestFacility::CPageSystemTestFacility()
    : CManagerPage(IDD_PAGE_SYSTEM_TEST_FACILITY, "SYSTEM_TEST_FACILITY", kManagerPageWithControls)
{
    RegisterTemplate();
}

CPageSystemTestFacility::~CPageSystemTestFacility() = default;

void CPageSystemTestFacility::RegisterTemplate()
{
    using platform::DialogItem;
    // The text takes 150 units and the box starts at 160, which leaves a gap of 10 between them.
    RegisterManagerPageTemplate(
        IDD_PAGE_SYSTEM_TEST_FACILITY, "System Test Facility", kTestFacilityHtmlHeight,
        {
            DialogItem::AutoCheckBox("Mark this installation as a Test Facility installation.",
                                     static_cast<int>(IDC_TEST_FACILITY), 14, 160, 300, 10, WS_TABSTOP),
        });
}

void CPageSystemTestFacility::OnInitPage()
{
    CheckDlgButton(static_cast<int>(IDC_TEST_FACILITY), IsTestFacility() ? BST_CHECKED : BST_UNCHECKED);
}

void CPageSystemTestFacility::OnTestFacility()
{
    const bool checked = IsDlgButtonChecked(static_cast<int>(IDC_TEST_FACILITY)) == BST_CHECKED;
    // Read again because the mark may have changed since the box was filled. If the box is now
    // checked and the mark already exists, nothing is written.
    const bool marked = IsTestFacility();
    if (checked != marked)
        SetTestFacility(checked);
}
