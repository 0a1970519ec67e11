// The proxy service: CFalconProxyService runs the proxy core on the service thread until it is
// stopped, closes it while the computer sleeps and opens it again (with the configuration read
// afresh) on resume, and writes its start, stop and state reports to the event log. The control
// handlers run on the main thread and never touch the proxy: they post a thread message to the
// service thread and wait for its event.
//
// Threads: ServiceMain on the service thread (the proxy, its sockets, timers and transports);
// OnStop, OnShutdown, OnPause, OnContinue and OnPowerEvent on the main thread. Owned by main().
#pragma once

#include "platform/service/NTService.h"
#include "proxy/lib/proxylib/FalconProxy.h"

#include <atomic>

class CFalconProxyService;

// The service base: the kit with the service's names and message tables.
class CServiceBase : public CNTService {
public:
    CServiceBase();
};

// The proxy core whose state reports go to the service's event log.
class CProxy : public CFalconProxy {
public:
    explicit CProxy(CFalconProxyService& service) : m_Service(service) {}
    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    void OnPortNotOpened(const CString& port, const CString& reason) override;

private:
    CFalconProxyService& m_Service;
};

class CFalconProxyService : public CServiceBase {
public:
    static constexpr UINT kStopMessage = 0x110E;
    static constexpr UINT kPowerMessage = 0x110F;

    CFalconProxyService();
    ~CFalconProxyService() override;

    void ServiceMain() override;
    void OnStop() override;
    void OnPause() override;
    void OnContinue() override;
    void OnShutdown() override;
    void OnPowerEvent(DWORD eventType) override;
    void ShowHelp() override;

    // Service thread: a suspend closes the proxy, a resume opens it again.
    void MyPowerEvent(DWORD eventType);
    // The service thread's id; 0 while it has no message queue.
    DWORD GetServiceThreadId() const { return m_dwServiceThreadId.load(); }
    CProxy& GetProxy() { return m_Proxy; }

private:
    // Posts the stop message and waits for the service thread (bounded by m_msStopWait).
    void RequestStop();

    CProxy m_Proxy;
    std::atomic<DWORD> m_dwServiceThreadId{0};
    std::atomic<bool> m_bStopRequested{false};  // a stop came before the message loop ran
    HANDLE m_hStopEvent = nullptr;
    HANDLE m_hPowerEvent = nullptr;
    DWORD m_msStopWait = 30000;
    DWORD m_msPowerWait = 19000;
};
