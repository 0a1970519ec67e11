// CZRColor: a colour value of the utility classes, taken from a system colour or derived from
// one as a lighter or darker shade through the hue-lightness-saturation model (the control's
// background is the button face one tenth darker). Hue, lightness and saturation are on a 0..255
// scale, computed in integers as the platform's colour dialogs do; the way back works in
// fractions of one and degrees. A value object; any thread (system colours come from the UI
// layer).
#pragma once

#include "platform/core/Types.h"

class CZRColor {
public:
    // The system colour (COLOR_BTNFACE, COLOR_WINDOW, ...).
    explicit CZRColor(int sysColorIndex);
    // The button face with its lightness multiplied by (1 + lightnessFactor): -0.1 is one tenth
    // darker, 0.2 one fifth lighter.
    explicit CZRColor(double lightnessFactor);
    // `color` with its lightness multiplied by (1 + lightnessFactor), clamped to 0..255.
    CZRColor(COLORREF color, double lightnessFactor);

    operator COLORREF() const { return m_color; }
    COLORREF GetColor() const { return m_color; }

    // The value becomes the system colour; answers it.
    COLORREF FromSysColor(int sysColorIndex);
    // The value becomes `color` with its lightness L made L * factor + L, clamped to 0..255.
    COLORREF SetLightened(COLORREF color, double lightnessFactor);

    // Integer conversion with 255 as the top of every scale: lightness (max + min + 1) / 2;
    // a grey has saturation 0 and hue 170. The hue is kept in one byte (a negative value wraps).
    static void RGBToHLS(COLORREF color, BYTE& hue, BYTE& lightness, BYTE& saturation);
    // Hue, saturation and lightness on the 0..255 scale back to a colour (channels truncated).
    static COLORREF HLSToRGB(double hue, double saturation, double lightness);
    // One channel (0..1) of the colour between m1 and m2 at `hueDegrees` (taken into 0..360 once).
    static double HueToChannel(double m1, double m2, double hueDegrees);

private:
    COLORREF m_color = 0;
};
