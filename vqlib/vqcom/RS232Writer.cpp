// The serial writer thread: the send queue, blocks of at most 1024 bytes, CTS flow control of
// its own in the NoCTSFlow mode, and the start/stop handshake; pieces queued together are
// flushed together.
#include "vqlib/vqcom/RS232Writer.h"

#include "vqlib/vqcom/RS232.h"
#include "vqlib/vqcom/RS232Log.h"

#include <cstring>
#include <fenv.h>

namespace RS232 {

CRS232Writer::CRS232Writer(CRS232& port) : m_Port(port), m_pWriteBuffer(new BYTE[kBlockSize])
{
    ::InitializeCriticalSection(&m_Lock);
}

CRS232Writer::~CRS232Writer()
{
    RS232_CHECK(PortText(), !Base::CThread::IsActive(), "not successfully terminated!");
    RS232_CHECK(PortText(), m_hWaitForStartEvent.load() == nullptr, "Start event not closed");
    ::DeleteCriticalSection(&m_Lock);
}

CString CRS232Writer::PortText() const
{
    return m_Port.GetPortText();
}

void CRS232Writer::SignalStop()
{
    Base::CThread::SignalStop();
    m_Wakeup.Signal();
}

void CRS232Writer::SignalStart()
{
    if (HANDLE start = m_hWaitForStartEvent.load())
        ::SetEvent(start);
}

DWORD CRS232Writer::GetSendPermission()
{
    platform::CriticalSectionGuard lock(m_Lock);
    return m_SendPermission;
}

DWORD CRS232Writer::GetQueuedBytes()
{
    platform::CriticalSectionGuard lock(m_Lock);
    return m_OutputFIFO.GetUsedBytes();
}

bool CRS232Writer::StartWriter()
{
    RS232_CHECK(PortText(), m_hWaitForStartEvent.load() == nullptr, "Start event not closed");
    RS232_CHECK(PortText(), !m_WriterActive.load(), "writer already started");
    std::shared_ptr<platform::CSerialTransport> transport = m_Port.GetReader().GetTransport();
    if (!transport || m_WriterActive.load() || Base::CThread::IsActive()) {
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "CRS232Writer already active");
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "CRS232Writer: start failed");
        return false;
    }

    const DWORD bound = m_Port.GetThreadTimeout();
    HANDLE start = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!start) {
        RS232_CHECK_FALSE(PortText(), "CreateEvent failed");
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "CRS232Writer: start failed");
        return false;
    }
    m_pTransport = std::move(transport);
    m_FlowControl = m_Port.GetReader().GetFlowControl();
    m_StopRequested = false;
    m_Wakeup.Clear();
    {
        platform::CriticalSectionGuard lock(m_Lock);
        m_SendPermission = 1;
    }
    m_hWaitForStartEvent = start;
    CString name;
    name.Format("RS232Writer COM%u", static_cast<unsigned>(m_Port.GetPortNumber()));
    bool started = Start(name.GetString());
    if (!started) {
        m_pTransport.reset();  // no thread took it
    } else if (::WaitForSingleObject(start, bound) != WAIT_OBJECT_0) {
        // A writer that does not come up in time is a failed connect, never a hang.
        RS232_CHECK_FALSE(PortText(), "RS232Writer start failed");
    }
    m_hWaitForStartEvent = nullptr;
    ::CloseHandle(start);

    if (started && RS232_CHECK(PortText(), m_WriterActive.load(), "RS232Writer not successfully started ")) {
        RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "CRS232Writer: successfully started");
        return true;
    }
    RS232_LOG(PortText(), RS232_LEVEL_DEBUG, "RS232Writer::StartWriter cleanup due failure");
    if (started) {
        m_StopRequested = true;
        m_WriterActive = 0;
        SignalStop();
        if (!WaitForStop(bound))
            RS232_LOG(PortText(), RS232_LEVEL_ERROR, "could not terminate Writer Thread");
    }
    RS232_LOG(PortText(), RS232_LEVEL_ERROR, "CRS232Writer: start failed");
    return false;
}

