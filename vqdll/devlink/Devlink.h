// The exported interface of the device communication library (libdevlink.so): opening and
// closing the two bus channels, registering windows for telegrams, sending, giving receive
// slots back, and the channel figures. The delivery messages, the mask bits of Notify and the
// layout of a receive slot are in ReceiveSlot.h.
//
// Calling order of a control: SetTransmitAddress, OpenSerialConnection or OpenTCPIPConnection
// (and the "2" form for a second channel), Notify for the connection results; modules and pages
// register with Notify for their address and remove their registrations with mask 0; every
// window calls FreeBuffer once for each telegram message it handles; at the end
// CloseConnection and CloseConnection2.
//
// Threads: every function may be called from any thread. A serial channel retries its port
// from a timer of the thread that opened it, which must dispatch messages. The library owns
// the receive slots; a receiver holds a slot only until it calls FreeBuffer.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <cstdint>

#define DEVLINK_API KV_EXPORT

extern "C" {

// Adds, changes or removes (mask 0) the registration of a window for an address (-1 = all).
DEVLINK_API void Notify(HWND hWnd, DWORD mask, int address);

// Opens channel 0 (channel 1) on COM`comPort` (low 16 bits) at the baud-rate code (0 = 300 ...
// 10 = 115200, 11 = 256000 bits/s). 1 when open.
DEVLINK_API int OpenSerialConnection(int comPort, int baudRateCode);
DEVLINK_API int OpenSerialConnection2(int comPort, int baudRateCode);
// Opens channel 0 (channel 1) as TCP client of `address` (host name or dotted) and `port`.
// 1 when the connect is under way.
DEVLINK_API int OpenTCPIPConnection(const char* address, int port);
DEVLINK_API int OpenTCPIPConnection2(const char* address, int port);
DEVLINK_API void CloseConnection();
DEVLINK_API void CloseConnection2();

// Sends command (low 8 bits), transmit address, module address (low 8 bits) and the data.
DEVLINK_API void SendData(int command, int address, const BYTE* data, int length);
// Sends a whole telegram (command, source, destination, data) framed.
DEVLINK_API void SendRawData(const BYTE* telegram, int length);
// Sends bytes unframed (byte 2 selects the channel like a destination address).
DEVLINK_API void SendRawStream(const BYTE* bytes, int length);

// Gives one reference of a receive slot back (the index at wParam of a telegram message).
DEVLINK_API void FreeBuffer(UINT index);

// The PC's bus address, source of every telegram SendData builds (low 8 bits kept; 100 at start).
DEVLINK_API void SetTransmitAddress(int address);
DEVLINK_API int GetTransmitAddress();
// 1 logs every sent telegram ("PC->Falcon ..."); any other value stops it.
DEVLINK_API void SetLoggingMode(int mode);
// 1 when a channel of either number can send.
DEVLINK_API int IsConnected();
// Non-zero: delivered slots carry 1 in their freeze flag byte.
DEVLINK_API void FreezeIO(int freeze);

// Nominal bytes per second: channel 0 (the smaller of both when channel 1 is open), channel 1;
// -1 for a closed channel 0 (channel 1).
DEVLINK_API int GetDataRate();
DEVLINK_API int GetDataRate2();
// Framing errors of the serial channel 0 (1); -1 without a serial channel.
DEVLINK_API int GetFramingErrors();
DEVLINK_API int GetFramingErrors2();
// -1 not connected (or no serial channel), 1 DSR or carrier detect on, 0 otherwise.
DEVLINK_API int GetSerialState();
DEVLINK_API int GetSerialState2();
// The 256 entries (by bus address) of the channel each module was last heard on, -1 none.
DEVLINK_API const int32_t* GetChannelInfo();
// Percent of receive slots in use.
DEVLINK_API double GetWorkload();

}  // extern "C"
