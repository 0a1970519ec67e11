// RS232::CRS232Writer, the writer thread of a serial port: Send queues bytes in its output FIFO
// from any thread; the thread takes them out in blocks of at most 1024 bytes and writes them to
// the port, waiting without polling for room, new data, CTS and its wake-up. In the mode
// RTS_HandshakeEnabledNoCTSFlow it holds the bytes back itself while CTS is off.
//
// Bytes queued together (Queue, then Flush) go to the port together.
//
// Threads: StartWriter and StopWriter run on the port's owner thread, Write, Queue and Flush on
// any thread,
// UpdateCTSState on the reader thread, Run is the writer thread. The output FIFO and the send
// permission are guarded by the writer's lock. Ownership: embedded in its RS232::CRS232; it
// shares the reader's open port while its thread runs.
#pragma once

#include "platform/core/SerialPort.h"
#include "platform/core/Sync.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/ByteFIFO.h"
#include "vqlib/vqcom/RS232Enums.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace RS232 {

class CRS232;

class CRS232Writer : public Base::CThread, public CRS232Enums {
public:
    static constexpr DWORD kFIFOSize = 16384;  // bytes of the output FIFO
    static constexpr DWORD kBlockSize = 1024;  // bytes of one write

    explicit CRS232Writer(CRS232& port);
    ~CRS232Writer() override;

    // Starts the thread on the port the reader has opened; waits for it at most the port's
    // thread time-out. False when it is not running afterwards.
    bool StartWriter();
    // Tells the thread to end, waits for it at most the port's thread time-out and empties the
    // queue.
    void StopWriter();
    // Queues the bytes; false when the writer is not running or they do not fit. With writes
    // on the caller's thread, bytes that find the queue empty and the writer idle are written
    // at once by the caller, and only what the port does not take goes to the queue.
    bool Write(const Base::CByteBlock& data);
    // Queues the bytes behind those already queued without writing them or waking the thread:
    // a caller that gathers several pieces queues each and then calls Flush once, so that they
    // go to the port together. False when the writer is not running or they do not fit.
    bool Queue(const Base::CByteBlock& data);
    // Writes what is queued. With writes on the caller's thread and the writer idle, the caller
    // writes it, one write per block of at most kBlockSize bytes, as far as the port takes it
    // without waiting; the rest, or everything otherwise, goes to the writer thread.
    void Flush();
    // Whether Write tries the port on the caller's thread first (off unless set). The writer
    // thread then sees only what the port did not take at once: OnWriterDataTaken and write
    // errors concern those bytes only.
    void SetWriteOnCallerThread(bool on) { m_WriteOnCaller = on; }
    // The reader saw the CTS line change.
    void UpdateCTSState();

    bool IsWriterActive() const { return m_WriterActive.load() != 0; }
    DWORD GetSendPermission();
    // Bytes waiting in the output FIFO.
    DWORD GetQueuedBytes();
    // Writes handed to the port since construction, by the thread and by callers.
    uint64_t GetWriteCount() const { return m_nWrites.load(); }

    // Sets the stop event and wakes the thread.
    void SignalStop() override;

protected:
    DWORD Run() override;

private:
    // Takes at most kBlockSize queued bytes into the write buffer (under the lock); false when
    // the FIFO is empty.
    bool GetDataFromFIFO();
    // Writes the write buffer completely, waiting for room; reports a failure as ErrorWrite.
    void WriteBlock();
    // Under m_Lock, with the queue empty and the writer idle: writes what the port takes at
    // once and queues the rest; false when nothing could be done (the caller queues it all).
    bool WriteNowLocked(const Base::CByteBlock& data);
    // Under m_Lock, with the writer idle: writes queued blocks while the port takes them whole.
    void WriteQueuedLocked();
    // One write to the port, counted.
    platform::SerialResult WriteToPort(const BYTE* data, DWORD length, DWORD& written);
    void SignalStart();
    bool ShouldRun() const { return m_WriterActive.load() != 0 && !m_StopRequested.load(); }
    CString PortText() const;

    CRS232& m_Port;
    // Set before the start, released by the thread as it ends (under m_Lock).
    std::shared_ptr<platform::CSerialTransport> m_pTransport;
    std::atomic<EFlowControl> m_FlowControl{RTS_HandshakeEnabled};
    std::atomic<HANDLE> m_hWaitForStartEvent{nullptr};  // manual reset; owner creates and closes
    std::atomic<LONG> m_WriterActive{0};
    std::atomic<bool> m_StopRequested{false};
    platform::CSerialWakeup m_Wakeup;  // new data, CTS on, stop
    CRITICAL_SECTION m_Lock;           // guards the FIFO, the send permission and m_bBlockPending
    Base::CByteFIFO m_OutputFIFO{kFIFOSize};
    std::unique_ptr<BYTE[]> m_pWriteBuffer;  // kBlockSize bytes; writer thread only
    DWORD m_nWriteLength = 0;                // bytes of the block in the write buffer
    DWORD m_SendPermission = 1;              // 0 while CTS holds the bytes back (NoCTSFlow mode)
    bool m_bBlockPending = false;            // the thread took a block and has not written it yet
    std::atomic<bool> m_WriteOnCaller{false};
    std::atomic<uint64_t> m_nWrites{0};
};

}  // namespace RS232
