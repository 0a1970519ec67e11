// Serial ports over termios: the COM-name mapping, the wake-up, and the transport of real
// devices (termios2 for any baud rate, an exclusive and all-or-nothing open, modem lines and
// line-error counters where the driver has them).
#include "platform/core/SerialPort.h"

#include "platform/core/Environment.h"
#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/MsgInternalLoop.h"
#include "platform/core/LastError.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>

#include <asm/termbits.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

using kernel::RetryOnEintr;
using kernel::UniqueFd;

// ---- COM names -----------------------------------------------------------------------------

namespace {

std::mutex g_mappingMutex;
std::map<unsigned, std::string>& ProcessMappings()  // guarded by g_mappingMutex
{
    // Built on first use, so SetComPortDevice also works while other static objects are still
    // being constructed.
    static std::map<unsigned, std::string> mappings;
    return mappings;
}

std::string Trim(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return std::string(text.substr(first, last - first));
}

// "COM3=/dev/ttyUSB0;COM7=/dev/x" -> the path of comNumber, or empty.
std::string PathFromEnvironment(unsigned comNumber)
{
    const std::optional<std::string> value = GetEnv("KV_COM_PORTS");
    if (!value)
        return {};
    std::string_view rest = *value;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string_view entry = rest.substr(0, end);
        // With "COM3=/dev/ttyUSB0;COM7=/dev/x" the first round leaves "COM7=/dev/x". The second
        // finds no ';', takes the whole text and leaves nothing, which ends the loop.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const size_t equals = entry.find('=');
        // Skips empty entries too, such as the one between two semicolons.
        if (equals == std::string_view::npos)
            continue;
        // The first entry for the number decides. If its path is empty, the empty result sends
        // ComPortDevicePath on to the registry. Only the first '=' splits an entry, so a path may
        // contain more of them. A malformed name parses to 0 and matches nothing, because
        // ComPortDevicePath refuses number 0 beforehand.
        if (ParseComPortName(Trim(entry.substr(0, equals))) == comNumber)
            return Trim(entry.substr(equals + 1));
    }
    return {};
}

// HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM: value name = device path, data = COM name.
std::string PathFromRegistry(unsigned comNumber)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::string found;
    for (DWORD index = 0;; ++index) {
        char name[512];
        BYTE data[64];
        DWORD nameSize = sizeof(name);
        // One byte is held back for the terminator written below.
        DWORD dataSize = sizeof(data) - 1;
        DWORD type = REG_NONE;
        const LONG rc = RegEnumValue(key, index, name, &nameSize, nullptr, &type, data, &dataSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // Registry string data need not end in a NUL, and ParseComPortName is given a C string
        // here. The index is at most 63, the last byte of the buffer.
        data[std::min<DWORD>(dataSize, sizeof(data) - 1)] = 0;
        if (ParseComPortName(reinterpret_cast<const char*>(data)) == comNumber) {
            found.assign(name, nameSize);
            break;
        }
    }
    RegCloseKey(key);
    return found;
}

// Works out the path by number alone and does not check that the device exists: COM12 gives 12 -
// 10 = 2, so /dev/ttyUSB2. Zero and numbers from 30 up give an empty path, which OpenLocked
// reports as NotFound.
std::string DefaultPath(unsigned comNumber)
{
    if (comNumber >= 1 && comNumber <= 9)
        return "/dev/ttyS" + std::to_string(comNumber - 1);
    if (comNumber >= 10 && comNumber <= 19)
        return "/dev/ttyUSB" + std::to_string(comNumber - 10);
    if (comNumber >= 20 && comNumber <= 29)
        return "/dev/ttyACM" + std::to_string(comNumber - 20);
    return {};
}

}  // namespace

unsigned ParseComPortName(std::string_view name)
{
    if (name.starts_with("\\\\.\\"))
        name.remove_prefix(4);
    // "COM" plus one to five digits. The limit also keeps the sum below from overflowing, as it
    // can reach 99999 at most.
    if (name.size() < 4 || name.size() > 8)
        return 0;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return 0;
    unsigned number = 0;
    for (const char c : name.substr(3)) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    // "COM12" builds up as 1, then 1 * 10 + 2 = 12. "COM70000" is well formed but above 65535, so
    // it gives 0, and "COM0" gives the same 0 as a malformed name. Leading zeros are accepted:
    // "COM007" is 7.
    return number <= 0xFFFFu ? number : 0;
}

