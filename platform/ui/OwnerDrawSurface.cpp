/*
 * Lends drawing code a memory context with its own 32-bit bitmap selected; Finish then closes the
 * context and gives the pixels as a QImage.
 */
#include "platform/ui/internal/OwnerDrawSurface.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/internal/GdiInternal.h"

#include <QImage>

namespace platform::ui::detail {

OwnerDrawSurface::OwnerDrawSurface(int width, int height)
    : m_dc(::CreateCompatibleDC(nullptr)), m_bitmap(::CreateBitmap(width, height, 1, 32, nullptr))
{
    if (IsValid())
        m_previous = ::SelectObject(m_dc, m_bitmap);
}

OwnerDrawSurface::~OwnerDrawSurface()
{
    Finish();
    if (m_bitmap != nullptr)
        ::DeleteObject(m_bitmap);
}

// The result points into the bitmap's surface, so use it only while this object lives. A second
// call finds no context and returns null, which lets the destructor call this again.
const QImage* OwnerDrawSurface::Finish()
{
    if (m_dc == nullptr)
        return nullptr;
    if (m_previous != nullptr)
        ::SelectObject(m_dc, m_previous);
    ::DeleteDC(m_dc);  // closes the context's painter: the pixels are complete
    m_dc = nullptr;
    BitmapObject* object = m_bitmap != nullptr ? FindBitmap(m_bitmap) : nullptr;
    return object != nullptr ? &object->surface->Image() : nullptr;
}

}  // namespace platform::ui::detail
