/*
 * Builds the templates of two child dialogs in code and registers them under their ids.
 * LayoutDialogTemplate repeats one row of controls kLayoutRows times; ChannelDialogTemplate lists
 * fixed controls and adds the status lines, arrows and frames in loops and single calls. The order
 * of the items matters in both, because an up-down control with the auto-buddy style attaches
 * itself to the control created just before it. Each Register function builds its template afresh
 * and has to run before a dialog is created from that id.
 */
#include "vqdlm/m_gaging/dialogtemplates/GagingDialogTemplates.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"

#include <string>

namespace GagingDialogs {

namespace {

using platform::DialogItem;

constexpr DWORD kChildDialogStyle = WS_CHILD | WS_VISIBLE | DS_SETFONT;
constexpr DWORD kListStyle = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEditStyle = WS_BORDER | WS_TABSTOP;

// Callers pass only the up-down styles; child and visible are added here.
DialogItem UpDown(int id, DWORD style, int x, int y, int cx, int cy)
{
    return DialogItem::Control("", id, UPDOWN_CLASS, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy);
}

}  // namespace

platform::DialogTemplate LayoutDialogTemplate()
{
    platform::DialogTemplate t;
    t.style = kChildDialogStyle;
    t.cx = 403;
    t.cy = 204;
    // Wrap, set the buddy's integer, at the buddy's right side, arrow keys, no thousands
    // separators; each takes the edit field before it as its buddy.
    constexpr DWORD upDownStyle =
        UDS_WRAP | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    for (int row = 0; row < kLayoutRows; ++row) {
        // Rows are 22 units apart: row 0 is at 24, row 1 at 46.
        const int y = 24 + 22 * row;
        // For a drop-down list the height includes the opened list, so 120 does not reach into the
        // rows below while it is closed.
        t.items.push_back(DialogItem::ComboBox(LayoutControlId(row, kKindList), 7, y, 85, 120, kListStyle));
        t.items.push_back(DialogItem::ComboBox(LayoutControlId(row, kVarTypeList), 97, y, 45, 60, kListStyle));
        t.items.push_back(
            DialogItem::EditText(LayoutControlId(row, kVarNumberEdit), 147, y, 45, 12, kEditStyle | ES_NUMBER));
        // Must directly follow its edit field. It covers 181 to 192, the right end of the field
        // that runs from 147 to 192.
        t.items.push_back(UpDown(LayoutControlId(row, kVarNumberUpDown), upDownStyle, 181, y, 11, 12));
        t.items.push_back(
            DialogItem::EditText(LayoutControlId(row, kDigitsEdit), 197, y, 45, 12, kEditStyle | ES_NUMBER));
        t.items.push_back(UpDown(LayoutControlId(row, kDigitsUpDown), upDownStyle, 231, y, 11, 12));
        t.items.push_back(DialogItem::ComboBox(LayoutControlId(row, kAlignmentList), 247, y, 45, 120, kListStyle));
        // No ES_NUMBER here, unlike the two number fields, so signs and decimal points can be
        // typed; the text scrolls when it is longer than the field.
        t.items.push_back(
            DialogItem::EditText(LayoutControlId(row, kScaleEdit), 297, y, 99, 12, kEditStyle | ES_AUTOHSCROLL));
    }
    return t;
}

void RegisterLayoutDialogTemplate()
{
    platform::RegisterDialogTemplate(kLayoutDialogId, LayoutDialogTemplate());
}

platform::DialogTemplate ChannelDialogTemplate()
{
    platform::DialogTemplate t;
    t.style = 0x500800C8u;  // child, visible, system menu, modal frame, set font, fixed system font
    t.cx = 168;
    t.cy = 129;
    // Arrow keys, auto buddy, set the buddy's integer, wrap.
    constexpr DWORD upDownStyle = 0x33u;
    // Keep each up-down right behind its field. The release up-down follows the hidden value
    // field, so that field is its buddy and receives the integer, while the visible release text
    // is left for other code to set. Without an alignment style the up-downs stay at 152, beside
    // the fields that end at 151.
    t.items = {
        DialogItem::LText("Identifikation:", kIdentificationCaption, 25, 2, 82, 14),
        DialogItem::EditText(kIdentificationEdit, 111, 2, 40, 14, kEditStyle | ES_AUTOHSCROLL),
        UpDown(kIdentificationUpDown, upDownStyle, 152, 2, 11, 14),
        DialogItem::LText("Aktion:", kActionCaption, 25, 17, 82, 14),
        DialogItem::EditText(kActionEdit, 111, 17, 40, 14, kEditStyle),
        UpDown(kActionUpDown, upDownStyle, 152, 17, 11, 14),
        DialogItem::LText("Freigabe:", kReleaseCaption, 25, 32, 82, 14),
        DialogItem::EditText(kReleaseTextEdit, 111, 32, 40, 14, kEditStyle),
        DialogItem::EditText(kReleaseValueEdit, 129, 103, 16, 14, kEditStyle).Hidden(),
        UpDown(kReleaseUpDown, upDownStyle, 152, 32, 11, 14),
        DialogItem::LText("Messkopftyp:", kProbeTypeCaption, 9, 51, 44, 8),
        DialogItem::LText("-", kProbeTypeLabel, 81, 51, 62, 8),
        DialogItem::LText("Softwareversion:", kSoftwareVersionCaption, 9, 62, 56, 8),
        DialogItem::LText("-", kSoftwareVersionLabel, 81, 62, 63, 8),
    };
    // The ids are formed by adding i, so the four caption ids must be consecutive, and the four
    // label ids likewise. The lines stand at 78, 90, 102 and 114.
    for (int i = 0; i < 4; ++i) {
        const std::string caption = "Status " + std::to_string(i + 1) + ":";
        t.items.push_back(DialogItem::LText(caption, kStatus1Caption + i, 9, 78 + 12 * i, 30, 8));
        t.items.push_back(DialogItem::LText("0", kStatus1Label + i, 50, 78 + 12 * i, 35, 8));
    }
    // The hidden arrows use the free strip left of the captions, which start at 25; their tops lie
    // 2 or 3 units above the three input rows at 2, 17 and 32. Their ids must be consecutive too.
    const int arrowTops[] = {0, 15, 29};
    for (int i = 0; i < 3; ++i)
        t.items.push_back(
            DialogItem::Control("", kArrow0Icon + i, WC_STATIC, WS_CHILD | SS_ICON, 0, arrowTops[i], 20, 20).Hidden());
    // Both frames share the top left corner. This one reaches down to 128 and takes in the status
    // lines; the next ends at 75, just below the software version and above the first status line.
    t.items.push_back(DialogItem::GroupBox("", kSensorDataGroup, 5, 45, 157, 83));
    t.items.push_back(DialogItem::GroupBox("", kProbeGroup, 5, 45, 157, 30));
    return t;
}

void RegisterChannelDialogTemplate()
{
    platform::RegisterDialogTemplate(kChannelDialogId, ChannelDialogTemplate());
}

}  // namespace GagingDialogs
