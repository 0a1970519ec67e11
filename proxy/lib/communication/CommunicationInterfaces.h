// The two interfaces between a transport of the proxy and its user:
// - CIToCommunication: what the user (a control-center or module connection) calls on its
//   transport (socket or COM port);
// - CIFromCommunication: what the transport reports to its receiver: connection changes, every
//   good frame in wire form, keep-alives, errors and state reports.
// Interfaces only. Everything runs on the service thread; the user owns its transport, and the
// transport keeps a pointer to its receiver, which outlives it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <array>
#include <cstddef>

// Frames of one read that go the same way: consecutive in the receive buffer, each as it came
// (already in the encoder's layout), none a keep-alive, all with one source and destination.
// They are routed once and sent as one piece where every part of the way takes them whole.
class CFrameRun {
public:
    static constexpr size_t kMaxFrames = 64;

    CFrameRun() = default;
    CFrameRun(const CFrameRun&) = delete;
    CFrameRun& operator=(const CFrameRun&) = delete;

    // Starts the run with its first frame.
    void Start(BYTE* frame, DWORD length)
    {
        m_pData = frame;
        m_nCount = 1;
        m_Ends[0] = length;
    }
    // Whether `frame` follows the run directly and may join it.
    bool CanJoin(const BYTE* frame) const
    {
        return m_nCount > 0 && m_nCount < kMaxFrames && frame == m_pData + GetLength() && frame[1] == GetSource() &&
               frame[2] == GetDestination();
    }
    void Join(DWORD length)
    {
        m_Ends[m_nCount] = GetLength() + length;
        ++m_nCount;
    }
    void Clear() { m_nCount = 0; }

    bool IsEmpty() const { return m_nCount == 0; }
    size_t GetCount() const { return m_nCount; }
    BYTE GetSource() const { return m_pData[1]; }
    BYTE GetDestination() const { return m_pData[2]; }
    // All frames as one piece.
    BYTE* GetData() const { return m_pData; }
    DWORD GetLength() const { return m_nCount == 0 ? 0 : m_Ends[m_nCount - 1]; }
    // Frame `index` (below GetCount()).
    BYTE* GetFrame(size_t index) const { return m_pData + (index == 0 ? 0 : m_Ends[index - 1]); }
    DWORD GetFrameLength(size_t index) const { return m_Ends[index] - (index == 0 ? 0 : m_Ends[index - 1]); }
    // Whether a frame of the run has this first byte (and, when given, this length).
    bool HasFrame(BYTE firstByte, DWORD length = 0) const
    {
        for (size_t i = 0; i < m_nCount; ++i) {
            if (GetFrame(i)[0] == firstByte && (length == 0 || GetFrameLength(i) == length))
                return true;
        }
        return false;
    }

private:
    BYTE* m_pData = nullptr;
    size_t m_nCount = 0;
    std::array<DWORD, kMaxFrames> m_Ends{};  // end of every frame, from m_pData
};

class CIToCommunication {
public:
    virtual ~CIToCommunication() = default;
    virtual BOOL Connect(const CString& connectionText) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() = 0;
    // The frame as it stands; 0 = not sent.
    virtual int Send(const BYTE* frame, DWORD length) = 0;
    // Frames one after another as one piece, when the transport takes them whole as it would
    // take them one by one; false: nothing done (they are to be sent one by one).
    virtual bool SendRun(const BYTE* /*frames*/, DWORD /*length*/) { return false; }
    // Repeats the transport's own pending state reports to the receiver.
    virtual void RepeatLogMessages() = 0;
    // The peer's address text; `displayForm` for the operator ("COM 1(57600)").
    virtual CString GetAddressText(bool displayForm) = 0;
    // The system error of the last connect that failed through its notification; 0: none known.
    virtual int GetLastConnectError() { return 0; }
};

class CIFromCommunication {
public:
    virtual void OnConnect(bool success) = 0;
    // The peer closed the connection.
    virtual void OnDisconnect() = 0;
    // One good frame in wire form: its first byte, source and destination address.
    virtual void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) = 0;
    // The frames of a run (never keep-alives) at once, when they go on together exactly as
    // they would one by one; false: nothing done, they come through OnCommand one by one.
    virtual bool OnCommandRun(const CFrameRun& /*run*/) { return false; }
    // After OnCommand, for every frame whose first byte is 0x84 (keep-alive).
    virtual void OnKeepAliveReceived(BYTE source) = 0;
    virtual void OnCommunicationError() = 0;
    // A state report (severity and type of Proxy::CLogMessageTypes; texts may be empty).
    virtual void SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) = 0;
    virtual CString GetName() = 0;
    // A frame too short to hold its addresses and CRC was dropped.
    virtual void OnShortFrame() {}

protected:
    ~CIFromCommunication() = default;
};
