#include "WrenTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/TempDir.h"
#include "vqdll/devlink/Devlink.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace wrentest {

namespace {

constexpr char kApplication[] = "WrenTests";

// The installation root the log settings live in, for the life of the process.
struct LogSetup {
    kvtest::TempDir root;
    std::unique_ptr<kvtest::ScopedEnv> rootEnv;
    std::unique_ptr<kvtest::ScopedEnv> detectEnv;
    platform::DebugOutputCapture capture;

    LogSetup()
    {
        std::filesystem::create_directories(root / "ctrl");
        std::filesystem::create_directories(root / "log");
        kvtest::WriteFile(root / "ctrl/cockpit", "");
        rootEnv = std::make_unique<kvtest::ScopedEnv>("KORVEL_ROOT_DIR", root.Path().c_str());
        detectEnv = std::make_unique<kvtest::ScopedEnv>("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
        CVQXMLConfig settings;
        const std::string file = root / (std::string("log/xdb_") + kApplication + ".xdb");
        if (settings.OpenFile(file.c_str())) {
            settings.SetString("config", "Level", "4294967295");
            settings.SetString("config", "OutputDevice", "1");  // the debugger output only
            settings.SetString("config", "Format", "LEVELSTRING|ID|MESSAGE");
            settings.SetString("Protocols", "_Level", "4294967295");
            settings.SetString("Protocols", "_StopOnAssert", "0");
            settings.Save();
        }
        if (Base::g_pLogProtocols != nullptr)
            Base::g_pLogProtocols->SetApplicationName(kApplication, 1);
    }
};

std::optional<SetCopy> CopyOf(const Wren::CSet* set)
{
    if (set == nullptr)
        return std::nullopt;
    SetCopy copy;
    copy.number = set->GetSetNumber();
    Wren::CSet clone(set->GetLogID());
    clone.SetSetNumber(set->GetSetNumber());
    if (const Wren::CSetParams* params = set->FindSetParams()) {
        copy.hasParams = true;
        copy.mode = params->GetMode();
        copy.swap = params->GetSwap();
        copy.name = params->GetSetName().StdString();
        *clone.GetSetParams() = *params;
        const Wren::CPlane* plane1 = params->GetSwap() ? set->FindSecondPlane() : set->FindFirstPlane();
        copy.plane1ID = plane1 != nullptr ? plane1->GetID() : -1;
    }
    if (const Wren::CPlane* plane = set->FindFirstPlane())
        *clone.GetFirstPlane() = *plane;
    if (const Wren::CPlane* plane = set->FindSecondPlane())
        *clone.GetSecondPlane() = *plane;
    BYTE buffer[256];
    UINT written = 0;
    if (clone.Encode(buffer, sizeof buffer, &written) != 0)
        copy.encoded.assign(buffer, buffer + written);
    return copy;
}

Event MakeEvent(const char* callback, int reason, bool nullRecord)
{
    Event event;
    event.callback = callback;
    event.reason = reason;
    event.nullRecord = nullRecord;
    return event;
}

}  // namespace

platform::DebugOutputCapture& Log()
{
    static LogSetup setup;
    return setup.capture;
}

// --- CRecordingWren ------------------------------------------------------------------------------

std::vector<Event> CRecordingWren::Events() const
{
    std::lock_guard lock(m_mutex);
    return m_events;
}

std::vector<Event> CRecordingWren::EventsOf(const std::string& callback) const
{
    std::vector<Event> events;
    for (Event& event : Events()) {
        if (event.callback == callback)
            events.push_back(std::move(event));
    }
    return events;
}

bool CRecordingWren::WaitForEvents(const std::string& callback, size_t count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [&] {
        size_t seen = 0;
        for (const Event& event : m_events)
            seen += event.callback == callback ? 1 : 0;
        return seen >= count;
    });
}

std::vector<Bytes> CRecordingWren::Sent() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

int CRecordingWren::SendDataToModule(const BYTE* data, UINT length)
{
    {
        std::lock_guard lock(m_mutex);
        m_sent.emplace_back(data, data + length);
    }
    if (forward)
        forward(data, length);
    return 1;
}

void CRecordingWren::Record(Event event)
{
    event.swapAtCall = GetSwap();
    // The hook runs first, so whoever waits for the event also sees what the hook did.
    if (during)
        during(event);
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_cv.notify_all();
}

void CRecordingWren::SetEvent(const char* callback, int reason, const Wren::CSet* set)
{
    Event event = MakeEvent(callback, reason, set == nullptr);
    event.set = CopyOf(set);
    Record(std::move(event));
}

void CRecordingWren::OnModuleState(int reason, const Wren::CModuleStateResponse* moduleState)
{
    Event event = MakeEvent("OnModuleState", reason, moduleState == nullptr);
    if (moduleState != nullptr)
        event.moduleState = *moduleState;
    Record(std::move(event));
}

void CRecordingWren::OnSetRequest(int reason, const Wren::CSet* set)
{
    SetEvent("OnSetRequest", reason, set);
}

