// The test methods of the stand-in HMI control (hmistandin.so) beside the HMI control's own
// dispatch ids (vqdlm/m_q5page/q5page/VXSCtrlIds.h). Tests call them through the wrapper's
// InvokeHelper; they are not recorded.
#pragma once

#include "platform/com/OleTypes.h"

namespace hmistandin {

enum TestMethod : DISPID {
    // BSTR (): every recorded call, one a line ("SetLongValue(0, 2)").
    kTestCalls = 100,
    // void (): forgets the recorded calls.
    kTestClearCalls = 101,
    // void (BSTR key, BSTR caption, LONG position, LONG visible, LONG enabled, LONG eventId):
    // fires AddSoftkey with an empty icon file.
    kTestAddSoftkey = 102,
    // void (): fires UpdateSoftkeyList.
    kTestUpdateSoftkeyList = 103,
    // void (): fires ResetSoftkeyList.
    kTestResetSoftkeyList = 104,
    // void (BSTR key, BSTR caption, LONG position, LONG visible, LONG enabled, LONG eventId):
    // fires ChangeSoftkey.
    kTestChangeSoftkey = 105,
    // void (): fires Activate.
    kTestActivate = 106,
    // void (LONG record): 0 stops recording (benchmarks), 1 records again.
    kTestRecord = 107,
    // void (LONG page, BSTR iconFile): GetPageDescr gives this icon file for the page number (of
    // every instance); an empty file name takes it back.
    kTestSetPageIconFile = 108,
    // void (BSTR key, BSTR caption, BSTR iconFile, LONG position, LONG visible, LONG enabled,
    // LONG eventId): fires AddSoftkey with the icon file.
    kTestAddSoftkeyWithIcon = 109,
};

// What the stand-in shows: its background, and a marker box at (8, 8) to (24, 24).
inline constexpr unsigned long kBackground = 0x00A06020;  // COLORREF of RGB(32, 96, 160)
inline constexpr unsigned long kMarker = 0x0000FFFF;      // COLORREF of RGB(255, 255, 0)

// Pages: every instance 0..8 and function 0..10 is valid; each instance offers the pages 1..5
// ("Page <n>", of the type asked for), and the special pages 999, 1000 and 1001.
inline constexpr long kPagesPerList = 5;

}  // namespace hmistandin
