#include "platform/core/DebugOutput.h"

#include "platform/core/Environment.h"
#include "platform/core/Unicode.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct DebugOutputRoute {
    std::mutex mutex;  // held while a text is delivered: one text at a time
    platform::DebugOutputSink sink;
};

// Never destroyed: log components that are static objects of other libraries write their last
// lines (suppressed-run summaries) from their destructors at exit, possibly after a static
// route of this library would have died.
DebugOutputRoute& DebugRoute()
{
    static DebugOutputRoute* const route = new DebugOutputRoute;
    return *route;
}

// Set while this thread is inside the sink, where more debug output would deadlock.
thread_local bool t_insideSink = false;

void WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Through the layer's guarded environment: any thread writes debug output, while another may
// change the environment.
bool StderrRequested()
{
    return platform::GetEnv("KV_DEBUG_OUTPUT") == "stderr";
}

// The whole of a small /proc file; empty on failure.
std::string ReadProcFile(const char* path)
{
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {};
    std::string content;
    char buffer[1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

}  // namespace

void OutputDebugStringA(LPCSTR text)
{
    if (text == nullptr || t_insideSink)
        return;
    DebugOutputRoute& route = DebugRoute();
    std::lock_guard lock(route.mutex);
    if (route.sink) {
        struct InsideSink {
            InsideSink() { t_insideSink = true; }
            ~InsideSink() { t_insideSink = false; }
        } inside;
        route.sink(text);
    } else if (StderrRequested()) {
        WriteAll(STDERR_FILENO, text, std::strlen(text));
    }
}

void OutputDebugStringW(LPCWSTR text)
{
    if (text != nullptr)
        OutputDebugStringA(platform::Utf16ToUtf8(text).c_str());
}

BOOL IsDebuggerPresent()
{
    const std::string status = ReadProcFile("/proc/self/status");
    const char* field = std::strstr(status.c_str(), "TracerPid:");
    if (field == nullptr)
        return FALSE;
    return std::strtol(field + std::strlen("TracerPid:"), nullptr, 10) != 0 ? TRUE : FALSE;
}

void DebugBreak()
{
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
}

namespace platform {

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink)
{
    DebugOutputRoute& route = DebugRoute();
    std::lock_guard lock(route.mutex);
    std::swap(route.sink, sink);
    return sink;
}

struct DebugOutputCapture::State {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> texts;

    bool ContainsLocked(std::string_view part) const
    {
        return std::any_of(texts.begin(), texts.end(),
                           [part](const std::string& text) { return text.find(part) != std::string::npos; });
    }
};

DebugOutputCapture::DebugOutputCapture() : m_state(std::make_shared<State>())
{
    m_previous = SetDebugOutputSink([state = m_state](const char* text) {
        {
            std::lock_guard lock(state->mutex);
            state->texts.emplace_back(text);
        }
        state->changed.notify_all();
    });
}

DebugOutputCapture::~DebugOutputCapture()
{
    SetDebugOutputSink(std::move(m_previous));
}

std::vector<std::string> DebugOutputCapture::Texts() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->texts;
}

size_t DebugOutputCapture::Count() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->texts.size();
}

bool DebugOutputCapture::Contains(std::string_view part) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->ContainsLocked(part);
}

bool DebugOutputCapture::WaitFor(std::string_view part, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->changed.wait_for(lock, timeout, [&] { return m_state->ContainsLocked(part); });
}

void DebugOutputCapture::Clear()
{
    std::lock_guard lock(m_state->mutex);
    m_state->texts.clear();
}

}  // namespace platform
