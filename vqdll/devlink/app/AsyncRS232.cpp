// The serial bus channel: connect (once or with retries), connection results, reading and
// sending.
#include "vqdll/devlink/app/AsyncRS232.h"
#include "vqdll/devlink/app/internal/ChannelCodes.h"

#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <vector>

CAsyncRS232::CAsyncRS232(int channel, Devlink::CReceivePool& pool) : CBasicIO(channel), m_pool(pool)
{
    SetNotifyList(&pool);
}

CAsyncRS232::~CAsyncRS232()
{
    // The port's threads go before the receive state they feed.
    RS232::CRS232::Disconnect();
    SetNotifyList(nullptr);
}

BOOL CAsyncRS232::Connect(WORD comPort, int baudRateCode)
{
    const EBaudRate baud = static_cast<EBaudRate>(baudRateCode);
    if (!IsTestFacility())
        return AutoConnect(comPort, baud);
    // At a test facility a port is tried once; a missing one is reported and left alone.
    return RS232::CRS232::Connect(comPort, baud) == ConnectSuccess ? TRUE : FALSE;
}

BOOL CAsyncRS232::IsConnected()
{
    return RS232::CRS232::IsConnected();
}

int CAsyncRS232::GetSerialState()
{
    if (!RS232::CRS232::IsConnected())
        return -1;
    return (GetDSR() != 0 || GetRLSD() != 0) ? 1 : 0;
}

int CAsyncRS232::SendData(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length)
{
    if (GetSerialState() != 1)
        return 0;
    std::lock_guard lock(m_sendLock);
    const int frameLength = BuildDataFrame(command, source, destination, data, length);
    if (frameLength <= 0)
        return 0;
    if (LOG_IS_ON(Devlink::g_pLogDevlink, DEVLINK_LEVEL_DATA)) {
        std::vector<BYTE> telegram{command, source, destination};
        if (length > 0)
            telegram.insert(telegram.end(), data, data + length);
        LOG_DUMP(Devlink::g_pLogDevlink, DEVLINK_LEVEL_DATA, telegram.data(), static_cast<DWORD>(telegram.size()),
                 "<-- sending Data (RS232, channel=%d)", GetChannel());
    }
    return QueueLocked(SendBuffer(), frameLength);
}

int CAsyncRS232::SendRawData(const BYTE* telegram, int length)
{
    if (GetSerialState() != 1)
        return 0;
    std::lock_guard lock(m_sendLock);
    const int frameLength = BuildRawFrame(telegram, length);
    if (frameLength <= 0)
        return 0;
    LOG_DUMP(Devlink::g_pLogDevlink, DEVLINK_LEVEL_DATA, telegram, static_cast<DWORD>(length),
             "<-- sending raw Data (RS232, channel=%d)", GetChannel());
    return QueueLocked(SendBuffer(), frameLength);
}

int CAsyncRS232::SendRawStream(const BYTE* bytes, int length)
{
    if (!bytes || length <= 0 || GetSerialState() != 1)
        return 0;
    std::lock_guard lock(m_sendLock);
    return QueueLocked(bytes, length);
}

int CAsyncRS232::QueueLocked(const BYTE* bytes, int length)
{
    if (Send(bytes, static_cast<DWORD>(length)))
        return 1;
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: Send failed!", GetChannel());
    m_pool.PostToMask(Devlink::kNotifyFailure, WM_DEVICE_FAILURE, kSendFailed, 0);
    return 0;
}

void CAsyncRS232::OnSerialData(const Base::CByteBlock& data)
{
    ProcessData(data.m_pData, static_cast<int>(data.m_nLength));
}

void CAsyncRS232::OnAutoConnect(EConnectReason reason)
{
    if (reason == ConnectSuccess) {
        // The port may report one connection more than once: the windows hear of it once.
        if (m_reportedUp.exchange(true))
            return;
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_INFO, "Devlink.dll: Connected");
        m_pool.PostToMask(Devlink::kNotifyConnection, WM_DEVICE_CONNECTION, kConnectionUp, 0);
        return;
    }
    m_reportedUp.store(false);
    // Reasons 1 to 3: the port could not be opened or set up; the rest: threads, time-outs,
    // already connected, not present.
    if (reason >= ConnectCreateFileFailed && reason <= ConnectSetCommStateFailed)
        m_pool.PostToMask(Devlink::kNotifyConnection, WM_DEVICE_CONNECTION, kConnectionFailed, 0);
    else
        m_pool.PostToMask(Devlink::kNotifyFailure, WM_DEVICE_FAILURE, kPortFailed, 0);
}

void CAsyncRS232::OnSerialErrorNotification(EErrorReason reason)
{
    // A lost port: the next connection is a new one for the windows.
    if (reason == ErrorReadAborted)
        m_reportedUp.store(false);
}
