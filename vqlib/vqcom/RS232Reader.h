// RS232::CRS232Reader, the reader thread of a serial port: it opens and configures the port,
// then waits without polling for received bytes, line events and its wake-up at once, and hands
// everything to the port's notification hooks. It owns the open port (the transport), which the
// writer shares while it runs.
//
// Threads: StartReader and StopReader run on the port's owner thread; Run is the reader thread.
// The line states, the framing-error count and the flags are atomics that any thread may read.
// Ownership: embedded in its RS232::CRS232; the owner stops it before destroying it.
#pragma once

#include "platform/core/SerialPort.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/ByteFIFO.h"
#include "vqlib/vqcom/RS232Enums.h"

#include <atomic>
#include <memory>

namespace RS232 {

class CRS232;

class CRS232Reader : public Base::CThread, public CRS232Enums {
public:
    static constexpr DWORD kFIFOSize = 16384;  // bytes of the input FIFO
    static constexpr DWORD kMaxRead = 1024;    // bytes asked for by one read

    explicit CRS232Reader(CRS232& port);
    ~CRS232Reader() override;

    // Starts the thread, which opens the port; waits for it at most the port's thread time-out.
    // The connect reason of the attempt (ConnectFailed_AlreadyConnected while a reader runs).
    EConnectReason StartReader(WORD portNumber, EBaudRate baud, EFlowControl flow);
    // Tells the thread to end and waits for it at most the port's thread time-out; the thread
    // closes the port (restoring its settings) as it ends.
    void StopReader();

    WORD GetPortNumber() const { return m_PortNumber; }
    EBaudRate GetBaudRate() const { return m_BaudRate; }
    EFlowControl GetFlowControl() const { return m_FlowControl; }
    EConnectReason GetConnectReason() const { return m_ConnectReason.load(); }
    // 0 or 1: the modem lines as last read.
    DWORD GetDSR() const { return m_DSR.load(); }
    DWORD GetCTS() const { return m_CTS.load(); }
    DWORD GetRLSD() const { return m_RLSD.load(); }
    DWORD GetFramingErrors() const { return m_FramingErrors.load(); }
    // The port is open (the thread holds it).
    bool IsPortOpen() const { return m_PortOpen.load(); }
    bool IsReaderActive() const { return m_ReaderActive.load() != 0; }
    // The reader gave up on the port (read failure or the device disappeared) and waits to be
    // stopped.
    bool IsPortLost() const { return m_PortLost.load(); }
    // The open port, for the writer; owner thread, between a successful start and the stop.
    std::shared_ptr<platform::CSerialTransport> GetTransport() const { return m_pTransport; }

    // Sets the stop event and wakes the thread.
    void SignalStop() override;

    // Received bytes are read by the port's owner thread (CRS232::SetReadOnOwnerThread): the
    // thread leaves them alone until TakeOverReading, and watches the lines, line errors and
    // the hang-up only. Set by StartReader from the port's choice.
    bool OwnerReads() const { return m_OwnerReads.load(); }
    // The owner cannot read (no loop to watch from, or its read failed): the thread reads again.
    void TakeOverReading();
    // EV_* events the owner's reads took from the transport, for the thread to report.
    void ForwardLineEvents(DWORD events);

protected:
    DWORD Run() override;

private:
    EConnectReason Connect();
    void Disconnect();
    // Reads until told to stop; true when it ended because reading failed.
    bool ReadLoop();
    bool ReadRound(DWORD& knownWaiting, DWORD& got);
    DWORD ProcessInput(BYTE* buffer, DWORD got, DWORD asked);
    void Deliver(BYTE* data, DWORD length);
    void ProcessStatusEvent(DWORD eventMask);
    void GetModemStatus();
    void SignalStart();
    bool ShouldRun() const { return m_ReaderActive.load() != 0 && !m_StopRequested.load(); }
    CString PortText() const;

    CRS232& m_Port;
    Base::CByteFIFO m_InputFIFO{kFIFOSize};  // reader thread only
    std::unique_ptr<BYTE[]> m_pReadBuffer;   // kMaxRead bytes; reader thread only
    // Set by the owner before the thread starts; read by the thread.
    WORD m_PortNumber = 0;
    EBaudRate m_BaudRate = Baud57600;
    EFlowControl m_FlowControl = RTS_HandshakeEnabled;
    std::atomic<EConnectReason> m_ConnectReason{NotConnected};
    // Set by the thread once the port is open, released by the thread as it ends.
    std::shared_ptr<platform::CSerialTransport> m_pTransport;
    std::atomic<bool> m_PortOpen{false};
    std::atomic<HANDLE> m_hWaitForStartEvent{nullptr};  // manual reset; owner creates and closes
    std::atomic<LONG> m_ReaderActive{0};
    std::atomic<bool> m_OwnerReads{false};
    std::atomic<DWORD> m_ForwardedEvents{0};
    std::atomic<bool> m_HandOver{false};  // the last wake-up carried something of the owner's
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_PortLost{false};
    platform::CSerialWakeup m_Wakeup;  // ends the thread's waits (stop)
    std::atomic<DWORD> m_DSR{0};
    std::atomic<DWORD> m_CTS{0};
    std::atomic<DWORD> m_RLSD{0};
    std::atomic<DWORD> m_FramingErrors{0};  // since StartReader
};

}  // namespace RS232
