// The display the layer presents to programs (private to libplatform_ui): the primary screen's
// geometry and work area, and whether windows are drawn without a display. Qt's offscreen
// platform reports an 800 x 800 screen of its own unless a screen configuration is given to it;
// headless, the layer presents the operator panel's screen instead (kHeadlessScreen), so that a
// program sizes its windows as it would on the panel.
// Any thread after the Qt application exists (before it: the fallback screen).
#pragma once

#include <QRect>
#include <QSize>

namespace platform::ui::detail {

// The screen of the machine's operator panel, pixels.
inline constexpr QSize kHeadlessScreen{1280, 1024};

// True on Qt's offscreen and minimal platforms: windows exist and paint into images only.
bool IsHeadlessPlatform();

// The primary screen in desktop coordinates; `workArea`: without the parts the desktop keeps
// for itself (task bars). Headless without a screen configuration of Qt's offscreen platform
// ("offscreen:configfile=..."), both are the panel's screen at the origin.
QRect DisplayGeometry(bool workArea);

}  // namespace platform::ui::detail
