/*
 * Keeps one process-wide table of drawing colours and paints gradients from it. A refresh reads
 * the system version, combines it with the visual-style state to pick a column, and refills the
 * table from the current system colours. The bar and highlight routines read the table at each
 * call, so a refresh shows up at the next drawing. Since the table holds copies, a change of
 * system colours has no effect until a refresh runs.
 */
#include "vqlib/vqbas/util/gui/ZRThemeColors.h"

#include "platform/ui/Themes.h"
#include "vqlib/vqbas/util/ZRSystemVersion.h"
#include "vqlib/vqbas/util/ZRVersion.h"
#include "vqlib/vqbas/util/gui/RVGdiObjects.h"
#include "vqlib/vqbas/util/gui/ZRColor.h"

namespace {

// The button face with its lightness multiplied by `times` (1.2 = one fifth lighter).
COLORREF ThemeFaceTimes(double times)
{
    // CZRColor takes the relative change: 1.2 goes in as 0.2, 1.0 as 0 and 0.8 as -0.2.
    return CZRColor(::GetSysColor(COLOR_BTNFACE), times - 1.0);
}

COLORREF ThemeSys(int index)
{
    return ::GetSysColor(index);
}

// GradientFill wants 16-bit channels with the value in the high byte: 255 becomes 65280 (0xFF00),
// which still fits.
COLOR16 ThemeChannel16(BYTE channel)
{
    return static_cast<COLOR16>(channel * 256);
}

// Classic is the starting choice and stays in force when the version could not be read, when no
// visual style is active, or when the version is neither XP nor has a major number above 5. The
// caption gradients are set here for all columns, because FillColumn does not touch them.
void ThemeRefresh(CZRSystemVersion& version, bool read)
{
    CZRThemeColors& colors = ThemeColors();
    const ZROSVersionRecord& record = version.GetRecord();
    const bool styled = ::IsThemeActive() != FALSE;
    CZRThemeColors::Column column = CZRThemeColors::kColumnClassic;
    if (read && record.majorVersion > 5) {
        if (styled)
            column = CZRThemeColors::kColumnVista;
    } else if (read && version.IsXP()) {
        if (styled)
            column = CZRThemeColors::kColumnXP;
    }
    colors.FillColumn(column);
    // The COLOR_ constants are ints and so select the constructor that looks up system colours,
    // not the one that takes finished colours.
    colors.m_activeCaption = CZRColorGradient(COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION);
    colors.m_inactiveCaption = CZRColorGradient(COLOR_INACTIVECAPTION, COLOR_GRADIENTINACTIVECAPTION);
}

}  // namespace

CZRColorGradient::CZRColorGradient(int startSysColor, int endSysColor)
    : m_crStart(::GetSysColor(startSysColor)), m_crEnd(::GetSysColor(endSysColor))
{
}

CZRColorGradient::CZRColorGradient(COLORREF color, double lightnessFactor)
    : m_crStart(color), m_crEnd(CZRColor(color, lightnessFactor))
{
}

// The argument must be a COLORREF: an int would choose this same constructor again and delegate to
// itself.
CZRColorGradient::CZRColorGradient(int sysColor, double lightnessFactor)
    : CZRColorGradient(static_cast<COLORREF>(::GetSysColor(sysColor)), lightnessFactor)
{
}