std::string ComPortDevicePath(unsigned comNumber)
{
    if (comNumber == 0)
        return {};
    {
        // The lock covers only the process mappings and is released before the environment and
        // registry are read. The path is returned as a copy, so a later SetComPortDevice cannot
        // change it under the caller.
        std::lock_guard lock(g_mappingMutex);
        const auto it = ProcessMappings().find(comNumber);
        if (it != ProcessMappings().end())
            return it->second;
    }
    if (std::string path = PathFromEnvironment(comNumber); !path.empty())
        return path;
    if (std::string path = PathFromRegistry(comNumber); !path.empty())
        return path;
    return DefaultPath(comNumber);
}

void SetComPortDevice(unsigned comNumber, const std::string& devicePath)
{
    std::lock_guard lock(g_mappingMutex);
    // Empty paths are never stored, so a hit in ComPortDevicePath is always a usable answer and
    // ends the search there.
    if (devicePath.empty())
        ProcessMappings().erase(comNumber);
    else
        ProcessMappings()[comNumber] = devicePath;
}

// ---- Results -------------------------------------------------------------------------------

DWORD SerialLastError(const SerialResult& result)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new SerialError. The return after the switch covers values outside the enumeration.
    switch (result.error) {
    case SerialError::None:
        return ERROR_SUCCESS;
    case SerialError::NotFound:
        return ERROR_FILE_NOT_FOUND;
    case SerialError::Busy:
    case SerialError::AccessDenied:
        return ERROR_ACCESS_DENIED;
    case SerialError::NotSerialPort:
        return ERROR_INVALID_FUNCTION;
    case SerialError::UnsupportedBaudRate:
        return ERROR_INVALID_PARAMETER;
    case SerialError::ConfigureFailed:
        return ERROR_GEN_FAILURE;
    case SerialError::Hangup:
        return ERROR_DEVICE_NOT_CONNECTED;
    case SerialError::IoError:
        // IoError is the one kind whose code depends on the errno. Without an errno there is
        // nothing to translate, so the general failure code is used.
        return result.osError ? ErrorFromErrno(result.osError) : ERROR_GEN_FAILURE;
    }
    return ERROR_GEN_FAILURE;
}

std::string SerialResultText(const SerialResult& result)
{
    const char* what = "ok";
    switch (result.error) {
    case SerialError::None:
        what = "ok";
        break;
    case SerialError::NotFound:
        what = "not found (no such device or no COM mapping)";
        break;
    case SerialError::Busy:
        what = "busy (held by another program or port)";
        break;
    case SerialError::AccessDenied:
        what = "access denied";
        break;
    case SerialError::NotSerialPort:
        what = "not a serial device";
        break;
    case SerialError::UnsupportedBaudRate:
        what = "the device cannot run at this baud rate";
        break;
    case SerialError::ConfigureFailed:
        what = "the device refused the settings";
        break;
    case SerialError::Hangup:
        what = "the device is gone";
        break;
    case SerialError::IoError:
        what = "input/output error";
        break;
    }
    std::string text = what;
    if (result.osError != 0) {
        char buffer[128];
        text += " (";
        // The GNU strerror_r returns the text and may leave the buffer untouched, so the return
        // value is what gets appended. A held port reads "busy (held by another program or port)
        // (Resource temporarily unavailable)".
        text += strerror_r(result.osError, buffer, sizeof(buffer));
        text += ")";
    }
    return text;
}

