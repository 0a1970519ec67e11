// The serial reader thread: opening the port, the read loop, line events and the start/stop
// handshake.
#include "vqlib/vqcom/RS232Reader.h"

#include "platform/core/Sync.h"
#include "vqlib/vqcom/RS232.h"
#include "vqlib/vqcom/RS232Log.h"

#include <algorithm>
#include <fenv.h>

namespace RS232 {

CRS232Reader::CRS232Reader(CRS232& port) : m_Port(port), m_pReadBuffer(new BYTE[kMaxRead]) {}

CRS232Reader::~CRS232Reader()
{
    RS232_CHECK(PortText(), !Base::CThread::IsActive(), "not successfully terminated!");
    RS232_CHECK(PortText(), m_hWaitForStartEvent.load() == nullptr, "Start event not closed");
    RS232_CHECK(PortText(), !m_PortOpen.load(), "Handle not NULL");
    RS232_CHECK(PortText(), !m_ReaderActive.load(), "Reader active");
}

CString CRS232Reader::PortText() const
{
    return m_Port.GetPortText();
}

void CRS232Reader::SignalStop()
{
    Base::CThread::SignalStop();
    m_Wakeup.Signal();
}

void CRS232Reader::TakeOverReading()
{
    m_OwnerReads = false;
    m_HandOver = true;
    m_Wakeup.Signal();
}

void CRS232Reader::ForwardLineEvents(DWORD events)
{
    m_ForwardedEvents.fetch_or(events);
    m_HandOver = true;
    m_Wakeup.Signal();
}

void CRS232Reader::SignalStart()
{
    if (HANDLE start = m_hWaitForStartEvent.load())
        ::SetEvent(start);
}

CRS232Enums::EConnectReason CRS232Reader::StartReader(WORD portNumber, EBaudRate baud, EFlowControl flow)
{
    RS232_CHECK(PortText(), m_hWaitForStartEvent.load() == nullptr, "Start event not closed");
    RS232_CHECK(PortText(), !m_ReaderActive.load(), "reader already started");
    // A reader that still runs (or a thread left over from a stop that timed out) keeps the
    // port: this attempt fails instead of reporting the old connection's result.
    if (m_PortOpen.load() || m_ReaderActive.load() || Base::CThread::IsActive()) {
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "CRS232Reader already active");
        return ConnectFailed_AlreadyConnected;
    }

    const DWORD bound = m_Port.GetThreadTimeout();
    EConnectReason reason = ConnectReaderFailed;
    HANDLE start = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    if (!start) {
        RS232_CHECK_FALSE(PortText(), "CreateEvent failed");
    } else {
        m_FramingErrors = 0;
        m_PortNumber = portNumber;
        m_BaudRate = baud;
        m_FlowControl = flow;
        m_ConnectReason = NotConnected;
        m_StopRequested = false;
        m_PortLost = false;
        m_OwnerReads = m_Port.GetReadOnOwnerThread() != FALSE;
        m_ForwardedEvents = 0;
        m_HandOver = false;
        m_Wakeup.Clear();
        m_hWaitForStartEvent = start;
        CString name;
        name.Format("RS232Reader COM%u", static_cast<unsigned>(portNumber));
        if (!Start(name.GetString())) {
            RS232_CHECK_FALSE(PortText(), "start reader thread failed");
        } else if (::WaitForSingleObject(start, bound) != WAIT_OBJECT_0) {
            RS232_CHECK_FALSE(PortText(), "start reader thread failed");
        } else {
            reason = m_ConnectReason.load();
        }
        m_hWaitForStartEvent = nullptr;
        ::CloseHandle(start);
    }

    // The port is read only by a reader that came up; anything else is cleaned up here.
    if (!m_ReaderActive.load()) {
        RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "RS232Reader::StartReader cleanup due failure");
        m_StopRequested = true;
        SignalStop();
        if (!WaitForStop(bound))
            RS232_LOG(PortText(), RS232_LEVEL_ERROR, "could not terminate Reader Thread");
        if (reason == ConnectSuccess)
            reason = ConnectReaderFailed;
    }
    if (reason != ConnectSuccess)
        RS232_LOG(PortText(), RS232_LEVEL_WARNING, "CRS232Reader NOT successfully started");
    else
        RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "CRS232Reader successfully started");
    return reason;
}

