// The library object: opening and closing the channels, routing sends, the send log.
#include "vqdll/devlink/app/DevlinkApp.h"

#include "platform/core/CString.h"
#include "platform/core/Socket.h"
#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <algorithm>

namespace {

using Devlink::g_pLogDevlink;

// Nominal rate of each baud-rate code, bytes per second (a tenth of the bits per second;
// 256000 bits/s counts as 115200).
constexpr int kSerialDataRates[] = {30, 60, 120, 240, 480, 960, 1440, 1920, 3840, 5760, 11520, 11520};
// A code outside the table: the port runs it at 38400 bits per second.
constexpr int kInvalidCodeDataRate = 3840;

}  // namespace

CDevlinkApp::CDevlinkApp()
{
    // -1 is what the rate getters report for a closed channel. The rates are atomic because those
    // getters read them without the channel lock.
    for (std::atomic<int>& rate : m_dataRates)
        rate.store(-1);
    WSAStartup(0x0202, nullptr);
}

CDevlinkApp::~CDevlinkApp()
{
    LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "called");
    std::lock_guard lock(m_channelLock);
    // A caller that closed its channels leaves nothing to do here. What is left must go in this
    // body, while m_pool still exists, because the channels deliver into it.
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (m_sockets[channel]) {
            LOG_MSG(g_pLogDevlink, LOGLEVEL_ERROR, "Socket connection[%d] still exists! Trying to delete...", channel);
            m_sockets[channel]->Disconnect();
            m_sockets[channel].reset();
        }
        if (m_serials[channel]) {
            LOG_MSG(g_pLogDevlink, LOGLEVEL_ERROR, "Serial connection[%d] still exists! Trying to delete...", channel);
            // No Disconnect is needed first: the destructor of CAsyncRS232 disconnects the port
            // itself.
            m_serials[channel].reset();
        }
    }
    LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "...done");
    // The pool removes the registrations when it goes.
}

void CDevlinkApp::SetSocketTiming(const SocketCommTiming& timing)
{
    // The timing is handed to a socket when OpenTCPIPConnection creates it, so it has to be set
    // before the channel is opened.
    std::lock_guard lock(m_channelLock);
    m_socketTiming = timing;
}

int CDevlinkApp::SerialDataRate(int baudRateCode)
{
    // The range is tested before the table is indexed. Code 7 gives 1920 bytes per second; code 12
    // or -1 gives 3840.
    if (baudRateCode < 0 || baudRateCode >= static_cast<int>(std::size(kSerialDataRates)))
        return kInvalidCodeDataRate;
    return kSerialDataRates[baudRateCode];
}

// Called with the channel lock held. False means the channel is connected and must stay; true
// means both places of the channel are empty, which is why a channel number never has a socket and
// a serial port together. An idle socket is moved out to the caller instead of being destroyed
// here, so that it does not stop under the lock.
bool CDevlinkApp::ReplaceIdleChannel(int channel, RetiredSocket& retired)
{
    if (m_sockets[channel]) {
        if (m_sockets[channel]->IsConnected())
            return false;
        retired = std::move(m_sockets[channel]);
    }
    if (m_serials[channel]) {
        if (m_serials[channel]->IsConnected())
            return false;
        m_serials[channel].reset();
    }
    return true;
}

int CDevlinkApp::OpenTCPIPConnection(int channel, const char* address, int port)
{
    if (!IsValidChannel(channel) || !address)
        return 0;
    // Has to be declared before the lock: locals are destroyed in reverse order, so the lock is
    // released first and the old socket ends after it.
    RetiredSocket retired;  // stopped after the channel lock is released
    std::lock_guard lock(m_channelLock);
    m_dataRates[channel].store(kTcpDataRate);
    if (!ReplaceIdleChannel(channel, retired))
        return 0;
    WSAStartup(0x0202, nullptr);
    // The slots have to be ready before there is a channel that can deliver into them.
    m_pool.PrepareSlots();
    m_sockets[channel] = std::make_unique<CSocketComm>(channel, m_pool, m_socketTiming);
    CSocketComm& socket = *m_sockets[channel];
    if (!socket.Start()) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_ERROR, "CreateSocketThread() failed!");
        return 0;
    }
    // Without this option TCP may hold a small telegram back to join it with later ones. A failure
    // only costs speed, so the connect goes on.
    if (!socket.SetNoDelay(TRUE))
        LOG_MSG(g_pLogDevlink, LOGLEVEL_ERROR, "Devlink.dll: SetSockOpt(TCP_NODELAY) failed");
    LOG_MSG(g_pLogDevlink, LOGLEVEL_INFO, "Devlink.dll: Trying to connect to %s:%d (channel: %d)", address, port,
            channel);
    return socket.Connect(address, port);
}

int CDevlinkApp::OpenSerialConnection(int channel, WORD comPort, int baudRateCode)
{
    if (!IsValidChannel(channel))
        return 0;
    RetiredSocket retired;  // stopped after the channel lock is released
    std::lock_guard lock(m_channelLock);
    m_dataRates[channel].store(SerialDataRate(baudRateCode));
    // A port that is already open counts as success at a test facility; elsewhere a second open is
    // refused and the running connection stays as it is.
    if (!ReplaceIdleChannel(channel, retired))
        return IsTestFacility() ? 1 : 0;
    m_pool.PrepareSlots();
    m_serials[channel] = std::make_unique<CAsyncRS232>(channel, m_pool);
    LOG_MSG(g_pLogDevlink, LOGLEVEL_INFO, "Devlink.dll: Trying to connect to COM%u (channel: %d)",
            static_cast<unsigned>(comPort), channel);
    // The channel object is kept on failure. Outside a test facility it goes on retrying the port,
    // so 0 means "not open yet" and a later success is reported by message. The next open or close
    // of the channel removes the object.
    if (!m_serials[channel]->Connect(comPort, baudRateCode)) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_ERROR, "CreateSerialThread() failed!");
        return 0;
    }
    return 1;
}

