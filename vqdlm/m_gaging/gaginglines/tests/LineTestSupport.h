// Helpers of the display-line tests: the program's one QApplication, a top-level host window
// that counts the clicks its children pass on, a child that counts its paints, pumping and
// pictures of windows.
// Everything runs on the test's thread, which is the UI thread; each object belongs to its test.
#pragma once

#include "platform/ui/UiServices.h"
#include "platform/ui/Wnd.h"

#include <functional>

namespace linetest {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPageBackground = RGB(236, 233, 216);

class CHost : public CWnd {
public:
    CHost();
    ~CHost() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int leftClicks = 0;
};

// Counts the paints a window of class T gets.
template <class T>
class CCountingPaints : public T {
public:
    using T::T;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
            ++paints;
        return T::WindowProc(message, wParam, lParam);
    }
    int paints = 0;
};

void Pump();
bool PumpUntil(const std::function<bool()>& condition);
// The window's pixels after pending paints ran.
platform::ImageData Picture(CWnd& window);
void Click(HWND hwnd, POINT client);
// Number of pixels of the colour in the rectangle [left, right) x [top, bottom).
int CountColour(const platform::ImageData& picture, COLORREF colour, int left, int top, int right, int bottom);
bool IsShown(CWnd& window);

}  // namespace linetest
