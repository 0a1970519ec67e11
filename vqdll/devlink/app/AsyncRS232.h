// CAsyncRS232: the serial bus channel on a COM port. The serial port (RS232::CRS232) reads on
// its reader thread, which hands every chunk to the receive state machine of CBasicIO, and
// writes through its writer thread's queue. Outside a test facility the port is opened in
// auto-connect mode: a port that cannot be opened is tried again every 3000 ms.
//
// Connection results go to the registered windows: success as WM_DEVICE_CONNECTION 0 (once per
// connection, however often the port reports it), a port that cannot be opened as
// WM_DEVICE_CONNECTION 2, any other failure as WM_DEVICE_FAILURE 0xFFFF.
//
// Threads: Connect and the destruction run on the library's caller, which must dispatch
// messages (the auto-connect timer is a callback timer of that thread); the sends may come
// from any thread (they serialise on the send lock). Owned by the library object.
#pragma once

#include "vqdll/devlink/core/BasicIO.h"
#include "vqlib/vqcom/RS232.h"

#include <atomic>
#include <mutex>

class CAsyncRS232 : public RS232::CRS232, public CBasicIO {
public:
    CAsyncRS232(int channel, Devlink::CReceivePool& pool);
    ~CAsyncRS232() override;

    // Opens COM`comPort` at the baud-rate code (0 = 300 ... 10 = 115200, 11 = 256000 bits/s).
    // True when the port is open now.
    BOOL Connect(WORD comPort, int baudRateCode);
    // -1 not connected, 1 when DSR or carrier detect is on, else 0.
    int GetSerialState();
    // Sends bytes unframed (serial state 1 needed; the queue takes 16384 bytes). 1 when queued.
    int SendRawStream(const BYTE* bytes, int length);

    BOOL IsConnected() override;
    int SendRawData(const BYTE* telegram, int length) override;
    int SendData(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length) override;

protected:
    void OnSerialData(const Base::CByteBlock& data) override;
    void OnAutoConnect(EConnectReason reason) override;
    void OnSerialErrorNotification(EErrorReason reason) override;

private:
    // Send lock held: queues one frame.
    int QueueLocked(const BYTE* bytes, int length);

    Devlink::CReceivePool& m_pool;
    std::mutex m_sendLock;                  // guards the send buffer of CBasicIO
    std::atomic<bool> m_reportedUp{false};  // WM_DEVICE_CONNECTION 0 went out for this connection
};
