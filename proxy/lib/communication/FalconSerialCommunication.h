// CFalconSerialCommunication: the COM-port transport of the proxy ("n@code": COM port n at the
// baud-rate code of RS232::CRS232Enums). Received bytes are read by the service thread's loop
// and handled at once; where the port's reader thread reads them (a port that cannot be
// watched from the loop) it collects them in a FIFO and posts message 0x1492 to this object's
// message-only window. Frames to the module are written by the service thread while nothing
// is queued before them, else by the port's writer thread; those sent while a send batch is
// open on the thread (CSendBatch) are queued and go to the port together when it ends, in
// blocks of at most the writer's block size. Status and error notifications
// travel as 0x1493. On the service thread the bytes go through the frame search to the
// receiver, errors to its OnCommunicationError, and the third framing error of a connection
// becomes one baud-rate warning (state type 9). Nothing is sent to a module before it has sent
// at least one byte since Connect.
//
// Thread: created, connected and destroyed on the service thread, whose loop runs its window
// and watches the port; the reader thread touches only the FIFO (under its lock) and posts.
// Owned by its module connection.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/communication/CommunicationInterfaces.h"
#include "proxy/lib/communication/FalconBasicCommunication.h"
#include "proxy/lib/communication/SendBatch.h"
#include "vqlib/vqbas/ByteFIFO.h"
#include "vqlib/vqbas/MessageWnd.h"
#include "vqlib/vqcom/RS232.h"

#include <atomic>
#include <mutex>
#include <vector>

class CFalconSerialCommunication final : public Base::CMessageWnd,
                                         public CIToCommunication,
                                         public RS232::CRS232,
                                         public CFalconBasicCommunication,
                                         public CSendBatch::CMember {
public:
    static constexpr UINT kDataWaitingMessage = 0x1492;
    static constexpr UINT kSerialInfoMessage = 0x1493;
    static constexpr DWORD kFifoSize = 8192;
    // Framing errors of one connection before the baud-rate warning.
    static constexpr int kFramingErrorsBeforeWarning = 3;

    explicit CFalconSerialCommunication(CIFromCommunication* receiver);
    ~CFalconSerialCommunication() override;

    // CIToCommunication
    BOOL Connect(const CString& connectionText) override;
    void Disconnect() override;
    // A port that took a frame of the open send batch counts as connected until the batch is
    // written (its state was asked for at that frame).
    bool IsConnected() override { return !m_Gathered.empty() || RS232::CRS232::IsConnected() != FALSE; }
    int Send(const BYTE* frame, DWORD length) override;
    bool SendRun(const BYTE* frames, DWORD length) override;
    void RepeatLogMessages() override;
    CString GetAddressText(bool displayForm) override;

    // CFalconBasicCommunication
    CString GetName() override { return CFalconBasicCommunication::GetName(); }
    void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) override;
    void OnCommandRun(const CFrameRun& run) override;
    void OnKeepAliveReceived(BYTE source) override;

    // CSendBatch::CMember
    void OnBatchClosed() override;

    // The display form of a connection text: "1@9" -> "COM 1(57600)"; a text without "@" after
    // its first character, or ending in "@", unchanged.
    static CString MakeDisplayText(const CString& connectionText);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // RS232::CRS232 hooks (reader and writer threads; OnSerialData on the service thread where
    // it reads the port).
    void OnSerialData(const Base::CByteBlock& data) override;
    void OnSerialStatus(EStatusReason reason) override;
    void OnSerialErrorNotification(EErrorReason reason) override;

private:
    // Bytes read by the service thread go to the frame search without the FIFO when nothing
    // waits in it before them and they fit the receive buffer; false: they take the FIFO's way.
    bool SearchAtOnce(const Base::CByteBlock& data);
    void OnDataWaiting();
    void OnSerialInfoMessageContextSwitch(WPARAM code, LPARAM reason);

    const DWORD m_ServiceThread;  // the thread that made this object and runs its window
    CString m_ConnectionText;     // "n@code", trimmed
    std::mutex m_FifoLock;        // guards m_Fifo
    Base::CByteFIFO m_Fifo{kFifoSize};
    std::atomic<bool> m_bDataReceived{false};  // the module sent at least one byte since Connect
    // The frames to the module of the open send batch, queued to the writer together when it
    // closes; at most m_nGatherRoom bytes (the room the writer's queue had at the first).
    // Service thread only.
    std::vector<BYTE> m_Gathered;
    size_t m_nGatherRoom = 0;
    int m_nFramingErrors = 0;
    bool m_bFramingWarningSent = false;
};
