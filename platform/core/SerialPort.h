// Serial ports: COM names mapped to Linux devices, and a small transport interface in front of
// termios that the serial-port classes of the system (RS232::CRS232 and its threads) drive.
//
// COM names. "COM<n>" (n = 1 ... 65535) names a device path, found in this order:
//  1. a mapping set in the process with SetComPortDevice (tests map a COM name to a pty);
//  2. the environment variable KV_COM_PORTS, "COM3=/dev/ttyUSB0;COM7=/dev/serial/by-id/x";
//  3. the registry key HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, as on Windows one
//     value per device: the value name is the device path, the value data its COM name;
//  4. the default layout: COM1-COM9 are /dev/ttyS0-8, COM10-COM19 /dev/ttyUSB0-9 and
//     COM20-COM29 /dev/ttyACM0-9. A COM number outside these has no device unless configured.
// A number always names the same device, so a port that disappears (an unplugged USB adapter)
// comes back under its old COM name.
//
// Transport. CSerialTransport is one open port: non-blocking reads and writes, a wait for
// bytes, room to write, modem-line and line-error events and a wake-up, and the modem and error
// state in the shapes of the Win32 comm calls (MS_*, EV_*, CE_* bits). CSerialPortOpener makes
// transports; DefaultSerialPortOpener opens real devices through termios, and tests put a fake
// opener in its place to drive modem lines, breaks and line errors that a pseudo-terminal cannot
// produce.
//
// Opening a real device is all-or-nothing: the device is opened exclusively (an advisory lock
// plus TIOCEXCL; a second open fails as busy), its settings are saved, the new ones applied and
// checked (a baud rate the device cannot do fails the open), and only then is the transport
// handed out. Destroying the transport restores the saved settings and closes the device.
//
// Threads: a transport is used by at most three threads at a time (one waiting for line
// events, one reading, one writing and waiting for room; a thread may do more than one of
// these); every call may come from any of them. A
// CSerialWakeup may be signalled from any thread. The caller owns what Open returns.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Modem-line states (GetModemLines).
#ifndef MS_CTS_ON
#define MS_CTS_ON 0x0010u
#define MS_DSR_ON 0x0020u
#define MS_RING_ON 0x0040u
#define MS_RLSD_ON 0x0080u
#endif
// Line events (TakeLineEvents).
#ifndef EV_RXCHAR
#define EV_RXCHAR 0x0001u
#define EV_TXEMPTY 0x0004u
#define EV_CTS 0x0008u
#define EV_DSR 0x0010u
#define EV_RLSD 0x0020u
#define EV_BREAK 0x0040u
#define EV_ERR 0x0080u
#define EV_RING 0x0100u
#endif
// Line errors (TakeLineErrors).
#ifndef CE_RXOVER
#define CE_RXOVER 0x0001u
#define CE_OVERRUN 0x0002u
#define CE_RXPARITY 0x0004u
#define CE_FRAME 0x0008u
#define CE_BREAK 0x0010u
#define CE_TXFULL 0x0100u
#define CE_IOE 0x0400u
#define CE_MODE 0x8000u
#endif