void CRecordingWren::OnMinSetValues(int reason, const Wren::CSet* set)
{
    SetEvent("OnMinSetValues", reason, set);
}

void CRecordingWren::OnMaxSetValues(int reason, const Wren::CSet* set)
{
    SetEvent("OnMaxSetValues", reason, set);
}

void CRecordingWren::OnDefaultSetValues(int reason, const Wren::CSet* set)
{
    SetEvent("OnDefaultSetValues", reason, set);
}

void CRecordingWren::OnBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnBalConfiguration(reason, configuration);
    Event event = MakeEvent("OnBalConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.balConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryMinBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnQueryMinBalConfiguration(reason, configuration);
    Event event = MakeEvent("OnQueryMinBalConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.balConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnMaxQueryBalConfiguration(int reason, const Wren::CBalConfiguration* configuration)
{
    CCommonStates::OnMaxQueryBalConfiguration(reason, configuration);
    Event event = MakeEvent("OnMaxQueryBalConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.balConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnModuleConfiguration(reason, configuration);
    Event event = MakeEvent("OnModuleConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.moduleConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryMinModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnQueryMinModuleConfiguration(reason, configuration);
    Event event = MakeEvent("OnQueryMinModuleConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.moduleConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryMaxModuleConfiguration(int reason, const Wren::CModuleConfiguration* configuration)
{
    CCommonStates::OnQueryMaxModuleConfiguration(reason, configuration);
    Event event = MakeEvent("OnQueryMaxModuleConfiguration", reason, configuration == nullptr);
    if (configuration != nullptr)
        event.moduleConfiguration = *configuration;
    Record(std::move(event));
}

void CRecordingWren::OnQueryModuleIdentification(int reason, const Wren::CModuleIdentification* identification)
{
    CCommonStates::OnQueryModuleIdentification(reason, identification);
    Event event = MakeEvent("OnQueryModuleIdentification", reason, identification == nullptr);
    if (identification != nullptr)
        event.identification = *identification;
    Record(std::move(event));
}

void CRecordingWren::OnModuleDiagnosisData(int reason, const Wren::CModuleDiagnosisData* diagnosisData)
{
    CCommonStates::OnModuleDiagnosisData(reason, diagnosisData);
    Event event = MakeEvent("OnModuleDiagnosisData", reason, diagnosisData == nullptr);
    if (diagnosisData != nullptr)
        event.diagnosis = *diagnosisData;
    Record(std::move(event));
}

void CRecordingWren::OnRPMData(int reason, const UINT* plane, const WORD* rpm)
{
    if (rpmCallsBase)
        CCommonStates::OnRPMData(reason, plane, rpm);
    Event event = MakeEvent("OnRPMData", reason, plane == nullptr);
    event.plane = plane != nullptr ? *plane : 0;
    event.value = rpm != nullptr ? *rpm : 0;
    Record(std::move(event));
}

void CRecordingWren::OnUnbalanceAmplitude(int reason, const UINT* plane, const WORD* amplitude)
{
    CCommonStates::OnUnbalanceAmplitude(reason, plane, amplitude);
    Event event = MakeEvent("OnUnbalanceAmplitude", reason, plane == nullptr);
    event.plane = plane != nullptr ? *plane : 0;
    event.value = amplitude != nullptr ? *amplitude : 0;
    Record(std::move(event));
}

void CRecordingWren::OnUnbalanceXYValues(int reason, const UINT* plane, const WORD* x, const WORD* y)
{
    CCommonStates::OnUnbalanceXYValues(reason, plane, x, y);
    Event event = MakeEvent("OnUnbalanceXYValues", reason, plane == nullptr);
    event.plane = plane != nullptr ? *plane : 0;
    event.value = x != nullptr ? *x : 0;
    event.value2 = y != nullptr ? *y : 0;
    Record(std::move(event));
}

// --- COwnerWindow --------------------------------------------------------------------------------

COwnerWindow::COwnerWindow(kvtest::LoopThread& loop, CRecordingWren& protocol, int registration)
    : m_protocol(protocol),
      m_registration(registration),
      m_window(loop, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
          if (message < WM_MODULEDEBUGTEXT || message >= WM_MODULERAWDATA)
              return std::nullopt;
          if (const auto telegram = ModuleTelegram::CView::FromDelivery(wParam, lParam)) {
              const int result =
                  m_protocol.PutReceivedModuleData(telegram->Data(), static_cast<UINT>(telegram->Length()));
              std::lock_guard lock(m_mutex);
              m_delivered.emplace_back(Bytes(telegram->Data(), telegram->Data() + telegram->Length()), result);
          }
          FreeBuffer(Devlink::SlotIndexOf(wParam));
          return 0;
      })
{
    EXPECT_NE(Handle(), nullptr);
    Notify(Handle(),
           Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
               Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector,
           m_registration);
}

COwnerWindow::~COwnerWindow()
{
    Notify(Handle(), 0, m_registration);
}

std::vector<std::pair<Bytes, int>> COwnerWindow::Delivered() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

}  // namespace wrentest
