#include "proxy/lib/communication/FalconSerialCommunication.h"

#include "platform/core/Thread.h"
#include "proxy/lib/communication/CommunicationLog.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr WPARAM kStatusCode = 0;
constexpr WPARAM kErrorCode = 1;

// Position of "@" when the text names a port and a baud-rate code, else -1.
int FindSeparator(const CString& text)
{
    const int at = text.Find('@');
    return (at >= 1 && at + 1 < text.GetLength()) ? at : -1;
}

}  // namespace

CFalconSerialCommunication::CFalconSerialCommunication(CIFromCommunication* receiver)
    : CFalconBasicCommunication(receiver), m_ServiceThread(GetCurrentThreadId())
{
    CreateMessageWindow();
    // A frame to the module goes to the port from the service thread when nothing is queued
    // before it, and the module's bytes are read there from the loop: a request and its answer
    // wait for no thread switch inside the proxy.
    GetWriter().SetWriteOnCallerThread(true);
    SetReadOnOwnerThread(true);
}

CFalconSerialCommunication::~CFalconSerialCommunication()
{
    CSendBatch::Withdraw(this);
    // No reader or writer thread may call a hook of a part already destroyed.
    RS232::CRS232::Disconnect();
}

CString CFalconSerialCommunication::MakeDisplayText(const CString& connectionText)
{
    const int at = FindSeparator(connectionText);
    if (at < 0)
        return connectionText;
    const auto code = static_cast<EBaudRate>(std::atoi(connectionText.Mid(at + 1).GetString()));
    CString rate = (code >= Baud300 && code <= BaudMax) ? CString(BaudRateToString(code)) : CString("InvalidBaudRate");
    rate.Replace("Baud", "(");
    CString text;
    text.Format("COM %s%s)", connectionText.Left(at).GetString(), rate.GetString());
    return text;
}

BOOL CFalconSerialCommunication::Connect(const CString& connectionText)
{
    const CString name = GetName();
    COMM_LOG(name.GetString(), COMM_LEVEL_INTERFACE, "CFalconSerialCommunication::Connect(%s) called",
             connectionText.GetString());
    if (IsPortOpen()) {
        {
            std::lock_guard lock(m_FifoLock);
            m_Fifo.Clear();
        }
        RS232::CRS232::Disconnect();
    }
    m_bFramingWarningSent = false;
    m_nFramingErrors = 0;
    // Frames for the port closed above go nowhere, as its queue did.
    m_Gathered.clear();
    m_ConnectionText = connectionText;
    m_ConnectionText.Trim();
    {
        std::lock_guard lock(m_FifoLock);
        m_bDataReceived = false;
        m_Fifo.Clear();
    }
    ClearReceiveBuffer();
    const int at = m_ConnectionText.Find('@');
    if (at < 1)
        return FALSE;
    const int port = std::atoi(m_ConnectionText.Left(at).GetString());
    const int code = std::atoi(m_ConnectionText.Mid(at + 1).GetString());
    if (port < 1 || port > 0xFFFF || code < Baud300 || code > BaudMax)
        return FALSE;
    const auto baud = static_cast<EBaudRate>(code);
    COMM_LOG(name.GetString(), COMM_LEVEL_INTERFACE,
             "CRS232::Connect(comPort(%d), BaudRate(%s), FlowControl(%s) called", port, BaudRateToString(baud),
             "RTS_HandshakeEnabled");
    const EConnectReason reason = InternalConnect(static_cast<WORD>(port), baud, RTS_HandshakeEnabled);
    COMM_LOG(name.GetString(), COMM_LEVEL_INTERFACE, "CRS232::Connect() returns: %s", ConnectReasonToString(reason));
    if (reason != ConnectSuccess)
        return FALSE;
    COMM_CHECK(RS232::CRS232::IsConnected(), name.GetString(), "must be TRUE");
    m_pReceiver->OnConnect(true);
    return TRUE;
}

void CFalconSerialCommunication::Disconnect()
{
    // The port stays open until the next Connect or the destruction.
    std::lock_guard lock(m_FifoLock);
    m_Fifo.Clear();
}

[[gnu::hot]] int CFalconSerialCommunication::Send(const BYTE* frame, DWORD length)
{
    const bool batched = CSendBatch::IsOpen();
    // The port's state is asked for at the first frame of a batch; the frames after it in the
    // batch go to the port with that one.
    if (!batched || m_Gathered.empty()) {
        if (!m_bDataReceived.load())
            return 0;
        // The name only where it is logged: this runs for every frame.
        if (!IsPortOpen()) {
            COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING, "not connected --> Send is impossible in this state");
            return 0;
        }
        if (!RS232::CRS232::IsConnected()) {
            COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING, "RS232 not active");
            return 0;
        }
    }
    if (!batched)
        return RS232::CRS232::Send(frame, length) ? 1 : 0;
    // Gathered here and queued once: one lock of the writer per batch, not per frame. Only this
    // thread queues, so the room the queue had at the first frame is there at the end; a frame
    // that would not fit is refused as the queue would refuse it.
    if (m_Gathered.empty())
        m_nGatherRoom = RS232::CRS232Writer::kFIFOSize - GetWriter().GetQueuedBytes();
    if (m_Gathered.size() + length > m_nGatherRoom)
        return 0;
    m_Gathered.insert(m_Gathered.end(), frame, frame + length);
    CSendBatch::Enlist(this);
    return 1;
}

