// The serial port: connecting once, auto-connecting with retries and a watch of the open
// connection, disconnecting, sending, the availability probe and the notification routing.
#include "vqlib/vqcom/RS232.h"

#include "vqlib/vqcom/RS232Log.h"

#include <cstdio>

namespace RS232 {

// ---- Auto-connect timer ----------------------------------------------------------------------

CRS232AutoConnectTimer::CRS232AutoConnectTimer(CRS232& port) : m_Port(port) {}

void CRS232AutoConnectTimer::SetConnection(WORD portNumber, EBaudRate baud)
{
    m_PortNumber = portNumber;
    m_BaudRate = baud;
    m_FlowControl = RTS_HandshakeEnabled;
}

void CRS232AutoConnectTimer::OnTimer()
{
    RS232_LOG(m_Port.GetPortText(), RS232_LEVEL_DEBUG, "CRS232AutoConnectTimer::OnTimer() called");
    m_Port.OnAutoConnectTick(m_PortNumber, m_BaudRate, m_FlowControl);
    RS232_LOG(m_Port.GetPortText(), RS232_LEVEL_DEBUG, "CRS232AutoConnectTimer::OnTimer() returns");
}

// ---- Port ------------------------------------------------------------------------------------

CRS232::CRS232()
    : m_pAutoConnectTimer(std::make_unique<CRS232AutoConnectTimer>(*this)), m_Reader(*this), m_Writer(*this)
{
    ::InitializeCriticalSection(&m_Lock);
}

CRS232::~CRS232()
{
    if (m_Reader.IsPortOpen() || m_Reader.Base::CThread::IsActive() || m_Writer.Base::CThread::IsActive())
        Disconnect();
    StopAutoConnectTimer();
    m_pAutoConnectTimer.reset();
    // A thread that outlived its bounded stop (a hook that blocks) still uses this object: its
    // memory must not go before the thread has ended.
    if (m_Reader.Base::CThread::IsActive() || m_Writer.Base::CThread::IsActive()) {
        RS232_LOG(GetPortText(), RS232_LEVEL_ERROR, "waiting for the reader and writer threads to end");
        while (m_Reader.Base::CThread::IsActive() || m_Writer.Base::CThread::IsActive())
            ::Sleep(10);
    }
    ::DeleteCriticalSection(&m_Lock);
}

CString CRS232::GetPortText() const
{
    platform::CriticalSectionGuard lock(m_Lock);
    return CString(m_PortText);
}

void CRS232::SetPortText(WORD portNumber)
{
    platform::CriticalSectionGuard lock(m_Lock);
    if (portNumber == 0)
        std::snprintf(m_PortText, sizeof(m_PortText), "COMx");
    else
        std::snprintf(m_PortText, sizeof(m_PortText), "COM%u", static_cast<unsigned>(portNumber));
}

void CRS232::SetPortOpener(platform::CSerialPortOpener* opener)
{
    m_pOpener = opener;
}

platform::CSerialPortOpener& CRS232::GetPortOpener() const
{
    return m_pOpener ? *m_pOpener : platform::DefaultSerialPortOpener();
}

BOOL CRS232::IsConnected() const
{
    return m_Reader.IsPortOpen() && !m_Reader.IsPortLost() && m_Reader.Base::CThread::IsActive() &&
           m_Writer.Base::CThread::IsActive();
}

void CRS232::StopAutoConnectTimer()
{
    if (m_pAutoConnectTimer && m_pAutoConnectTimer->IsActive())
        m_pAutoConnectTimer->Stop();
}

void CRS232::StartAutoConnectTimer()
{
    m_pAutoConnectTimer->SetTimer(static_cast<int>(m_msReconnect.load()), 1, nullptr);
    m_pAutoConnectTimer->Start();
}

CRS232Enums::EConnectReason CRS232::Connect(WORD portNumber, EBaudRate baud)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "CRS232::Connect(comPort(%u), BaudRate(%s), FlowControl(%s) called",
              static_cast<unsigned>(portNumber), BaudRateToString(baud), FlowControlToString(RTS_HandshakeEnabled));
    CLogBlockScope block(g_pLogRS232Comm);
    StopAutoConnectTimer();
    m_AutoConnect = FALSE;
    const EConnectReason reason = InternalConnect(portNumber, baud, RTS_HandshakeEnabled);
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "CRS232::Connect() returns: %s", ConnectReasonToString(reason));
    return reason;
}

BOOL CRS232::AutoConnect(WORD portNumber, EBaudRate baud)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_INTERFACE,
              "CRS232::AutoConnect(comPort(%u), BaudRate(%s), FlowControl(%s), ReconnectTimeout(%u)) called",
              static_cast<unsigned>(portNumber), BaudRateToString(baud), FlowControlToString(RTS_HandshakeEnabled),
              static_cast<unsigned>(m_msReconnect.load()));
    CLogBlockScope block(g_pLogRS232Comm);
    StopAutoConnectTimer();
    m_AutoConnect = TRUE;
    m_pAutoConnectTimer->SetTimer(static_cast<int>(m_msReconnect.load()), 1, nullptr);
    m_pAutoConnectTimer->SetConnection(portNumber, baud);
    const EConnectReason reason = InternalAutoConnect(portNumber, baud, RTS_HandshakeEnabled);
    BOOL result = TRUE;
    if (reason != ConnectSuccess) {
        ReportAutoConnect(reason);
        result = FALSE;
    }
    RS232_LOG(GetPortText(), RS232_LEVEL_INTERFACE, "CRS232::AutoConnect() returns: %d", result);
    return result;
}

