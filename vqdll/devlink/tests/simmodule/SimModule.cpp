/*
 * Plays the configured modules over one link, either a TCP listener or a pseudo-terminal. One link
 * thread polls, accepts, reads and splits the bytes into frames, then hands each good telegram to
 * the bootloader or to the addressed modules and writes their answers. Devices and callers may
 * write from other threads, so m_writeLock guards m_linkFd and keeps frames whole. Telegrams and
 * counters sit under m_seenLock, where a generation number wakes waiting callers. ListenTcp or
 * OpenPty starts the thread, and only one of them can succeed per object.
 */
#include "SimModule.h"

#include "SimBootloader.h"

#include "platform/testing/PtyPair.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace simmodule {

namespace {

// System calls of the simulator, each wrapped once: EINTR is retried.
template <typename Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

// An interrupted wait starts over with the full timeoutMs, so the bound holds for a wait without
// signals.
int PollFds(pollfd* fds, size_t count, int timeoutMs)
{
    return RetryOnInterrupt([&] { return ::poll(fds, count, timeoutMs); });
}

ssize_t ReadFd(int fd, BYTE* buffer, size_t size)
{
    return RetryOnInterrupt([&] { return ::read(fd, buffer, size); });
}

ssize_t WriteFd(int fd, const BYTE* data, size_t size)
{
    // send() on a socket so that a vanished peer gives EPIPE instead of SIGPIPE.
    return RetryOnInterrupt([&] {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        // A pseudo-terminal master is no socket, so send() fails with ENOTSOCK there and plain
        // write() takes over.
        if (sent < 0 && errno == ENOTSOCK)
            return ::write(fd, data, size);
        return sent;
    });
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);  // not retried: Linux releases the descriptor even when interrupted
    // With -1 stored, a second close does nothing and cannot hit a descriptor number the system
    // has since reused.
    fd = -1;
}

bool SetNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Bound of one wait for room to write, ms: a peer that reads nothing for this long is stuck.
constexpr int kWriteRoomBoundMs = 2000;
// Pause between the pieces of a split frame, ms: long enough that the pieces arrive as
// separate reads on the other side.
constexpr auto kSplitPause = std::chrono::milliseconds(15);

}  // namespace

CSimModule::CSimModule(std::vector<ModuleConfig> modules)
    : m_modules(std::move(modules)), m_splitter([this](Bytes frame) { OnFrame(std::move(frame)); })
{
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // m_devices runs parallel to m_modules by index, and AnswerTelegram relies on that. The mute
    // flag stops only what devices send through this callback; the answers they return from Answer
    // are still written.
    for (const ModuleConfig& module : m_modules)
        m_devices.push_back(MakeDevice(
            module, [this](const Bytes& telegram) { return !m_devicesMuted.load() && SendTelegram(telegram); }));
}

CSimModule::~CSimModule()
{
    // The flag is set before the wake-up so that the loop finds it as soon as poll returns. The
    // thread is joined first because it uses the devices and the byte mode destroyed below.
    m_stop.store(true);
    Wake();
    if (m_thread.joinable())
        m_thread.join();
    m_byteMode.reset();
    m_devices.clear();  // their threads may still write to the link
    {
        std::lock_guard lock(m_writeLock);
        CloseFd(m_linkFd);
    }
    CloseFd(m_listenFd);
    m_pty.reset();
    CloseFd(m_wakeFd);
}

// Returns false if a link thread already runs or the wake descriptor is lacking, since the thread
// could then not be stopped. A failed bind or listen closes the socket again, so the call can be
// repeated with another port.
bool CSimModule::ListenTcp(uint16_t port, uint32_t listenAddress)
{
    if (m_thread.joinable() || m_wakeFd < 0)
        return false;
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listenFd < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(listenAddress);
    socklen_t length = sizeof address;
    // With port 0 the system picks a free port; getsockname writes it back into address, from
    // where m_port takes it.
    if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listenFd, 4) != 0 ||
        ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseFd(m_listenFd);
        return false;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CSimModule::OpenPty()
{
    if (m_thread.joinable() || m_wakeFd < 0)
        return false;
    auto pty = std::make_unique<kvtest::CPtyPair>();
    // ReadLink and WriteAllLocked count on EAGAIN from the descriptor; a blocking master could
    // hold the link thread in a read or write.
    if (!pty->IsOpen() || !SetNonBlocking(pty->Master()))
        return false;
    m_ptyPath = pty->SlavePath();
    // From here m_linkFd owns the master, while m_pty lives on to keep the slave side open.
    const int master = pty->ReleaseMaster();
    m_pty = std::move(pty);
    {
        std::lock_guard lock(m_writeLock);
        m_linkFd = master;
    }
    m_linked.store(true);
    m_linksAccepted.store(1);
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CSimModule::Run()
{
    while (!m_stop.load()) {
        pollfd fds[3];
        size_t count = 0;
        fds[count++] = pollfd{m_wakeFd, POLLIN, 0};
        if (m_listenFd >= 0)
            fds[count++] = pollfd{m_listenFd, POLLIN, 0};
        int linkFd = -1;
        {
            std::lock_guard lock(m_writeLock);
            linkFd = m_linkFd;
        }
        if (linkFd >= 0)
            fds[count++] = pollfd{linkFd, POLLIN, 0};
        if (PollFds(fds, count, -1) < 0)
            break;
        // Entry 0 is the wake descriptor: it only makes poll return so that m_stop is checked
        // again. Hang-ups and errors also set revents and reach ReadLink, whose read then reports
        // them.
        for (size_t i = 1; i < count; ++i) {
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == m_listenFd)
                AcceptConnection();
            else
                ReadLink();
        }
    }
}

