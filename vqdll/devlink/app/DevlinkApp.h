// CDevlinkApp: the library object of the device communication library. It owns the receive
// pool (slots, registrations, module address table), the two bus channels (each a TCP or a
// serial channel object), the PC's transmit address, the nominal data rates and the logging
// mode, and routes every send to the channel on which the addressed module was last heard, or
// to every channel that can send while it has not been heard.
//
// Threads: every operation may be called from any thread; open, close and every send
// serialise on the channel lock. A TCP channel is stopped after it left the channel table,
// outside the lock: one that runs on its owner's loop stops on that thread, which may be
// sending. A serial channel must be opened and closed on a thread that dispatches messages
// (its retry timer runs there); closing holds the lock while its threads stop. Ownership: the library holds one instance for the process (DevlinkExports.cpp);
// tests make their own.
#pragma once

#include "vqdll/devlink/app/AsyncRS232.h"
#include "vqdll/devlink/core/ReceivePool.h"
#include "vqdll/devlink/app/SocketComm.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class CDevlinkApp {
public:
    static constexpr int kChannelCount = 2;
    // Nominal data rate of a TCP channel, bytes per second.
    static constexpr int kTcpDataRate = 5760;
    static constexpr BYTE kDefaultTransmitAddress = 100;

    CDevlinkApp();
    // Removes every registration and deletes the channels that are still open.
    ~CDevlinkApp();
    CDevlinkApp(const CDevlinkApp&) = delete;
    CDevlinkApp& operator=(const CDevlinkApp&) = delete;

    // --- Channels ------------------------------------------------------------------------------
    // 1 when the channel's COM port is open (or, at a test facility, when it was open already).
    int OpenSerialConnection(int channel, WORD comPort, int baudRateCode);
    // 1 when the connect is under way, 0 when it failed at once or the channel is connected.
    int OpenTCPIPConnection(int channel, const char* address, int port);
    void CloseConnection(int channel);
    // 1 when a channel object of channel 0 or 1 can send.
    int IsConnected();

    // --- Sending (routed by the module address table) -------------------------------------------
    void SendData(BYTE command, BYTE address, const BYTE* data, int length);
    void SendRawData(const BYTE* telegram, int length);
    void SendRawStream(const BYTE* bytes, int length);
    void SetTransmitAddress(int address) { m_transmitAddress.store(static_cast<BYTE>(address & 0xFF)); }
    BYTE GetTransmitAddress() const { return m_transmitAddress.load(); }
    // 1 logs every sent telegram; any other value stops it.
    void SetLoggingMode(int mode) { m_loggingMode.store(mode); }

    // --- Receiving --------------------------------------------------------------------------------
    void Notify(HWND hwnd, DWORD mask, int address) { m_pool.Notify(hwnd, mask, address); }
    void FreeBuffer(UINT index) { m_pool.FreeBuffer(index); }
    void FreezeIO(int freeze) { m_pool.SetFreeze(freeze); }
    const int32_t* GetChannelInfo() const { return m_pool.GetChannelInfo(); }
    double GetWorkload() { return m_pool.GetWorkload(); }

    // --- Channel figures --------------------------------------------------------------------------
    // Channel 0's rate; when channel 1 has a positive rate, the smaller of both.
    int GetDataRate() const;
    // Bytes per second of the channel; -1 while it is closed.
    int GetChannelDataRate(int channel) const;
    // -1 when the channel has no serial channel object.
    int GetFramingErrors(int channel);
    int GetSerialState(int channel);

    // The nominal data rate of a serial channel at a baud-rate code (a tenth of the baud rate).
    static int SerialDataRate(int baudRateCode);

    Devlink::CReceivePool& Pool() { return m_pool; }
    // The intervals of TCP channels opened from now on.
    void SetSocketTiming(const SocketCommTiming& timing);

private:
    static bool IsValidChannel(int channel) { return channel >= 0 && channel < kChannelCount; }
    // A TCP channel taken out of the table; its destructor stops it (after the channel lock
    // was released, where it is declared before the lock).
    using RetiredSocket = std::unique_ptr<CSocketComm>;
    // Channel lock held: takes the channel's objects that cannot send out of the table (the
    // TCP one into `retired`, the serial one deleted). False (nothing taken) when one of them
    // can send.
    bool ReplaceIdleChannel(int channel, RetiredSocket& retired);
    // Channel lock held: hands the bytes to every channel object that may carry telegrams for
    // `destination`: the one it was heard on, or every one that can send.
    template <typename Send>
    void Route(BYTE destination, Send&& send);
    void LogSent(const BYTE* head, int headLength, const BYTE* data, int dataLength);

    Devlink::CReceivePool m_pool;
    std::mutex m_channelLock;  // guards the channel tables, open, close and every send
    std::array<std::unique_ptr<CSocketComm>, kChannelCount> m_sockets;
    std::array<std::unique_ptr<CAsyncRS232>, kChannelCount> m_serials;
    std::array<std::atomic<int>, kChannelCount> m_dataRates;  // bytes per second, -1 closed
    std::atomic<BYTE> m_transmitAddress{kDefaultTransmitAddress};
    std::atomic<int> m_loggingMode{0};
    SocketCommTiming m_socketTiming;  // under the channel lock
};
