// CFalconBasicCommunication: the frame search of the proxy's transports. A transport borrows the
// free part of the 8192-byte receive buffer, fills it and gives it back with NewDataReceived;
// the bytes held are searched for complete frames, each is checked (CRC) and re-encoded in
// place, and handed to OnCommand (and OnKeepAliveReceived for keep-alives) in its wire form.
// Consecutive frames that came in the encoder's layout with one source and destination go on
// together through OnCommandRun.
// Bytes of an unfinished frame stay for the next read.
//
// Thread: the service thread. Owned by the transport that derives from it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "proxy/lib/communication/CommunicationInterfaces.h"

#include <array>

class CFalconBasicCommunication {
public:
    static constexpr DWORD kReceiveBufferSize = 8192;
    static constexpr BYTE kKeepAliveFirstByte = 0x84;

    explicit CFalconBasicCommunication(CIFromCommunication* receiver) : m_pReceiver(receiver) {}
    virtual ~CFalconBasicCommunication() = default;
    CFalconBasicCommunication(const CFalconBasicCommunication&) = delete;
    CFalconBasicCommunication& operator=(const CFalconBasicCommunication&) = delete;

    // The free part of the receive buffer, lent until NewDataReceived; false (with a failed
    // check) while it is lent already.
    bool GetReceiveDataBuffer(BYTE*& data, DWORD& freeSize);
    // Gives the lent buffer back with `count` new bytes (may be 0) and searches it.
    void NewDataReceived(DWORD count);
    // Copies `count` received bytes into the free part and searches the buffer, as a read into
    // the lent buffer does; false (nothing done) while it is lent or when they do not fit.
    bool PutReceivedData(const BYTE* data, DWORD count);
    // Searches `length` bytes; the number of bytes consumed (up to the last frame end).
    DWORD ProcessReceivedData(BYTE* data, DWORD length);
    // Bytes held for the next search.
    DWORD GetHeldBytes() const { return m_nBytes; }
    void ClearReceiveBuffer() { m_nBytes = 0; }

    virtual CString GetName();
    virtual void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) = 0;
    virtual void OnKeepAliveReceived(BYTE source) = 0;
    // The frames of a run (at least two); by default each through OnCommand.
    virtual void OnCommandRun(const CFrameRun& run);

protected:
    CIFromCommunication* m_pReceiver;

private:
    // Hands the run on (a single frame through OnCommand) and empties it.
    void DeliverRun(CFrameRun& run);

    std::array<BYTE, kReceiveBufferSize> m_ReceiveBuffer{};
    DWORD m_nBytes = 0;          // bytes held in the buffer
    bool m_bInProgress = false;  // the free part is lent out
};