void CRS232::Disconnect()
{
    RS232_LOG(GetPortText(), RS232_LEVEL_INTERFACE, "CRS232::Disconnect() called");
    StopAutoConnectTimer();
    m_AutoConnect = FALSE;
    StopThreads();
    RS232_LOG(GetPortText(), RS232_LEVEL_INTERFACE, "CRS232::Disconnect() returns");
    SetPortText(0);
}

void CRS232::StartOwnerRead()
{
    if (!m_Reader.OwnerReads())
        return;
    m_pOwnerTransport = m_Reader.GetTransport();
    if (!m_pOwnerReadBuffer)
        m_pOwnerReadBuffer.reset(new BYTE[kOwnerReadSize]);
    if (m_pOwnerTransport && m_OwnerReadWatch.Start(*m_pOwnerTransport, [this] { OnOwnerReadable(); }))
        return;
    RS232_LOG(GetPortText(), RS232_LEVEL_INFORMATION, "the port is read on the reader thread");
    m_pOwnerTransport.reset();
    m_Reader.TakeOverReading();
}

void CRS232::StopOwnerRead()
{
    m_OwnerReadWatch.Stop();
    m_pOwnerTransport.reset();
}

void CRS232::OnOwnerReadable()
{
    platform::CSerialTransport* const transport = m_pOwnerTransport.get();
    if (!transport)
        return;
    // What the driver holds, at most two reads' worth of the reader thread, in one call: the
    // read does not wait, so the driver's count is not asked for first.
    DWORD got = 0;
    const platform::SerialResult read = transport->Read(m_pOwnerReadBuffer.get(), kOwnerReadSize, got);
    if (!read) {
        // The reader thread meets the same failure (or the hang-up) and reports the lost port.
        RS232_LOG(GetPortText(), RS232_LEVEL_WARNING, "ReadFile failed --> the reader thread takes over: %s",
                  platform::SerialResultText(read).c_str());
        StopOwnerRead();
        m_Reader.TakeOverReading();
        return;
    }
    // Line errors that came with the bytes are reported by the reader thread, as always.
    if (const DWORD events = transport->TakeLineEvents())
        m_Reader.ForwardLineEvents(events);
    if (got == 0) {
        // Nothing although the loop saw the port ready: a port the reader thread has given up
        // is left to it, so that the loop does not spin on its hang-up.
        if (m_Reader.IsPortLost()) {
            StopOwnerRead();
            m_Reader.TakeOverReading();
        }
        return;
    }
    RS232_DUMP(GetPortText(), RS232_LEVEL_DATA, m_pOwnerReadBuffer.get(), got, "OnSerialData(%u Bytes)",
               static_cast<unsigned>(got));
    // Last: the hook may disconnect the port.
    OnSerialData(Base::CByteBlock{m_pOwnerReadBuffer.get(), got});
}

void CRS232::StopThreads()
{
    // The owner stops reading before the reader closes the port.
    StopOwnerRead();
    // The writer goes first: it shares the port that the reader closes.
    if (m_Writer.IsWriterActive() || m_Writer.Base::CThread::IsActive())
        m_Writer.StopWriter();
    if (m_Reader.IsReaderActive() || m_Reader.Base::CThread::IsActive())
        m_Reader.StopReader();
}

BOOL CRS232::Send(const BYTE* data, DWORD length)
{
    return Send(Base::CByteBlock{const_cast<BYTE*>(data), length});
}

BOOL CRS232::Send(const Base::CByteBlock& data)
{
    if (!IsConnected()) {
        RS232_LOG(GetPortText(), RS232_LEVEL_WARNING, "not connected --> Send is impossible in this state");
        return FALSE;
    }
    return m_Writer.Write(data) ? TRUE : FALSE;
}

