// CBasicIO: what both bus channels (serial and TCP) have in common: the frame coder with the
// channel's send buffer, and the receive state machine that feeds the receive pool.
//
// A channel derives from it and adds how it connects, reads and writes. Its reading thread
// hands every chunk it reads to ProcessData; its send operations build the frame with
// BuildDataFrame or BuildRawFrame and write SendBuffer(). The send buffer belongs to the
// sending thread (the library serialises sends under its channel lock); the receive state to
// the reading thread. Owned by the library object, which also owns the pool.
#pragma once

#include "vqdll/devlink/core/FrameCodec.h"
#include "vqdll/devlink/core/FrameReceiver.h"
#include "vqdll/devlink/core/ReceivePool.h"

class CBasicIO {
public:
    explicit CBasicIO(int channel);
    virtual ~CBasicIO();
    CBasicIO(const CBasicIO&) = delete;
    CBasicIO& operator=(const CBasicIO&) = delete;

    // True while the channel can send.
    virtual BOOL IsConnected() = 0;
    // Sends a whole telegram framed; 1 when it was handed to the port or socket, else 0.
    virtual int SendRawData(const BYTE* telegram, int length) = 0;
    // Sends command, addresses and data framed; 1 when sent, else 0.
    virtual int SendData(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length) = 0;
    // Every good keep-alive telegram (command 4), before it is delivered. Reading thread.
    virtual void OnKeepAlive() {}

    // The pool frames are delivered through; set once when the channel is made.
    void SetNotifyList(Devlink::CReceivePool* pool);
    // Reading thread: the next chunk of the byte stream. False when a frame that ended in it
    // failed its check.
    bool ProcessData(const BYTE* bytes, int count);

    // Coder operations on caller buffers (see FrameCodec.h). ComputeCrc of no bytes is 0.
    static WORD ComputeCrc(const BYTE* bytes, int count);
    // `buffer` must hold count + ceil(count / 7) bytes.
    static int Pack7Bit(BYTE* buffer, int count);
    static int Unpack7Bit(BYTE* buffer, int count);

    // Frames (command, source, destination, data) into the send buffer. The frame length, or
    // 0 when refused: 1176 data bytes or more, or a frame larger than the send buffer.
    int BuildDataFrame(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length);
    // Frames a whole telegram into the send buffer. The frame length, or 0 when refused: fewer
    // than 3 or more than 1178 bytes, or a frame larger than the send buffer.
    int BuildRawFrame(const BYTE* telegram, int length);
    const BYTE* SendBuffer() const { return m_sendBuffer; }

    int GetChannel() const { return m_receiver.Channel(); }
    const Devlink::CFrameReceiver& Receiver() const { return m_receiver; }

private:
    Devlink::CFrameReceiver m_receiver;
    BYTE m_sendBuffer[Devlink::kSendBufferSize] = {};
};
