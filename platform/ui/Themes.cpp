// The theme calls: visual styles on with the fixed theme of the layer unless the classic look or
// a test theme is switched on; handles are records of the class name they were opened for.
#include "platform/ui/Themes.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

namespace {

// What an HTHEME points to. It holds no colours: these are looked up at each call, so an open
// handle follows a switch of theme.
struct ThemeRecord {
    std::string className;  // upper case
};

// The fixed theme: the colours of the parts that this system's controls draw with.
struct FixedThemeColor {
    const char* className;  // upper case
    int part, state, property;
    COLORREF color;
};

// Class names must be written in upper case here, because they are compared with keys that
// ThemeClassKey has upper-cased. A combination not listed is reported as a colour the theme lacks.
constexpr FixedThemeColor kFixedTheme[] = {
    // The edit field (part 1), normal state (1).
    {"EDIT", 1, 1, TMT_BORDERCOLOR, RGB(171, 173, 179)},
    {"EDIT", 1, 1, TMT_FILLCOLOR, RGB(255, 255, 255)},
    {"EDIT", 1, 1, TMT_TEXTCOLOR, RGB(0, 0, 0)},
    {"EDIT", 1, 1, TMT_EDGELIGHTCOLOR, RGB(227, 227, 227)},
    {"EDIT", 1, 1, TMT_EDGEHIGHLIGHTCOLOR, RGB(255, 255, 255)},
    {"EDIT", 1, 1, TMT_EDGESHADOWCOLOR, RGB(160, 160, 160)},
    {"EDIT", 1, 1, TMT_EDGEDKSHADOWCOLOR, RGB(105, 105, 105)},
    {"EDIT", 1, 1, TMT_EDGEFILLCOLOR, RGB(240, 240, 240)},
    // The push button (part 1), normal state (1).
    {"BUTTON", 1, 1, TMT_BORDERCOLOR, RGB(112, 112, 112)},
    {"BUTTON", 1, 1, TMT_FILLCOLOR, RGB(225, 225, 225)},
    {"BUTTON", 1, 1, TMT_TEXTCOLOR, RGB(0, 0, 0)},
};

// The state shared by all the theme calls and the two scoped switches. It is not locked, which is
// why everything here stays on the UI thread.
struct TestThemeState {
    bool themed = true;      // visual styles on
    bool testTheme = false;  // the colours below stand in for the fixed theme
    // Keyed by upper-case class name, part, state and property.
    std::map<std::tuple<std::string, int, int, int>, COLORREF> colors;
    // Keyed by class name, part and state; transparency belongs to the background as a whole, not
    // to one colour.
    std::set<std::tuple<std::string, int, int>> transparent;
    // The records handed out as handles. The set does not own them: CloseThemeData takes a record
    // out and deletes it.
    std::set<ThemeRecord*> open;
};

TestThemeState& ThemeState()
{
    static TestThemeState state;
    return state;
}

// Both opening a handle and setting test colours go through this, so " edit " and "EDIT" meet at
// the same key.
std::string ThemeClassKey(const QString& name)
{
    return name.trimmed().toUpper().toStdString();
}

// Searches for the pointer's value before anything reads through it, so null or a handle already
// closed gives null rather than an access to freed memory.
ThemeRecord* ThemeRecordOf(HTHEME theme)
{
    auto* record = reinterpret_cast<ThemeRecord*>(theme);
    return ThemeState().open.count(record) != 0 ? record : nullptr;
}

// Writes `color` only when it returns true; otherwise the caller's value stays.
bool ThemeColorOf(const ThemeRecord& record, int part, int state, int property, COLORREF& color)
{
    const TestThemeState& theme = ThemeState();
    // The test theme replaces the fixed one entirely: a colour it does not set is missing and is
    // not taken from kFixedTheme.
    if (theme.testTheme) {
        const auto it = theme.colors.find({record.className, part, state, property});
        if (it == theme.colors.end())
            return false;
        color = it->second;
        return true;
    }
    for (const FixedThemeColor& entry : kFixedTheme) {
        if (record.className == entry.className && entry.part == part && entry.state == state &&
            entry.property == property) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

}  // namespace

// The caller owns the result and must pass it to CloseThemeData. A class without colours still
// gets a record; only its colour lookups fail.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList)
{
    TestThemeState& state = ThemeState();
    if (!state.themed || classList == nullptr || !::IsWindow(hwnd))
        return nullptr;
    auto record = std::make_unique<ThemeRecord>();
    record->className = ThemeClassKey(QString::fromUtf16(classList));
    // Registered while the unique_ptr still owns the record, so it is freed if the insertion
    // throws.
    state.open.insert(record.get());
    return reinterpret_cast<HTHEME>(record.release());
}

HRESULT CloseThemeData(HTHEME theme)
{
    ThemeRecord* record = ThemeRecordOf(theme);
    if (record == nullptr)
        return KV_THEME_E_HANDLE;
    // Taken out of the set before deletion, so a second close of the same handle finds nothing and
    // returns the error code.
    ThemeState().open.erase(record);
    delete record;
    return S_OK;
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    const ThemeRecord* record = ThemeRecordOf(theme);
    if (record == nullptr || color == nullptr)
        return KV_THEME_E_HANDLE;
    return ThemeColorOf(*record, part, state, property, *color) ? S_OK : KV_THEME_E_FAIL;
}

namespace {

// The brush lives for one fill only; if none can be created, nothing is drawn.
void FillWithColor(HDC hdc, const RECT& rect, COLORREF color)
{
    if (HBRUSH brush = ::CreateSolidBrush(color)) {
        ::FillRect(hdc, &rect, brush);
        ::DeleteObject(brush);
    }
}

}  // namespace

HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, const RECT* clip)
{
    const ThemeRecord* record = ThemeRecordOf(theme);
    if (record == nullptr)
        return KV_THEME_E_HANDLE;
    if (hdc == nullptr || rect == nullptr)
        return KV_THEME_E_FAIL;
    // An empty rectangle is no error; there is just nothing to draw.
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return S_OK;
    // Saved so that the clip narrowed below is undone for the caller by RestoreDC.
    const int saved = ::SaveDC(hdc);
    if (clip != nullptr)
        ::IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
    COLORREF color = 0;
    RECT inside = *rect;
    if (ThemeColorOf(*record, part, state, TMT_BORDERCOLOR, color)) {
        // Right and bottom are exclusive, so the last row is bottom - 1. For a rectangle 0, 0, 10,
        // 6 the lower edge covers row 5 and the inside becomes 1, 1, 9, 5.
        const RECT edges[] = {
            {rect->left, rect->top, rect->right, rect->top + 1},
            {rect->left, rect->bottom - 1, rect->right, rect->bottom},
            {rect->left, rect->top, rect->left + 1, rect->bottom},
            {rect->right - 1, rect->top, rect->right, rect->bottom},
        };
        for (const RECT& edge : edges)
            FillWithColor(hdc, edge, color);
        // Shrinks only when a frame was drawn; without a border colour the fill covers the whole
        // rectangle.
        inside = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
    }
    // The inside can be empty after the frame is taken off, as with a rectangle two pixels wide,
    // and is then skipped.
    if (!IsThemeBackgroundPartiallyTransparent(theme, part, state) && inside.right > inside.left &&
        inside.bottom > inside.top && ThemeColorOf(*record, part, state, TMT_FILLCOLOR, color))
        FillWithColor(hdc, inside, color);
    ::RestoreDC(hdc, saved);
    return S_OK;
}

BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    const ThemeRecord* record = ThemeRecordOf(theme);
    if (record == nullptr)
        return FALSE;
    // Every part of the fixed theme is opaque.
    const TestThemeState& look = ThemeState();
    // Entries in `transparent` count only while the test theme is on.
    return look.testTheme && look.transparent.count({record->className, part, state}) != 0 ? TRUE : FALSE;
}

