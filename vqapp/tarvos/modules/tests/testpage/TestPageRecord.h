// What the test page plug-in records and how a test reads it: every message its windows get and
// every call of its exports, in order. The page keeps the record in a buffer of its own until a
// test hands it a sink (the one extra export, TestPageAttachSink); from then on it writes into
// the sink, which belongs to the test and so outlives the library: the last entry a library
// writes is its unloading. Used on the test's UI thread.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <vector>

struct TestPageEvent {
    enum Kind {
        kMessage,          // a message reached a page window (message, wParam, lParam)
        kGetWindow,        // GetWindow made a window object
        kDeleteDllWindow,  // DeleteDllWindow was called (hadSystemWindow: its window still existed)
        kDeletedAtUnload,  // the library deleted a window object it still held while unloading
        kUnloaded,         // the library is being unloaded
    };
    Kind kind;
    const void* window;  // the window object
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool hadSystemWindow;
};

using TestPageSink = std::vector<TestPageEvent>;

// The extra export's name and signature: moves what was recorded so far into `sink` and records
// into it from then on.
inline constexpr char kTestPageAttachSink[] = "TestPageAttachSink";
using TestPageAttachSinkProc = void (*)(TestPageSink* sink);

// The second extra export: the answers of the next print requests, in turn (1 after the last).
inline constexpr char kTestPageScriptPrint[] = "TestPageScriptPrint";
using TestPageScriptPrintProc = void (*)(const LRESULT* answers, int count);

// The test page's preview bitmap (GetPreviewBitmap): the size of the wizard's preview area in
// one colour (COLORREF).
inline constexpr int kTestPagePreviewWidth = 188;
inline constexpr int kTestPagePreviewHeight = 189;
inline constexpr COLORREF kTestPagePreviewColor = 0x00A06020;