// Fields without a condition are the same in the three columns. Where only `classic` is tested,
// Vista and XP share a value. A new field has to be assigned here, or it stays at its black
// default after a refresh.
void CZRThemeColors::FillColumn(Column column)
{
    const bool vista = column == kColumnVista;
    const bool xp = column == kColumnXP;
    const bool classic = column == kColumnClassic;
    m_crButtonShadow = ThemeSys(COLOR_BTNSHADOW);
    m_crButtonFace = ThemeSys(COLOR_BTNFACE);
    m_crMenuImageColumn = ThemeSys(COLOR_BTNFACE);
    m_crMenuBackground = ThemeSys(COLOR_WINDOW);
    m_crMenuFrame = ThemeSys(COLOR_BTNSHADOW);
    m_crSelectionFrame = ThemeSys(vista ? COLOR_GRADIENTACTIVECAPTION : xp ? COLOR_MENUHILIGHT : COLOR_BTNSHADOW);
    m_crSelectionFill = ThemeSys(classic ? COLOR_MENUHILIGHT : COLOR_MENU);
    m_crSelectionGradientEnd = ThemeSys(classic ? COLOR_MENUHILIGHT : COLOR_GRADIENTINACTIVECAPTION);
    m_crMenuText = ThemeSys(COLOR_MENUTEXT);
    m_crMenuDisabledText = ThemeSys(COLOR_GRAYTEXT);
    m_crMenuSelectedText = ThemeSys(classic ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    m_crBarBackground = ThemeSys(COLOR_BTNFACE);
    // The next four fields describe two stacked gradients. Classic runs from 1.2 to 1.0 times the
    // face lightness, then jumps to 0.8 and rises to 1.1, which gives a visible edge at the split.
    // On XP the lower band has equal ends and is flat in the face colour.
    m_crBarGradientUpperStart = vista ? ThemeSys(COLOR_BTNFACE)
                                : xp  ? ThemeSys(COLOR_BTNHIGHLIGHT)
                                      : ThemeFaceTimes(1.2);
    m_crBarGradientUpperEnd = vista ? ThemeSys(COLOR_GRADIENTINACTIVECAPTION)
                              : xp  ? ThemeSys(COLOR_BTNFACE)
                                    : ThemeFaceTimes(1.0);
    m_crBarGradientLowerStart = vista ? ThemeSys(COLOR_INACTIVECAPTION)
                                : xp  ? ThemeSys(COLOR_BTNFACE)
                                      : ThemeFaceTimes(0.8);
    m_crBarGradientLowerEnd = vista ? ThemeSys(COLOR_GRADIENTINACTIVECAPTION)
                              : xp  ? ThemeSys(COLOR_BTNFACE)
                                    : ThemeFaceTimes(1.1);
    m_crBarLine = ThemeSys(COLOR_BTNSHADOW);
    m_crBarButtonFrame = ThemeSys(COLOR_BTNSHADOW);
    m_crBarHotButtonFill = classic ? ThemeFaceTimes(1.1) : ThemeSys(COLOR_INACTIVECAPTION);
}

CZRThemeColors GetThemeColors()
{
    CZRThemeColors colors;
    colors.FillColumn(CZRThemeColors::kColumnClassic);
    // The explicit type matters: plain zeros would be ints and would look up system colour number
    // 0 instead of giving black.
    colors.m_activeCaption = CZRColorGradient(COLORREF{0}, COLORREF{0});
    colors.m_inactiveCaption = CZRColorGradient(COLORREF{0}, COLORREF{0});
    return colors;
}

// The table is built on the first call, and later calls return the same object. References held by
// callers therefore see the values of a later refresh.
CZRThemeColors& ThemeColors()
{
    static CZRThemeColors table = GetThemeColors();
    return table;
}

void RefreshThemeColors()
{
    CZRSystemVersion version;
    const bool read = version.Read();
    ThemeRefresh(version, read);
}

// Only the version comes from the facts. The style state and the colours are still those of the
// running system, so Vista facts in a classic look give the classic column.
void RefreshThemeColors(const IZRSystemFacts& facts)
{
    CZRSystemVersion version;
    const bool read = version.Read(facts);
    ThemeRefresh(version, read);
}

BOOL GradientFillRect(CDC* dc, const CRect& rect, COLORREF start, COLORREF end, ULONG direction)
{
    if (dc == nullptr)
        return FALSE;
    TRIVERTEX vertices[2] = {
        {rect.left, rect.top, ThemeChannel16(GetRValue(start)), ThemeChannel16(GetGValue(start)),
         ThemeChannel16(GetBValue(start)), 0x00FF},
        {rect.right, rect.bottom, ThemeChannel16(GetRValue(end)), ThemeChannel16(GetGValue(end)),
         ThemeChannel16(GetBValue(end)), 0x00FF},
    };
    // The mesh holds indexes into the vertex array: corner 0 is the top left with the start
    // colour, corner 1 the bottom right with the end colour.
    GRADIENT_RECT mesh{0, 1};
    return ::GradientFill(dc->GetSafeHdc(), vertices, 2, &mesh, 1, direction);
}

BOOL GradientFillRect(CDC* dc, const CRect& rect, const CZRColorGradient& gradient, ULONG direction)
{
    return GradientFillRect(dc, rect, gradient.m_crStart, gradient.GetGradientEndColor(), direction);
}

void FillBarGradient(CDC* dc, const CRect& rect)
{
    const CZRThemeColors& colors = ThemeColors();
    // An odd row goes to the lower band: top 0 and bottom 25 split at 12, giving 12 rows above and
    // 13 below. Both bands use the same value, so they neither overlap nor leave a gap.
    const int split = rect.top + (rect.bottom - rect.top) / 2;
    GradientFillRect(dc, CRect(rect.left, rect.top, rect.right, split), colors.m_crBarGradientUpperStart,
                     colors.m_crBarGradientUpperEnd, GRADIENT_FILL_RECT_V);
    GradientFillRect(dc, CRect(rect.left, split, rect.right, rect.bottom), colors.m_crBarGradientLowerStart,
                     colors.m_crBarGradientLowerEnd, GRADIENT_FILL_RECT_V);
}

void DrawSelectionHighlight(CDC* dc, const CRect& rect)
{
    // GradientFillRect copes with a null context, but the RoundRect call below would dereference
    // it.
    if (dc == nullptr)
        return;
    const CZRThemeColors& colors = ThemeColors();
    GradientFillRect(dc, rect, colors.m_crSelectionFill, colors.m_crSelectionGradientEnd, GRADIENT_FILL_RECT_V);
    CRVPen pen(dc, PS_SOLID, 1, colors.m_crSelectionFrame);
    // RoundRect fills its inside with the current brush; the null brush keeps the gradient just
    // painted visible.
    CRVBrush brush(dc, NULL_BRUSH);
    dc->RoundRect(&rect, CPoint(5, 5));
}