void CRS232Reader::StopReader()
{
    RS232_CHECK(PortText(), m_hWaitForStartEvent.load() == nullptr, "Start event closed");
    if (!m_ReaderActive.load() && !Base::CThread::IsActive()) {
        RS232_CHECK_FALSE(PortText(), "wrong call (reader not active)");
        return;
    }
    m_StopRequested = true;
    m_ReaderActive = 0;
    SignalStop();
    // The thread only waits on its wake-up, so it ends at once; one that does not (a hook that
    // blocks) keeps the port and closes it itself when it ends.
    if (!WaitForStop(m_Port.GetThreadTimeout()))
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "Thread did not end in time: it closes the port when it ends");
    m_ConnectReason = NotConnected;
}

DWORD CRS232Reader::Run()
{
    RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "RS232Reader Thread started");
    // Invalid operations of floating-point code in the hooks give NaN instead of a trap.
    ::fedisableexcept(FE_INVALID);

    const EConnectReason reason = Connect();
    m_ConnectReason = reason;
    if (reason != ConnectSuccess) {
        SignalStart();
    } else {
        // The owner may have given up waiting for the start: then the reader never becomes
        // active (the order of these two stores and StopReader's makes sure of it).
        m_ReaderActive = 1;
        if (m_StopRequested.load())
            m_ReaderActive = 0;
        GetModemStatus();
        SignalStart();

        const bool failed = ReadLoop();
        // The lines go off when reading ends.
        m_pTransport->SetModemControl(false, false);
        if (failed && ShouldRun()) {
            m_PortLost = true;
            m_Port.ProcessSerialErrorNotification(ErrorReadAborted);
            // The port stays open (the writer may still use it) until the owner stops the
            // reader; the auto-connect watch does that on its next tick.
            while (ShouldRun()) {
                m_Wakeup.WaitSignalled(INFINITE);
                m_Wakeup.Clear();
            }
        }
    }
    Disconnect();
    RS232_LOG(PortText(), RS232_LEVEL_INFORMATION, "leaving RS232Reader Thread");
    return 0;
}

CRS232Enums::EConnectReason CRS232Reader::Connect()
{
    if (m_PortOpen.load())
        return ConnectFailed_AlreadyConnected;

    platform::CSerialSettings settings;
    settings.baudRate = GetBaudRateFromEnum(m_BaudRate);
    settings.dataBits = 8;
    settings.parity = 'N';
    settings.stopBits = 1;
    settings.dtrOn = false;
    const bool handshake = m_FlowControl == RTS_HandshakeEnabled || m_FlowControl == RTS_HandshakeEnabledNoCTSFlow;
    settings.rts = handshake ? platform::SerialLineControl::Handshake : platform::SerialLineControl::On;
    settings.ctsOutputFlow = m_FlowControl == RTS_HandshakeEnabled;

    std::unique_ptr<platform::CSerialTransport> transport;
    const platform::SerialResult result = m_Port.GetPortOpener().Open(m_PortNumber, settings, transport);
    if (!result) {
        const std::string text = platform::SerialResultText(result);
        const bool opened = result.error == platform::SerialError::UnsupportedBaudRate ||
                            result.error == platform::SerialError::ConfigureFailed;
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "%s failed: %s (device %s)", opened ? "SetCommState" : "CreateFile",
                  text.c_str(), platform::ComPortDevicePath(m_PortNumber).c_str());
        return opened ? ConnectSetCommStateFailed : ConnectCreateFileFailed;
    }
    m_pTransport = std::move(transport);
    m_PortOpen = true;
    return ConnectSuccess;
}

