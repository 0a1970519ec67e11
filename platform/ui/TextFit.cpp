// Fitting controls to their texts (TextFit.h).
#include "platform/ui/TextFit.h"

#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserApi.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace {

// The buffer starts zeroed, so a failed call yields an empty string, which matches none of the
// class names compared against below. A name of 64 characters or more is cut to 63.
std::string ClassOf(HWND control)
{
    char name[64] = {};
    ::GetClassName(control, name, sizeof name);
    return name;
}

// Asks for the length first and reserves one more character for the terminator that GetWindowText
// writes. The string is then cut to the count really copied, so it carries no trailing NUL. A
// negative count is treated as zero.
std::string TextOf(HWND control)
{
    const int length = ::GetWindowTextLength(control);
    std::string text(static_cast<size_t>(std::max(0, length)) + 1, '\0');
    const int copied = ::GetWindowText(control, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(std::max(0, copied)));
    return text;
}

// A mnemonic's "&" is not drawn; "&&" draws one.
std::string WithoutPrefix(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the "&" and keeps the character after it, whatever that is, so "A && &B" becomes
        // "A & B". A lone "&" at the very end has nothing to mark and is kept.
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

// Measures texts in one control's font.
class TextMeasure {
public:
    // Measuring happens in a memory device context of its own, so nothing is drawn. The object
    // must live as long as widths are asked for, because it holds the font selected.
    explicit TextMeasure(HWND control) : m_dc(::CreateCompatibleDC(nullptr))
    {
        // A control that was never given a font answers null here; the stock GUI font stands in
        // for it.
        HFONT font = reinterpret_cast<HFONT>(::SendMessage(control, WM_GETFONT, 0, 0));
        if (font == nullptr)
            font = reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        // Kept so that the destructor can select it back before deleting the device context, which
        // must not go away with the control's font still selected.
        m_previous = ::SelectObject(m_dc, font);
    }
    ~TextMeasure()
    {
        ::SelectObject(m_dc, m_previous);
        ::DeleteDC(m_dc);
    }
    // A copy would delete the same device context a second time.
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    int Width(const std::string& text) const
    {
        // Starts at zero, so a failed measurement counts as no width.
        SIZE extent{0, 0};
        ::GetTextExtentPoint32(m_dc, text.c_str(), static_cast<int>(text.size()), &extent);
        return extent.cx;
    }
    int AverageCharWidth() const
    {
        TEXTMETRIC metrics{};
        ::GetTextMetrics(m_dc, &metrics);
        return metrics.tmAveCharWidth;
    }
    int LineHeight() const
    {
        TEXTMETRIC metrics{};
        ::GetTextMetrics(m_dc, &metrics);
        return metrics.tmHeight;
    }

private:
    HDC m_dc;
    HGDIOBJ m_previous = nullptr;
};

// Gives 0 wherever widening makes no sense, which the caller reads as "leave it alone". The height
// test uses the client area: with a line height of 13, a static 26 pixels high is taken as
// wrapping, while one 25 high is still measured as a single line.
int StaticFitWidth(HWND control, DWORD style)
{
    // The type is a number in the low bits, not a set of flags, so it is masked out and compared
    // as a whole.
    const DWORD kind = style & SS_TYPEMASK;
    if (kind != SS_LEFT && kind != SS_LEFTNOWORDWRAP && kind != SS_SIMPLE)
        return 0;
    const std::string text = TextOf(control);
    if (text.empty() || text.find('\n') != std::string::npos)
        return 0;
    const TextMeasure measure(control);
    RECT client{};
    ::GetClientRect(control, &client);
    // A static of two lines or more wraps its text: it has the room it was given.
    if (client.bottom - client.top >= 2 * measure.LineHeight())
        return 0;
    // With SS_NOPREFIX each "&" is drawn as it stands and has to be measured too.
    return measure.Width((style & SS_NOPREFIX) ? text : WithoutPrefix(text));
}

// Handles buttons that draw a mark beside their text; push buttons, group boxes and the rest
// answer 0. The control works out the width itself, since the room for the mark is not part of the
// text's extent.
int ButtonFitWidth(HWND control, DWORD style)
{
    const DWORD kind = style & BS_TYPEMASK;
    const bool mark = kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
                      kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
    // A push-like check box or radio button looks like a push button and has no mark, so it is
    // left at the width it was given.
    if (!mark || (style & BS_PUSHLIKE) || TextOf(control).empty())
        return 0;
    SIZE ideal{0, 0};
    if (!::SendMessage(control, BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)))
        return 0;
    return ideal.cx;
}

