#include "DesktopSession.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"

#include <QImage>


#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace demotest {

namespace {

// Stdout and stderr of a tool's child go nowhere: the test reads files and exit codes only.
void SilenceOutput()
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
}

}  // namespace

DesktopSession::DesktopSession(int width, int height)
{
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(pipe[1]);
    m_server = std::make_unique<kvtest::ChildProcess>([&]() -> int {
        // The server writes its display number to the pipe once it accepts clients.
        ::fcntl(pipe[1], F_SETFD, 0);
        SilenceOutput();
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        return 127;
    });
    ::close(pipe[1]);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + kvtest::kBoundMs;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipe[0], POLLIN, 0};
        if (::poll(&ready, 1, 100) != 1)
            continue;
        char c = 0;
        if (::read(pipe[0], &c, 1) != 1)
            break;  // the server ended without a display
        if (c == '\n') {
            m_display = ":" + number;
            break;
        }
        number += c;
    }
    ::close(pipe[0]);
}

DesktopSession::~DesktopSession() = default;

int DesktopSession::RunTool(std::vector<std::string> arguments) const
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const std::string display = m_display;
    kvtest::ChildProcess tool([&]() -> int {
        ::setenv("DISPLAY", display.c_str(), 1);
        SilenceOutput();
        ::execvp(argv[0], argv.data());
        return 127;
    });
    return tool.Wait(kvtest::kBoundMs);
}

bool DesktopSession::Click(int x, int y, int count)
{
    return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                    std::to_string(count), "--delay", "80", "1"}) == 0;
}

bool DesktopSession::Key(const std::string& key)
{
    return RunTool({"xdotool", "key", key}) == 0;
}

bool DesktopSession::Type(const std::string& text)
{
    return RunTool({"xdotool", "type", "--delay", "20", text}) == 0;
}

QImage DesktopSession::Picture() const
{
    const kvtest::TempDir folder;
    const std::string file = folder / "screen.png";
    // ImageMagick's import reads every window of the screen for itself: a plain read of the root
    // window (xwd -root) leaves some dialogs of the program black.
    QImage picture;
    if (RunTool({"import", "-window", "root", "png:" + file}) != 0 || !picture.load(QString::fromStdString(file)))
        return {};
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace demotest
