// The theme calls: no theme unless a test theme is active; handles are records of the class
// name they were opened for.
#include "platform/ui/Themes.h"

#include "platform/core/Window.h"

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
}

void ScopedTestTheme::SetColor(const char* className, int part, int state, int property, COLORREF color)
{
    ThemeState().colors[{ThemeClassKey(QString::fromUtf8(className != nullptr ? className : "")), part, state,
                         property}] = color;
}

int OpenThemeHandleCount()
{
    return static_cast<int>(ThemeState().open.size());
}

}  // namespace platform
