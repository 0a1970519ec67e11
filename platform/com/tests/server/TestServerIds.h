// The identifiers of the test server library's classes and interfaces, shared by the library
// and the tests that create its objects.
#pragma once

#include "platform/com/Guid.h"

namespace comtest {

// The counter: a plain automation object.
inline constexpr CLSID kCounterClsid = {0x3E5C8A10, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
inline constexpr IID kCounterIid = {0x3E5C8A11, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
inline constexpr char kCounterProgId[] = "ComTest.Counter.1";
// The control.
inline constexpr CLSID kControlClsid = {0x3E5C8A20, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
inline constexpr IID kControlIid = {0x3E5C8A21, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
inline constexpr IID kControlEventsIid = {0x3E5C8A22, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
inline constexpr char kControlProgId[] = "ComTest.TestCtrl.1";
inline constexpr DWORD kControlMiscStatus = 0x20191;
// The type library of both.
inline constexpr GUID kTypeLibId = {0x3E5C8A30, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};

// Dispatch ids of the counter: Add(short, long) -> long; Instance() -> long, the number of
// counters made in the process so far; Fail(long code) throws COleException(code), or a plain
// CException for code 0.
enum CounterDispid : DISPID { kCounterAdd = 1, kCounterInstance = 2, kCounterFail = 3 };

}  // namespace comtest

namespace comtest {

// Dispatch ids of the control: Combine(short, long, short) -> short; ApiVersion() -> long;
// IsEnabled() -> byte (1); Help(BSTR*, BSTR*) -> long fills two texts; SetFill(long colour)
// -> long redraws the control in that colour; Ping(short n) fires Pinged(n) and Said("ping", n);
// Fail(long code) as the counter's.
enum ControlDispid : DISPID {
    kControlCombine = 1,
    kControlApiVersion = 2,
    kControlIsEnabled = 3,
    kControlHelp = 4,
    kControlSetFill = 5,
    kControlPing = 6,
    kControlFail = 7,
};
// Event ids: Pinged(short), Said(BSTR, long), Unheard() (fired by nobody).
enum ControlEventDispid : DISPID { kEventPinged = 1, kEventSaid = 2, kEventUnheard = 3 };

// The control draws its fill colour everywhere but a 10 × 10 marker at (5, 5) in kMarkerColour.
inline constexpr COLORREF kMarkerColour = 0x0000FF00;  // green

}  // namespace comtest

namespace comtest {

// The control's one property page: dialog template kPageTemplate (child style, 200 x 60 dialog
// units) with the static text kPageText at (10, 6), 180 x 20, and an edit field kPageEdit at
// (10, 30), 100 x 14, whose number the page keeps (0 to kPageMaxValue); typing marks the page
// changed. Its caption is string kPageCaptionId, its registered name string
// kPageTypeNameId. Registered with its class id only, as property pages are.
inline constexpr CLSID kPageClsid = {0x3E5C8A40, 0x7D21, 0x4B9F, {0xA4, 0x11, 0x52, 0x9C, 0x0E, 0x7B, 0x31, 0x01}};
inline constexpr char kPageProgId[] = "ComTest.TestPage.1";
inline constexpr UINT kPageTemplate = 300;
inline constexpr UINT kPageCaptionId = 300;
inline constexpr UINT kPageTypeNameId = 301;
inline constexpr char kPageCaption[] = "Test Page";
inline constexpr char kPageTypeName[] = "Test Property Page";
inline constexpr char kPageText[] = "Page text";
inline constexpr int kPageEdit = 1001;
inline constexpr int kPageMaxValue = 99;

}  // namespace comtest

// The number of test controls (test pages) alive in the process (exports of the test server).
extern "C" typedef LONG (*LiveControlsProc)();
extern "C" typedef LONG (*LivePagesProc)();