// The width is the widest item plus whatever the combo box spends around its item area. A combo
// box without items, or with only empty ones, gives 0.
int ComboFitWidth(HWND control, DWORD style)
{
    // The kind takes both low bits as one value: CBS_SIMPLE is 1 and CBS_DROPDOWNLIST is 3, so
    // testing the CBS_SIMPLE bit alone would also catch drop-down lists.
    if ((style & 0x3u) == CBS_SIMPLE)
        return 0;
    COMBOBOXINFO info{};
    // The size has to be filled in before the structure is sent, as it tells the receiver which
    // layout to expect.
    info.cbSize = sizeof info;
    if (!::SendMessage(control, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)))
        return 0;
    const TextMeasure measure(control);
    int widest = 0;
    const int count = static_cast<int>(::SendMessage(control, CB_GETCOUNT, 0, 0));
    for (int item = 0; item < count; ++item) {
        const int length = static_cast<int>(::SendMessage(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0));
        // Covers empty items and the negative CB_ERR alike; neither may reach the size calculation
        // below.
        if (length <= 0)
            continue;
        std::string text(static_cast<size_t>(length) + 1, '\0');
        ::SendMessage(control, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text.data()));
        // Drops the terminator and anything after it, which would otherwise be measured as text.
        text.resize(std::strlen(text.c_str()));
        widest = std::max(widest, measure.Width(text));
    }
    if (widest == 0)
        return 0;
    RECT window{};
    ::GetWindowRect(control, &window);
    // Only widths are subtracted, so it does not matter that one rectangle is in screen and the
    // other in client coordinates. A window 120 wide with an item area of 100 leaves 20 around,
    // and a widest item of 130 then needs 150.
    const int around = (window.right - window.left) - (info.rcItem.right - info.rcItem.left);
    return widest + around;
}

