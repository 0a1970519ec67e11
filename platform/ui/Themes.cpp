// The theme calls: no theme unless a test theme is active; handles are records of the class
// name they were opened for.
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

struct ThemeRecord {
    std::string className;  // upper case
};

struct TestThemeState {
    bool active = false;
    std::map<std::tuple<std::string, int, int, int>, COLORREF> colors;
    std::set<std::tuple<std::string, int, int>> transparent;
    std::set<ThemeRecord*> open;
};

TestThemeState& ThemeState()
{
    static TestThemeState state;
    return state;
}

std::string ThemeClassKey(const QString& name)
{
    return name.trimmed().toUpper().toStdString();
}

ThemeRecord* ThemeRecordOf(HTHEME theme)
{
    auto* record = reinterpret_cast<ThemeRecord*>(theme);
    return ThemeState().open.count(record) != 0 ? record : nullptr;
}

}  // namespace

HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList)
{
    TestThemeState& state = ThemeState();
    if (!state.active || classList == nullptr || !::IsWindow(hwnd))
        return nullptr;
    auto record = std::make_unique<ThemeRecord>();
    record->className = ThemeClassKey(QString::fromUtf16(classList));
    state.open.insert(record.get());
    return reinterpret_cast<HTHEME>(record.release());
}

HRESULT CloseThemeData(HTHEME theme)
{
    ThemeRecord* record = ThemeRecordOf(theme);
    if (record == nullptr)
        return KV_THEME_E_HANDLE;
    ThemeState().open.erase(record);
    delete record;
    return S_OK;
}

HRESULT GetThemeColor(HTHEME theme, int part, int state, int property, COLORREF* color)
{
    const ThemeRecord* record = ThemeRecordOf(theme);
    if (record == nullptr || color == nullptr)
        return KV_THEME_E_HANDLE;
    const auto& colors = ThemeState().colors;
    const auto it = colors.find({record->className, part, state, property});
    if (it == colors.end())
        return KV_THEME_E_FAIL;
    *color = it->second;
    return S_OK;
}

namespace {

bool ThemeColorOf(const ThemeRecord& record, int part, int state, int property, COLORREF& color)
{
    const auto& colors = ThemeState().colors;
    const auto it = colors.find({record.className, part, state, property});
    if (it == colors.end())
        return false;
    color = it->second;
    return true;
}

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
    if (rect->right <= rect->left || rect->bottom <= rect->top)
        return S_OK;
    const int saved = ::SaveDC(hdc);
    if (clip != nullptr)
        ::IntersectClipRect(hdc, clip->left, clip->top, clip->right, clip->bottom);
    COLORREF color = 0;
    RECT inside = *rect;
    if (ThemeColorOf(*record, part, state, TMT_BORDERCOLOR, color)) {
        const RECT edges[] = {
            {rect->left, rect->top, rect->right, rect->top + 1},
            {rect->left, rect->bottom - 1, rect->right, rect->bottom},
            {rect->left, rect->top, rect->left + 1, rect->bottom},
            {rect->right - 1, rect->top, rect->right, rect->bottom},
        };
        for (const RECT& edge : edges)
            FillWithColor(hdc, edge, color);
        inside = {rect->left + 1, rect->top + 1, rect->right - 1, rect->bottom - 1};
    }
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
    return ThemeState().transparent.count({record->className, part, state}) != 0 ? TRUE : FALSE;
}

HRESULT DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect)
{
    if (hdc == nullptr || !::IsWindow(child))
        return KV_THEME_E_FAIL;
    const HWND parent = ::GetParent(child);
    if (parent == nullptr || !::IsWindow(parent))
        return KV_THEME_E_FAIL;
    POINT origin{0, 0};
    ::MapWindowPoints(child, parent, &origin, 1);
    const int saved = ::SaveDC(hdc);
    if (rect != nullptr)
        ::IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    ::OffsetViewportOrgEx(hdc, -origin.x, -origin.y, nullptr);
    const auto wParam = reinterpret_cast<WPARAM>(hdc);
    ::SendMessage(parent, WM_ERASEBKGND, wParam, 0);
    ::SendMessage(parent, WM_PRINTCLIENT, wParam, PRF_CLIENT);
    ::RestoreDC(hdc, saved);
    return S_OK;
}

BOOL IsAppThemed()
{
    return ThemeState().active ? TRUE : FALSE;
}

BOOL IsThemeActive()
{
    return IsAppThemed();
}

namespace platform {

ScopedTestTheme::ScopedTestTheme()
{
    ThemeState().active = true;
}

ScopedTestTheme::~ScopedTestTheme()
{
    // Handles opened meanwhile stay valid until their owners close them.
    ThemeState().active = false;
    ThemeState().colors.clear();
    ThemeState().transparent.clear();
}

void ScopedTestTheme::SetColor(const char* className, int part, int state, int property, COLORREF color)
{
    ThemeState().colors[{ThemeClassKey(QString::fromUtf8(className != nullptr ? className : "")), part, state,
                         property}] = color;
}

void ScopedTestTheme::SetPartiallyTransparent(const char* className, int part, int state, bool transparent)
{
    const std::tuple<std::string, int, int> key{
        ThemeClassKey(QString::fromUtf8(className != nullptr ? className : "")), part, state};
    if (transparent)
        ThemeState().transparent.insert(key);
    else
        ThemeState().transparent.erase(key);
}

int OpenThemeHandleCount()
{
    return static_cast<int>(ThemeState().open.size());
}

}  // namespace platform
