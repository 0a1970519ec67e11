#include "vqlib/vqbas/util/gui/RVGdiObjects.h"

#include <cstring>

namespace {

// Selects `object` into the context when both exist; answers what was selected before.
HGDIOBJ RVSelectInto(CDC* dc, HGDIOBJ object)
{
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || object == nullptr)
        return nullptr;
    return ::SelectObject(dc->GetSafeHdc(), object);
}

// Puts the previous object back when the context and the object are known.
void RVSelectBack(CDC* dc, HGDIOBJ previous)
{
    if (dc != nullptr && dc->GetSafeHdc() != nullptr && previous != nullptr)
        ::SelectObject(dc->GetSafeHdc(), previous);
}

}  // namespace

CRVPen::CRVPen(CDC* dc, int penStyle, int width, COLORREF color) : m_pDC(dc)
{
    if (CreatePen(penStyle, width, color))
        m_hPrevious = RVSelectInto(m_pDC, m_hObject);
}

CRVPen::CRVPen(CDC* dc, COLORREF color) : CRVPen(dc, PS_SOLID, 1, color) {}

CRVPen::CRVPen(CDC* dc, int stockObject) : m_pDC(dc)
{
    m_hPrevious = RVSelectInto(m_pDC, ::GetStockObject(stockObject));
}

CRVPen::~CRVPen()
{
    RVSelectBack(m_pDC, m_hPrevious);
    // CPen deletes the own pen, no longer selected.
}

CRVBrush::CRVBrush(CDC* dc, COLORREF color) : m_pDC(dc)
{
    if (CreateSolidBrush(color))
        m_hPrevious = RVSelectInto(m_pDC, m_hObject);
}

CRVBrush::CRVBrush(CDC* dc, int stockObject) : m_pDC(dc)
{
    m_hPrevious = RVSelectInto(m_pDC, ::GetStockObject(stockObject));
}

CRVBrush::~CRVBrush()
{
    RVSelectBack(m_pDC, m_hPrevious);
}

CRVFont::CRVFont(CDC* dc, const LOGFONT* logFont) : m_pDC(dc)
{
    if (logFont != nullptr && CreateFontIndirect(logFont))
        m_hPrevious = RVSelectInto(m_pDC, m_hObject);
}

CRVFont::~CRVFont()
{
    RVSelectBack(m_pDC, m_hPrevious);
}

CRVLogFont::CRVLogFont()
{
    std::memset(static_cast<LOGFONTA*>(this), 0, sizeof(LOGFONTA));
    if (HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT)) {
        ::GetObject(stock, sizeof(LOGFONTA), static_cast<LOGFONTA*>(this));
        ::DeleteObject(stock);  // a stock object stays; the call releases nothing else
    }
}

CRVLogFont::~CRVLogFont() = default;
