// The set-number header of the settings pages' set tabs: a caption line with the number box and
// an up-down beside it, above the set's tree. The up-down is not the box's buddy: the dialog
// writes the number itself (" %d"), and a step past either end of the module's set numbers
// wraps round to the other end.
// Thread: the host's user-interface thread. The controls belong to the set dialog.
#pragma once

#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Wnd.h"

namespace ModuleSettings {

// The up-down before the module's range is known: sets 1 to 31, at 1, one set a step.
void InitSetNumberSpin(CSpinButtonCtrl& spin);
// The caption across the dialog `cx` wide, the box from two thirds of it, the up-down at its end.
void PlaceSetNumberHeader(CWnd& caption, CWnd& box, CWnd& spin, int cx);
// Writes `number` into the box (" %d") once the box exists.
void ShowSetNumber(CWnd& box, int number);
// The set number an up-down step leads to, wrapping within the up-down's range.
int StepSetNumber(const CSpinButtonCtrl& spin, const NMUPDOWN& step);

}  // namespace ModuleSettings
