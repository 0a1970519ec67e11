#include "vqlib/vqbas/util/gui/ZRMemDC.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"

#include <algorithm>
#include <vector>

namespace {

// The bitmaps of memory contexts that went, kept for the next context of the same size: a bar
// repaints with a context of its unchanged client size, and a new bitmap every paint costs a new
// block of memory. The most recent few are kept (a window's paint draws several bars and
// controls); the rest are deleted. UI thread: one per thread.
class MemoryBitmapPool {
public:
    MemoryBitmapPool() = default;
    ~MemoryBitmapPool()
    {
        for (const Kept& kept : m_kept)
            ::DeleteObject(kept.bitmap);
    }
    MemoryBitmapPool(const MemoryBitmapPool&) = delete;
    MemoryBitmapPool& operator=(const MemoryBitmapPool&) = delete;

    static MemoryBitmapPool& ForThisThread()
    {
        thread_local MemoryBitmapPool pool;
        return pool;
    }

    // A kept bitmap of the size, no longer kept; nullptr when none is.
    HGDIOBJ Take(const CSize& size)
    {
        const auto found =
            std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& kept) { return kept.size == size; });
        if (found == m_kept.end())
            return nullptr;
        const HGDIOBJ bitmap = found->bitmap;
        m_kept.erase(found);
        return bitmap;
    }

    // Keeps the bitmap (selected into no context) as the most recent, deleting the oldest beyond
    // the few kept.
    void Keep(HGDIOBJ bitmap, const CSize& size)
    {
        m_kept.insert(m_kept.begin(), Kept{bitmap, size});
        if (m_kept.size() > kKept) {
            ::DeleteObject(m_kept.back().bitmap);
            m_kept.pop_back();
        }
    }

private:
    struct Kept {
        HGDIOBJ bitmap = nullptr;
        CSize size;
    };
    static constexpr size_t kKept = 4;
    std::vector<Kept> m_kept;  // most recent first
};

}  // namespace

CZRMemDC::CZRMemDC(CDC* target, const CRect& rect, COLORREF fillColor, int scaleDivisor)
    : CZRMemDC(target, rect, fillColor, scaleDivisor, true)
{
}

CZRMemDC::CZRMemDC(CDC* target, const CRect& rect, Covered) : CZRMemDC(target, rect, 0, 1, false) {}

CZRMemDC::CZRMemDC(CDC* target, const CRect& rect, COLORREF fillColor, int scaleDivisor, bool clear)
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
    const HGDIOBJ kept = MemoryBitmapPool::ForThisThread().Take(m_rect.Size());
    if (kept != nullptr)
        m_bitmap.Attach(kept);
    else if (!m_bitmap.CreateCompatibleBitmap(m_pDC, m_rect.Width(), m_rect.Height())) {
        RestoreDC(m_nSavedState);
        DeleteDC();
        m_bMemDC = 0;
        return;
    }
    m_hOldBitmap = ::SelectObject(m_hDC, m_bitmap.GetSafeHandle());
    SetWindowOrg(m_rect.left, m_rect.top);  // drawing uses the target's coordinates
    if (fillColor != 0) {
        FillSolidRect(m_rect, fillColor);
    } else if (kept != nullptr && clear) {
        // Black, as a new bitmap starts, without the fill's change of the background colour.
        const COLORREF background = GetBkColor();
        FillSolidRect(m_rect, RGB(0, 0, 0));
        SetBkColor(background);
    }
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
        MemoryBitmapPool::ForThisThread().Keep(m_bitmap.Detach(), m_rect.Size());
    } else if (m_pDC != nullptr && m_pDC->IsPrinting()) {
        // The handles are the printer's: they must not be released with this object.
        m_hDC = nullptr;
        m_hAttribDC = nullptr;
    }
    m_bitmap.DeleteObject();
    // CDC releases the memory context.
}
