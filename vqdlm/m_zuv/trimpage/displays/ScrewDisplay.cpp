/*
 * Draws the ring of holes and marks those that hold a screw. DrawDial works out each hole's angle
 * and asks ScrewAt for a stored screw there; the row found also selects the weight. Setting or
 * clearing screws changes the matrices without repainting, so the caller has to invalidate the
 * window. The pen, font and centred alignment come from the base class's paint.
 */
#include "vqdlm/m_zuv/trimpage/displays/ScrewDisplay.h"

#include "vqdlm/m_zuv/trimpage/displays/DialDrawing.h"

#include <cmath>
#include <numbers>

namespace Trimpage {

namespace {

constexpr COLORREF kScrewFill = 0xFF3030;

// The hole angles below which, between which and above which a screw's weight goes to its
// right: 25, 155..215 and 335 degrees.
bool WeightBeside(double t)
{
    // With 12 holes this picks those at 0 and 180 degrees; the one at 30 degrees (0.524) is
    // already past the first limit and has its weight below.
    return t < 0.4363323129985824 || (t > 2.705260340591211 && t < 3.752457891787808) || t > 5.8468529941810035;
}

}  // namespace

CScrewDisplay::CScrewDisplay(int plane) : CDialDisplay(plane, "CScrewDisplay")
{
    // The escapement counts tenths of a degree, so -450 slopes the text down to the right, along
    // the arrow.
    m_radiusFont.CreateFont(12, 4, -450, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

void CScrewDisplay::SetScrews(const math::matrix<double>& angles, const math::matrix<double>& weights)
{
    m_angles = angles;
    m_weights = weights;
}

void CScrewDisplay::GetScrews(math::matrix<double>& angles, math::matrix<double>& weights) const
{
    angles = m_angles;
    weights = m_weights;
}

void CScrewDisplay::ClearScrews()
{
    // With no rows left, ScrewAt finds nothing and each hole shows its number again.
    m_angles.SetSize(0, 0);
    m_weights.SetSize(0, 0);
}

int CScrewDisplay::ScrewAt(double t) const
{
    const std::size_t rows = m_angles.RowNo();
    // One to three screws are accepted; with any other row count no hole is marked.
    if (rows < 1 || rows > 3 || m_angles.ColNo() < 1)
        return -1;
    for (std::size_t i = 0; i < rows; ++i)
        if (std::fabs(m_angles(i, 0) - t) < 1e-6)
            return static_cast<int>(i);
    return -1;
}

void CScrewDisplay::DrawDial(CDC& dc, const trimpage::DialGeometry& g, COLORREF /*ink*/)
{
    // Midway between the two circles: at width 240, (90 + 119) / 2 = 104, which makes `reach` 73.
    const int ring = (g.inner + g.width / 2 - 1) / 2;
    // The double-headed arrow towards the lower right and the radius along it.
    const int reach = static_cast<int>(ring * std::numbers::sqrt2 / 2);
    const CPoint tip(g.cx + reach, g.cy + reach);
    dc.MoveTo(g.cx, g.cy);
    dc.LineTo(tip);
    // The sign turns the barbs inwards: from the centre towards the tip, and from the tip back.
    for (const auto& [point, sign] : {std::pair(CPoint(g.cx, g.cy), 1), std::pair(tip, -1)}) {
        dc.MoveTo(point);
        dc.LineTo(point.x + sign * 7, point.y + sign * 3);
        dc.MoveTo(point);
        dc.LineTo(point.x + sign * 3, point.y + sign * 7);
    }
    {
        CString text;
        text.Format("r = %d", m_radius);
        CFont* old = dc.SelectObject(&m_radiusFont);
        dc.TextOut(g.cx + reach / 2, g.cy + reach / 2, text);
        dc.SelectObject(old);
    }
    // The hole diameter is about two thirds of the band between the circles: (2 * 30 - 2) / 3 = 19
    // at width 240.
    const int hole = (2 * (g.width / 2 - g.inner) - 2) / 3;
    const int holes = m_nNumberOfHoles > 0 ? m_nNumberOfHoles : 0;
    for (int i = 0; i < holes; ++i) {
        // Holes run clockwise from the top whatever the scale direction: of 12, i = 3 lies at pi /
        // 2, to the right, and is numbered 4.
        const double t = i * 2.0 * std::numbers::pi / holes;
        const int x = g.cx + static_cast<int>(ring * std::sin(t));
        const int y = g.cy - static_cast<int>(ring * std::cos(t));
        const int screw = ScrewAt(t);
        if (screw >= 0) {
            CPen pen;
            pen.CreatePen(PS_SOLID, 1, trimpage::kRotationBlue);
            CBrush brush;
            brush.CreateSolidBrush(kScrewFill);
            CPen* oldPen = dc.SelectObject(&pen);
            CBrush* oldBrush = dc.SelectObject(&brush);
            dc.Ellipse(x - hole / 2, y - hole / 2, x - hole / 2 + hole, y - hole / 2 + hole);
            dc.SelectObject(oldBrush);
            dc.SelectObject(oldPen);
            // A screw without a weight row counts as 0, and a weight of 0 is not written.
            const double weight = m_weights.RowNo() > static_cast<std::size_t>(screw) ? m_weights(screw, 0) : 0.0;
            if (weight != 0.0) {
                CString text;
                text.Format("%.5g", weight);
                if (WeightBeside(t)) {
                    const UINT align = dc.SetTextAlign(TA_LEFT | TA_TOP);
                    dc.TextOut(x + hole / 2 + 2, y - 5, text);
                    dc.SetTextAlign(align);
                } else {
                    // Uses the centred alignment from the base class's paint, which is why the
                    // other branches restore it.
                    dc.TextOut(x, y + hole / 2 + 2, text);
                }
            }
        } else {
            dc.Ellipse(x - hole / 2, y - hole / 2, x - hole / 2 + hole, y - hole / 2 + hole);
            CString number;
            number.Format("%d", i + 1);
            const UINT align = dc.SetTextAlign(TA_CENTER | TA_BASELINE);
            dc.TextOut(x, y + 3, number);
            dc.SetTextAlign(align);
        }
    }
}

}  // namespace Trimpage
