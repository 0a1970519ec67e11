// Flash::CSerialCommunication: the flasher connection over a COM port (57600 baud, RTS line on
// without handshake). The serial reader and writer threads of RS232::CRS232 hand their news to a
// message-only window, so the owner hears of received bytes (one at a time) and of a pending
// send that has gone on the thread that connected the transport.
//
// Threads: Connect, Disconnect and destruction on the owner thread, which must dispatch window
// messages; SendData from the owner thread. The hooks of the port run on its reader and writer
// threads and only post messages and queue bytes.
// Ownership: made and deleted by its owner (a CIFFromCommunication); owns the window and the port.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/Communication.h"
#include "vqlib/vqbas/MessageWnd.h"
#include "vqlib/vqcom/RS232.h"

#include <mutex>

namespace Flash {

// A received byte, in wParam (WM_USER+42).
#define WM_FLASH_SERIAL_BYTE MESSAGEWND_EVENT
// The pending send has been queued (WM_USER+43).
#define WM_FLASH_SERIAL_RESUMED (WM_USER + 43)

class CSerialCommunication : public Base::CMessageWnd, public RS232::CRS232, public CIFToCommunication {
public:
    explicit CSerialCommunication(CIFFromCommunication* pOwner);
    ~CSerialCommunication() override;

    // `text`: the COM port number in decimal. Non-zero when the port is open; the owner has then
    // been told OnConnectionEstablished(1) already.
    int Connect(const char* text) override;
    // A COM port number text: decimal digits only, 1 to 65535. False for anything else.
    static bool ReadPortNumber(const char* text, WORD& port);
    // Closes the port and destroys the window.
    void Disconnect() override;
    // Queues the bytes for the writer; bytes the queue cannot take wait as the pending send.
    int SendData(Base::CDataBuffer data) override;

    void OnMessageWndEvent(WPARAM wParam, LPARAM lParam) override;

protected:
    void OnSerialData(const Base::CByteBlock& data) override;
    void OnWriterDataTaken() override;

    afx_msg LRESULT OnSendResumed(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Lets what the writer still holds reach the line before the port closes, at most
    // kDrainBoundMs; closing drops what has not been written.
    void DrainBeforeClose();

    static constexpr DWORD kDrainBoundMs = 1000;  // longest wait for the writer's queue (ms)
    static constexpr DWORD kSettleMs = 20;        // after the line time of the last bytes (ms)

    DWORD m_nLastSendBytes = 0;  // bytes of the last SendData (line time at 57600 baud)
    std::mutex m_PendingLock;    // guards the pending send (never held while calling the port from
                                 // the owner thread)
};

}  // namespace Flash