namespace {

// Builds a failed result and sets the last-error code to match, so callers can use either. The
// errno comes in as an argument and is therefore read before SetLastError runs. Successful paths
// return an empty result and leave the last error alone.
SerialResult Fail(SerialError error, int osError)
{
    SerialResult result{error, osError};
    SetLastError(SerialLastError(result));
    return result;
}

// The error of a failed open(): what it tells about the device.
SerialResult OpenFailure(int err)
{
    switch (err) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
        return Fail(SerialError::NotFound, err);
    // Opening a terminal that another program has put into exclusive mode with TIOCEXCL fails with
    // EBUSY.
    case EBUSY:
        return Fail(SerialError::Busy, err);
    case EACCES:
    case EPERM:
        return Fail(SerialError::AccessDenied, err);
    default:
        return Fail(SerialError::IoError, err);
    }
}

// The error of a failed read or write: a vanished device or another failure.
SerialResult IoFailure(int err)
{
    if (err == EIO || err == ENXIO || err == ENODEV)
        return Fail(SerialError::Hangup, err);
    return Fail(SerialError::IoError, err);
}

// For requests that take a pointer. TCFLSH takes its selector by value, so the code that flushes
// calls ioctl directly.
int Ioctl(int fd, unsigned long request, void* argument)
{
    return RetryOnEintr([&] { return ::ioctl(fd, request, argument); });
}

