// A desktop of its own for a test that drives the installed program as an operator does: a
// virtual X server (Xvfb) on a free display, pointer and keys sent through xdotool, and pictures
// of the whole screen taken with ImageMagick's import. The test's thread owns the session; the server ends with it.
#pragma once

#include "platform/testing/TestProcess.h"

#include <memory>
#include <string>
#include <vector>

class QImage;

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

    // The whole screen now (RGB32); a null image when it could not be taken.
    QImage Picture() const;

private:
    int RunTool(std::vector<std::string> arguments) const;

    std::string m_display;
    std::unique_ptr<kvtest::ChildProcess> m_server;
};

}  // namespace demotest
