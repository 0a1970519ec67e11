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
// counters made in the process so far.
enum CounterDispid : DISPID { kCounterAdd = 1, kCounterInstance = 2 };

}  // namespace comtest
