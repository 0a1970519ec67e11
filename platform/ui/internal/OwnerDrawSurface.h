// OwnerDrawSurface: the memory context that an owner-drawn control hands to its parent with
// WM_DRAWITEM, over a 32-bit bitmap of the given size; the pixels are read once the drawing has
// ended. Made and used inside one paint event of the control, on its user-interface thread.
#pragma once

#include "platform/core/Types.h"

class QImage;

namespace platform::ui::detail {

class OwnerDrawSurface {
public:
    // width x height pixels; check with IsValid.
    OwnerDrawSurface(int width, int height);
    ~OwnerDrawSurface();
    OwnerDrawSurface(const OwnerDrawSurface&) = delete;
    OwnerDrawSurface& operator=(const OwnerDrawSurface&) = delete;

    bool IsValid() const { return m_dc != nullptr && m_bitmap != nullptr; }
    HDC Dc() const { return m_dc; }
    // Ends the drawing (the context goes, its painter with it) and gives the pixels; null when
    // the surface was not valid. Called once.
    const QImage* Finish();

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;  // the context's bitmap before ours
};

}  // namespace platform::ui::detail
