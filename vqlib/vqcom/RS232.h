// RS232::CRS232, the serial port of the system: it opens a COM port (8 data bits, no parity,
// one stop bit, one of three RTS/CTS handshake modes), runs a reader and a writer thread, and
// reports received bytes, line states, errors and connection results through five virtual
// hooks that do nothing here. A port connects once (Connect) or in auto-connect mode
// (AutoConnect), in which a one-shot timer retries until the port opens and then keeps watching
// the connection: when the reader loses the port (an unplugged adapter, the far end of a
// pseudo-terminal closed), the next tick closes what is left and the retries start again.
// The serial bus channel of the device communication library, the proxy service's serial
// module connection and the firmware loader's serial link derive from it.
//
// Threads: Connect, AutoConnect and Disconnect run on the owner thread; the auto-connect timer
// is a callback timer, so the thread that calls AutoConnect must dispatch messages, and the
// port must be destroyed there. Send may be called from any thread; with the writer's writes on
// the caller's thread (CRS232Writer::SetWriteOnCallerThread) it writes what finds nothing
// queued before it at once and leaves only the rest to the writer thread. OnSerialData,
// OnSerialStatus and read errors arrive on the reader thread (OnSerialData on the owner thread
// with SetReadOnOwnerThread); OnWriterDataTaken and write
// errors on the writer thread; OnAutoConnect on the thread that connects.
// Ownership: the port owns its threads, its timer and (through the reader) the open device. A
// class that overrides the hooks calls Disconnect in its own destructor, so that no thread calls
// a hook of a part already destroyed.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/SerialPort.h"
#include "platform/core/Sync.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/ByteFIFO.h"
#include "vqlib/vqcom/RS232Enums.h"
#include "vqlib/vqcom/RS232Reader.h"
#include "vqlib/vqcom/RS232Writer.h"

#include <atomic>
#include <memory>

namespace RS232 {

class CRS232;

// The one-shot callback timer of the auto-connect mode: each tick makes one attempt (or checks
// the open connection) with the port number, baud rate and flow control stored here.
class CRS232AutoConnectTimer : public Base::CTimer, public CRS232Enums {
public:
    explicit CRS232AutoConnectTimer(CRS232& port);

    void SetConnection(WORD portNumber, EBaudRate baud);  // flow control RTS_HandshakeEnabled
    WORD GetPortNumber() const { return m_PortNumber; }
    EBaudRate GetBaudRate() const { return m_BaudRate; }
    EFlowControl GetFlowControl() const { return m_FlowControl; }

    void OnTimer() override;

private:
    CRS232& m_Port;
    WORD m_PortNumber = 1;
    EBaudRate m_BaudRate = Baud57600;
    EFlowControl m_FlowControl = RTS_HandshakeEnabled;
};

class CRS232 : public CRS232Enums {
public:
    static constexpr DWORD kDefaultReconnectMs = 3000;      // auto-connect retry interval (ms)
    static constexpr DWORD kDefaultThreadTimeoutMs = 5000;  // bound of thread starts and stops (ms)
    // Bytes of one read on the owner thread (SetReadOnOwnerThread): two reads of the reader.
    static constexpr DWORD kOwnerReadSize = 2 * CRS232Reader::kMaxRead;

    CRS232();
    virtual ~CRS232();
    CRS232(const CRS232&) = delete;
    CRS232& operator=(const CRS232&) = delete;

    // One attempt with RTS handshake; leaves the auto-connect mode.
    EConnectReason Connect(WORD portNumber, EBaudRate baud);
    // Enters the auto-connect mode and makes the first attempt at once; true when the port
    // opened. A failed first attempt is reported once to OnAutoConnect; later retries only
    // report their success.
    BOOL AutoConnect(WORD portNumber, EBaudRate baud);
    // Leaves the auto-connect mode and stops both threads (the port closes). Never fails.
    void Disconnect();
    // Queues bytes for the writer; false when not connected or the queue (16384 bytes) has no
    // room for all of them.
    BOOL Send(const BYTE* data, DWORD length);
    BOOL Send(const Base::CByteBlock& data);

    EConnectReason InternalConnect(WORD portNumber, EBaudRate baud, EFlowControl flow);
    EConnectReason InternalAutoConnect(WORD portNumber, EBaudRate baud, EFlowControl flow);

    // Probes a port of the default opener without keeping it open.
    static EComPortAvailability IsComPortAvailable(WORD portNumber);

    // The port is open and both threads run, and the reader has not lost the port.
    BOOL IsConnected() const;

