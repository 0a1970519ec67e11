// Merlin::CGagingLine: the base of the gauging display lines, small composites of child windows
// that a page creates inside its own window, places with MoveLine and feeds with values in counts
// (one count is 0.025 µm). The base keeps the parent, unit, decimals and visible flag; its
// operations do nothing unless a line gives them a meaning. Also the unit words and the value
// texts that the numeric lines show.
// Thread: the page's user-interface thread. Owned by the page that made it.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Wnd.h"

namespace Merlin {

// Units of the display lines.
enum GagingUnit { UnitInch = 0, UnitMilliInch = 1, UnitMillimetre = 2, UnitMicrometre = 3, UnitNone = 4 };

// The unit's word ("inch", "minch", "mm", "µm"), empty for any other unit.
CString UnitWord(int unit);
// The text of a value in counts in the unit with the decimals (0 to 6; any other number "%f");
// a unit outside 0 to 3 shows the counts themselves.
CString FormatCounts(double counts, int unit, int decimals);
// The text of one character of the display font by its Latin-1 code (0xD8, 0xDE, ...), as UTF-8.
CString SymbolText(unsigned char code);
// A rectangle x, y, w, h of the window's client area in the window's logical units.
CRect ToLogical(CWnd* window, int x, int y, int w, int h);

class CGagingLine {
public:
    explicit CGagingLine(CWnd* parent) : m_pParent(parent) {}
    virtual ~CGagingLine() = default;
    CGagingLine(const CGagingLine&) = delete;
    CGagingLine& operator=(const CGagingLine&) = delete;

    virtual void SetTransparent(int /*flag*/) {}
    virtual void Show(int flag) { m_bVisible = flag; }
    virtual int IsVisible() { return m_bVisible; }
    virtual void SetText(CString /*text*/) {}
    virtual void SetSecondText(CString /*text*/) {}
    virtual void SetValue(double /*counts*/) {}
    virtual void SetDecimals(int /*decimals*/) {}
    virtual void MoveLine(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual bool IsKind(char /*letter*/) { return false; }
    virtual void SetUnit(int /*unit*/) {}
    virtual void SetHighlight(int /*first*/, int /*end*/) {}

    int GetUnit() const { return m_nUnit; }
    int GetDecimals() const { return m_nDecimals; }

protected:
    CWnd* m_pParent;  // the window the line's windows live in (not owned)
    int m_nUnit = UnitNone;
    int m_nDecimals = 0;  // digits after the decimal point
    int m_bVisible = 1;
};

}  // namespace Merlin