void CRS232Reader::Disconnect()
{
    if (!m_pTransport)
        return;
    RS232_LOG(PortText(), RS232_LEVEL_DEBUG, "Calling CloseHandle()...");
    m_pTransport->TakeLineErrors();
    // The writer may still hold its share; the port closes (settings restored) with the last one.
    m_pTransport.reset();
    m_PortOpen = false;
}

bool CRS232Reader::ReadLoop()
{
    // Errors and breaks always; modem-line changes except without handshake; received bytes
    // unless the owner reads them.
    DWORD lineInterest = platform::kSerialLineEvent;
    if (m_FlowControl != RTS_HandshakeDisabled)
        lineInterest |= platform::kSerialModemEvent;
    DWORD knownWaiting = 0;  // bytes the driver is known to hold after the last read
    while (ShouldRun()) {
        const bool reading = !m_OwnerReads.load();
        const DWORD interest = lineInterest | (reading ? platform::kSerialReadable : 0u);
        DWORD events = 0;
        const platform::SerialResult waited =
            m_pTransport->Wait(interest, m_Wakeup, knownWaiting > 0 ? 0 : INFINITE, events);
        if (!waited) {
            RS232_LOG(PortText(), RS232_LEVEL_ERROR, "WaitCommEvent failed --> aborting read: %s",
                      platform::SerialResultText(waited).c_str());
            return true;
        }
        if (events & platform::kSerialWoken) {
            m_Wakeup.Clear();
            if (!ShouldRun())
                return false;
            if (!m_HandOver.exchange(false))
                RS232_CHECK(PortText(), !m_ReaderActive.load(), "no intention to leave");
        }
        DWORD got = 0;
        const bool readable = reading && ((events & platform::kSerialReadable) != 0 || knownWaiting > 0);
        if (readable && !ReadRound(knownWaiting, got))
            return true;
        DWORD lineEvents = m_ForwardedEvents.exchange(0);
        if (events & platform::kSerialLineEvent)
            lineEvents |= m_pTransport->TakeLineEvents();
        if ((events & platform::kSerialLineEvent) || lineEvents != 0)
            ProcessStatusEvent(lineEvents);
        // Bytes still there are read first; a hung-up port that gives nothing more is gone.
        if ((events & platform::kSerialHangup) && got == 0) {
            RS232_LOG(PortText(), RS232_LEVEL_ERROR, "the port is gone (hang-up) --> aborting read");
            return true;
        }
    }
    return false;
}

bool CRS232Reader::ReadRound(DWORD& knownWaiting, DWORD& got)
{
    // Ask for what the driver holds (at most one block), or for one byte.
    DWORD asked = knownWaiting > 0 ? knownWaiting : m_pTransport->BytesWaiting();
    asked = std::clamp<DWORD>(asked, 1, kMaxRead);
    got = 0;
    const platform::SerialResult read = m_pTransport->Read(m_pReadBuffer.get(), asked, got);
    if (!read) {
        RS232_LOG(PortText(), RS232_LEVEL_ERROR, "ReadFile failed --> Aborting read: %s",
                  platform::SerialResultText(read).c_str());
        return false;
    }
    knownWaiting = got > 0 ? ProcessInput(m_pReadBuffer.get(), got, asked) : 0;
    return true;
}

DWORD CRS232Reader::ProcessInput(BYTE* buffer, DWORD got, DWORD asked)
{
    if (!RS232_CHECK(PortText(), got > 0, "no input available"))
        return 0;
    if (got < asked)
        m_Port.ProcessSerialStatusNotification(StatusTimeoutRead);
    DWORD stillWaiting = m_pTransport->BytesWaiting();
    if (stillWaiting < 2)
        stillWaiting = 0;

    // A burst the driver already holds is collected and handed over in one call of at most
    // two reads' worth; a byte that arrives alone is handed over at once.
    if (m_InputFIFO.GetUsedBytes() > 0) {
        if (!m_InputFIFO.Put(buffer, got)) {
            // Cannot happen with two reads in a 16384-byte FIFO; hand over both parts in order.
            Base::CByteBlock held;
            if (m_InputFIFO.Get(held, m_InputFIFO.GetUsedBytes()))
                Deliver(held.m_pData, held.m_nLength);
            m_InputFIFO.Clear();
            Deliver(buffer, got);
            return stillWaiting;
        }
        Base::CByteBlock all;
        if (m_InputFIFO.Get(all, m_InputFIFO.GetUsedBytes()))
            Deliver(all.m_pData, all.m_nLength);
        else
            RS232_CHECK_FALSE(PortText(), "impossible");
        m_InputFIFO.Clear();
    } else if (stillWaiting > 0 && m_InputFIFO.Put(buffer, got)) {
        // Handed over with the next read.
    } else {
        Deliver(buffer, got);
    }
    return stillWaiting;
}

