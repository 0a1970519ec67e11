// The two sides of a flasher connection: Flash::CIFToCommunication, the transport (serial or
// TCP) that an owner connects, sends through and disconnects, and Flash::CIFFromCommunication,
// the owner that hears of the connection, received bytes and sending that had to wait.
//
// "Interrupted" means that data to send could not be handed to the link at once and wait as a
// pending send; "resumed" means that the pending send has gone.
//
// Threads: a transport calls its owner on the thread that connected it (see each transport).
// Ownership: the owner creates, connects, disconnects and deletes its transport; the transport
// only points at its owner, which must outlive it.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/DataBuffer.h"

#include <vector>

namespace Flash {

class CIFFromCommunication {
public:
    virtual ~CIFFromCommunication() = default;
    // success: non-zero when the connection stands.
    virtual void OnConnectionEstablished(int success) = 0;
    // Received bytes; valid during the call only.
    virtual void OnDataReceived(Base::CDataBuffer data) = 0;
    virtual void OnCommunicationInterrupted() = 0;
    virtual void OnCommunicationResumed() = 0;
    virtual void OnCommunicationError() = 0;
};

class CIFToCommunication {
public:
    explicit CIFToCommunication(CIFFromCommunication* pOwner) : m_pOwner(pOwner) {}
    virtual ~CIFToCommunication() = default;
    CIFToCommunication(const CIFToCommunication&) = delete;
    CIFToCommunication& operator=(const CIFToCommunication&) = delete;

    // Non-zero when the connection was started (see each transport for how it is reported).
    virtual int Connect(const char* text) = 0;
    virtual void Disconnect() = 0;
    // Non-zero when the bytes were accepted (sent, queued, or kept as the pending send).
    virtual int SendData(Base::CDataBuffer data) = 0;

protected:
    CIFFromCommunication* m_pOwner;
    bool m_bSendPending = false;      // bytes wait in m_PendingData
    std::vector<BYTE> m_PendingData;  // the copy of the pending send
};

}  // namespace Flash
