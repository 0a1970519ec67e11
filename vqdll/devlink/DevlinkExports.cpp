// The deliverable's own objects, made when the library loads and destroyed when it unloads: the
// "Devlink" log component first (so the library object can log until its end), the value cache
// of the older interface, then the library object and the cache's place in its receive pool;
// and the exported functions over them.
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/DevlinkLegacy.h"

#include "vqdll/devlink/app/DevlinkApp.h"
#include "vqdll/devlink/app/LegacyInterface.h"
#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/core/ModuleData.h"

namespace {

// The log component "Devlink" with the names and colours of its own levels.
class CLogPublisherDevlink {
public:
    // The address of the pointer is passed, not its value, which ties the component to the
    // g_pLogDevlink that the LOG calls of the library go through.
    CLogPublisherDevlink() : m_component("Devlink", &Devlink::g_pLogDevlink)
    {
        m_component.AddLevelDescription(DEVLINK_LEVEL_INTERFACE, 0x007000u);
        m_component.AddLevelDescription(DEVLINK_LEVEL_DATA, 0xA0A0A0u);
    }

private:
    CLogComponent m_component;
};

// Every delivered telegram passes the cache while it is in the pool; the registration goes
// before the library object does.
class CModuleDataTap {
public:
    // Both objects must outlive the tap: the pool keeps the address of the cache, and the
    // destructor goes back to the pool through m_app.
    CModuleDataTap(CDevlinkApp& app, Devlink::CModuleData& cache) : m_app(app) { m_app.Pool().SetTap(&cache); }
    ~CModuleDataTap() { m_app.Pool().SetTap(nullptr); }
    // A copy would clear the pool's tap in its own destructor, while the first object still
    // counted on the registration.
    CModuleDataTap(const CModuleDataTap&) = delete;
    CModuleDataTap& operator=(const CModuleDataTap&) = delete;

private:
    CDevlinkApp& m_app;
};

// Objects of one source file are built from top to bottom and destroyed in reverse, so this order
// is part of the design. The destructor of g_app still logs, so g_publisher has to stand above it;
// g_moduleDataTap uses g_app and g_moduleData at both ends of its life, so it has to stand below
// them.
CLogPublisherDevlink g_publisher;
Devlink::CModuleData g_moduleData;
CDevlinkApp g_app;
CModuleDataTap g_moduleDataTap(g_app, g_moduleData);
Devlink::CLegacyInterface g_legacy(g_app, g_moduleData);

}  // namespace

extern "C" {

void Notify(HWND hWnd, DWORD mask, int address)
{
    g_app.Notify(hWnd, mask, address);
}

// The cast keeps the low 16 bits of the port number, so 65539 (0x10003) opens COM3. The baud-rate
// code goes on unchecked; for the nominal rate, CDevlinkApp::SerialDataRate catches a code outside
// its table.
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

// The casts drop everything above the low 8 bits without an error: address 300 goes out as 44. The
// source address is not a parameter; CDevlinkApp adds the one set with SetTransmitAddress.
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

// Not the twin of GetDataRate: this is the figure of channel 1 alone, while GetDataRate combines
// both channels.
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

// --- the older interface ---------------------------------------------------------------------

int Connect(WORD comPort, const char* baudRate)
{
    return g_legacy.Connect(comPort, baudRate);
}

// Goes past g_legacy straight to the send path of SendRawData, so the caller supplies the source
// address itself as byte 1 and a telegram under 3 bytes is dropped.
void Send(const BYTE* telegram, int length)
{
    g_app.SendRawData(telegram, length);
}

// Goes through g_legacy and not directly to CloseConnection, because the value cache has to be
// emptied along with the channel.
void Disconnect()
{
    g_legacy.Disconnect();
}

int SetModuleType(int kind, int address)
{
    return g_legacy.SetModuleType(kind, address);
}

// This getter and the ones below read g_moduleData directly. They send nothing to the bus; the
// values come from telegrams that passed the tap in the receive pool, so a caller has to request
// them first and give the answers time to arrive.
int GetHardwareID()
{
    return g_moduleData.GetHardwareID();
}

int ZUV_GetRPM()
{
    return g_moduleData.GetSpeed();
}

int ZUV_GetBALValue()
{
    return g_moduleData.GetBalanceValue();
}

WORD ZUV_GetErrorFlags()
{
    return g_moduleData.GetErrorFlags();
}

BYTE ZUV_GetStatus()
{
    return g_moduleData.GetStatus();
}

int ZUV_GetIdentification(BYTE* buffer)
{
    return g_moduleData.GetIdentification(buffer);
}

int ZUV_GetSetinformation(BYTE* buffer)
{
    return g_moduleData.GetSetInformation(buffer);
}

void ZUV_GetXYValues(int* x, int* y)
{
    g_moduleData.GetXY(x, y);
}

int ZUV_GetDiagValue()
{
    return g_moduleData.GetDiagnosisValue();
}

// Reads the same cache entry as ZUV_GetErrorFlags. The cache is not split by kind of module, so
// the prefix of the function does not select anything; the same holds for the status,
// identification and set information getters.
WORD AE_GetErrorFlags()
{
    return g_moduleData.GetErrorFlags();
}

BYTE AE_GetStatus()
{
    return g_moduleData.GetStatus();
}

int AE_GetIdentification(BYTE* buffer)
{
    return g_moduleData.GetIdentification(buffer);
}

int AE_GetSetinformation(BYTE* buffer)
{
    return g_moduleData.GetSetInformation(buffer);
}

int AE_GetConfiguration(BYTE* buffer)
{
    return g_moduleData.GetConfiguration(buffer);
}

int AE_GetAEValue()
{
    return g_moduleData.GetEmissionValue();
}

int AE_GetCrashValue()
{
    return g_moduleData.GetCrashValue();
}

int AE_GetVoltageValue()
{
    return g_moduleData.GetVoltageValue();
}

}  // extern "C"
