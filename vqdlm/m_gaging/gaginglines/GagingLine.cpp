/*
 * Converts raw counts to micrometres first and from there to the unit shown, and supplies the unit
 * words, symbol characters and logical rectangles that display lines build on.
 */
#include "vqdlm/m_gaging/gaginglines/GagingLine.h"

#include "platform/ui/DeviceContext.h"

namespace Merlin {

namespace {

constexpr double kMicrometrePerCount = 0.025;
constexpr double kMillimetrePerInch = 25.4;

}  // namespace

CString UnitWord(int unit)
{
    switch (unit) {
    case UnitInch:
        return "inch";
    case UnitMilliInch:
        return "minch";
    case UnitMillimetre:
        return "mm";
    case UnitMicrometre:
        // These two bytes are the micro sign in UTF-8; the escape ends before the m because m is
        // no hexadecimal digit.
        return "\xC2\xB5m";
    default:
        return "";
    }
}

// For example, 60 counts are 1.5 µm, and 1016000 counts are 25400 µm, which is 1 inch.
CString FormatCounts(double counts, int unit, int decimals)
{
    const double micrometre = counts * kMicrometrePerCount;
    double shown = counts;
    switch (unit) {
    case UnitInch:
        shown = micrometre / kMillimetrePerInch / 1000.0;
        break;
    case UnitMilliInch:
        shown = micrometre / kMillimetrePerInch;
        break;
    case UnitMillimetre:
        shown = micrometre / 1000.0;
        break;
    case UnitMicrometre:
        shown = micrometre;
        break;
    default:
        break;
    }
    CString text;
    if (decimals >= 0 && decimals <= 6)
        text.Format("%.*f", decimals, shown);
    else
        text.Format("%f", shown);
    return text;
}

CString SymbolText(unsigned char code)
{
    if (code < 0x80)
        return CString(static_cast<char>(code), 1);
    // Two bytes cover 0x80 to 0xFF: 0xD8 becomes 0xC3 0x98.
    const char utf8[] = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F)), '\0'};
    return CString(utf8);
}

CRect ToLogical(CWnd* window, int x, int y, int w, int h)
{
    CRect rect(x, y, x + w, y + h);
    // Without a live window there is no mapping to apply, and the rectangle stays in device units.
    if (window != nullptr && ::IsWindow(window->GetSafeHwnd())) {
        CClientDC dc(window);
        dc.DPtoLP(&rect);
    }
    return rect;
}

}  // namespace Merlin
