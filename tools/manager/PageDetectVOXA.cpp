/*
 * Turns two check boxes under an HTML text into stored switches, with no separate apply step. The
 * boxes are worded as "Disable" while the record works with "enable" values, so the mapping is
 * inverted both when the boxes are filled and when a click is saved. The page holds no record
 * between calls: OnInitPage and each click handler build and initialise their own. When a save
 * fails, the record's error text goes to the system log and to a message box.
 */
#include "tools/manager/PageDetectVOXA.h"

#include "platform/ui/Dialog.h"
#include "tools/manager/ManagerIds.h"
#include "vqlib/vqbas/config/VOXAInfo.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"

#include <syslog.h>

namespace {

// The height of the HTML control above the boxes, in dialog units.
constexpr int kVoxaHtmlHeight = 120;

// A click the next start would not see is said to the operator who made it, and in the system log
// (the manager keeps no log of its own).
void TellSwitchNotSaved(const CVQVOXAInfo& info)
{
    const char* reason = info.GetErrorText().GetString();
    ::syslog(LOG_ERR, "CockpitManager: the HMI interface switches could not be saved: %s", reason);
    ErrorMessageBox("The HMI interface switches could not be saved:\n%s", reason);
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageDetectVOXA, CManagerPage)
ON_BN_CLICKED(IDC_VOXA_DISABLE, OnDisableVOXA)
ON_BN_CLICKED(IDC_VOXA_DISABLE_FUNCCHANGE, OnDisableFuncChange)
END_MESSAGE_MAP()

CPageDetectVOXA::CPageDetectVOXA() : CManagerPage(IDD_PAGE_DETECT_VOXA, "VOXA_DETECT_TXT", kManagerPageWithControls)
{
    RegisterTemplate();
}

CPageDetectVOXA::~CPageDetectVOXA() = default;

void CPageDetectVOXA::RegisterTemplate()
{
    using platform::DialogItem;
    // The boxes lie below the text: it takes 120 units, the first box starts at 128 and the second
    // at 144, so a taller text means moving both.
    RegisterManagerPageTemplate(
        IDD_PAGE_DETECT_VOXA, "Support for VOXA", kVoxaHtmlHeight,
        {
            DialogItem::AutoCheckBox("Disable Q5 and VOXA integration", static_cast<int>(IDC_VOXA_DISABLE), 14, 128,
                                     300, 10, WS_TABSTOP),
            DialogItem::AutoCheckBox("Disable \"Change Function\" for multiple Q5 applications",
                                     static_cast<int>(IDC_VOXA_DISABLE_FUNCCHANGE), 14, 144, 300, 10, WS_TABSTOP),
        });
}

void CPageDetectVOXA::OnInitPage()
{
    CVQVOXAInfo info;
    info.Init();
    // One flag decides for both boxes, so they are either both usable or both greyed out.
    const BOOL enable = info.IsFuncChangeEnabled() ? TRUE : FALSE;
    if (CWnd* box = GetDlgItem(static_cast<int>(IDC_VOXA_DISABLE)); box != nullptr)
        box->EnableWindow(enable);
    if (CWnd* box = GetDlgItem(static_cast<int>(IDC_VOXA_DISABLE_FUNCCHANGE)); box != nullptr)
        box->EnableWindow(enable);
    CheckDlgButton(static_cast<int>(IDC_VOXA_DISABLE), info.IsEnabled() ? BST_UNCHECKED : BST_CHECKED);
    CheckDlgButton(static_cast<int>(IDC_VOXA_DISABLE_FUNCCHANGE), info.IsAvailable() ? BST_UNCHECKED : BST_CHECKED);
}

void CPageDetectVOXA::OnDisableVOXA()
{
    CVQVOXAInfo info;
    info.Init();
    // An automatic check box has already toggled when its click arrives, so the state read here is
    // the new one: a box just checked passes 0, one just cleared passes 1.
    if (!info.SetEnable(IsDlgButtonChecked(static_cast<int>(IDC_VOXA_DISABLE)) == BST_CHECKED ? 0 : 1))
        TellSwitchNotSaved(info);
}

void CPageDetectVOXA::OnDisableFuncChange()
{
    CVQVOXAInfo info;
    info.Init();
    if (!info.SetEnableFuncChange(IsDlgButtonChecked(static_cast<int>(IDC_VOXA_DISABLE_FUNCCHANGE)) == BST_CHECKED ? 0
                                                                                                                   : 1))
        TellSwitchNotSaved(info);
}
