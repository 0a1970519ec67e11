// Scoped drawing objects of the utility classes: CRVPen, CRVBrush and CRVFont create a pen, a
// solid brush or a font, select it into a device context for the lifetime of the object and put
// the previous one back when they go (the stock forms only select a stock pen or brush).
// CRVLogFont is a logical-font record filled from the platform's default GUI font.
//
// UI thread (the thread that draws into the context). Each object lives on the stack of one
// drawing operation and owns the pen, brush or font it created; the context must outlive it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/GdiObjects.h"

class CRVPen : public CPen {
public:
    // A pen of the style, width and colour, selected when it could be created.
    CRVPen(CDC* dc, int penStyle, int width, COLORREF color);
    // A solid pen of width 1.
    CRVPen(CDC* dc, COLORREF color);
    // Selects the stock pen (BLACK_PEN, WHITE_PEN, NULL_PEN); the object itself holds no pen.
    CRVPen(CDC* dc, int stockObject);
    ~CRVPen() override;
    CRVPen(const CRVPen&) = delete;
    CRVPen& operator=(const CRVPen&) = delete;

private:
    void SelectOwn();

    CDC* m_pDC;
    HGDIOBJ m_hPrevious = nullptr;  // what the context had before; null when nothing was selected
};

class CRVBrush : public CBrush {
public:
    // A solid brush, selected when it could be created.
    CRVBrush(CDC* dc, COLORREF color);
    // Selects the stock brush (HOLLOW_BRUSH, WHITE_BRUSH, ...); the object itself holds none.
    CRVBrush(CDC* dc, int stockObject);
    ~CRVBrush() override;
    CRVBrush(const CRVBrush&) = delete;
    CRVBrush& operator=(const CRVBrush&) = delete;

private:
    CDC* m_pDC;
    HGDIOBJ m_hPrevious = nullptr;
};

class CRVFont : public CFont {
public:
    // A font of the logical font, selected when it could be created.
    CRVFont(CDC* dc, const LOGFONT* logFont);
    ~CRVFont() override;
    CRVFont(const CRVFont&) = delete;
    CRVFont& operator=(const CRVFont&) = delete;

private:
    CDC* m_pDC;
    HGDIOBJ m_hPrevious = nullptr;
};

// The logical font of the platform's default GUI font (all zero when it cannot be read).
class CRVLogFont : public LOGFONTA {
public:
    CRVLogFont();
    virtual ~CRVLogFont();
};