void CDevlinkApp::CloseConnection(int channel)
{
    if (!IsValidChannel(channel))
        return;
    LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "CDevlinkApp::CloseConnection(channel=%d) called", channel);
    CLogBlockScope block(g_pLogDevlink);
    RetiredSocket socket;
    {
        std::lock_guard lock(m_channelLock);
        // Once moved out, the socket can't be found by sends or state queries, and it can be
        // disconnected without the lock, so other calls don't wait for its end.
        socket = std::move(m_sockets[channel]);
    }
    if (socket) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "disconnecting socket for channel: %d", channel);
        socket->Disconnect();
        socket.reset();
    }
    std::lock_guard lock(m_channelLock);
    if (m_serials[channel]) {
        LOG_MSG(g_pLogDevlink, LOGLEVEL_DEBUG, "disconnecting serial for channel: %d", channel);
        m_serials[channel]->Disconnect();
        m_serials[channel].reset();
    }
    // Route follows the channel the pool remembers for a module; a closed channel left there would
    // remain the only route to that module.
    m_pool.ForgetChannel(channel);
    m_dataRates[channel].store(-1);
}

int CDevlinkApp::IsConnected()
{
    std::lock_guard lock(m_channelLock);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if ((m_sockets[channel] && m_sockets[channel]->IsConnected()) ||
            (m_serials[channel] && m_serials[channel]->IsConnected()))
            return 1;
    }
    return 0;
}

// Called with the channel lock held, which keeps the channel objects alive during the send. A
// destination last heard on channel 1 is sent to on channel 1 only, and gets nothing if that is
// not connected; one not heard yet (-1) is sent to on each connected channel.
template <typename Send>
void CDevlinkApp::Route(BYTE destination, Send&& send)
{
    const int heardOn = m_pool.ChannelOf(destination);
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (heardOn != -1 && heardOn != channel)
            continue;
        if (m_sockets[channel] && m_sockets[channel]->IsConnected())
            send(*m_sockets[channel]);
        if (m_serials[channel] && m_serials[channel]->IsConnected())
            send(*m_serials[channel]);
    }
}

void CDevlinkApp::SendData(BYTE command, BYTE address, const BYTE* data, int length)
{
    // Read once, so the telegram on each channel and the log line carry the same source even if
    // SetTransmitAddress is called meanwhile.
    const BYTE source = m_transmitAddress.load();
    {
        std::lock_guard lock(m_channelLock);
        Route(address, [&](CBasicIO& channel) { channel.SendData(command, source, address, data, length); });
    }
    const BYTE head[] = {command, source, address};
    LogSent(head, 3, data, length);
}

void CDevlinkApp::SendRawData(const BYTE* telegram, int length)
{
    // Byte 2, the destination, selects the route, so three bytes are the minimum: a telegram
    // without data.
    if (!telegram || length < 3)
        return;
    {
        std::lock_guard lock(m_channelLock);
        Route(telegram[2], [&](CBasicIO& channel) { channel.SendRawData(telegram, length); });
    }
    LogSent(telegram, length, nullptr, 0);
}

void CDevlinkApp::SendRawStream(const BYTE* bytes, int length)
{
    if (!bytes || length < 3)
        return;
    {
        std::lock_guard lock(m_channelLock);
        // The parameter is auto and not CBasicIO& as in the other sends: CAsyncRS232 declares
        // SendRawStream without override, so the call has to be resolved on the concrete channel
        // class.
        Route(bytes[2], [&](auto& channel) { channel.SendRawStream(bytes, length); });
    }
    LogSent(bytes, length, nullptr, 0);
}

// Runs after the channel lock is released and whether or not a channel took the telegram. Command
// 1 from source 100 to address 20 without data is logged as "PC->Falcon   01 64 14 ".
void CDevlinkApp::LogSent(const BYTE* head, int headLength, const BYTE* data, int dataLength)
{
    if (m_loggingMode.load() != 1 || !LOG_IS_ON(g_pLogDevlink, LOGLEVEL_INFO))
        return;
    CString line("PC->Falcon   ");
    for (int i = 0; i < headLength; ++i)
        line.AppendFormat("%2.2X ", head[i]);
    for (int i = 0; data && i < dataLength; ++i)
        line.AppendFormat("%2.2X ", data[i]);
    LOG_MSG(g_pLogDevlink, LOGLEVEL_INFO, "%s", line.GetString());
}

int CDevlinkApp::GetChannelDataRate(int channel) const
{
    return IsValidChannel(channel) ? m_dataRates[channel].load() : -1;
}

int CDevlinkApp::GetDataRate() const
{
    const int first = m_dataRates[0].load();
    const int second = m_dataRates[1].load();
    // With 5760 on channel 0 and 1920 on channel 1 the result is 1920. A closed channel 1 (-1) is
    // left out; a closed channel 0 makes the result -1 even when channel 1 is open.
    return second > 0 ? std::min(first, second) : first;
}

int CDevlinkApp::GetFramingErrors(int channel)
{
    if (!IsValidChannel(channel))
        return -1;
    std::lock_guard lock(m_channelLock);
    return m_serials[channel] ? static_cast<int>(m_serials[channel]->GetFramingErrors()) : -1;
}

int CDevlinkApp::GetSerialState(int channel)
{
    if (!IsValidChannel(channel))
        return -1;
    std::lock_guard lock(m_channelLock);
    // -1 has two sources: there is no serial object on this channel (closed or TCP), or there is
    // one whose port is not open.
    return m_serials[channel] ? m_serials[channel]->GetSerialState() : -1;
}
