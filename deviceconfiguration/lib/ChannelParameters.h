// Lantronix::CChannelParameters: one serial channel block (48 bytes) of an adapter's setup
// record: interface mode, line speed, flow control, own and remote TCP port, remote address, the
// eight connect/disconnect/pack bytes and the terminal name. Encodes to and decodes from the
// block's bytes and writes itself to the log. A value type, used by one thread at a time.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Lantronix {

class CChannelParameters {
public:
    static constexpr int kBlockLength = 48;

    enum EInterfaceMode : int { eNotSetOrUnknown = 0, e8N1 = 0x4C };
    enum ELineSpeed : int {
        eSpeed38400 = 0,
        eSpeed19200 = 1,
        eSpeed9600 = 2,
        eSpeed4800 = 3,
        eSpeed2400 = 4,
        eSpeed1200 = 5,
        eSpeed600 = 6,
        eSpeed300 = 7,
        eSpeed115200 = 8,
        eSpeed57600 = 9,
        eSpeed230400 = 10,
        eSpeedUnknown = 255,
    };
    enum EFlowControl : int {
        eNoFlowControl = 0,
        eXOnXOffFlowControl = 1,
        eHardwareRTS_CTS = 2,
        eXOnXOffPassCharacters = 5,
    };

    CChannelParameters();

    // False when `length` is below 48; writes at most 14 characters of the terminal name.
    bool Encode(BYTE* buffer, int length) const;
    // False unless `length` is exactly 48; appends the block's terminal name to the present one.
    bool Decode(const BYTE* buffer, int length);
    void Log() const;

    static CString InterfaceModeToString(int mode);
    static CString LineSpeedToString(int code);
    static CString FlowControlToString(int code);

    // Characters 3 to 8 and 10 to 13 of the terminal name.
    CString GetDeviceDesignation() const;
    CString GetSerialNumber() const;
    // Whether the terminal name is laid out in those positions: 14 characters, the two pieces
    // apart at character 9 by one that is neither a letter nor a digit. A name that is not is
    // shown whole: cut there it would lose its end or mix two of its parts.
    bool HasDesignationLayout() const;

    int GetInterfaceMode() const { return m_InterfaceMode; }
    void SetInterfaceMode(int mode) { m_InterfaceMode = mode; }
    int GetLineSpeed() const { return m_LineSpeed; }
    void SetLineSpeed(int code) { m_LineSpeed = code; }
    int GetFlowControl() const { return m_FlowControl; }
    void SetFlowControl(int code) { m_FlowControl = code; }
    WORD GetOwnTCPPort() const { return m_OwnTCPPort; }
    void SetOwnTCPPort(WORD port) { m_OwnTCPPort = port; }
    WORD GetRemoteTCPPort() const { return m_RemoteTCPPort; }
    void SetRemoteTCPPort(WORD port) { m_RemoteTCPPort = port; }
    const Base::CIPAddress& GetRemoteIP() const { return m_RemoteIP; }
    void SetRemoteIP(const Base::CIPAddress& address) { m_RemoteIP = address; }
    // ConnectMode, DisconnectMode, DisconnectInacticityTimeoutMinutes,
    // DisconnectInacticityTimeoutSeconds, SendChar1, SendChar2, FlushMode, PackControl.
    BYTE GetModeByte(int index) const { return (index >= 0 && index < 8) ? m_ModeBytes[index] : 0; }
    void SetModeByte(int index, BYTE value)
    {
        if (index >= 0 && index < 8)
            m_ModeBytes[index] = value;
    }
    const CString& GetTerminalName() const { return m_TerminalName; }
    void SetTerminalName(const CString& name) { m_TerminalName = name; }

private:
    int m_InterfaceMode = e8N1;
    int m_LineSpeed = eSpeed57600;
    int m_FlowControl = eHardwareRTS_CTS;
    WORD m_OwnTCPPort = 8000;
    WORD m_RemoteTCPPort = 0;
    Base::CIPAddress m_RemoteIP;
    BYTE m_ModeBytes[8] = {0xC0, 0, 0, 0, 0, 0, 0, 0};
    CString m_TerminalName;
};

}  // namespace Lantronix
