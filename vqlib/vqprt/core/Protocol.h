// CProtocol: the request and response layer under every device protocol. A protocol sends a
// request telegram with a time-out and a number of retries, keeps one record per pending request,
// resends the stored telegram when a time-out runs out, pairs every telegram its owner feeds in
// with the pending requests, and reports the answer (OnResponse) or the final time-out
// (OnRequestTimeout) to the class built on it. That class decides how a telegram leaves the PC
// (SendDataToModule, usually the device communication library's SendRawData).
//
//   class CMyProtocol : public CProtocol {
//       int SendDataToModule(const BYTE* data, UINT length) override { SendRawData(data, length); return 1; }
//       void OnResponse(int transactionID, const BYTE* data, UINT length) override;
//       void OnRequestTimeout(int transactionID) override;
//   };
//   BYTE query[] = {ModuleTelegram::kModuleState, ModuleTelegram::kRequestSenderPlaceholder, 5};
//   const int id = protocol.SendRequest(ModuleTelegram::kMatchHeader, query, sizeof query, 500, 3, nullptr);
//   ... in the owner's telegram handler: if (!protocol.PutReceivedModuleData(data, length)) <indication>
//
// Pairing: an answer belongs to the first pending request (in list order) with the same command
// whose receiver sent it and that it addresses (the PC's transmit address, or 0 for every PC);
// match type 1 also compares byte 3 in its low seven bits, match type 2 bytes 3 and 4 exactly.
//
// Transaction IDs come from one counter per copy of the protocol code, which starts at 1 and
// advances when a record is created and when one is freed: an ID names one request; 0 is none.
// Records are reused and live as long as the protocol, so sending while a record is free
// allocates nothing.
//
// Threads: everything, the time-outs and the callbacks run on the owner's thread (the thread
// that owns the timer window, or the one that sent the request for callback timers, which
// dispatches messages). The callbacks may send new requests; the request they report stays out
// of pairing and time-out lookup until they return, even when they run a nested message loop.
// Destroying the protocol drops pending requests without callbacks.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqbas/IDTimer.h"

#include <memory>
#include <vector>

class CProtocol : public Base::CIDTimer {
public:
    // One pending or free request.
    class CRequest {
    public:
        // Stored telegrams are shorter than this.
        static constexpr UINT kCopySize = 2048;

        CRequest();
        CRequest(const CRequest&) = delete;
        CRequest& operator=(const CRequest&) = delete;

        // Keeps a copy of the telegram with its match type; a telegram of kCopySize bytes or
        // more is not stored (false).
        bool StoreTelegram(int matchType, const BYTE* data, UINT length);
        const BYTE* GetTelegram() const { return m_Copy.get(); }
        UINT GetLength() const { return m_Length; }
        int GetMatchType() const { return m_MatchType; }

        void SetTimerData(UINT timerID, int msTimeout, UINT retries, HWND hWnd);
        UINT GetTimerID() const { return m_TimerID; }
        void SetTimerID(UINT timerID) { m_TimerID = timerID; }
        UINT GetRetries() const { return m_Retries; }
        void SetRetries(UINT retries) { m_Retries = retries; }
        int GetTimeout() const { return m_Timeout; }
        HWND GetWindow() const { return m_hWnd; }
        int GetTransactionID() const { return m_TransactionID; }

        // The stored command, sender (the PC's address) and receiver (the module's address);
        // 0 when fewer than 3 bytes are stored. Byte 3 and byte 4: 0 when not stored.
        BYTE GetCommand() const { return StoredByte(0); }
        BYTE GetSender() const { return StoredByte(1); }
        BYTE GetReceiver() const { return StoredByte(2); }
        BYTE GetByte3() const { return StoredByte(3); }
        BYTE GetByte4() const { return StoredByte(4); }

        bool IsPending() const { return m_TimerID != 0; }
        // True while its OnResponse or OnRequestTimeout runs.
        bool IsReporting() const { return m_Reporting; }
        void SetReporting(bool reporting) { m_Reporting = reporting; }

        // Back to free: timer ID, time-out, retries, window and length 0, the next transaction ID.
        void Free();

    private:
        BYTE StoredByte(UINT index) const { return index < m_Length && m_Length >= 3 ? m_Copy[index] : 0; }

        int m_MatchType = 0;
        std::unique_ptr<BYTE[]> m_Copy;
        UINT m_Length = 0;
        int m_TransactionID;
        UINT m_TimerID = 0;
        int m_Timeout = 0;
        UINT m_Retries = 0;
        HWND m_hWnd = nullptr;
        bool m_Reporting = false;
    };

    CProtocol();
    ~CProtocol() override;
    CProtocol(const CProtocol&) = delete;
    CProtocol& operator=(const CProtocol&) = delete;

    // Sends a request and returns its transaction ID, 0 when nothing is pending afterwards.
    // Byte 1 of `data` receives the PC's transmit address. The telegram must reach the minimum of
    // its match type (3, 4 or 5 bytes); a shorter one, or another match type, is refused as the
    // check "invalid size" and nothing is sent. With msTimeout 0 the telegram leaves at once
    // unchanged and nothing waits for an answer (result 0). When no time-out timer can be
    // started (on hWnd, or a callback timer for a null window) nothing is sent (result 0).
    int SendRequest(int matchType, BYTE* data, UINT length, int msTimeout, UINT retries, HWND hWnd);

    // Offers a telegram that arrived for the module: 1 when it answered a pending request (and
    // OnResponse has run), 0 otherwise (the owner's indication handling takes it).
    int PutReceivedModuleData(const BYTE* data, UINT length);

    // Stops the time-out of a pending request and frees its record under a new transaction ID,
    // without a callback; an ID that names no pending request (or one whose callback runs) does
    // nothing.
    void CancelRequest(int transactionID);

    // The stored telegram of a pending request: 1 with the copy and its length, else 0 with a
    // null pointer and length 0.
    int GetRequestData(int transactionID, const BYTE** data, UINT* length);

    // The first pending request (in list order) the telegram answers; null when none.
    CRequest* MatchResponse(const BYTE* data, UINT length);
    // The first pending request with that time-out timer or transaction ID; null when none.
    CRequest* FindRequestByTimerID(UINT timerID);
    CRequest* FindRequestByTransactionID(int transactionID);

    // Records held (pending and free): as many as were ever pending at the same time.
    size_t GetRequestCount() const { return m_Requests.size(); }

    // Retry or final time-out of the request whose timer expired.
    void OnIDTimeout(UINT TimerID) override;

protected:
    // Hands the telegram to the module; the result is not looked at (time-out and retries cover
    // a telegram that never left).
    virtual int SendDataToModule(const BYTE* data, UINT length) = 0;
    // A pending request was answered by this telegram.
    virtual void OnResponse(int transactionID, const BYTE* data, UINT length) = 0;
    // A pending request ran out of time and retries (or its retry could not be timed).
    virtual void OnRequestTimeout(int transactionID) = 0;

private:
    CRequest* TakeFreeRequest();
    void SendTelegram(const BYTE* data, UINT length);
    // Calls OnRequestTimeout for the request and frees it afterwards.
    void ReportTimeout(CRequest& request);

    std::vector<std::unique_ptr<CRequest>> m_Requests;  // list order; records never leave
};
