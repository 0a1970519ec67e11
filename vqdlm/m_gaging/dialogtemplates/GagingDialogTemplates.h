// The dialog templates of the gauging pages, in code: 1000, the screen-layout form of the layout
// editor (eight rows of kind list, variable-type list, variable-number field with its up-down,
// digits field with its up-down, alignment list and scale field), and 4005, the channel editing
// dialog of the sensor configuration page. A page registers the templates it uses when its
// library starts (the ids are the process's: one page library registers each).
// Pure data; any thread (registration as platform::RegisterDialogTemplate); owns nothing.
#pragma once

#include "platform/ui/Dialog.h"

namespace GagingDialogs {

// --- Template 1000: the screen-layout form (403 x 204 dialog units) ---------------------------
constexpr UINT kLayoutDialogId = 1000;
constexpr int kLayoutRows = 8;
constexpr int kLayoutControlsPerRow = 8;
constexpr int kLayoutFirstControl = 1002;  // row r: 1002 + 8 r .. 1009 + 8 r
// The controls of a row by their place in it.
enum LayoutControl : int {
    kKindList = 0,
    kVarTypeList = 1,
    kVarNumberEdit = 2,
    kVarNumberUpDown = 3,
    kDigitsEdit = 4,
    kDigitsUpDown = 5,
    kAlignmentList = 6,
    kScaleEdit = 7,
};
constexpr int LayoutControlId(int row, int control)
{
    return kLayoutFirstControl + kLayoutControlsPerRow * row + control;
}
platform::DialogTemplate LayoutDialogTemplate();
void RegisterLayoutDialogTemplate();

// --- Template 4005: the channel editing dialog (168 x 129 dialog units) -------------------------
constexpr UINT kChannelDialogId = 4005;
constexpr UINT kArrowIcon = 169;  // the field marker of the channel dialog
enum ChannelControl : int {
    kIdentificationUpDown = 4002,
    kIdentificationEdit = 4003,
    kReleaseValueEdit = 4005,  // hidden: 0 or 1
    kProbeTypeLabel = 4006,
    kSoftwareVersionLabel = 4007,
    kActionUpDown = 4008,
    kActionEdit = 4009,
    kReleaseUpDown = 4010,
    kReleaseTextEdit = 4011,
    kStatus1Label = 4012,  // .. 4015
    kArrow0Icon = 4016,    // .. 4018
    kIdentificationCaption = 4019,
    kActionCaption = 4020,
    kReleaseCaption = 4021,
    kProbeTypeCaption = 4022,
    kSoftwareVersionCaption = 4023,
    kStatus1Caption = 4024,  // .. 4027
    kSensorDataGroup = 4028,
    kProbeGroup = 4031,
};
platform::DialogTemplate ChannelDialogTemplate();
void RegisterChannelDialogTemplate();

}  // namespace GagingDialogs
