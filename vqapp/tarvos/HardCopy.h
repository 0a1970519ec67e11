// CHardCopy: the picture of a window as it is shown (its child windows included), kept as a
// bitmap of the window's size, and printed onto one printer page: at the page's top left corner,
// scaled by the printer's page width over the screen's width when the page is higher than wide,
// else by the heights, keeping the picture's proportions.
// UI thread; owned by the caller for one hard copy.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

#include <functional>

class CPrintProgress;

class CHardCopy {
public:
    // The window's picture and the screen size its context reports; FALSE when there is none
    // (the copy then prints an empty page).
    BOOL Capture(CWnd& window);
    // One print job named "Korvel Cockpit" with one page on the printer context; the progress
    // bar, when given, is stepped seven times. FALSE when the job did not start; a picture that
    // cannot be converted leaves the page empty. The picture is released once it is converted
    // (a whole screen's picture is large): a capture prints once. The caller deletes the
    // printer context.
    BOOL Print(HDC printer, CPrintProgress* progress);

    // The scale of the picture on a page of the printer (page and screen sizes in pixels).
    static double PageScale(int printerWidth, int printerHeight, int screenWidth, int screenHeight);

private:
    // Draws the packed picture at the page's top left corner, scaled; FALSE when the picture
    // could not be converted. `step` is called three times (converted, drawn, freed).
    BOOL DrawOn(HDC printer, const std::function<void()>& step);

    CBitmap m_bitmap;
    int m_screenWidth = 0;   // HORZRES of the window's context
    int m_screenHeight = 0;  // VERTRES
};
