// The deliverable's own objects, made when the library loads and destroyed when it unloads: the
// "Devlink" log component first (so the library object can log until its end), then the
// library object; and the exported functions over them.
#include "vqdll/devlink/Devlink.h"

#include "vqdll/devlink/app/DevlinkApp.h"
#include "vqdll/devlink/core/DevlinkLog.h"

namespace {

// The log component "Devlink" with the names and colours of its own levels.
class CLogPublisherDevlink {
public:
    CLogPublisherDevlink() : m_component("Devlink", &Devlink::g_pLogDevlink)
    {
        m_component.AddLevelDescription(DEVLINK_LEVEL_INTERFACE, 0x007000u);
        m_component.AddLevelDescription(DEVLINK_LEVEL_DATA, 0xA0A0A0u);
    }

private:
    CLogComponent m_component;
};

CLogPublisherDevlink g_publisher;
CDevlinkApp g_app;

}  // namespace

extern "C" {

void Notify(HWND hWnd, DWORD mask, int address)
{
    g_app.Notify(hWnd, mask, address);
}

int OpenSerialConnection(int comPort, int baudRateCode)
{
    return g_app.OpenSerialConnection(0, static_cast<WORD>(comPort), baudRateCode);
}

int OpenSerialConnection2(int comPort, int baudRateCode)
{
    return g_app.OpenSerialConnection(1, static_cast<WORD>(comPort), baudRateCode);
}

int OpenTCPIPConnection(const char* address, int port)
{
    return g_app.OpenTCPIPConnection(0, address, port);
}

int OpenTCPIPConnection2(const char* address, int port)
{
    return g_app.OpenTCPIPConnection(1, address, port);
}

void CloseConnection()
{
    g_app.CloseConnection(0);
}

void CloseConnection2()
{
    g_app.CloseConnection(1);
}

void SendData(int command, int address, const BYTE* data, int length)
{
    g_app.SendData(static_cast<BYTE>(command), static_cast<BYTE>(address), data, length);
}

void SendRawData(const BYTE* telegram, int length)
{
    g_app.SendRawData(telegram, length);
}

void SendRawStream(const BYTE* bytes, int length)
{
    g_app.SendRawStream(bytes, length);
}

void FreeBuffer(UINT index)
{
    g_app.FreeBuffer(index);
}

void SetTransmitAddress(int address)
{
    g_app.SetTransmitAddress(address);
}

int GetTransmitAddress()
{
    return g_app.GetTransmitAddress();
}

void SetLoggingMode(int mode)
{
    g_app.SetLoggingMode(mode);
}

int IsConnected()
{
    return g_app.IsConnected();
}

void FreezeIO(int freeze)
{
    g_app.FreezeIO(freeze);
}

int GetDataRate()
{
    return g_app.GetDataRate();
}

int GetDataRate2()
{
    return g_app.GetChannelDataRate(1);
}

int GetFramingErrors()
{
    return g_app.GetFramingErrors(0);
}

int GetFramingErrors2()
{
    return g_app.GetFramingErrors(1);
}

int GetSerialState()
{
    return g_app.GetSerialState(0);
}

int GetSerialState2()
{
    return g_app.GetSerialState(1);
}

const int32_t* GetChannelInfo()
{
    return g_app.GetChannelInfo();
}

double GetWorkload()
{
    return g_app.GetWorkload();
}

}  // extern "C"
