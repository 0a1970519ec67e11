#include "vqlib/vqbas/util/gui/ZRMemDC.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

CZRMemDC::CZRMemDC(CDC* target, const CRect& rect, COLORREF fillColor, int scaleDivisor)
    : m_pDC(target), m_rect(rect), m_nScaleDivisor(scaleDivisor)
{
    if (m_pDC == nullptr)
        return;
    if (m_pDC->IsPrinting()) {
        // A printer gets the drawing directly; the handles stay the target's.
        m_bPrinting = m_pDC->m_bPrinting;
        m_hDC = m_pDC->m_hDC;
        m_hAttribDC = m_pDC->m_hAttribDC;
        return;
    }
    m_bMemDC = 1;
    if (!CreateCompatibleDC(m_pDC)) {
        m_bMemDC = 0;
        return;
    }
    m_nSavedState = SaveDC();
    if (!m_bitmap.CreateCompatibleBitmap(m_pDC, m_rect.Width(), m_rect.Height())) {
        RestoreDC(m_nSavedState);
        DeleteDC();
        m_bMemDC = 0;
        return;
    }
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
    SetWindowOrg(m_rect.left, m_rect.top);  // drawing uses the target's coordinates
    if (fillColor != 0)
        FillSolidRect(m_rect, fillColor);
}

CZRMemDC::CZRMemDC(CDC* target, COLORREF fillColor) : CZRMemDC(target, ClipBoxOf(target), fillColor, 1) {}

CRect CZRMemDC::ClipBoxOf(CDC* target)
{
    CRect box(0, 0, 0, 0);
    if (target != nullptr && !target->IsPrinting())
        target->GetClipBox(&box);
    return box;
}

CZRMemDC::~CZRMemDC()
{
    if (m_bMemDC != 0) {
        if (m_nScaleDivisor < 2) {
            m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top,
                          SRCCOPY);
        } else {
            m_pDC->SetStretchBltMode(HALFTONE);
            m_pDC->SetBrushOrg(m_rect.left, m_rect.top);
            m_pDC->StretchBlt(m_rect.left, m_rect.top, m_rect.Width() / m_nScaleDivisor,
                              m_rect.Height() / m_nScaleDivisor, this, m_rect.left, m_rect.top, m_rect.Width(),
                              m_rect.Height(), SRCCOPY);
        }
        ::SelectObject(m_hDC, m_hOldBitmap);
        RestoreDC(m_nSavedState);
    } else if (m_pDC != nullptr && m_pDC->IsPrinting()) {
        // The handles are the printer's: they must not be released with this object.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
    m_bitmap.DeleteObject();
    // CDC releases the memory context.
}