void CRS232Reader::Deliver(BYTE* data, DWORD length)
{
    RS232_DUMP(PortText(), RS232_LEVEL_DATA, data, length, "OnSerialData(%u Bytes)", static_cast<unsigned>(length));
    m_Port.OnSerialData(Base::CByteBlock{data, length});
}

void CRS232Reader::ProcessStatusEvent(DWORD eventMask)
{
    GetModemStatus();
    if (m_FlowControl != RTS_HandshakeDisabled) {
        if (eventMask & EV_BREAK)
            m_Port.ProcessSerialStatusNotification(StatusBreak);
        if (eventMask & EV_CTS)
            m_Port.ProcessSerialStatusNotification(StatusCTSChanged);
        if (eventMask & EV_DSR)
            m_Port.ProcessSerialStatusNotification(StatusDSRChanged);
        if (eventMask & EV_RLSD)
            m_Port.ProcessSerialStatusNotification(StatusRLSDChanged);
        if (eventMask & EV_TXEMPTY)
            m_Port.ProcessSerialStatusNotification(StatusTXEmpty);
    }
    if (!(eventMask & EV_ERR))
        return;
    const DWORD errors = m_pTransport->TakeLineErrors();
    if (errors & CE_BREAK)
        m_Port.ProcessSerialStatusNotification(StatusError_Break);
    if (errors & CE_FRAME) {
        ++m_FramingErrors;
        m_Port.ProcessSerialStatusNotification(StatusError_Frame);
    }
    if (errors & CE_IOE)
        m_Port.ProcessSerialStatusNotification(StatusError_IO);
    if (errors & CE_MODE)
        m_Port.ProcessSerialStatusNotification(StatusError_Mode);
    if (errors & CE_OVERRUN)
        m_Port.ProcessSerialStatusNotification(StatusError_Overrun);
    if (errors & CE_RXOVER)
        m_Port.ProcessSerialStatusNotification(StatusError_RxOverrun);
    if (errors & CE_RXPARITY)
        m_Port.ProcessSerialStatusNotification(StatusError_Parity);
    if (errors & CE_TXFULL)
        m_Port.ProcessSerialStatusNotification(StatusError_TxFull);
}

void CRS232Reader::GetModemStatus()
{
    DWORD lines = 0;
    const platform::SerialResult result =
        m_pTransport ? m_pTransport->GetModemLines(lines) : platform::SerialResult{platform::SerialError::IoError, 0};
    if (!result) {
        // A device that has just disappeared is not a fault of the program.
        if (result.error == platform::SerialError::Hangup)
            RS232_LOG(PortText(), RS232_LEVEL_WARNING, "GetCommModemStatus() failed: the port is gone");
        else
            RS232_CHECK_FALSE(PortText(), "GetCommModemStatus() failed");
        return;
    }
    m_DSR = (lines & MS_DSR_ON) ? 1u : 0u;
    m_RLSD = (lines & MS_RLSD_ON) ? 1u : 0u;
    const DWORD cts = (lines & MS_CTS_ON) ? 1u : 0u;
    if (cts != m_CTS.load()) {
        m_CTS = cts;
        m_Port.GetWriter().UpdateCTSState();
    }
}

}  // namespace RS232
