/*
 * Lets processes of one user see and reach each other's windows through Unix sockets, one per
 * process, in a private folder. On the serving side the UI thread writes a text list of its
 * windows into a mutex-guarded snapshot by timer, and a server thread answers requests from that
 * snapshot, handing activations back to the UI thread. On the asking side the free functions walk
 * the folder, send one request line per connection and read until the peer closes. Both ends check
 * that the peer runs under the same user. WindowPublisher belongs to the UI thread, from Start to
 * destruction.
 */
#include "platform/ui/WindowPublication.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/internal/ActivationClock.h"
#include "platform/ui/internal/PublicationRequest.h"

#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Bounds what Ask keeps in memory from one peer. The size is checked after each append, so exactly
// 1 MiB still passes and one byte more drops the whole answer.
constexpr size_t kMaxAnswerBytes = 1u << 20;
// How often the UI thread renews what it publishes, in ms.
constexpr int kRefreshMs = 100;

void Note(const std::string& text)
{
    OutputDebugStringA(("window publication: " + text + "\n").c_str());
}

}  // namespace

// WindowPublisher::Impl holds these: like Impl, they are not file-local.
namespace ui::detail {

// A descriptor closed with its owner.
class PublicationFd {
public:
    // -1 stands for no descriptor; reset() then closes nothing.
    explicit PublicationFd(int fd = -1) : m_fd(fd) {}
    ~PublicationFd() { reset(); }
    PublicationFd(const PublicationFd&) = delete;
    PublicationFd& operator=(const PublicationFd&) = delete;
    int get() const { return m_fd; }
    // Gives the descriptor up without closing it, so that another owner can take it over, as Start
    // does once the socket listens.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes the old descriptor before taking the new one, so the descriptor already held must not
    // be passed in.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

}  // namespace ui::detail

namespace {

// The kernel fills in the peer's user id, so the peer cannot state it itself. A failed query
// counts as a different user.
bool PeerIsThisUser(int fd)
{
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero: with the 108 bytes sun_path has on Linux, 107
    // characters fit and 108 are refused.
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

using ui::detail::ParsePublicationNumber;

// A null b matches everything, as a null class or title does in FindWindow; an empty b matches
// only an empty a. Case is folded byte by byte, so "Edit" equals "EDIT".
bool EqualNoCase(const std::string& a, const char* b)
{
    if (b == nullptr)
        return true;
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        // tolower is undefined for negative values other than EOF, which a plain char above 127
        // can be; hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// --- Serving -------------------------------------------------------------------------------

std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    // EnumThreadWindows fills the vector before it returns, so the pointer to the local passed
    // through LPARAM stays valid for each callback.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// A process whose application is not active reports no foreground window, even if
// GetForegroundWindow still names one of its windows.
bool IsActiveForeground(HWND hwnd)
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive && GetForegroundWindow() == hwnd &&
           IsWindowVisible(hwnd);
}

// Must run on the thread that owns the windows, since ThreadWindows asks for those of the calling
// thread. The text is one entry per window and a closing END line; without windows it is just
// "END\n", the same as the snapshot's initial list.
std::string ListAnswer()
{
    std::string answer;
    for (HWND hwnd : ThreadWindows()) {
        PublishedWindow window;
        window.handle = reinterpret_cast<uintptr_t>(hwnd);
        window.foreground = IsActiveForeground(hwnd);
        // Only the foreground window carries a stamp; GetDesktopForegroundWindow compares these
        // stamps between processes.
        window.activatedMs = window.foreground ? platform::ui::detail::LastActivationMs() : 0;
        window.style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        window.exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
        window.visible = IsWindowVisible(hwnd) != FALSE;
        window.iconic = IsIconic(hwnd) != FALSE;
        GetWindowRect(hwnd, &window.rect);
        char className[256] = {};
        GetClassName(hwnd, className, sizeof className);
        window.className = className;
        char title[512] = {};
        GetWindowTextA(hwnd, title, sizeof title);
        window.title = title;
        answer += ui::detail::FormatPublishedWindowLine(window);
    }
    return answer + "END\n";
}

}  // namespace

namespace ui::detail {

// What the UI thread last published (the LIST answer and the handles it names), and what the
// server thread does for a request: posting is safe from any thread (a window gone meanwhile
// refuses the post); activation is handed to the UI thread.
class PublicationSnapshot final : public PublicationRequestTarget {
public:
    // Guards list and handles, which the UI thread replaces while the server thread reads.
    // uiThreadObject needs no lock: it is set before the server thread starts and outlives it.
    std::mutex mutex;
    std::string list = "END\n";
    std::set<uintptr_t> handles;
    QObject* uiThreadObject = nullptr;  // receives the activations