// The class is checked first because the same style bits mean other things in other window
// classes.
bool IsGroupBox(HWND control)
{
    return ClassOf(control) == WC_BUTTON &&
           (static_cast<DWORD>(::GetWindowLongPtr(control, GWL_STYLE)) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A working copy of one child's place. The fitting changes these rectangles only; the windows
// follow at the end.
struct Placed {
    HWND hwnd;
    RECT rect;  // parent client coordinates
    bool moved;
};

// Shared edges count as enclosed.
bool Encloses(const RECT& outer, const RECT& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

int TextFitWidth(HWND control)
{
    if (control == nullptr || !::IsWindow(control))
        return 0;
    const DWORD style = static_cast<DWORD>(::GetWindowLongPtr(control, GWL_STYLE));
    const std::string className = ClassOf(control);
    if (className == WC_STATIC)
        return StaticFitWidth(control, style);
    if (className == WC_BUTTON)
        return ButtonFitWidth(control, style);
    if (className == WC_COMBOBOX)
        return ComboFitWidth(control, style);
    return 0;
}

// Works in three steps: record where the direct children are, adjust the recorded rectangles one
// control at a time, then move the windows. A control handled later sees the places that earlier
// ones have already shifted to.
void FitControlsToTexts(HWND parent)
{
    if (parent == nullptr || !::IsWindow(parent))
        return;
    RECT client{};
    ::GetClientRect(parent, &client);
    std::vector<Placed> controls;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect{};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
        controls.push_back({child, rect, false});
    }
    for (Placed& control : controls) {
        const int width = control.rect.right - control.rect.left;
        // A fit width of 0 makes this negative, so controls without a usable text width drop out
        // here too.
        int grow = TextFitWidth(control.hwnd) - width;
        if (grow <= 0)
            continue;
        const RECT old = control.rect;
        // The controls to its right on its line, from left to right, and the group boxes around it.
        std::vector<Placed*> beside;
        // Both lists point into `controls`, which must therefore not gain or lose elements inside
        // this loop.
        std::vector<Placed*> around;
        for (Placed& other : controls) {
            if (&other == &control)
                continue;
            if (IsGroupBox(other.hwnd) && Encloses(other.rect, old)) {
                around.push_back(&other);
                continue;
            }
            // The vertical ranges must truly overlap: 10 to 20 and 20 to 30 only touch and count
            // as different lines.
            const bool sameLine = other.rect.top < old.bottom && other.rect.bottom > old.top;
            if (sameLine && other.rect.left >= old.right)
                beside.push_back(&other);
        }
        std::sort(beside.begin(), beside.end(),
                  [](const Placed* a, const Placed* b) { return a->rect.left < b->rect.left; });
        // A control beside moves only as far as it must to stay clear of the one before it, by
        // its gap or by three dialog units where the gap was wider.
        const int smallGap = 3 * TextMeasure(control.hwnd).AverageCharWidth() / 4;
        std::vector<int> shifts(beside.size(), 0);
        // Fills `shifts` for a trial growth and returns the rightmost edge reached, without
        // touching the rectangles, so it can be repeated. Say the control ended at 100 and grows
        // by 30, smallGap is 4, and neighbours lie at 110 to 150 and 200 to 240. The first must
        // start at 134 and shifts by 24, ending at 174; the second would be clear from 178 on and
        // stays.
        const auto place = [&](int growth) {
            LONG previousOld = old.right;
            LONG previousNew = old.right + growth;
            LONG rightmost = previousNew;
            for (size_t i = 0; i < beside.size(); ++i) {
                const RECT& rect = beside[i]->rect;
                const LONG gap = std::min<LONG>(rect.left - previousOld, smallGap);
                shifts[i] = static_cast<int>(std::max<LONG>(0, previousNew + gap - rect.left));
                previousOld = rect.right;
                previousNew = rect.right + shifts[i];
                rightmost = std::max(rightmost, previousNew);
            }
            return rightmost;
        };
        // Held inside the parent's client area.
        for (int overflow = static_cast<int>(place(grow) - client.right); overflow > 0 && grow > 0;
             overflow = static_cast<int>(place(grow) - client.right))
            grow -= overflow;
        // Each pass above takes the overflow off the growth. With one neighbour at 110 to 150, a
        // growth of 30 and a client edge at 160, the neighbour would end at 174; the growth drops
        // by 14 to 16 and it ends at 160. If something already passes the edge without being
        // shifted, no growth helps and the control keeps its width.
        if (grow <= 0)
            continue;
        place(grow);
        control.rect.right += grow;
        control.moved = true;
        for (size_t i = 0; i < beside.size(); ++i) {
            if (shifts[i] == 0)
                continue;
            beside[i]->rect.left += shifts[i];
            beside[i]->rect.right += shifts[i];
            beside[i]->moved = true;
        }
        for (Placed* box : around) {
            // The box grows by the control's full growth, though its right edge stops at the
            // client area's.
            box->rect.right = std::min<LONG>(client.right, box->rect.right + grow);
            box->moved = true;
        }
    }
    // Moving last means each window is repositioned once, with all its shifts added up.
    for (const Placed& control : controls) {
        if (control.moved)
            ::MoveWindow(control.hwnd, control.rect.left, control.rect.top, control.rect.right - control.rect.left,
                         control.rect.bottom - control.rect.top, TRUE);
    }
}

}  // namespace platform
