/*
 * Makes lighter or darker variants of a colour by going from RGB to hue, lightness and saturation,
 * scaling the lightness and going back. SetLightened drives both conversions and stores the
 * result. The scales run from 0 to 255, and the two conversions take lightness and saturation in
 * opposite order.
 */
#include "vqlib/vqbas/util/gui/ZRColor.h"

#include "platform/ui/GdiObjects.h"

#include <algorithm>

namespace {

constexpr int kColorHlsMax = 255;  // top of the hue, lightness and saturation scales
constexpr int kColorRgbMax = 255;
constexpr int kColorHueUndefined = kColorHlsMax * 2 / 3;  // hue of a grey: 170

BYTE ColorChannelByte(double fraction)
{
    return static_cast<BYTE>(std::clamp(static_cast<int>(fraction * 255.0), 0, 255));
}

}  // namespace

CZRColor::CZRColor(int sysColorIndex)
{
    FromSysColor(sysColorIndex);
}

// The argument type picks the constructor: 1 is a system colour index, 1.0 a factor for the button
// face colour.
CZRColor::CZRColor(double lightnessFactor)
{
    SetLightened(::GetSysColor(COLOR_BTNFACE), lightnessFactor);
}

CZRColor::CZRColor(COLORREF color, double lightnessFactor)
{
    SetLightened(color, lightnessFactor);
}

COLORREF CZRColor::FromSysColor(int sysColorIndex)
{
    m_color = ::GetSysColor(sysColorIndex);
    return m_color;
}

COLORREF CZRColor::SetLightened(COLORREF color, double lightnessFactor)
{
    BYTE hue = 0;
    BYTE lightness = 0;
    BYTE saturation = 0;
    RGBToHLS(color, hue, lightness, saturation);
    // The factor is relative: 0.2 turns 100 into 120, -0.5 turns it into 50, and 200 with 0.5
    // stops at 255. Black stays black, since its lightness is 0.
    const double lightened = std::clamp(lightness * lightnessFactor + lightness, 0.0, 255.0);
    m_color = HLSToRGB(hue, saturation, lightened);
    return m_color;
}

void CZRColor::RGBToHLS(COLORREF color, BYTE& hue, BYTE& lightness, BYTE& saturation)
{
    const int r = GetRValue(color);
    const int g = GetGValue(color);
    const int b = GetBValue(color);
    const int maxValue = std::max({r, g, b});
    const int minValue = std::min({r, g, b});
    lightness = static_cast<BYTE>(((maxValue + minValue) * kColorHlsMax + kColorRgbMax) / (2 * kColorRgbMax));
    // Returning here for greys also keeps the divisors below from being zero: delta, the sum for
    // black and its complement for white.
    if (maxValue == minValue) {
        saturation = 0;
        hue = static_cast<BYTE>(kColorHueUndefined);
        return;
    }
    const int delta = maxValue - minValue;
    const int sum = maxValue + minValue;
    if (lightness <= kColorHlsMax / 2)
        saturation = static_cast<BYTE>((delta * kColorHlsMax + sum / 2) / sum);
    else
        saturation =
            static_cast<BYTE>((delta * kColorHlsMax + (2 * kColorRgbMax - sum) / 2) / (2 * kColorRgbMax - sum));
    const int sixth = kColorHlsMax / 6;  // 42
    // Each distance from the largest channel is scaled to 0 to 42, with half of delta added for
    // rounding.
    const int redDelta = ((maxValue - r) * sixth + delta / 2) / delta;
    const int greenDelta = ((maxValue - g) * sixth + delta / 2) / delta;
    const int blueDelta = ((maxValue - b) * sixth + delta / 2) / delta;
    int h = 0;
    // The largest channel sets the base: pure red gives 0, green 85, blue 170. Red with a little
    // blue, (255, 0, 10), gives 40 - 42 = -2, stored as 254.
    if (r == maxValue)
        h = blueDelta - greenDelta;
    else if (g == maxValue)
        h = kColorHlsMax / 3 + redDelta - blueDelta;
    else
        h = 2 * kColorHlsMax / 3 + greenDelta - redDelta;
    hue = static_cast<BYTE>(h & 0xFF);  // one byte: a negative hue wraps modulo 256
}

COLORREF CZRColor::HLSToRGB(double hue, double saturation, double lightness)
{
    const double l = lightness / 255.0;
    const double s = saturation / 255.0;
    const double degrees = hue / 255.0 * 360.0;
    if (s == 0.0) {
        const BYTE grey = ColorChannelByte(l);
        return RGB(grey, grey, grey);
    }
    // m2 is the highest and m1 the lowest channel value; full saturation at half lightness gives 1
    // and 0.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    return RGB(ColorChannelByte(HueToChannel(m1, m2, degrees + 120.0)), ColorChannelByte(HueToChannel(m1, m2, degrees)),
               ColorChannelByte(HueToChannel(m1, m2, degrees - 120.0)));
}

double CZRColor::HueToChannel(double m1, double m2, double hueDegrees)
{
    // One turn is enough, as the callers pass -120 to 480 degrees. Exactly 360 stays and yields
    // m1, the same as 0.
    if (hueDegrees > 360.0)
        hueDegrees -= 360.0;
    else if (hueDegrees < 0.0)
        hueDegrees += 360.0;
    // Rises from m1 to m2 over the first 60 degrees, holds until 180 and falls back by 240; 30 and
    // 210 both lie halfway.
    if (hueDegrees < 60.0)
        return m1 + (m2 - m1) * hueDegrees / 60.0;
    if (hueDegrees < 180.0)
        return m2;
    if (hueDegrees < 240.0)
        return m1 + (m2 - m1) * (240.0 - hueDegrees) / 60.0;
    return m1;
}