    BOOL GetAutoConnect() const { return m_AutoConnect.load(); }
    EFlowControl GetFlowControl() const { return m_Reader.GetFlowControl(); }
    WORD GetPortNumber() const { return m_Reader.GetPortNumber(); }
    bool IsPortOpen() const { return m_Reader.IsPortOpen(); }
    CString GetPortText() const;
    DWORD GetCTS() const { return m_Reader.GetCTS(); }
    DWORD GetDSR() const { return m_Reader.GetDSR(); }
    DWORD GetRLSD() const { return m_Reader.GetRLSD(); }
    DWORD GetFramingErrors() const { return m_Reader.GetFramingErrors(); }
    CRS232Reader& GetReader() { return m_Reader; }
    CRS232Writer& GetWriter() { return m_Writer; }

    // Log and hand on a status or an error (reader and writer threads).
    void ProcessSerialStatusNotification(EStatusReason reason);
    void ProcessSerialErrorNotification(EErrorReason reason);

    // Where ports are opened; null means the real devices. Set before connecting; the opener
    // must outlive the port.
    void SetPortOpener(platform::CSerialPortOpener* opener);
    platform::CSerialPortOpener& GetPortOpener() const;
    // Received bytes are read on the thread that connects, from its message loop, instead of
    // on the reader thread, so that they reach OnSerialData without a thread switch; the hook
    // (and the read time-out status of a short read) is then called on that thread. The reader thread still opens the port and watches the
    // lines, line errors and the hang-up, and reads itself when the port cannot be watched
    // from a loop (a transport without a descriptor) or a read of the owner fails. Off unless
    // set; set before connecting. The owner thread must then dispatch messages.
    void SetReadOnOwnerThread(bool on) { m_ReadOnOwner = on ? TRUE : FALSE; }
    BOOL GetReadOnOwnerThread() const { return m_ReadOnOwner.load(); }
    // The auto-connect retry and watch interval (ms), 3000 unless set; before AutoConnect.
    void SetReconnectInterval(DWORD ms) { m_msReconnect = ms; }
    // The bound of every thread start and stop (ms), 5000 unless set.
    void SetThreadTimeout(DWORD ms) { m_msThreadTimeout = ms; }
    DWORD GetThreadTimeout() const { return m_msThreadTimeout.load(); }

protected:
    // Received bytes (reader thread). The block is valid during the call only.
    virtual void OnSerialData(const Base::CByteBlock& data);
    // A line state or line error (reader thread).
    virtual void OnSerialStatus(EStatusReason reason);
    // The writer took a block out of its queue to write it (writer thread).
    virtual void OnWriterDataTaken();
    // The result of a connection the port made (thread that connects).
    virtual void OnAutoConnect(EConnectReason reason);
    // The reader gave up, or a write failed (reader or writer thread).
    virtual void OnSerialErrorNotification(EErrorReason reason);

private:
    friend class CRS232Reader;
    friend class CRS232Writer;
    friend class CRS232AutoConnectTimer;

    // A tick of the auto-connect timer: one attempt, or a check of the open connection.
    void OnAutoConnectTick(WORD portNumber, EBaudRate baud, EFlowControl flow);
    void ReportAutoConnect(EConnectReason reason);
    void StopAutoConnectTimer();
    void StartAutoConnectTimer();
    void StopThreads();
    // The owner thread's reading (SetReadOnOwnerThread): started after a connect, stopped
    // before the threads; a read of one readiness of the port.
    void StartOwnerRead();
    void StopOwnerRead();
    void OnOwnerReadable();
    void SetPortText(WORD portNumber);  // 0: "COMx"

    std::unique_ptr<CRS232AutoConnectTimer> m_pAutoConnectTimer;
    std::atomic<BOOL> m_AutoConnect{FALSE};
    mutable CRITICAL_SECTION m_Lock;  // guards the port text
    CRS232Reader m_Reader;
    CRS232Writer m_Writer;
    char m_PortText[16] = "COMx";
    platform::CSerialPortOpener* m_pOpener = nullptr;  // null: the real devices
    std::atomic<DWORD> m_msReconnect{kDefaultReconnectMs};
    std::atomic<DWORD> m_msThreadTimeout{kDefaultThreadTimeoutMs};
    std::atomic<BOOL> m_ReadOnOwner{FALSE};
    // Owner thread only: the watch of the open port, the port it reads and its read buffer.
    platform::CSerialReadWatch m_OwnerReadWatch;
    std::shared_ptr<platform::CSerialTransport> m_pOwnerTransport;
    std::unique_ptr<BYTE[]> m_pOwnerReadBuffer;
};

}  // namespace RS232