void CSimModule::AcceptConnection()
{
    const int fd =
        RetryOnInterrupt([&] { return ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK); });
    if (fd < 0)
        return;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    {
        std::lock_guard lock(m_writeLock);
        // Swapped under the write lock, so no writer is left in the middle of a frame on the
        // closed descriptor.
        CloseFd(m_linkFd);  // an adapter serves one client: the newest wins
        m_linkFd = fd;
    }
    // Half a frame from the previous client must not be joined to the first bytes of the new one.
    m_splitter.Reset();
    m_linked.store(true);
    m_linksAccepted.fetch_add(1);
    Signal();
}

void CSimModule::ReadLink()
{
    BYTE buffer[4096];
    int fd = -1;
    {
        std::lock_guard lock(m_writeLock);
        // Fetched anew instead of taken from Run: AcceptConnection may have replaced the link in
        // the same poll round. The new descriptor then usually has nothing to read and the read
        // ends with EAGAIN.
        fd = m_linkFd;
    }
    if (fd < 0)
        return;
    const ssize_t got = ReadFd(fd, buffer, sizeof buffer);
    if (got > 0) {
        std::span<const BYTE> bytes(buffer, static_cast<size_t>(got));
        if (m_byteMode) {
            // The byte mode sees the raw bytes first; only what it returns goes on to the frame
            // splitter.
            bytes = m_byteMode->Feed(bytes);
            Signal();
        }
        m_splitter.Feed(bytes);
        return;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // End of the stream or a broken link. A pseudo-terminal master reports EIO while no one
    // holds the slave; the simulator holds it, so that does not happen.
    if (m_listenFd >= 0)
        CloseConnection();
}

void CSimModule::CloseConnection()
{
    {
        std::lock_guard lock(m_writeLock);
        CloseFd(m_linkFd);
    }
    m_splitter.Reset();
    m_linked.store(false);
    Signal();
}

bool CSimModule::DropLink()
{
    std::lock_guard lock(m_writeLock);
    if (m_listenFd < 0 || m_linkFd < 0)
        return false;
    // The link thread sees the end of its own stream and closes the descriptor.
    return ::shutdown(m_linkFd, SHUT_RDWR) == 0;
}

void CSimModule::OnFrame(Bytes frame)
{
    const Devlink::DecodedFrame decoded = Devlink::DecodeFrame(frame);
    if (!decoded.good) {
        m_badFrames.fetch_add(1);
        Signal();
        return;
    }
    const Bytes telegram(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(decoded.telegramLength));
    {
        // Recorded before it is answered, so whoever gets the answer already finds the request in
        // Received.
        std::lock_guard lock(m_seenLock);
        m_received.push_back(telegram);
        ++m_seenCount;
        ++m_generation;
    }
    m_seenCv.notify_all();
    if (!m_silent.load()) {
        if (m_bootloader && telegram[0] == kSimBootCommand)
            AnswerBootloader(telegram);
        else
            AnswerTelegram(telegram);
    }
    {
        std::lock_guard lock(m_seenLock);
        // Counted even when silent or without an answer; otherwise WaitAnswered would wait out its
        // whole bound.
        ++m_answeredCount;
        ++m_generation;
    }
    m_seenCv.notify_all();
}

void CSimModule::AnswerTelegram(const Bytes& telegram)
{
    const BYTE destination = telegram[2];
    for (size_t i = 0; i < m_modules.size(); ++i) {
        const ModuleConfig& module = m_modules[i];
        // Receiver 0 addresses all modules, so the loop does not stop at the first match and
        // several answers can follow in configuration order.
        if (destination != module.address && destination != 0)
            continue;
        const std::optional<Bytes> answer = m_devices[i] ? m_devices[i]->Answer(telegram) : AnswerFor(module, telegram);
        if (answer)
            WriteTelegram(*answer);
    }
}

void CSimModule::EnableBootloader()
{
    if (!m_bootloader)
        m_bootloader = std::make_unique<CSimBootloader>();
}

void CSimModule::AnswerBootloader(const Bytes& telegram)
{
    // The bootloader gets only the bytes after the three-byte header. Its reply is written before
    // the link is dropped, since nothing could be sent after the shutdown.
    const CSimBootloader::Reply reply = m_bootloader->Answer(Bytes(telegram.begin() + 3, telegram.end()));
    if (reply.payload) {
        Bytes answer = {kSimBootCommand, 0x00, 0x00};
        answer.insert(answer.end(), reply.payload->begin(), reply.payload->end());
        WriteTelegram(answer);
    }
    if (reply.dropLink)
        DropLink();
}

bool CSimModule::WaitAnswered(std::chrono::milliseconds bound) const
{
    uint64_t seen = 0;
    {
        std::lock_guard lock(m_seenLock);
        // A snapshot: with 5 telegrams seen and 4 answered it waits for the fifth, and later
        // arrivals do not extend the wait.
        seen = m_seenCount;
    }
    return WaitUntil(
        [&] {
            std::lock_guard lock(m_seenLock);
            return m_answeredCount >= seen;
        },
        bound);
}

bool CSimModule::SendTelegram(const Bytes& telegram)
{
    return WriteTelegram(telegram);
}

bool CSimModule::SendRaw(const Bytes& bytes)
{
    std::lock_guard lock(m_writeLock);
    return WriteAllLocked(bytes.data(), bytes.size());
}

bool CSimModule::WriteTelegram(const Bytes& telegram)
{
    if (telegram.size() < Devlink::kTelegramHeaderSize)
        return false;
    Bytes frame(Devlink::FrameLength(telegram.size() - Devlink::kTelegramHeaderSize));
    const int length = Devlink::EncodeFrame(telegram, frame);
    if (length < 0)
        return false;
    frame.resize(static_cast<size_t>(length));
    // Both switches are used up by this telegram, even if the write then fails for lack of a link.
    if (m_corruptNext.exchange(false))
        frame[frame.size() - 2] ^= 0x01;  // a CRC (or data) bit; bit 7 stays clear

    const int pieces = m_splitNext.exchange(0);
    std::lock_guard lock(m_writeLock);
    if (pieces < 2)
        return WriteAllLocked(frame.data(), frame.size());
    // Rounded up, so pieces is an upper limit: 10 bytes in 3 pieces give a step of 4 and go out as
    // 4, 4 and 2, but 4 bytes give a step of 2 and only two pieces. The lock is held through the
    // pauses, so no other telegram slips between the pieces.
    const size_t step = (frame.size() + static_cast<size_t>(pieces) - 1) / static_cast<size_t>(pieces);
    for (size_t offset = 0; offset < frame.size(); offset += step) {
        if (offset > 0)
            std::this_thread::sleep_for(kSplitPause);
        if (!WriteAllLocked(frame.data() + offset, std::min(step, frame.size() - offset)))
            return false;
    }
    return true;
}

// The caller holds m_writeLock. On failure part of the data may already be on the link. The time
// bound applies to each wait for room, not to the whole write.
bool CSimModule::WriteAllLocked(const BYTE* data, size_t length)
{
    if (m_linkFd < 0)
        return false;
    while (length > 0) {
        const ssize_t written = WriteFd(m_linkFd, data, length);
        if (written > 0) {
            data += written;
            length -= static_cast<size_t>(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd room{m_linkFd, POLLOUT, 0};
        if (PollFds(&room, 1, kWriteRoomBoundMs) <= 0)
            return false;
    }
    return true;
}

// Null if no module has the address or the module has no device object. The simulator keeps
// ownership, so the pointer ends with it.
CSimDevice* CSimModule::Device(BYTE address) const
{
    for (size_t i = 0; i < m_modules.size(); ++i) {
        if (m_modules[i].address == address)
            return m_devices[i].get();
    }
    return nullptr;
}

std::vector<Bytes> CSimModule::Received() const
{
    std::lock_guard lock(m_seenLock);
    return m_received;
}

void CSimModule::ClearReceived()
{
    std::lock_guard lock(m_seenLock);
    // The seen and answered counters stay, so a running WaitAnswered is not disturbed.
    m_received.clear();
    ++m_generation;
}

size_t CSimModule::CountReceived(const std::function<bool(const Bytes&)>& match) const
{
    std::lock_guard lock(m_seenLock);
    size_t count = 0;
    // match runs with m_seenLock held and must not call methods that take it, such as Received.
    for (const Bytes& telegram : m_received)
        count += match(telegram) ? 1 : 0;
    return count;
}

bool CSimModule::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) const
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        uint64_t generation = 0;
        {
            std::lock_guard lock(m_seenLock);
            // Read before the condition is tested: a change that comes between the test and the
            // wait makes the numbers differ, so the wait returns at once. The condition runs
            // without the lock and may take it itself, as the one in WaitAnswered does.
            generation = m_generation;
        }
        if (condition())
            return true;
        std::unique_lock lock(m_seenLock);
        if (!m_seenCv.wait_until(lock, deadline, [&] { return m_generation != generation; })) {
            lock.unlock();
            // One last test at the deadline also catches a state that changed without a new
            // generation.
            return condition();
        }
    }
}

// For changes kept outside m_seenLock, such as m_linked: the new generation makes WaitUntil test
// its condition again.
void CSimModule::Signal()
{
    {
        std::lock_guard lock(m_seenLock);
        ++m_generation;
    }
    m_seenCv.notify_all();
}

void CSimModule::Wake()
{
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    // Nothing reads the eventfd back, so it stays readable and a poll that starts after this call
    // also returns at once.
    RetryOnInterrupt([&] { return ::write(m_wakeFd, &one, sizeof one); });
}

}  // namespace simmodule
