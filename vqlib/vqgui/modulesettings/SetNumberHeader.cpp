/*
 * Sets up, places and fills the set-number header, and works out where an up-down step leads.
 * StepSetNumber only computes the number; the caller has to show it with ShowSetNumber.
 */
#include "vqlib/vqgui/modulesettings/SetNumberHeader.h"

namespace ModuleSettings {

void InitSetNumberSpin(CSpinButtonCtrl& spin)
{
    spin.SetBuddy(nullptr);
    UDACCEL accel{0, 1};
    spin.SetAccel(1, &accel);
    spin.SetRange32(1, 31);
    spin.SetPos32(1);
}

void PlaceSetNumberHeader(CWnd& caption, CWnd& box, CWnd& spin, int cx)
{
    if (caption.GetSafeHwnd() == nullptr || box.GetSafeHwnd() == nullptr || spin.GetSafeHwnd() == nullptr)
        return;
    // Dividing first rounds down: cx 300 gives edge 200, the box from 194 to 268 and the up-down
    // from 269 to 284.
    const int edge = (cx / 3) * 2;
    caption.MoveWindow(10, 8, cx - 14, 24);
    box.MoveWindow(edge - 6, 2, cx - edge - 26, 20);
    spin.MoveWindow(cx - 31, 2, 15, 20);
}

void ShowSetNumber(CWnd& box, int number)
{
    CString text;
    text.Format(" %d", number);
    if (box.GetSafeHwnd() != nullptr)
        box.SetWindowText(text);
}

int StepSetNumber(const CSpinButtonCtrl& spin, const NMUPDOWN& step)
{
    int lower = 1;
    int upper = 31;
    spin.GetRange32(lower, upper);
    // iPos is the position before the step, so with the range 1 to 31 a step up from 31 gives 32
    // and returns 1.
    const int number = step.iPos + step.iDelta;
    if (number < lower)
        return upper;
    if (number > upper)
        return lower;
    return number;
}

}  // namespace ModuleSettings