void CRS232Writer::StopWriter()
{
    RS232_CHECK(PortText(), m_hWaitForStartEvent.load() == nullptr, "Start event not closed");
    if (!m_WriterActive.load() && !Base::CThread::IsActive()) {
        RS232_CHECK_FALSE(PortText(), "wrong call (writer not active)");
        return;
    }
    m_StopRequested = true;
    m_WriterActive = 0;
    SignalStop();
    if (!WaitForStop(m_Port.GetThreadTimeout())) {
        RS232_CHECK(PortText(), FALSE, "thread did not end in time");
        return;  // the queue stays with the thread until it ends
    }
    platform::CriticalSectionGuard lock(m_Lock);
    m_nWriteLength = 0;
    m_OutputFIFO.Clear();
}

bool CRS232Writer::Write(const Base::CByteBlock& data)
{
    if (!m_WriterActive.load()) {
        RS232_LOG(PortText(), RS232_LEVEL_WARNING, "RS232 not active");
        return false;
    }
    bool queued = false;
    bool wake = false;
    {
        platform::CriticalSectionGuard lock(m_Lock);
        // Written at once when nothing is ahead of the bytes: no hand-over to the thread.
        if (m_WriteOnCaller.load() && !m_bBlockPending && m_OutputFIFO.GetUsedBytes() == 0 && m_SendPermission &&
            data.m_nLength <= m_OutputFIFO.GetBufferSize() && WriteNowLocked(data)) {
            queued = true;
            wake = m_OutputFIFO.GetUsedBytes() > 0;
        } else {
            queued = m_OutputFIFO.Put(data);
            wake = queued;
        }
    }
    if (wake)
        m_Wakeup.Signal();
    return queued;
}

bool CRS232Writer::Queue(const Base::CByteBlock& data)
{
    if (!m_WriterActive.load()) {
        RS232_LOG(PortText(), RS232_LEVEL_WARNING, "RS232 not active");
        return false;
    }
    platform::CriticalSectionGuard lock(m_Lock);
    return m_OutputFIFO.Put(data);
}

void CRS232Writer::Flush()
{
    bool wake = false;
    {
        platform::CriticalSectionGuard lock(m_Lock);
        if (m_WriteOnCaller.load() && !m_bBlockPending && m_SendPermission)
            WriteQueuedLocked();
        wake = m_OutputFIFO.GetUsedBytes() > 0;
    }
    if (wake)
        m_Wakeup.Signal();
}

void CRS232Writer::WriteQueuedLocked()
{
    // As WriteNowLocked: the transport never waits, and the thread is idle meanwhile.
    while (m_pTransport) {
        const DWORD queued = m_OutputFIFO.GetUsedBytes();
        Base::CByteBlock block;
        if (queued == 0 || !m_OutputFIFO.Peek(block, queued < kBlockSize ? queued : kBlockSize))
            return;
        DWORD written = 0;
        const platform::SerialResult result = WriteToPort(block.m_pData, block.m_nLength, written);
        if (!result || written == 0)
            return;  // the thread tries again and reports a failure as it always does
        RS232_DUMP(PortText(), RS232_LEVEL_DATA, block.m_pData, written, "RS232 %u Bytes written",
                   static_cast<unsigned>(written));
        Base::CByteBlock done;
        m_OutputFIFO.Get(done, written);
        if (written < block.m_nLength)
            return;  // the port is full: the thread waits for room
    }
}

platform::SerialResult CRS232Writer::WriteToPort(const BYTE* data, DWORD length, DWORD& written)
{
    m_nWrites.fetch_add(1, std::memory_order_relaxed);
    return m_pTransport->Write(data, length, written);
}

bool CRS232Writer::WriteNowLocked(const Base::CByteBlock& data)
{
    // The transport is non-blocking: the lock is held for one write that never waits, and the
    // thread is idle meanwhile (nothing queued, no block pending).
    if (!m_pTransport || data.m_nLength == 0)
        return false;
    DWORD written = 0;
    const platform::SerialResult result = WriteToPort(data.m_pData, data.m_nLength, written);
    if (!result || written == 0)
        return false;  // the thread tries again and reports a failure as it always does
    RS232_DUMP(PortText(), RS232_LEVEL_DATA, data.m_pData, written, "RS232 %u Bytes written",
               static_cast<unsigned>(written));
    if (written < data.m_nLength && !m_OutputFIFO.Put(data.m_pData + written, data.m_nLength - written))
        RS232_CHECK_FALSE(PortText(), "impossible");  // the rest fits: the queue was empty
    return true;
}

