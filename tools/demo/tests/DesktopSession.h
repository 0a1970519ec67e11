// A desktop of its own for a test that drives the installed program as an operator does: a
// virtual X server (Xvfb) on a free display, pointer and keys sent through xdotool, and pictures
// of the whole screen taken with ImageMagick's import. There is no window manager: a key goes to
// the window the program itself gave the focus, or while no window has it, to the window under the
// pointer; a test waits until the window it means takes keys before it sends any (KeyWindow).
// The test's thread owns the session; the server ends with it.
#pragma once

#include "platform/testing/TestProcess.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QRect;

namespace demotest {

class DesktopSession {
public:
    // Starts the server; Ready() tells whether it came up.
    DesktopSession(int width, int height);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    bool Ready() const { return !m_display.empty(); }
    // ":<number>", the value of DISPLAY for programs on this desktop.
    const std::string& Display() const { return m_display; }

    // Pointer and keys, as a person gives them; false when xdotool failed.
    bool Click(int x, int y, int count = 1);
    bool Key(const std::string& key);
    bool Type(const std::string& text);

    // Where the window that keys reach now lies on the screen: the focused window, or while the
    // focus is no program's window (as after the focused window went away), the window under the
    // pointer; nullopt when there is none or it cannot be read.
    std::optional<QRect> KeyWindow() const;
    // Where the shown windows named exactly `name` lie on the screen.
    std::vector<QRect> WindowsNamed(const std::string& name) const;

    // The whole screen now (RGB32); a null image when it could not be taken.
    QImage Picture() const;

private:
    // Runs a tool on this desktop and returns its exit code; its standard output goes to
    // `output` when given, else nowhere.
    int RunTool(std::vector<std::string> arguments, std::string* output = nullptr) const;
    // Where the window with the id `window` (as xdotool writes it) lies on the screen.
    std::optional<QRect> Geometry(const std::string& window) const;

    std::string m_display;
    std::string m_root;  // the id of the root window, as xdotool writes window ids
    std::unique_ptr<kvtest::ChildProcess> m_server;
};

}  // namespace demotest
