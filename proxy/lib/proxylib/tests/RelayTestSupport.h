// Support of the relay tests: a proxy core that records what the links report (and admits
// control centers from this machine, as the service does by default), the periods of the proxy
// shortened tenfold, and decoding of state telegrams as control centers receive them.
// Used on the test's threads; each object is owned by its test.
#pragma once

#include "platform/testing/Recorder.h"
#include "proxy/lib/communication/ProxyTimings.h"
#include "proxy/lib/proxylib/ControlCenterGate.h"
#include "proxy/lib/proxylib/ProxyCoreInterface.h"
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

#include <atomic>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

// The proxy's periods divided by ten for the life of the object.
class ScopedFastTimings {
public:
    ScopedFastTimings() { Proxy::SetProxyTimings(Proxy::CProxyTimings{900, 500, 150}); }
    ~ScopedFastTimings() { Proxy::SetProxyTimings(Proxy::CProxyTimings{}); }
};

struct StateReport {
    BYTE severity;
    BYTE type;
    std::string text1;
    std::string text2;
};

class CRecordingCore : public Proxy::CProxyCoreInterface {
public:
    BOOL IsAlwaysConnectToModules() const override { return m_always.load(); }
    BOOL IsDataToAllControlCenters() const override { return m_dataToAll.load(); }
    BOOL IsReflectDataToOtherModules() const override { return m_reflect.load(); }
    bool AdmitControlCenter(const CString& host) override { return m_gate.Admit(host, "connection"); }
    CString ClaimHost(const CString& host) override { return m_gate.ClaimHost(host); }
    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override
    {
        m_reports.Add(StateReport{severity, type, text1.GetString(), text2.GetString()});
    }
    void LogCurrentState() override { m_dumps.Add(1); }

    std::atomic<BOOL> m_always{TRUE};
    std::atomic<BOOL> m_dataToAll{FALSE};
    std::atomic<BOOL> m_reflect{FALSE};
    Recorder<StateReport> m_reports;
    Recorder<int> m_dumps;
    Proxy::CControlCenterGate m_gate;  // the service thread's
};

// The state telegram in a received telegram, if it is one.
inline std::optional<Proxy::CProxyStateIndication> AsStateTelegram(std::vector<BYTE> telegram)
{
    Proxy::CProxyStateIndication indication;
    if (!indication.Decode(Proxy::CMessageBuffer{telegram.data(), DWORD(telegram.size()), DWORD(telegram.size())}))
        return std::nullopt;
    return indication;
}

}  // namespace kvtest
