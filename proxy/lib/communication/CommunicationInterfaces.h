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

class CIToCommunication {
public:
    virtual ~CIToCommunication() = default;
    virtual BOOL Connect(const CString& connectionText) = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() = 0;
    // The frame as it stands; 0 = not sent.
    virtual int Send(const BYTE* frame, DWORD length) = 0;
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