[[gnu::hot]] bool CFalconSerialCommunication::SendRun(const BYTE* frames, DWORD length)
{
    // Only where frame by frame every one would be gathered; a port that would refuse them is
    // left to Send, which tells why for each.
    if (!CSendBatch::IsOpen() || length == 0)
        return false;
    if (m_Gathered.empty()) {
        if (!m_bDataReceived.load() || !IsPortOpen() || !RS232::CRS232::IsConnected())
            return false;
        m_nGatherRoom = RS232::CRS232Writer::kFIFOSize - GetWriter().GetQueuedBytes();
    }
    if (m_Gathered.size() + length > m_nGatherRoom)
        return false;
    m_Gathered.insert(m_Gathered.end(), frames, frames + length);
    CSendBatch::Enlist(this);
    return true;
}

[[gnu::hot]] void CFalconSerialCommunication::OnBatchClosed()
{
    if (!m_Gathered.empty()) {
        const Base::CByteBlock gathered{m_Gathered.data(), static_cast<DWORD>(m_Gathered.size())};
        // A batch of one block goes as one frame does: written at once when nothing waits before
        // it, else behind what waits.
        if (gathered.m_nLength <= RS232::CRS232Writer::kBlockSize) {
            GetWriter().Write(gathered);
            m_Gathered.clear();
            return;
        }
        const bool queued = GetWriter().Queue(gathered);
        m_Gathered.clear();
        if (!queued)
            return;
    }
    GetWriter().Flush();
}

void CFalconSerialCommunication::RepeatLogMessages()
{
    if (m_bFramingWarningSent)
        m_pReceiver->SendLogMessage(Proxy::CLogMessageTypes::Severity_Warning,
                                    Proxy::CLogMessageTypes::Type_WrongBaudrate, GetAddressText(true), CString());
}

CString CFalconSerialCommunication::GetAddressText(bool displayForm)
{
    return displayForm ? MakeDisplayText(m_ConnectionText) : m_ConnectionText;
}

[[gnu::hot]] void CFalconSerialCommunication::OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame,
                                                        DWORD length)
{
    m_nFramingErrors = 0;
    m_pReceiver->OnCommand(firstByte, source, destination, frame, length);
}

[[gnu::hot]] void CFalconSerialCommunication::OnCommandRun(const CFrameRun& run)
{
    m_nFramingErrors = 0;
    if (!m_pReceiver->OnCommandRun(run))
        CFalconBasicCommunication::OnCommandRun(run);
}

[[gnu::hot]] void CFalconSerialCommunication::OnKeepAliveReceived(BYTE source)
{
    m_pReceiver->OnKeepAliveReceived(source);
}

LRESULT CFalconSerialCommunication::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDataWaitingMessage) {
        OnDataWaiting();
        return 0;
    }
    if (message == kSerialInfoMessage) {
        OnSerialInfoMessageContextSwitch(wParam, lParam);
        return 0;
    }
    return Base::CMessageWnd::WindowProc(message, wParam, lParam);
}

[[gnu::hot]] void CFalconSerialCommunication::OnSerialData(const Base::CByteBlock& data)
{
    if (GetCurrentThreadId() == m_ServiceThread && SearchAtOnce(data))
        return;
    bool stored = false;
    {
        std::lock_guard lock(m_FifoLock);
        m_bDataReceived = true;
        stored = m_Fifo.Put(data);
    }
    if (!stored)
        PostMessage(kSerialInfoMessage, kErrorCode, 0);
    else if (GetCurrentThreadId() == m_ServiceThread)
        OnDataWaiting();  // read by the service thread's loop: handled at once
    else
        PostMessage(kDataWaitingMessage);
}

[[gnu::hot]] bool CFalconSerialCommunication::SearchAtOnce(const Base::CByteBlock& data)
{
    if (!IsPortOpen())
        return false;
    {
        std::lock_guard lock(m_FifoLock);
        if (m_Fifo.GetUsedBytes() != 0)
            return false;
        m_bDataReceived = true;
    }
    return PutReceivedData(data.m_pData, data.m_nLength);
}

void CFalconSerialCommunication::OnSerialStatus(EStatusReason reason)
{
    PostMessage(kSerialInfoMessage, kStatusCode, static_cast<LPARAM>(reason));
}

void CFalconSerialCommunication::OnSerialErrorNotification(EErrorReason reason)
{
    PostMessage(kSerialInfoMessage, kErrorCode, static_cast<LPARAM>(reason));
}

[[gnu::hot]] void CFalconSerialCommunication::OnDataWaiting()
{
    if (!IsPortOpen())
        return;
    BYTE* data = nullptr;
    DWORD freeSize = 0;
    if (!GetReceiveDataBuffer(data, freeSize))
        return;
    DWORD count = 0;
    {
        std::lock_guard lock(m_FifoLock);
        const DWORD used = m_Fifo.GetUsedBytes();
        Base::CByteBlock block;
        if (used <= freeSize && m_Fifo.Get(block, used)) {
            std::memcpy(data, block.m_pData, used);
            count = used;
        }
    }
    NewDataReceived(count);
}

void CFalconSerialCommunication::OnSerialInfoMessageContextSwitch(WPARAM code, LPARAM reason)
{
    if (code == kErrorCode) {
        m_pReceiver->OnCommunicationError();
        return;
    }
    if (code != kStatusCode) {
        COMM_CHECK(false, GetName().GetString(), "impossible");
        return;
    }
    if (static_cast<EStatusReason>(reason) != StatusError_Frame)
        return;
    ++m_nFramingErrors;
    if (m_nFramingErrors >= kFramingErrorsBeforeWarning && !m_bFramingWarningSent) {
        m_bFramingWarningSent = true;
        COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING, "Framing Errors on %s detected",
                 GetAddressText(false).GetString());
        m_pReceiver->SendLogMessage(Proxy::CLogMessageTypes::Severity_Warning,
                                    Proxy::CLogMessageTypes::Type_WrongBaudrate, GetAddressText(true), CString());
    }
}