    std::string ListAnswer() override
    {
        std::lock_guard lock(mutex);
        return list;
    }
    // Answers from the last Refresh, so a handle may name a window that has since gone; Activate
    // and Post have to cope with that.
    bool IsPublished(uintptr_t handle) override
    {
        std::lock_guard lock(mutex);
        return handles.count(handle) != 0;
    }
    void Activate(uintptr_t handle) override
    {
        const HWND hwnd = reinterpret_cast<HWND>(handle);
        // The queued call returns at once and runs later in the event loop of uiThreadObject's
        // thread. The window may be destroyed in between, hence the IsWindow test inside. If
        // uiThreadObject is deleted first, Qt drops the call.
        QMetaObject::invokeMethod(
            uiThreadObject,
            [hwnd] {
                if (IsWindow(hwnd)) {
                    // SW_RESTORE is kept for minimized windows, because in Win32 it would also
                    // bring a maximized window back to its normal size.
                    ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOW);
                    SetForegroundWindow(hwnd);
                }
            },
            Qt::QueuedConnection);
    }
    bool Post(uintptr_t handle, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        return PostMessage(reinterpret_cast<HWND>(handle), message, wParam, lParam) != FALSE;
    }
};

}  // namespace ui::detail

namespace {

// Reads one request line (within the socket's time-out) and answers it.
void Serve(int fd, ui::detail::PublicationSnapshot& snapshot)
{
    ui::detail::PublicationRequestReader reader;
    char buffer[256];
    // A request may arrive in several pieces, so bytes are fed to the reader until it has a whole
    // line or gives up. In the latter case the connection closes without an answer, which Ask
    // returns as an empty string, not as nullopt.
    while (reader.GetState() == ui::detail::PublicationRequestReader::State::Incomplete) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        reader.Add(buffer, static_cast<size_t>(got));
    }
    if (reader.GetState() != ui::detail::PublicationRequestReader::State::Complete)
        return;
    const std::string answer = ui::detail::AnswerPublicationRequest(reader.Line(), snapshot);
    size_t sent = 0;
    while (sent < answer.size()) {
        // send may take only part of the answer, so the loop goes on from the first unsent byte.
        // MSG_NOSIGNAL turns a peer that has hung up into an error return; otherwise SIGPIPE would
        // by default end the process.
        const ssize_t put = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        sent += static_cast<size_t>(put);
    }
}

// --- Asking --------------------------------------------------------------------------------

std::optional<std::string> Ask(const std::string& socketPath, const std::string& request)
{
    sockaddr_un address{};
    if (!MakeAddress(socketPath, address))
        return std::nullopt;
    ui::detail::PublicationFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.get() < 0)
        return std::nullopt;
    // Splits milliseconds into seconds and microseconds: 1500 ms would become 1 s and 500000 us.
    // The limit applies to each blocking call, not to the whole exchange.
    timeval timeout{kPublicationTimeoutMs / 1000, (kPublicationTimeoutMs % 1000) * 1000};
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    int rc;
    do {
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0 || !PeerIsThisUser(fd.get()))
        return std::nullopt;
    const std::string line = request + "\n";
    // The request goes out in one send; a short or interrupted send counts as failure and is not
    // resumed.
    if (::send(fd.get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        return std::nullopt;
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;  // time-out
        // End of stream is the normal end: the server closes the connection after each request,
        // when Run's PublicationFd goes out of scope.
        if (got == 0)
            return answer;
        answer.append(buffer, static_cast<size_t>(got));
        if (answer.size() > kMaxAnswerBytes)
            return std::nullopt;
    }
}

// Server and askers both build the path here, and PublishingProcesses takes the name apart again,
// so the three must agree on the form "<pid>.sock".
std::string SocketPathOf(const std::string& directory, DWORD processId)
{
    return directory + "/" + std::to_string(processId) + ".sock";
}

// The processes with a socket in the folder, this one left out; sockets of processes that
// are gone are removed.
std::vector<DWORD> PublishingProcesses(const std::string& directory)
{
    std::vector<DWORD> processes;
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return processes;
    const DWORD self = static_cast<DWORD>(::getpid());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Needs at least one character before the suffix: "4711.sock" has 9, which leaves "4711"
        // for the number, while a bare ".sock" is skipped.
        if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".sock") != 0)
            continue;
        unsigned long long pid = 0;
        // Zero and values beyond a positive pid_t must not reach kill, where 0 and negative
        // numbers address process groups instead of one process.
        if (!ParsePublicationNumber(name.substr(0, name.size() - 5), pid) || pid == 0 || pid > 0x7FFFFFFFull)
            continue;
        if (pid == self)
            continue;
        // Signal 0 only tests whether the process exists. Only ESRCH proves it gone; EPERM, for
        // example, means that it exists, and its socket stays.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
            ::unlink((directory + "/" + name).c_str());
            continue;
        }
        processes.push_back(static_cast<DWORD>(pid));
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes FindPublishedWindow's first match come from the
    // lowest process id.
    std::sort(processes.begin(), processes.end());
    return processes;
}

