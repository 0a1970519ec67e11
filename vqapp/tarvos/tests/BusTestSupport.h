// The control on a simulated bus: a container window with the control's window, a sink on the
// control's events (connected through its connection point) that records each event with its
// arguments, and the simulated bus module on loopback TCP that the control's first channel is
// pointed at. Methods are called through IDispatch, as a container calls them. The log
// component's event sink records the diagnosis-log events.
// Everything on the test's thread (the simulated module has its own link thread).
#pragma once

#include "ControlTestAccess.h"
#include "TarvosTestSupport.h"

#include "SimModule.h"
#include "platform/com/ConnectionPoint.h"
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqdll/journal/LogComponent.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvtest {

// The PC's bus address in these tests (0x64).
inline constexpr BYTE kBusPc = 100;

struct FiredEvent {
    DISPID id;
    std::vector<long> numbers;       // the integer arguments, first first
    std::vector<std::string> texts;  // the text arguments, first first
};

class RecordingEventSink : public platform::com::UnknownObject<IDispatch> {
public:
    std::vector<FiredEvent> fired;
    // Called with each event as it arrives (inside the control's Fire call).
    std::function<void(const FiredEvent&)> onFired;

    size_t Count(DISPID id) const;
    // The events of `id`, in order.
    std::vector<FiredEvent> Of(DISPID id) const;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    void* FindInterface(REFIID iid) override;
};

// The diagnosis-log events of the log component (LogEvent), recorded.
class RecordingLogEvents : public CLogInterface {
public:
    struct Event {
        DWORD level;
        std::string text;
    };
    void OnLogError() override {}
    void OnLogEvent(CString& time, DWORD level, CString& levelName, CString& message) override;
    std::vector<Event> Events() const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
};

class BusTest : public TarvosTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulated module with `modules` and points channel 1 of the control at it.
    void StartBus(std::vector<simmodule::ModuleConfig> modules);
    // The methods through IDispatch.
    SHORT SelectCommMedia(LONG pcAddress, LONG mediaID, const char* p1, const char* p2);
    SHORT SelectCommMedia2(LONG mediaID, const char* p1, const char* p2);
    LONG EnableActiveX(SHORT enable);
    LONG NumberOfDetectedModules();
    // Enables the control and waits for ActiveXState(1).
    void Connect();
    // Telegrams the simulated module received that equal `telegram`.
    size_t Received(const simmodule::Bytes& telegram) const;
    // An identification answer (17 [8, record]) from `address` for device code `code`, with
    // `dataBytes` data bytes in all (46 for a whole record).
    static simmodule::Bytes IdentificationAnswer(BYTE address, BYTE code, size_t dataBytes = 46);
    CModule* ModuleAt(int address) { return m_control->GetModuleList()->FindModule(address); }
    // Gives the control a module object the test made, in place of any it made itself for that
    // address: the control answers a device's keep-alive with its own detection whenever this
    // thread pumps (while connecting too), and two objects for one address would both be
    // transferred, listed and drawn.
    void AddModuleObject(CModule* module);

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 150;
    CContainerWindow m_container;
    ControlHolder m_control;
    HWND m_window = nullptr;
    RecordingEventSink* m_sink = nullptr;
    RecordingLogEvents m_logEvents;
    std::unique_ptr<simmodule::CSimModule> m_sim;

private:
    IConnectionPoint* m_point = nullptr;
    DWORD m_cookie = 0;
};

}  // namespace kvtest