void CRS232Writer::UpdateCTSState()
{
    platform::CriticalSectionGuard lock(m_Lock);
    if (m_WriterActive.load() && m_FlowControl.load() == RTS_HandshakeEnabledNoCTSFlow) {
        const DWORD cts = m_Port.GetReader().GetCTS();
        if (cts && !m_SendPermission)
            m_Wakeup.Signal();
        m_SendPermission = cts;
    } else {
        m_SendPermission = 1;
    }
}

DWORD CRS232Writer::Run()
{
    RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "RS232Writer Thread started");
    ::fedisableexcept(FE_INVALID);
    if (!m_pTransport) {
        RS232_CHECK_FALSE(PortText(), "should never happen");
        SignalStart();
        return 0;
    }
    m_WriterActive = 1;
    if (m_StopRequested.load())
        m_WriterActive = 0;  // the owner gave up waiting for the start
    if (m_FlowControl.load() == RTS_HandshakeEnabledNoCTSFlow) {
        platform::CriticalSectionGuard lock(m_Lock);
        m_SendPermission = m_Port.GetReader().GetCTS();
    }
    SignalStart();

    while (ShouldRun()) {
        bool taken = false;
        {
            platform::CriticalSectionGuard lock(m_Lock);
            taken = m_SendPermission && GetDataFromFIFO();
            m_bBlockPending = taken;
        }
        if (taken) {
            WriteBlock();
            platform::CriticalSectionGuard lock(m_Lock);
            m_bBlockPending = false;
            continue;
        }
        // Nothing to send (or CTS holds it back): sleep until Send, CTS or the stop wakes us.
        m_Wakeup.WaitSignalled(INFINITE);
        m_Wakeup.Clear();
    }

    std::shared_ptr<platform::CSerialTransport> transport;
    {
        // A caller's write looks at the transport under the lock.
        platform::CriticalSectionGuard lock(m_Lock);
        transport = std::move(m_pTransport);
        m_bBlockPending = false;
    }
    transport->DiscardOutput();
    transport.reset();
    RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "RS232Writer Thread terminated");
    return 0;
}

bool CRS232Writer::GetDataFromFIFO()
{
    platform::CriticalSectionGuard lock(m_Lock);
    const DWORD queued = m_OutputFIFO.GetUsedBytes();
    if (queued == 0)
        return false;
    const DWORD length = queued < kBlockSize ? queued : kBlockSize;
    Base::CByteBlock block;
    if (!m_OutputFIFO.Get(block, length)) {
        RS232_CHECK_FALSE(PortText(), "FIFO Error");
        m_nWriteLength = 0;
        return false;
    }
    std::memcpy(m_pWriteBuffer.get(), block.m_pData, length);
    m_nWriteLength = length;
    m_Port.OnWriterDataTaken();
    return true;
}

void CRS232Writer::WriteBlock()
{
    const DWORD length = m_nWriteLength;
    DWORD offset = 0;
    while (offset < length) {
        if (!ShouldRun())
            return;  // stopping: the block is dropped
        DWORD written = 0;
        const platform::SerialResult result = WriteToPort(m_pWriteBuffer.get() + offset, length - offset, written);
        if (!result) {
            RS232_LOG(PortText(), RS232_LEVEL_WARNING, "WriteFile error: %s!",
                      platform::SerialResultText(result).c_str());
            m_Port.ProcessSerialErrorNotification(ErrorWrite);
            return;
        }
        offset += written;
        if (offset == length)
            break;
        // The transmit queue is full (or CTS holds the driver back): wait for room.
        DWORD events = 0;
        const platform::SerialResult waited = m_pTransport->Wait(platform::kSerialWritable, m_Wakeup, INFINITE, events);
        if (!waited || (events & platform::kSerialHangup)) {
            RS232_LOG(PortText(), RS232_LEVEL_WARNING, "WriteFile (OverlappedResult) error!");
            m_Port.ProcessSerialErrorNotification(ErrorWrite);
            return;
        }
        // A wake-up for new data or CTS is looked at after this block.
        if (events & platform::kSerialWoken)
            m_Wakeup.Clear();
    }
    RS232_DUMP(PortText(), RS232_LEVEL_DATA, m_pWriteBuffer.get(), length, "RS232 %u Bytes written",
               static_cast<unsigned>(length));
}

}  // namespace RS232
