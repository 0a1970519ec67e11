/*
 * Changes a colour's lightness by converting RGB to hue, lightness and saturation, scaling the
 * lightness and converting back. ToHls and FromHls are inverses up to rounding, so hue and
 * saturation survive the change.
 */
#include "vqlib/vqbas/ZRColor.h"

#include "platform/ui/GdiObjects.h"

#include <algorithm>
#include <cmath>

namespace {

struct Hls {
    double hue;         // 0..6 (sextants of the colour circle)
    double lightness;   // 0..255
    double saturation;  // 0..1
};

Hls ToHls(COLORREF color)
{
    const double r = GetRValue(color);
    const double g = GetGValue(color);
    const double b = GetBValue(color);
    const double maxValue = std::max({r, g, b});
    const double minValue = std::min({r, g, b});
    Hls hls{0.0, (maxValue + minValue) / 2.0, 0.0};
    const double delta = maxValue - minValue;
    if (delta <= 0.0)
        return hls;  // a grey: no hue, no saturation
    // Neither divisor can be 0: black and white have no delta and have already returned. RGB(200,
    // 100, 50) has lightness 125 and saturation 150 / 250 = 0.6.
    hls.saturation = hls.lightness <= 127.5 ? delta / (maxValue + minValue) : delta / (510.0 - maxValue - minValue);
    if (maxValue == r)
        hls.hue = (g - b) / delta;
    else if (maxValue == g)
        hls.hue = 2.0 + (b - r) / delta;
    else
        hls.hue = 4.0 + (r - g) / delta;
    // A red maximum with more blue than green gives a negative hue: RGB(255, 0, 255) gives -1,
    // which becomes 5.
    if (hls.hue < 0.0)
        hls.hue += 6.0;
    return hls;
}

// One channel's value around the circle: rising in sextant 0, high in 1 and 2, falling in 3, low
// in 4 and 5. One wrap is enough, since FromHls shifts a hue of 0 to 6 by at most 2.
double Channel(double low, double high, double hue)
{
    if (hue < 0.0)
        hue += 6.0;
    if (hue >= 6.0)
        hue -= 6.0;
    if (hue < 1.0)
        return low + (high - low) * hue;
    if (hue < 3.0)
        return high;
    if (hue < 4.0)
        return low + (high - low) * (4.0 - hue);
    return low;
}

BYTE ToByte(double value)
{
    return static_cast<BYTE>(std::clamp(std::lround(value), 0L, 255L));
}

COLORREF FromHls(const Hls& hls)
{
    if (hls.saturation <= 0.0) {
        const BYTE grey = ToByte(hls.lightness);
        return RGB(grey, grey, grey);
    }
    const double l = hls.lightness;
    // For lightness 112.5 and saturation 0.6, high is 180 and low is 45; at hue 1/3 this gives
    // RGB(180, 90, 45), which is RGB(200, 100, 50) made 10 % darker.
    const double high = l <= 127.5 ? l * (1.0 + hls.saturation) : l + hls.saturation * (255.0 - l);
    const double low = 2.0 * l - high;
    return RGB(ToByte(Channel(low, high, hls.hue + 2.0)), ToByte(Channel(low, high, hls.hue)),
               ToByte(Channel(low, high, hls.hue - 2.0)));
}

}  // namespace

CZRColor::CZRColor(int sysColorIndex, double lightnessFactor)
    : m_color(ScaleLightness(::GetSysColor(sysColorIndex), lightnessFactor))
{
}

COLORREF CZRColor::ScaleLightness(COLORREF color, double lightnessFactor)
{
    Hls hls = ToHls(color);
    // Scaling multiplies, so black stays black for every factor; a grey of 240 with -0.1 becomes
    // 216.
    hls.lightness = std::clamp(hls.lightness * (1.0 + lightnessFactor), 0.0, 255.0);
    return FromHls(hls);
}