// The parent paints itself into the child's device context through its own message handlers, with
// the origin shifted to line the two up.
HRESULT DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect)
{
    if (hdc == nullptr || !::IsWindow(child))
        return KV_THEME_E_FAIL;
    const HWND parent = ::GetParent(child);
    if (parent == nullptr || !::IsWindow(parent))
        return KV_THEME_E_FAIL;
    // Becomes the child's client origin in parent coordinates. For a child at 20, 30 the viewport
    // moves by -20, -30, so the parent's pixel at 20, 30 lands on the child's 0, 0.
    POINT origin{0, 0};
    ::MapWindowPoints(child, parent, &origin, 1);
    const int saved = ::SaveDC(hdc);
    // `rect` is in child coordinates, so the clip has to be set before the origin moves.
    if (rect != nullptr)
        ::IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    ::OffsetViewportOrgEx(hdc, -origin.x, -origin.y, nullptr);
    // Both messages carry the device context in wParam. Whatever clip, origin or selected objects
    // the parent leaves in it is undone by RestoreDC.
    const auto wParam = reinterpret_cast<WPARAM>(hdc);
    ::SendMessage(parent, WM_ERASEBKGND, wParam, 0);
    ::SendMessage(parent, WM_PRINTCLIENT, wParam, PRF_CLIENT);
    ::RestoreDC(hdc, saved);
    return S_OK;
}

