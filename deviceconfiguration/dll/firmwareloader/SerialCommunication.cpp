// The flasher connection over a COM port.
#include "deviceconfiguration/dll/firmwareloader/SerialCommunication.h"

#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"

#include "platform/core/Sync.h"

#include <chrono>

namespace Flash {

BEGIN_MESSAGE_MAP(CSerialCommunication, Base::CMessageWnd)
ON_MESSAGE(WM_FLASH_SERIAL_RESUMED, OnSendResumed)
END_MESSAGE_MAP()

CSerialCommunication::CSerialCommunication(CIFFromCommunication* pOwner) : CIFToCommunication(pOwner) {}

CSerialCommunication::~CSerialCommunication()
{
    // No thread of the port may call a hook of this object once it is going.
    Disconnect();
}

bool CSerialCommunication::ReadPortNumber(const char* text, WORD& port)
{
    if (text == nullptr)
        return false;
    long value = 0;
    const char* cursor = text;
    for (; *cursor >= '0' && *cursor <= '9' && cursor - text < 5; ++cursor)
        value = value * 10 + (*cursor - '0');
    if (cursor == text || *cursor != '\0' || value < 1 || value > 0xFFFF)
        return false;
    port = static_cast<WORD>(value);
    return true;
}

int CSerialCommunication::Connect(const char* text)
{
    WORD port = 0;
    if (!ReadPortNumber(text, port))
        return 0;
    if (!CreateMessageWindow()) {
        FLASH_ASSERT_FALSE("CreateMessageWnd failed");
        return 0;
    }
    // One attempt, no auto-connect: Connect ends a running auto-connect first.
    FLASH_LOG(FLASH_LEVEL_DEBUG, "CRS232::Connect(comPort(%u), BaudRate(%s), FlowControl(%s) called",
              static_cast<unsigned>(port), BaudRateToString(Baud57600), FlowControlToString(RTS_HandshakeDisabled));
    RS232::CRS232::Disconnect();
    const EConnectReason reason = InternalConnect(port, Baud57600, RTS_HandshakeDisabled);
    FLASH_LOG(FLASH_LEVEL_DEBUG, "CRS232::Connect() returns: %s", ConnectReasonToString(reason));
    if (reason != ConnectSuccess) {
        DestroyWindow();
        return 0;
    }
    m_pOwner->OnConnectionEstablished(1);
    return 1;
}

void CSerialCommunication::DrainBeforeClose()
{
    if (!IsConnected())
        return;
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainBoundMs);
    for (;;) {
        bool pending = false;
        {
            std::lock_guard lock(m_PendingLock);
            pending = m_bSendPending;
        }
        if ((!pending && GetWriter().GetQueuedBytes() == 0) || std::chrono::steady_clock::now() >= bound)
            break;
        ::Sleep(1);
    }
    // The last bytes taken by the writer still need their time on the line: 10 bit periods per
    // byte at 57600 baud.
    const DWORD lineMs = (m_nLastSendBytes * 10 * 1000 + 57599) / 57600;
    ::Sleep(lineMs + kSettleMs);
}

void CSerialCommunication::Disconnect()
{
    // What was sent last (a module's start request) must not be dropped by the close.
    DrainBeforeClose();
    // The threads first, so that nothing posts to the window while it goes.
    RS232::CRS232::Disconnect();
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    std::lock_guard lock(m_PendingLock);
    m_bSendPending = false;
    m_PendingData.clear();
}

int CSerialCommunication::SendData(Base::CDataBuffer data)
{
    m_nLastSendBytes = data.m_nLength;
    {
        // Behind a pending send the bytes wait too, so that the order holds.
        std::lock_guard lock(m_PendingLock);
        if (m_bSendPending) {
            m_PendingData.insert(m_PendingData.end(), data.m_pData, data.m_pData + data.m_nLength);
            return 1;
        }
    }
    if (Send(data.m_pData, data.m_nLength))
        return 1;
    {
        std::lock_guard lock(m_PendingLock);
        m_PendingData.assign(data.m_pData, data.m_pData + data.m_nLength);
        m_bSendPending = true;
    }
    m_pOwner->OnCommunicationInterrupted();
    return 1;
}

void CSerialCommunication::OnSerialData(const Base::CByteBlock& data)
{
    if (data.m_pData == nullptr) {
        FLASH_ASSERT_FALSE("impossible");
        return;
    }
    const HWND window = GetSafeHwnd();
    for (DWORD i = 0; i < data.m_nLength; ++i)
        ::PostMessage(window, WM_FLASH_SERIAL_BYTE, static_cast<WPARAM>(data.m_pData[i]), 0);
}

void CSerialCommunication::OnWriterDataTaken()
{
    // Writer thread, under the writer's lock: queueing the pending bytes and clearing the mark
    // happen together, so they are queued exactly once.
    std::lock_guard lock(m_PendingLock);
    if (!m_bSendPending)
        return;
    if (!Send(m_PendingData.data(), static_cast<DWORD>(m_PendingData.size())))
        return;
    m_bSendPending = false;
    m_PendingData.clear();
    ::PostMessage(GetSafeHwnd(), WM_FLASH_SERIAL_RESUMED, 0, 0);
}

void CSerialCommunication::OnMessageWndEvent(WPARAM wParam, LPARAM /*lParam*/)
{
    const BYTE byte = static_cast<BYTE>(wParam & 0xFF);
    m_pOwner->OnDataReceived(Base::CDataBuffer{&byte, 1});
}

LRESULT CSerialCommunication::OnSendResumed(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    m_pOwner->OnCommunicationResumed();
    return 0;
}

}  // namespace Flash
