// The test page plug-in: a page window that records every message it gets, with the five page
// exports (or, by build variant, without ScalingAllowed, without DeleteDllWindow, without
// GetPreviewBitmap, or with a GetWindow that makes none). Its preview is one plain colour. Asked to print, it prints a black square and answers 1, or the
// next answer a test scripted (TestPageScriptPrint); asked to export, it writes the export word
// as "export 0x<hex>" into the file.
// Like a real page library it deletes the window objects it still holds when it is unloaded.
#include "TestPageRecord.h"

#include "platform/core/File.h"
#include "platform/ui/AfxGdi.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/PageExports.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <deque>
#include <vector>

namespace {

constexpr UINT kPrintView = WM_USER + 24;   // the host's print request: wParam a printer context
constexpr UINT kExportData = WM_USER + 65;  // the host's export: wParam the export word, lParam a CFile
std::deque<LRESULT> g_printAnswers;         // scripted answers to print requests, in turn
TestPageSink g_buffer;                      // the record until a test attaches its sink
TestPageSink* g_sink = &g_buffer;

void Record(const TestPageEvent& event)
{
    g_sink->push_back(event);
}

class CTestPageWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        Record({TestPageEvent::kMessage, this, message, wParam, lParam, true});
        if (message == kPrintView && wParam != 0) {  // prints a black square
            ::PatBlt(reinterpret_cast<HDC>(wParam), 10, 10, 100, 100, BLACKNESS);
            if (g_printAnswers.empty())
                return 1;
            const LRESULT answer = g_printAnswers.front();
            g_printAnswers.pop_front();
            return answer;
        }
        if (message == kExportData && lParam != 0) {
            char line[32];
            const int length = std::snprintf(line, sizeof line, "export 0x%X\n", static_cast<unsigned>(wParam));
            reinterpret_cast<CFile*>(lParam)->Write(line, static_cast<UINT>(length));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The windows GetWindow made and DeleteDllWindow has not deleted yet; deleted at unload.
class CWindowRegister {
public:
    ~CWindowRegister()
    {
        for (CTestPageWnd* window : windows) {
            Record({TestPageEvent::kDeletedAtUnload, window, 0, 0, 0, window->GetSafeHwnd() != nullptr});
            delete window;
        }
        Record({TestPageEvent::kUnloaded, nullptr, 0, 0, 0, false});
    }
    std::vector<CTestPageWnd*> windows;
};

CWindowRegister g_windows;  // destroyed before g_buffer
CRect g_preferred(30, 40, 230, 190);

}  // namespace

extern "C" KV_EXPORT void TestPageAttachSink(TestPageSink* sink)
{
    if (sink == nullptr)
        return;
    sink->insert(sink->end(), g_sink->begin(), g_sink->end());
    g_sink->clear();
    g_sink = sink;
}

extern "C" KV_EXPORT void TestPageScriptPrint(const LRESULT* answers, int count)
{
    g_printAnswers.assign(answers, answers + std::max(0, count));
}

CRect* GetPreferredSize()
{
    return &g_preferred;
}

CWnd* GetWindow()
{
#ifdef KV_TESTPAGE_NO_WINDOW
    Record({TestPageEvent::kGetWindow, nullptr, 0, 0, 0, false});
    return nullptr;
#else
    auto* window = new CTestPageWnd;
    g_windows.windows.push_back(window);
    Record({TestPageEvent::kGetWindow, window, 0, 0, 0, false});
    return window;
#endif
}

#ifndef KV_TESTPAGE_NO_DELETE
void DeleteDllWindow(CWnd* window)
{
    auto& windows = g_windows.windows;
    const auto it = std::find(windows.begin(), windows.end(), window);
    Record({TestPageEvent::kDeleteDllWindow, window, 0, 0, 0, window != nullptr && window->GetSafeHwnd() != nullptr});
    if (it == windows.end())
        return;  // not one of ours (or deleted already)
    windows.erase(it);
    delete static_cast<CTestPageWnd*>(window);
}
#endif

#ifndef KV_TESTPAGE_NO_PREVIEW
CBitmap* GetPreviewBitmap()
{
    // The size of the wizard's preview in one colour (kTestPagePreviewColor); it belongs to the
    // library and goes when the library is unloaded.
    static CBitmap preview;
    if (preview.GetSafeHandle() == nullptr) {
        const COLORREF color = kTestPagePreviewColor;
        const uint32_t pixel = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        const std::vector<uint32_t> pixels(static_cast<size_t>(kTestPagePreviewWidth) * kTestPagePreviewHeight, pixel);
        preview.CreateBitmap(kTestPagePreviewWidth, kTestPagePreviewHeight, 1, 32, pixels.data());
    }
    return &preview;
}
#endif

#ifndef KV_TESTPAGE_NO_SCALING
short ScalingAllowed()
{
    return 0x0101;  // the host keeps the low byte
}
#endif
