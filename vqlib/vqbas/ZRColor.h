// CZRColor: a system colour made lighter or darker by scaling its HLS lightness, as the control
// uses it for its background (the button face 10 % darker). Lightness, saturation and hue are
// taken on a 0..255 scale; the scaled lightness is clamped to 0..255. A value object; callable
// from any thread (the system colours are read from the UI layer).
#pragma once

#include "platform/core/Types.h"

class CZRColor {
public:
    // The system colour `sysColorIndex` (COLOR_BTNFACE, ...) with its lightness multiplied by
    // (1 + lightnessFactor): -0.1 is 10 % darker, 0.2 is 20 % lighter.
    CZRColor(int sysColorIndex, double lightnessFactor);

    operator COLORREF() const { return m_color; }
    COLORREF GetColor() const { return m_color; }

    // The same change applied to any colour.
    static COLORREF ScaleLightness(COLORREF color, double lightnessFactor);

private:
    COLORREF m_color;
};