namespace platform {

// ---- COM names -------------------------------------------------------------------------------

// The number of a COM name ("COM3", "com3", "\\.\COM12" -> 3, 3, 12); 0 for anything else.
PLATFORM_API unsigned ParseComPortName(std::string_view name);
// The device path of a COM number (see the top of this file); empty when it has none.
PLATFORM_API std::string ComPortDevicePath(unsigned comNumber);
// Maps a COM number to a device path for this process, before every other source; an empty
// path removes the mapping again. Any thread.
PLATFORM_API void SetComPortDevice(unsigned comNumber, const std::string& devicePath);

// ---- Results ---------------------------------------------------------------------------------

enum class SerialError {
    None,
    NotFound,             // no such device, or no COM mapping
    Busy,                 // another program (or port object) holds the device
    AccessDenied,         // no permission to open the device
    NotSerialPort,        // the path is not a terminal device
    UnsupportedBaudRate,  // the device cannot run at the baud rate asked for
    ConfigureFailed,      // the device refused the settings
    Hangup,               // the device disappeared (unplugged; the far end of a pty closed)
    IoError,              // a read, write or control call failed
};

struct SerialResult {
    SerialError error = SerialError::None;
    int osError = 0;  // errno of the failed system call; 0 when none
    explicit operator bool() const { return error == SerialError::None; }
};

// The last-error code of a result (ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED for busy and
// denied as Windows reports a held COM port, ERROR_INVALID_PARAMETER for a baud rate, ...).
PLATFORM_API DWORD SerialLastError(const SerialResult& result);
// A one-line text for logs: "busy: held by another program (Resource temporarily unavailable)".
PLATFORM_API std::string SerialResultText(const SerialResult& result);

// ---- Settings --------------------------------------------------------------------------------

enum class SerialLineControl { Off, On, Handshake };

struct CSerialSettings {
    DWORD baudRate = 57600;  // bits per second; any positive rate (custom divisor where needed)
    BYTE dataBits = 8;       // 5 ... 8
    char parity = 'N';       // 'N', 'E' or 'O'
    BYTE stopBits = 1;       // 1 or 2
    // The RTS line: off, on, or handshake (asserted while the port can take bytes; with
    // ctsOutputFlow the driver drives it).
    SerialLineControl rts = SerialLineControl::Handshake;
    bool dtrOn = false;         // the DTR line while the port is open
    bool ctsOutputFlow = true;  // the driver sends only while CTS is on (RTS/CTS handshake)
};

// ---- Wake-up ---------------------------------------------------------------------------------

// A wake-up for one waiting thread (an eventfd): Signal from any thread ends the thread's
// CSerialTransport::Wait or WaitSignalled at once; it stays signalled until Clear.
class PLATFORM_API CSerialWakeup {
public:
    CSerialWakeup();
    ~CSerialWakeup();
    CSerialWakeup(const CSerialWakeup&) = delete;
    CSerialWakeup& operator=(const CSerialWakeup&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    void Signal();
    void Clear();
    // Waits until signalled or msTimeout (ms; INFINITE) has passed; true when signalled.
    bool WaitSignalled(DWORD msTimeout);
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

// ---- Transport -------------------------------------------------------------------------------

// What Wait is asked for and reports (bits).
enum : DWORD {
    kSerialReadable = 0x01,   // bytes can be read
    kSerialWritable = 0x02,   // bytes can be written
    kSerialLineEvent = 0x04,  // TakeLineEvents has something (breaks, line errors, modem lines)
    kSerialHangup = 0x08,     // reported only: the device is gone
    kSerialWoken = 0x10,      // reported only: the wake-up is signalled
    // Asked for only: watch the modem lines too (reported as kSerialLineEvent). Linux has no
    // poll() event for them: a device with modem lines is sampled every 10 ms meanwhile; a
    // device without them (a pseudo-terminal) costs nothing.
    kSerialModemEvent = 0x20,
};

class PLATFORM_API CSerialTransport {
public:
    virtual ~CSerialTransport();

    // Waits until one of `interest` (kSerialReadable, kSerialWritable, kSerialLineEvent,
    // kSerialModemEvent) is ready, the device hangs up or `wakeup` is signalled, at most msTimeout ms (INFINITE);
    // `events` gets what is ready (0 after a time-out). A hang-up is always reported.
    virtual SerialResult Wait(DWORD interest, CSerialWakeup& wakeup, DWORD msTimeout, DWORD& events) = 0;
    // Reads at most `size` bytes without waiting; `got` is 0 when none were there.
    virtual SerialResult Read(BYTE* buffer, DWORD size, DWORD& got) = 0;
    // Writes at most `size` bytes without waiting; `written` may be short, or 0 when the
    // transmit queue is full.
    virtual SerialResult Write(const BYTE* data, DWORD size, DWORD& written) = 0;
    // Bytes known to wait in the receive queue; 0 when unknown.
    virtual DWORD BytesWaiting() = 0;

    // MS_* bits of the modem lines. A device without modem lines (a pseudo-terminal) reports
    // CTS, DSR and RLSD on: a line that is always ready.
    virtual SerialResult GetModemLines(DWORD& lines) = 0;
    // Sets the DTR and RTS lines (nothing on a device without modem lines).
    virtual SerialResult SetModemControl(bool dtrOn, bool rtsOn) = 0;
    // The EV_* events since the last call (EV_CTS, EV_DSR, EV_RLSD, EV_BREAK, EV_ERR), cleared.
    virtual DWORD TakeLineEvents() = 0;
    // The CE_* line errors since the last call, cleared (ClearCommError).
    virtual DWORD TakeLineErrors() = 0;
    // Drops what is queued for sending and not yet sent.
    virtual void DiscardOutput() = 0;
    // The descriptor that turns readable when bytes arrive or the device hangs up, for a
    // message loop that waits on it (CSerialReadWatch); -1 when the transport has none.
    virtual int ReadableFd() const { return -1; }

protected:
    CSerialTransport() = default;
};

// Calls `onReadable` from the calling thread's message loop while the transport has received
// bytes or has hung up (again at every turn of the loop until the bytes are read). Start, Stop
// and the destruction belong to the thread that started the watch; Stop may be called from
// inside `onReadable`. The transport must outlive the watch.
class PLATFORM_API CSerialReadWatch {
public:
    CSerialReadWatch() = default;
    ~CSerialReadWatch();
    CSerialReadWatch(const CSerialReadWatch&) = delete;
    CSerialReadWatch& operator=(const CSerialReadWatch&) = delete;

    // False when the transport has no descriptor to watch or the thread no message loop.
    bool Start(const CSerialTransport& transport, std::function<void()> onReadable);
    void Stop();
    bool IsActive() const { return m_id != 0; }

private:
    uint64_t m_id = 0;
};

// Makes transports for COM numbers; the seam in front of the devices.
class PLATFORM_API CSerialPortOpener {
public:
    virtual ~CSerialPortOpener();
    // Opens and configures the port all-or-nothing (see the top of this file).
    virtual SerialResult Open(unsigned comNumber, const CSerialSettings& settings,
                              std::unique_ptr<CSerialTransport>& transport) = 0;
    // Probes the port without keeping it: None when it exists and is free, Busy or
    // AccessDenied when it exists and cannot be had, NotFound (and others) when not there.
    virtual SerialResult Probe(unsigned comNumber) = 0;
};

// The opener of real devices (termios over the COM-name mapping); lives for the process.
PLATFORM_API CSerialPortOpener& DefaultSerialPortOpener();

// Opens a device by path, as the default opener does for a COM number.
PLATFORM_API SerialResult OpenSerialDevice(const std::string& path, const CSerialSettings& settings,
                                           std::unique_ptr<CSerialTransport>& transport);
PLATFORM_API SerialResult ProbeSerialDevice(const std::string& path);

}  // namespace platform