BOOL IsAppThemed()
{
    return ThemeState().themed ? TRUE : FALSE;
}

BOOL IsThemeActive()
{
    return IsAppThemed();
}

namespace platform {

// Remembers the earlier setting instead of assuming it was on, so nested objects restore correctly
// when they end in reverse order.
ScopedClassicLook::ScopedClassicLook() : m_wasThemed(ThemeState().themed)
{
    ThemeState().themed = false;
}

ScopedClassicLook::~ScopedClassicLook()
{
    // Handles opened before stay valid until their owners close them.
    ThemeState().themed = m_wasThemed;
}

ScopedTestTheme::ScopedTestTheme() : m_wasThemed(ThemeState().themed)
{
    // Switched on explicitly, so that a test theme also works inside a ScopedClassicLook.
    ThemeState().themed = true;
    ThemeState().testTheme = true;
}

ScopedTestTheme::~ScopedTestTheme()
{
    // Handles opened meanwhile stay valid until their owners close them; they read the fixed
    // theme's colours from now on.
    ThemeState().themed = m_wasThemed;
    // Set to false rather than to an earlier value, which is why two of these objects must not
    // overlap.
    ThemeState().testTheme = false;
    // Cleared so that the next test theme starts without colours left over from this one.
    ThemeState().colors.clear();
    ThemeState().transparent.clear();
}

// Setting the same key again replaces the colour. A null class name is treated as an empty one.
void ScopedTestTheme::SetColor(const char* className, int part, int state, int property, COLORREF color)
{
    ThemeState()
        .colors[{ThemeClassKey(QString::fromUtf8(className != nullptr ? className : "")), part, state, property}] =
        color;
}

// Passing false takes the mark away again; for a part never marked this changes nothing.
void ScopedTestTheme::SetPartiallyTransparent(const char* className, int part, int state, bool transparent)
{
    const std::tuple<std::string, int, int> key{ThemeClassKey(QString::fromUtf8(className != nullptr ? className : "")),
                                                part, state};
    if (transparent)
        ThemeState().transparent.insert(key);
    else
        ThemeState().transparent.erase(key);
}

// A count that does not return to its earlier value shows that some caller has not closed its
// handle.
int OpenThemeHandleCount()
{
    return static_cast<int>(ThemeState().open.size());
}

}  // namespace platform
