// The display the layer presents: the primary screen, or the operator panel's screen when
// windows are drawn without a display.
#include "platform/ui/UiServices.h"
#include "platform/ui/internal/Display.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <cstring>

namespace platform::ui::detail {

namespace {

// Qt's offscreen platform takes its screens from a configuration file named in the platform
// argument ("offscreen:configfile=<file>"); without one it invents an 800 x 800 screen.
bool DisplayScreensConfigured()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && std::strstr(platform, "configfile=") != nullptr;
}

}  // namespace

bool IsHeadlessPlatform()
{
    if (!QGuiApplication::instance())
        return true;
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

QRect DisplayGeometry(bool workArea)
{
    QScreen* screen = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen || (IsHeadlessPlatform() && !DisplayScreensConfigured()))
        return QRect(QPoint(0, 0), kHeadlessScreen);
    return workArea ? screen->availableGeometry() : screen->geometry();
}

}  // namespace platform::ui::detail

namespace platform {

bool IsHeadlessDisplay()
{
    return ui::detail::IsHeadlessPlatform();
}

}  // namespace platform