bool IsOk(const std::optional<std::string>& answer)
{
    return answer && *answer == "OK\n";
}

}  // namespace

// --- WindowPublisher -----------------------------------------------------------------------

struct WindowPublisher::Impl {
    ui::detail::PublicationFd listener;
    ui::detail::PublicationFd stopRead;  // the server thread ends when the other end closes
    ui::detail::PublicationFd stopWrite;
    std::string path;
    ui::detail::PublicationSnapshot snapshot;
    std::unique_ptr<QObject> uiThreadObject;  // receives the activations (see the snapshot)
    std::unique_ptr<QTimer> refresh;
    std::thread server;

    // On the UI thread: the windows as they are now.
    void Refresh()
    {
        // The windows are queried before the lock is taken, so the server thread waits only for
        // the two moves. Inside this struct the name means the free function that builds the text,
        // not the snapshot's method.
        std::string list = ListAnswer();
        std::set<uintptr_t> handles;
        for (HWND hwnd : ThreadWindows())
            handles.insert(reinterpret_cast<uintptr_t>(hwnd));
        std::lock_guard lock(snapshot.mutex);
        snapshot.list = std::move(list);
        snapshot.handles = std::move(handles);
    }

    // On the server thread: one request at a time; a peer of another user is closed at once.
    void Run()
    {
        for (;;) {
            pollfd fds[2] = {{listener.get(), POLLIN, 0}, {stopRead.get(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Closing the write end of the pipe raises POLLHUP here, which poll reports without
            // being asked, so any event means stop. It is tested before accept, so connections
            // still waiting are not served.
            if (fds[1].revents != 0)
                return;
            const int accepted = ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted < 0)
                continue;
            ui::detail::PublicationFd fd(accepted);
            if (!PeerIsThisUser(fd.get()))
                continue;
            timeval timeout{kPublicationTimeoutMs / 1000, (kPublicationTimeoutMs % 1000) * 1000};
            ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            Serve(fd.get(), snapshot);
        }
    }
};

WindowPublisher::WindowPublisher() : m_impl(std::make_unique<Impl>()) {}

// The server thread goes first: it uses the listener, the snapshot and uiThreadObject, and
// destroying a joinable std::thread ends the process. join waits until a request in progress is
// finished. The timer goes before Impl, whose raw pointer its callback holds.
WindowPublisher::~WindowPublisher()
{
    if (m_impl->server.joinable()) {
        m_impl->stopWrite.reset();
        m_impl->server.join();
    }
    m_impl->refresh.reset();
    if (!m_impl->path.empty() && m_impl->listener.get() >= 0)
        ::unlink(m_impl->path.c_str());
}

// Call it on the UI thread: the timer and the activation receiver belong to the calling thread,
// and its windows are the ones published. A second call after success changes nothing; after a
// failure it may be called again.
bool WindowPublisher::Start()
{
    if (IsStarted())
        return true;
    const std::string directory = WindowPublicationDirectory();
    if (directory.empty()) {
        Note("no private folder for the window sockets");
        return false;
    }
    const std::string path = SocketPathOf(directory, static_cast<DWORD>(::getpid()));
    sockaddr_un address{};
    if (!MakeAddress(path, address)) {
        Note("socket path too long: " + path);
        return false;
    }
    ui::detail::PublicationFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    int stop[2] = {-1, -1};
    if (fd.get() < 0 || ::pipe2(stop, O_CLOEXEC) != 0)
        return false;
    m_impl->stopRead.reset(stop[0]);
    m_impl->stopWrite.reset(stop[1]);
    ::unlink(path.c_str());  // a socket left by an earlier process with this id
    // The mask makes bind create the socket file with mode 0600 from the start (0777 without
    // 0177). umask is process-wide, so the old value is put back right after bind.
    const mode_t previous = ::umask(0177);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    if (bound != 0 || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 8) != 0) {
        Note("cannot listen on " + path + ": " + std::strerror(errno));
        ::unlink(path.c_str());
        return false;
    }
    // From here on IsStarted() is true; the earlier failure returns leave the listener empty, and
    // the local owner closes the socket.
    m_impl->listener.reset(fd.release());
    m_impl->path = path;
    m_impl->uiThreadObject = std::make_unique<QObject>();
    m_impl->snapshot.uiThreadObject = m_impl->uiThreadObject.get();
    Impl* impl = m_impl.get();
    // Fills the snapshot before the server thread exists, so even the first request sees the real
    // windows.
    impl->Refresh();
    m_impl->refresh = std::make_unique<QTimer>();
    QObject::connect(m_impl->refresh.get(), &QTimer::timeout, [impl] { impl->Refresh(); });
    m_impl->refresh->start(kRefreshMs);
    m_impl->server = std::thread([impl] { impl->Run(); });
    return true;
}

bool WindowPublisher::IsStarted() const
{
    return m_impl->listener.get() >= 0;
}

const std::string& WindowPublisher::SocketPath() const
{
    return m_impl->path;
}

// --- Free functions ------------------------------------------------------------------------

std::string WindowPublicationDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string directory = (runtime != nullptr && runtime[0] == '/')
                                      ? std::string(runtime) + "/korvel-windows"
                                      : "/tmp/korvel-windows-" + std::to_string(::getuid());
    // An existing folder is accepted only after the checks below, as in /tmp the name may already
    // belong to someone else. Asking for windows creates the folder too, not just serving them.
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // lstat does not follow links, so a symbolic link fails the directory test even when it points
    // to a proper folder. Any permission for group or others is refused as well.
    if (::lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return directory;
}

// Leaves out this process's own windows. A process that fails to answer is skipped, so one that
// hangs costs time but does not spoil the result.
std::vector<PublishedWindow> ListPublishedWindows()
{
    std::vector<PublishedWindow> windows;
    const std::string directory = WindowPublicationDirectory();
    if (directory.empty())
        return windows;
    for (DWORD processId : PublishingProcesses(directory)) {
        const std::optional<std::string> answer = Ask(SocketPathOf(directory, processId), "LIST");
        if (!answer)
            continue;
        std::istringstream lines(*answer);
        std::string line;
        while (std::getline(lines, line)) {
            PublishedWindow window;
            // Each line goes through the parser, the closing END included; only those it accepts
            // become windows.
            if (ui::detail::ParsePublishedWindowLine(line, processId, window))
                windows.push_back(std::move(window));
        }
    }
    return windows;
}

std::optional<PublishedWindow> FindPublishedWindow(LPCSTR className, LPCSTR title)
{
    for (PublishedWindow& window : ListPublishedWindows()) {
        if (EqualNoCase(window.className, className) && EqualNoCase(window.title, title))
            return std::move(window);
    }
    return std::nullopt;
}

std::optional<PublishedWindow> GetDesktopForegroundWindow()
{
    std::optional<PublishedWindow> front;
    for (PublishedWindow& window : ListPublishedWindows()) {
        // Strictly greater, so of two equal stamps the one from the lower process id stays.
        if (window.foreground && (!front || window.activatedMs > front->activatedMs))
            front = std::move(window);
    }
    const HWND local = GetForegroundWindow();
    const uint64_t localMs = platform::ui::detail::LastActivationMs();
    // This process is not in the list, so its window is checked directly and with a current stamp.
    // It wins a tie: with peers at 500 and 800 and a local stamp of 800, the local window is
    // returned. A stamp of 0 rules it out.
    if (localMs != 0 && local != nullptr && IsActiveForeground(local) && (!front || localMs >= front->activatedMs)) {
        // Only the fields set here are filled; rectangle, styles and iconic state keep their
        // defaults, unlike in an entry from the list.
        PublishedWindow own;
        own.processId = static_cast<DWORD>(::getpid());
        own.handle = reinterpret_cast<uintptr_t>(local);
        own.foreground = true;
        own.visible = true;
        own.activatedMs = localMs;
        char className[256] = {};
        GetClassName(local, className, sizeof className);
        char title[512] = {};
        GetWindowTextA(local, title, sizeof title);
        own.className = className;
        own.title = title;
        front = std::move(own);
    }
    return front;
}

bool PostToPublishedWindow(const PublishedWindow& window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Other messages are refused before anything is sent, as their parameters may be pointers that
    // mean nothing in another process. For the same reason WM_TIMER travels with lParam 0: in
    // Win32 it can hold a callback's address.
    if (message != WM_TIMER && message != WM_SYSCOMMAND && message != WM_CLOSE)
        return false;
    const std::string directory = WindowPublicationDirectory();
    if (directory.empty())
        return false;
    std::ostringstream request;
    request << "POST\t" << window.handle << '\t' << message << '\t' << static_cast<unsigned long long>(wParam) << '\t'
            << (message == WM_TIMER ? 0ull : static_cast<unsigned long long>(lParam));
    return IsOk(Ask(SocketPathOf(directory, window.processId), request.str()));
}

// True means that the other process answered OK, not that the window is in front: there the
// activation is only queued, and Activate reports no result.
bool ActivatePublishedWindow(const PublishedWindow& window)
{
    const std::string directory = WindowPublicationDirectory();
    if (directory.empty())
        return false;
    return IsOk(Ask(SocketPathOf(directory, window.processId), "ACTIVATE\t" + std::to_string(window.handle)));
}

}  // namespace platform