// Opens a device node for a port: non-blocking (no wait for carrier), not as controlling
// terminal, close-on-exec. Checks that it is a terminal that really exists and takes the
// advisory lock; on success the descriptor is locked.
SerialResult OpenLocked(const std::string& path, UniqueFd& fd)
{
    if (path.empty())
        return Fail(SerialError::NotFound, 0);
    // Held in a local until every check has passed, so each early return closes the descriptor and
    // leaves the caller's fd as it was.
    UniqueFd opened(RetryOnEintr([&] { return ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }));
    if (!opened.IsValid())
        return OpenFailure(errno);
    if (!::isatty(opened.Get()))
        return Fail(SerialError::NotSerialPort, ENOTTY);
    // A UART slot that the driver lists without hardware behind it.
    serial_struct info{};
    if (Ioctl(opened.Get(), TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN)
        return Fail(SerialError::NotFound, ENODEV);
    // Between programs (and port objects of one program) that open the device: an advisory
    // lock on the device. TIOCEXCL below also keeps out programs that do not lock.
    if (RetryOnEintr([&] { return ::flock(opened.Get(), LOCK_EX | LOCK_NB); }) != 0) {
        // flock belongs to the open file description, not to the process, so a second open within
        // the same program is refused as well. LOCK_NB makes it fail with EWOULDBLOCK instead of
        // waiting for the holder.
        const int err = errno;
        return err == EWOULDBLOCK ? Fail(SerialError::Busy, err) : Fail(SerialError::IoError, err);
    }
    fd = std::move(opened);
    return {};
}

// Pairs a rate in bits per second with its termios constant. A rate missing from the table is
// still usable, since BuildTermios then passes the number itself with BOTHER.
struct BaudConstant {
    DWORD rate;
    unsigned constant;
};
constexpr BaudConstant kBaudConstants[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},         {200, B200},
    {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},   {230400, B230400},
    {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

termios2 BuildTermios(const CSerialSettings& settings)
{
    // Starts from zero rather than from the device's current settings, so nothing a previous user
    // of the port left behind carries over.
    termios2 t{};
    // Raw bytes both ways: no translation, no echo, no signals, no software flow control; a
    // break or framing error reads as a NUL byte and is counted by the driver.
    t.c_iflag = settings.parity != 'N' ? INPCK : 0;
    t.c_oflag = 0;
    t.c_lflag = 0;
    // CREAD turns the receiver on. CLOCAL ignores the carrier line; without it a drop of carrier
    // would hang up the terminal.
    t.c_cflag = CREAD | CLOCAL;
    switch (settings.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    // Takes 8 and also any value outside 5 to 8.
    default:
        t.c_cflag |= CS8;
        break;
    }
    if (settings.parity == 'E' || settings.parity == 'O')
        t.c_cflag |= PARENB | (settings.parity == 'O' ? PARODD : 0);
    if (settings.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (settings.ctsOutputFlow)
        t.c_cflag |= CRTSCTS;
    // With VMIN at 1, a non-blocking read of an empty queue fails with EAGAIN. With 0 it would
    // return 0 bytes, which Read takes for a hang-up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // Rates without a constant of their own (14400, 256000, ...) go through the custom divisor.
    const auto* constant = std::find_if(std::begin(kBaudConstants), std::end(kBaudConstants),
                                        [&](const BaudConstant& c) { return c.rate == settings.baudRate; });
    t.c_cflag |= constant != std::end(kBaudConstants) ? constant->constant : BOTHER;
    // The speed fields carry the rate when BOTHER is set: 14400 is not in the table, so it is
    // given here as a number, while 115200 is selected by B115200.
    t.c_ispeed = settings.baudRate;
    t.c_ospeed = settings.baudRate;
    return t;
}

// A UART runs at the rate its clock divides down to; more than 3 % off garbles every byte.
bool RateMatches(DWORD asked, DWORD actual)
{
    // Signed 64-bit values, because subtracting two DWORDs would wrap around when the actual rate
    // is the higher one. For 115200 the limit is 345600 / 100 = 3456, so rates from 111744 to
    // 118656 pass.
    const long long difference = static_cast<long long>(asked) - static_cast<long long>(actual);
    return std::llabs(difference) * 100 <= static_cast<long long>(asked) * 3;
}

}  // namespace

// ---- Wake-up -------------------------------------------------------------------------------

CSerialWakeup::CSerialWakeup() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CSerialWakeup::~CSerialWakeup()
{
    // The descriptor is negative when eventfd failed in the constructor; IsValid reports that
    // case.
    if (m_fd >= 0)
        ::close(m_fd);
}

void CSerialWakeup::Signal()
{
    // An eventfd accepts only 8-byte writes and adds the value to its counter. Several signals
    // before a Clear therefore merge into one.
    const uint64_t one = 1;
    // EAGAIN only when the counter is about to overflow: it is signalled anyway.
    RetryOnEintr([&] { return ::write(m_fd, &one, sizeof(one)); });
}

void CSerialWakeup::Clear()
{
    uint64_t value = 0;
    // Reading returns the whole count and resets it to zero, so one Clear undoes any number of
    // signals. When nothing was signalled the non-blocking read fails with EAGAIN, which is
    // harmless here.
    RetryOnEintr([&] { return ::read(m_fd, &value, sizeof(value)); });
}

bool CSerialWakeup::WaitSignalled(DWORD msTimeout)
{
    pollfd entry{m_fd, POLLIN, 0};
    // poll takes an int and treats a negative one as no limit, so long finite waits are capped at
    // INT_MAX to keep them finite. A time-out of 0 only checks the state. The signal is not
    // consumed; that is left to Clear.
    const int timeout = msTimeout == INFINITE ? -1 : static_cast<int>(std::min<DWORD>(msTimeout, INT_MAX));
    return RetryOnEintr([&] { return ::poll(&entry, 1, timeout); }) > 0 && (entry.revents & POLLIN) != 0;
}

// ---- Transport of real devices -------------------------------------------------------------

CSerialTransport::~CSerialTransport() = default;
CSerialPortOpener::~CSerialPortOpener() = default;

CSerialReadWatch::~CSerialReadWatch()
{
    Stop();
}

bool CSerialReadWatch::Start(const CSerialTransport& transport, std::function<void()> onReadable)
{
    // Any earlier watch ends first, so a failed Start leaves the object inactive instead of still
    // watching the old transport.
    Stop();
    const int fd = transport.ReadableFd();
    if (fd < 0 || !onReadable)
        return false;
    // The callback is moved into the watch, which then owns it. An id of 0 means that no watch
    // exists, and IsActive relies on the same convention.
    m_id = detail::WatchFd(fd, detail::kFdRead, [callback = std::move(onReadable)](int, unsigned) { callback(); });
    return m_id != 0;
}

void CSerialReadWatch::Stop()
{
    // The id is zeroed before UnwatchFd is entered, so a further Stop, such as the one in the
    // destructor, finds nothing to do.
    if (m_id != 0)
        detail::UnwatchFd(std::exchange(m_id, 0));
}

namespace {

// How often modem lines are sampled while a reader waits for their changes: Linux offers no
// poll() event for them. Only devices that have modem lines are sampled (ms).
constexpr int kModemSampleIntervalMs = 10;

// Drives one open terminal that OpenSerialDevice has already locked and configured. Line changes
// and errors are found by comparing driver state with the previous sample and are collected as
// pending bits, which Wait and Read add to and the Take methods hand out and clear. Those bits are
// shared between threads under m_lineMutex.
class CTermiosTransport final : public CSerialTransport {
public:
    CTermiosTransport(UniqueFd fd, const termios2& saved, bool hasModemLines, bool hasCounters)
        : m_fd(std::move(fd)), m_saved(saved), m_hasModemLines(hasModemLines), m_hasCounters(hasCounters)
    {
        // The first samples are the baseline for later comparisons. Without them, lines already on
        // at the open and errors counted before it would show up as new events. No lock is needed,
        // as no other thread can know the object yet.
        if (m_hasModemLines)
            ReadLines(m_lastLines);
        if (m_hasCounters)
            Ioctl(m_fd.Get(), TIOCGICOUNT, &m_lastCounters);
    }

    // Results are ignored, since a device that is already unplugged fails these calls and a
    // destructor has no way to report it. The descriptor closes after the body, when the old
    // settings are back in place.
    ~CTermiosTransport() override
    {
        // Nothing left to send may hold up the close (a tty close waits for its output).
        int queue = TCOFLUSH;
        ::ioctl(m_fd.Get(), TCFLSH, queue);
        ::ioctl(m_fd.Get(), TIOCNXCL, nullptr);
        ::ioctl(m_fd.Get(), TCSETS2, &m_saved);
        // The advisory lock goes with the descriptor.
    }

    SerialResult Wait(DWORD interest, CSerialWakeup& wakeup, DWORD msTimeout, DWORD& events) override
    {
        events = 0;
        // Asking for modem events on a device without modem lines adds no sampling, so the wait is
        // not cut into short intervals.
        const bool sampleLines = (interest & kSerialModemEvent) != 0 && m_hasModemLines;
        const bool lineEvents = (interest & (kSerialLineEvent | kSerialModemEvent)) != 0;
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            pollfd fds[2] = {
                {m_fd.Get(),
                 static_cast<short>(((interest & kSerialReadable) ? POLLIN : 0) |
                                    ((interest & kSerialWritable) ? POLLOUT : 0)),
                 0},
                {wakeup.Fd(), POLLIN, 0},
            };
            int timeout = -1;
            if (msTimeout != INFINITE) {
                const auto spent =
                    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                        .count();
                // Recomputed on every round, so sampling does not stretch the wait: 25 ms with
                // sampling runs as about 10, 10 and 5. The lower bound of 0 matters because poll
                // would take a negative value as no limit.
                timeout = static_cast<int>(std::max<long long>(0, static_cast<long long>(msTimeout) - spent));
            }
            // Events left over from an earlier sample must end the wait at once. poll still runs,
            // with no delay, so that readable, writable and wake-up states are reported along with
            // them.
            if (lineEvents && HasPendingLineEvents())
                timeout = 0;
            else if (sampleLines)
                timeout = timeout < 0 ? kModemSampleIntervalMs : std::min(timeout, kModemSampleIntervalMs);
            const int ready = RetryOnEintr([&] { return ::poll(fds, 2, timeout); });
            if (ready < 0)
                return Fail(SerialError::IoError, errno);
            // The wake-up is reported but not cleared. Until the caller runs Clear, every further
            // Wait returns immediately.
            if (fds[1].revents & POLLIN)
                events |= kSerialWoken;
            // poll reports these conditions without being asked, so a hang-up ends the wait
            // whatever the interest was.
            if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
                events |= kSerialHangup;
            if (fds[0].revents & POLLIN)
                events |= kSerialReadable;
            if (fds[0].revents & POLLOUT)
                events |= kSerialWritable;
            if (lineEvents) {
                // Breaks and line errors come with received bytes; modem lines are sampled.
                if (sampleLines)
                    SampleLines();
                if ((events & kSerialReadable) && m_hasCounters)
                    SampleCounters();
                if (HasPendingLineEvents())
                    events |= kSerialLineEvent;
            }
            // A hang-up counts as an event here, not as a failure: the result is success and the
            // caller has to look at the bits.
            if (events != 0)
                return {};
            if (msTimeout != INFINITE &&
                std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(msTimeout))
                return {};
        }
    }

    SerialResult Read(BYTE* buffer, DWORD size, DWORD& got) override
    {
        got = 0;
        const ssize_t n = RetryOnEintr([&] { return ::read(m_fd.Get(), buffer, size); });
        // EAGAIN means an empty queue and is returned as success with got at 0. Other errors go
        // through IoFailure, which separates a vanished device from the rest.
        if (n < 0) {
            if (errno == EAGAIN)
                return {};
            return IoFailure(errno);
        }
        // End of file on a terminal: it was hung up.
        if (n == 0 && size > 0)
            return Fail(SerialError::Hangup, 0);
        got = static_cast<DWORD>(n);
        // Sampled after the read, so errors that arrived with these bytes are already pending when
        // the caller asks TakeLineErrors.
        if (m_hasCounters)
            SampleCounters();
        return {};
    }

    SerialResult Write(const BYTE* data, DWORD size, DWORD& written) override
    {
        written = 0;
        const ssize_t n = RetryOnEintr([&] { return ::write(m_fd.Get(), data, size); });
        if (n < 0) {
            if (errno == EAGAIN)
                return {};
            return IoFailure(errno);
        }
        // May be less than size when the transmit queue fills up; the caller keeps the rest and
        // can wait for kSerialWritable before trying again.
        written = static_cast<DWORD>(n);
        return {};
    }

    // A failed query also gives 0, so 0 does not prove that the queue is empty.
    DWORD BytesWaiting() override
    {
        int count = 0;
        return Ioctl(m_fd.Get(), FIONREAD, &count) == 0 && count > 0 ? static_cast<DWORD>(count) : 0;
    }

    SerialResult GetModemLines(DWORD& lines) override
    {
        if (!m_hasModemLines) {
            lines = MS_CTS_ON | MS_DSR_ON | MS_RLSD_ON;
            return {};
        }
        int bits = 0;
        if (Ioctl(m_fd.Get(), TIOCMGET, &bits) != 0)
            return IoFailure(errno);
        lines = LinesFromBits(bits);
        return {};
    }

    SerialResult SetModemControl(bool dtrOn, bool rtsOn) override
    {
        if (!m_hasModemLines)
            return {};
        // TIOCMBIS only raises and TIOCMBIC only lowers the bits it is given, which leaves the
        // other modem bits alone but takes two calls. With DTR off and RTS on, set holds RTS and
        // clear holds DTR. A mask of 0 skips its call.
        int set = (dtrOn ? TIOCM_DTR : 0) | (rtsOn ? TIOCM_RTS : 0);
        int clear = (dtrOn ? 0 : TIOCM_DTR) | (rtsOn ? 0 : TIOCM_RTS);
        if ((set && Ioctl(m_fd.Get(), TIOCMBIS, &set) != 0) || (clear && Ioctl(m_fd.Get(), TIOCMBIC, &clear) != 0))
            return IoFailure(errno);
        return {};
    }

    DWORD TakeLineEvents() override
    {
        std::lock_guard lock(m_lineMutex);
        // Reading and clearing are one step under the lock, so a bit that another thread adds
        // meanwhile is kept for the next call. Each event goes to a single caller.
        return std::exchange(m_pendingEvents, 0u);
    }

    DWORD TakeLineErrors() override
    {
        std::lock_guard lock(m_lineMutex);
        // Errors are kept apart from events: taking EV_ERR does not clear the CE_* bits that
        // explain it.
        return std::exchange(m_pendingErrors, 0u);
    }

    void DiscardOutput() override
    {
        // Flushes only the output side, so received bytes not yet read stay available.
        int queue = TCOFLUSH;
        ::ioctl(m_fd.Get(), TCFLSH, queue);
    }

    int ReadableFd() const override { return m_fd.Get(); }

private:
    // Carrier detect (TIOCM_CAR) becomes RLSD. The outputs DTR and RTS, which TIOCMGET also
    // returns, are left out.
    static DWORD LinesFromBits(int bits)
    {
        return ((bits & TIOCM_CTS) ? MS_CTS_ON : 0u) | ((bits & TIOCM_DSR) ? MS_DSR_ON : 0u) |
               ((bits & TIOCM_RNG) ? MS_RING_ON : 0u) | ((bits & TIOCM_CAR) ? MS_RLSD_ON : 0u);
    }

    // On failure lines keeps its value and the last error is not set, unlike in GetModemLines,
    // because this serves background sampling.
    bool ReadLines(DWORD& lines)
    {
        int bits = 0;
        if (Ioctl(m_fd.Get(), TIOCMGET, &bits) != 0)
            return false;
        lines = LinesFromBits(bits);
        return true;
    }

    bool HasPendingLineEvents()
    {
        std::lock_guard lock(m_lineMutex);
        return m_pendingEvents != 0;
    }

    void SampleLines()
    {
        DWORD lines = 0;
        if (!ReadLines(lines))
            return;
        std::lock_guard lock(m_lineMutex);
        // XOR leaves the lines that differ: from CTS and DSR (0x30) to DSR alone (0x20) leaves
        // 0x10, which becomes EV_CTS. The event does not say which way the line went;
        // GetModemLines tells that. A pulse that is over before the next sample leaves no trace.
        const DWORD changed = lines ^ m_lastLines;
        m_lastLines = lines;
        m_pendingEvents |= ((changed & MS_CTS_ON) ? EV_CTS : 0u) | ((changed & MS_DSR_ON) ? EV_DSR : 0u) |
                           ((changed & MS_RLSD_ON) ? EV_RLSD : 0u) | ((changed & MS_RING_ON) ? EV_RING : 0u);
    }

    // The driver only counts, so an error shows as a counter that differs from the last sample.
    // Several errors of one kind between samples merge into one bit: a frame count going from 4 to
    // 6 gives CE_FRAME once, plus EV_ERR.
    void SampleCounters()
    {
        serial_icounter_struct counters{};
        if (Ioctl(m_fd.Get(), TIOCGICOUNT, &counters) != 0)
            return;
        std::lock_guard lock(m_lineMutex);
        DWORD errors = 0;
        // Compared for inequality, so a counter that wraps around is still noticed. A break sets
        // EV_BREAK here and, because it also counts as an error, EV_ERR below.
        if (counters.brk != m_lastCounters.brk) {
            errors |= CE_BREAK;
            m_pendingEvents |= EV_BREAK;
        }
        if (counters.frame != m_lastCounters.frame)
            errors |= CE_FRAME;
        if (counters.overrun != m_lastCounters.overrun)
            errors |= CE_OVERRUN;
        if (counters.parity != m_lastCounters.parity)
            errors |= CE_RXPARITY;
        // overrun counts bytes lost in the UART itself, buf_overrun those lost because the
        // terminal's buffer was full.
        if (counters.buf_overrun != m_lastCounters.buf_overrun)
            errors |= CE_RXOVER;
        m_lastCounters = counters;
        if (errors) {
            m_pendingErrors |= errors;
            m_pendingEvents |= EV_ERR;
        }
    }

    UniqueFd m_fd;
    termios2 m_saved;        // the device's settings before the open, restored by the destructor
    bool m_hasModemLines;    // TIOCMGET works (not on a pseudo-terminal)
    bool m_hasCounters;      // TIOCGICOUNT works (UART drivers)
    std::mutex m_lineMutex;  // guards the four fields below
    DWORD m_lastLines = 0;   // MS_* bits at the last sample
    serial_icounter_struct m_lastCounters{};
    DWORD m_pendingEvents = 0;  // EV_* not yet taken
    DWORD m_pendingErrors = 0;  // CE_* not yet taken
};

// Keeps no state and looks the path up on every call, so a mapping changed with SetComPortDevice
// applies from the next Open or Probe.
class CDefaultOpener final : public CSerialPortOpener {
public:
    SerialResult Open(unsigned comNumber, const CSerialSettings& settings,
                      std::unique_ptr<CSerialTransport>& transport) override
    {
        return OpenSerialDevice(ComPortDevicePath(comNumber), settings, transport);
    }
    SerialResult Probe(unsigned comNumber) override { return ProbeSerialDevice(ComPortDevicePath(comNumber)); }
};

}  // namespace

SerialResult OpenSerialDevice(const std::string& path, const CSerialSettings& settings,
                              std::unique_ptr<CSerialTransport>& transport)
{
    // Releases a transport the caller still holds before opening. Otherwise reopening the same
    // port through the same pointer would run into its own lock and fail as busy.
    transport.reset();
    // Refused before the device is touched. To a terminal, a rate of 0 means hanging up the line.
    if (settings.baudRate == 0)
        return Fail(SerialError::UnsupportedBaudRate, EINVAL);
    UniqueFd fd;
    if (SerialResult opened = OpenLocked(path, fd); !opened)
        return opened;

    termios2 saved{};
    // Must come before TCSETS2, as these are the settings put back on failure and by the
    // transport's destructor. Nothing has been changed yet, so a plain Fail is enough here.
    if (Ioctl(fd.Get(), TCGETS2, &saved) != 0)
        return Fail(SerialError::ConfigureFailed, errno);
    // From here on a failure puts the saved settings back before the descriptor closes.
    auto failRestoring = [&](SerialError error, int err) {
        ::ioctl(fd.Get(), TIOCNXCL, nullptr);
        ::ioctl(fd.Get(), TCSETS2, &saved);
        return Fail(error, err);
    };
    if (Ioctl(fd.Get(), TIOCEXCL, nullptr) != 0)
        return failRestoring(SerialError::ConfigureFailed, errno);
    termios2 wanted = BuildTermios(settings);
    // EINVAL from this call is taken to mean the rate; any other errno counts as refused settings.
    if (Ioctl(fd.Get(), TCSETS2, &wanted) != 0)
        return failRestoring(errno == EINVAL ? SerialError::UnsupportedBaudRate : SerialError::ConfigureFailed, errno);
    // The driver keeps the nearest rate it can make; check that it is the one asked for.
    termios2 applied{};
    if (Ioctl(fd.Get(), TCGETS2, &applied) != 0)
        return failRestoring(SerialError::ConfigureFailed, errno);
    // No system call failed here, the rate was merely too far off, so the errno is 0.
    if (!RateMatches(settings.baudRate, applied.c_ospeed))
        return failRestoring(SerialError::UnsupportedBaudRate, 0);

    int bits = 0;
    // Support is found out by trying: a failure only switches the feature off and does not fail
    // the open.
    const bool hasModemLines = Ioctl(fd.Get(), TIOCMGET, &bits) == 0;
    serial_icounter_struct counters{};
    const bool hasCounters = Ioctl(fd.Get(), TIOCGICOUNT, &counters) == 0;
    // The transport now owns the descriptor and the duty to restore the settings. fd is empty from
    // here on, so failRestoring must not be used any more.
    auto opened = std::make_unique<CTermiosTransport>(std::move(fd), saved, hasModemLines, hasCounters);
    // Handshake starts with RTS raised just like On; only Off lowers it.
    const bool rtsOn = settings.rts != SerialLineControl::Off;
    if (SerialResult lines = opened->SetModemControl(settings.dtrOn, rtsOn); !lines)
        return lines;  // the transport's destructor restores and closes
    // Handed over last, so the caller's pointer stays null on every failure.
    transport = std::move(opened);
    return {};
}

SerialResult ProbeSerialDevice(const std::string& path)
{
    // Leaving the function closes the descriptor and with it drops the lock; the device's settings
    // are neither read nor changed. The lock is really held for a moment, so an open at the same
    // time can fail as busy.
    UniqueFd fd;
    return OpenLocked(path, fd);
}

CSerialPortOpener& DefaultSerialPortOpener()
{
    // Constructed once on first use, even with several threads calling. Callers share this object
    // and must not delete it.
    static CDefaultOpener opener;
    return opener;
}

}  // namespace platform