CRS232Enums::EConnectReason CRS232::InternalConnect(WORD portNumber, EBaudRate baud, EFlowControl flow)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG,
              "CRS232::InternalConnect(comPort(%u), BaudRate(%s), FlowControl(%d)) called",
              static_cast<unsigned>(portNumber), BaudRateToString(baud), static_cast<int>(flow));
    EConnectReason reason = NotConnected;
    {
        CLogBlockScope block(g_pLogRS232Comm);
        // An invalid flow control goes on with the RTS line on and no CTS flow control.
        if (!RS232_CHECK(GetPortText(), flow > 1, "InvalidFlowControl"))
            flow = RTS_HandshakeDisabled;
        if (IsConnected()) {
            RS232_LOG(GetPortText(), RS232_LEVEL_WARNING, "already connected");
            reason = ConnectFailed_AlreadyConnected;
        } else {
            // What is left of a connection whose port was lost is closed first.
            if (m_Reader.IsPortLost()) {
                RS232_LOG(GetPortText(), RS232_LEVEL_WARNING, "closing the lost connection first");
                StopThreads();
            }
            SetPortText(portNumber);
            reason = m_Reader.StartReader(portNumber, baud, flow);
            if (reason == ConnectSuccess) {
                if (m_Writer.StartWriter()) {
                    StartOwnerRead();
                    ReportAutoConnect(ConnectSuccess);
                } else {
                    RS232_LOG(GetPortText(), RS232_LEVEL_ERROR, "could not start RS232Writer");
                    m_Reader.StopReader();
                    reason = ConnectWriterFailed;
                }
            }
        }
        if (reason != ConnectSuccess) {
            RS232_LOG(GetPortText(), RS232_LEVEL_ERROR, "Connect failed: %s", ConnectReasonToString(reason));
            SetPortText(0);
        }
    }
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "CRS232::InternalConnect(...) returns");
    return reason;
}

CRS232Enums::EConnectReason CRS232::InternalAutoConnect(WORD portNumber, EBaudRate baud, EFlowControl flow)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "CRS232::InternalAutoConnect(comPort(%u), BaudRate(%s)) called",
              static_cast<unsigned>(portNumber), BaudRateToString(baud));
    EConnectReason reason = NotConnected;
    {
        CLogBlockScope block(g_pLogRS232Comm);
        if (!m_AutoConnect.load()) {
            // Not in auto-connect mode: no retries either (a retry would only fail the same way).
            RS232_CHECK_FALSE(GetPortText(), "AutoConnect is not set");
        } else {
            StopAutoConnectTimer();
            const platform::SerialResult probe = GetPortOpener().Probe(portNumber);
            if (probe) {
                reason = InternalConnect(portNumber, baud, flow);
            } else {
                RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "Port is not available: %s",
                          platform::SerialResultText(probe).c_str());
            }
            if (reason == ConnectSuccess)
                ReportAutoConnect(ConnectSuccess);
            else
                RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "starting reconnect timer");
            // Also after a success: the next tick checks that the connection still stands.
            StartAutoConnectTimer();
        }
    }
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "CRS232::InternalAutoConnect() returns: %d", static_cast<int>(reason));
    return reason;
}

void CRS232::OnAutoConnectTick(WORD portNumber, EBaudRate baud, EFlowControl flow)
{
    if (!m_AutoConnect.load())
        return;
    if (IsConnected()) {
        StartAutoConnectTimer();
        return;
    }
    // The reader lost the port (or a thread ended): close what is left, then try again.
    if (m_Reader.IsPortOpen() || m_Reader.Base::CThread::IsActive() || m_Writer.Base::CThread::IsActive()) {
        RS232_LOG(GetPortText(), RS232_LEVEL_WARNING, "connection lost: closing the port and reconnecting");
        StopThreads();
        SetPortText(0);
    }
    InternalAutoConnect(portNumber, baud, flow);
}

void CRS232::ReportAutoConnect(EConnectReason reason)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "calling OnAutoConnect(%d)", static_cast<int>(reason));
    OnAutoConnect(reason);
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "calling OnAutoConnect() returns");
}

CRS232Enums::EComPortAvailability CRS232::IsComPortAvailable(WORD portNumber)
{
    const platform::SerialResult probe = platform::DefaultSerialPortOpener().Probe(portNumber);
    EComPortAvailability availability = ePortUnavailable;
    if (probe)
        availability = ePortExistsAndAvailable;
    else if (probe.error == platform::SerialError::Busy || probe.error == platform::SerialError::AccessDenied)
        availability = ePortExistsNotAvailable;
    RS232_LOG(CString("COMx"), RS232_LEVEL_INTERFACE, "CRS232::IsComPortAvailable(%u) returns: %s",
              static_cast<unsigned>(portNumber), ComPortAvailablityToString(availability));
    return availability;
}

void CRS232::ProcessSerialStatusNotification(EStatusReason reason)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_DEBUG, "OnSerialStatus(%s) [CTS:%u, DSR:%u, RLSD:%u]",
              StatusReasonsToString(reason), static_cast<unsigned>(GetCTS()), static_cast<unsigned>(GetDSR()),
              static_cast<unsigned>(GetRLSD()));
    OnSerialStatus(reason);
}

void CRS232::ProcessSerialErrorNotification(EErrorReason reason)
{
    RS232_LOG(GetPortText(), RS232_LEVEL_ERROR, "OnSerialErrorNotification(%s)", ErrorReasonToString(reason));
    OnSerialErrorNotification(reason);
}

void CRS232::OnSerialData(const Base::CByteBlock&) {}

void CRS232::OnSerialStatus(EStatusReason) {}

void CRS232::OnWriterDataTaken() {}

void CRS232::OnAutoConnect(EConnectReason) {}

void CRS232::OnSerialErrorNotification(EErrorReason) {}

}  // namespace RS232
