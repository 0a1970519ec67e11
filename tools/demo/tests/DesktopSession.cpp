#include "DesktopSession.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"

#include <QImage>
#include <QRect>

#include <cstdlib>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace demotest {

namespace {

// Stdout and stderr of the display server go nowhere.
void SilenceOutput()
{
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
}

// The output of a tool without the line end it closes with.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The value of NAME in the NAME=value lines of xdotool's --shell output; empty when missing.
std::string ShellValue(const std::string& output, const std::string& name)
{
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "=", 0) == 0)
            return line.substr(name.size() + 1);
    }
    return {};
}

// A pattern of xdotool's search (an extended regular expression) that matches `text` alone.
std::string WholeNamePattern(const std::string& text)
{
    std::string pattern = "^";
    for (const char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern + "$";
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
    // The root window, which holds the focus while no program's window has it.
    std::string root;
    if (Ready() && RunTool({"xdotool", "search", "--maxdepth", "0", "--name", ""}, &root) == 0)
        m_root = Trimmed(root);
}

DesktopSession::~DesktopSession() = default;

int DesktopSession::RunTool(std::vector<std::string> arguments, std::string* output) const
{
    const kvtest::TempDir folder;
    const std::string outputFile = output != nullptr ? folder / "output" : std::string();
    kvtest::ChildProcess tool(kvtest::ProgramRun{std::move(arguments), {"DISPLAY=" + m_display}, outputFile});
    const int code = tool.Started() ? tool.Wait(kvtest::kBoundMs) : 127;
    if (output != nullptr)
        *output = kvtest::ReadFile(outputFile);
    return code;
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

std::optional<QRect> DesktopSession::KeyWindow() const
{
    std::string focus;
    if (RunTool({"xdotool", "getwindowfocus", "-f"}, &focus) != 0)
        return std::nullopt;
    focus = Trimmed(focus);
    // PointerRoot (1) or the root window: the keys go to the window under the pointer.
    if (focus == "1" || focus == m_root) {
        std::string location;
        if (RunTool({"xdotool", "getmouselocation", "--shell"}, &location) != 0)
            return std::nullopt;
        focus = ShellValue(location, "WINDOW");
        if (focus.empty() || focus == m_root)
            return std::nullopt;
    }
    return Geometry(focus);
}

std::vector<QRect> DesktopSession::WindowsNamed(const std::string& name) const
{
    std::string windows;
    std::vector<QRect> shown;
    if (RunTool({"xdotool", "search", "--onlyvisible", "--name", WholeNamePattern(name)}, &windows) != 0)
        return shown;
    std::istringstream ids(windows);
    for (std::string id; ids >> id;) {
        if (const std::optional<QRect> geometry = Geometry(id))
            shown.push_back(*geometry);
    }
    return shown;
}

std::optional<QRect> DesktopSession::Geometry(const std::string& window) const
{
    std::string geometry;
    if (RunTool({"xdotool", "getwindowgeometry", "--shell", window}, &geometry) != 0)
        return std::nullopt;
    const std::string x = ShellValue(geometry, "X");
    const std::string y = ShellValue(geometry, "Y");
    const std::string width = ShellValue(geometry, "WIDTH");
    const std::string height = ShellValue(geometry, "HEIGHT");
    if (x.empty() || y.empty() || width.empty() || height.empty())
        return std::nullopt;
    return QRect(std::atoi(x.c_str()), std::atoi(y.c_str()), std::atoi(width.c_str()), std::atoi(height.c_str()));
}

QImage DesktopSession::Picture() const
{
    const kvtest::TempDir folder;
    const std::string file = folder / "screen.ppm";
    // ImageMagick's import reads every window of the screen for itself: a plain read of the root
    // window (xwd -root) leaves some dialogs of the program black. An uncompressed picture: the
    // test takes many, and PNG's compression would cost more than the rest of the test.
    QImage picture;
    if (RunTool({"import", "-window", "root", "ppm:" + file}) != 0 || !picture.load(QString::fromStdString(file)))
        return {};
    return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace demotest
