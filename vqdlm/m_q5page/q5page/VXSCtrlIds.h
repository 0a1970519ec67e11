// The identifiers of the group's HMI control as q5page creates and calls it: its class id, its
// dispatch and event interfaces, and the dispatch ids of its properties, methods and events.
// Header only; the HMI control (and any replacement of it) answers exactly these.
#pragma once

#include "platform/com/Guid.h"

namespace VXS {

inline constexpr CLSID kHmiControlClsid = {
    0x6B2F4E31, 0x95C0, 0x4D7A, {0x8E, 0x3A, 0x41, 0x7C, 0x59, 0x02, 0xD3, 0x10}};
inline constexpr IID kHmiDispatchIid = {0x6B2F4E32, 0x95C0, 0x4D7A, {0x8E, 0x3A, 0x41, 0x7C, 0x59, 0x02, 0xD3, 0x10}};
inline constexpr IID kHmiEventsIid = {0x6B2F4E33, 0x95C0, 0x4D7A, {0x8E, 0x3A, 0x41, 0x7C, 0x59, 0x02, 0xD3, 0x10}};
inline constexpr GUID kHmiTypeLibId = {0x6B2F4E34, 0x95C0, 0x4D7A, {0x8E, 0x3A, 0x41, 0x7C, 0x59, 0x02, 0xD3, 0x10}};
inline constexpr char kHmiProgId[] = "VOXA.VxsCtrl.1";

// Properties (property get / put).
enum PropertyId : DISPID {
    kPropVisible = 1,
    kPropAutoScroll = 2,
    kPropAutoSize = 3,
    kPropAxBorderStyle = 4,
    kPropBorderWidth = 5,
    kPropKeyPreview = 6,
    kPropPixelsPerInch = 7,
    kPropPrintScale = 8,
    kPropScaled = 9,
    kPropActive = 10,
    kPropDropTarget = 11,
    kPropHelpFile = 12,
    kPropDoubleBuffered = 13,
    kPropCursor = 14,
    kPropColor = -501,
    kPropFont = -512,
    kPropEnabled = -514,
    kPropCaption = -518,
};

// Methods; each returns a long, 0 on success.
enum MethodId : DISPID {
    kEnableActiveX = 15,
    kSoftkeyExecutionUp = 16,
    kSoftkeyExecutionDown = 17,
    kSelectPage = 18,
    kFreezeActiveX = 19,
    kIsValidPage = 20,
    kConnection = 21,
    kOnlineHelp = 22,
    kGetStringValue = 23,
    kSetStringValue = 24,
    kGetLongValue = 25,
    kSetLongValue = 26,
    kGetDoubleValue = 27,
    kSetDoubleValue = 28,
    kGetPageList = 29,
    kGetPageDescr = 30,
    kCanExitPage = 31,
    kGetPageListOfTypeCycle = 32,
    kTouchKeyPressed = 33,
};

// Events.
enum EventId : DISPID {
    kEventActivate = 1,
    kEventKeyPress = 10,
    kEventUpdateSoftkeyList = 16,
    kEventAddSoftkey = 17,
    kEventResetSoftkeyList = 19,
    kEventChangeSoftkey = 20,
};

// Indexes of the long and string values.
inline constexpr LONG kValueAccessLevel = 0;  // long value 0
inline constexpr LONG kValueLanguage = 0;     // string value 0
inline constexpr LONG kValueContainerMode = 1001;
inline constexpr LONG kValueTouchScreen = 1002;

// Room of the page-number array of GetPageList.
inline constexpr LONG kPageListRoom = 260;

}  // namespace VXS
