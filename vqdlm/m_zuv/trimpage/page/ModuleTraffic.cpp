// CPreBalWindow's traffic with the balancer modules: requests, telegrams, the set supervision
// and the warning line. The modules' records are kept by the connection (CPreBalModuleLink), the
// speed, status and moving averages by the detection (CPreBalDetection).
//
// Telegrams come as the device communication library delivers them: wParam points at the
// receive slot's index, lParam counts the bytes from there (command at 3, sender at 4, data
// from 6). Every handler gives the slot back (CDeliveredTelegram) whatever it holds. Telegrams
// of senders that are neither the master nor the page's slave are not evaluated.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Sync.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

namespace Trimpage {

namespace {

constexpr BYTE kConfigSubCode = 4;
constexpr BYTE kIdentSubCode = 8;
constexpr DWORD kNotifyMask = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther |
                              Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector;
constexpr int kData = Devlink::CDeliveredTelegram::kData;
// Lengths count from the slot's index byte: 6 bytes before the data, then the data itself. A set
// has 23 data bytes, the set number asked for and the 22 that TakeSet reads; configuration and
// identification have a sub-code in front.
constexpr int kStateLength = 6 + 5;
constexpr int kSpeedLength = 6 + 2;
constexpr int kVectorLength = 6 + 4;
constexpr int kSetLength = 6 + 23;
constexpr int kConfigLength = 6 + 1 + 6;
constexpr int kIdentLength = 6 + 1 + 16;

// The bytes are joined unsigned and then reinterpreted, so FE FF gives 0xFFFE = -2.
int16_t Signed(const BYTE* d)
{
    return static_cast<int16_t>(static_cast<uint16_t>(d[0] | (d[1] << 8)));
}

// The named mutex of the set check, closed when it goes.
class CSetCheckMutex {
public:
    // The last error is cleared first so that a stale value cannot be taken for
    // ERROR_ALREADY_EXISTS, and it is read straight after the creation, before another call can
    // overwrite it.
    CSetCheckMutex()
    {
        ::SetLastError(0);
        m_handle = ::CreateMutex(nullptr, TRUE, trimpage::kMutexName);
        m_existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    }
    ~CSetCheckMutex()
    {
        if (m_handle != nullptr) {
            // Windows ignores the request for initial ownership when the mutex already exists, so
            // only the instance that created it owns it and may release it.
            if (!m_existed)
                ::ReleaseMutex(m_handle);
            ::CloseHandle(m_handle);
        }
    }
    CSetCheckMutex(const CSetCheckMutex&) = delete;
    CSetCheckMutex& operator=(const CSetCheckMutex&) = delete;
    // A failed creation counts as existing, so the check is skipped rather than run without its
    // guard.
    bool Existed() const { return m_existed || m_handle == nullptr; }

private:
    HANDLE m_handle = nullptr;
    bool m_existed = false;
};

}  // namespace

// --- Requests -------------------------------------------------------------------------------

void CPreBalWindow::RegisterAndRequest()
{
    // Registration comes before the requests, so that the window is already known as a receiver
    // when the modules answer.
    m_pLink->Register(GetSafeHwnd(), kNotifyMask);
    const BYTE config = kConfigSubCode;
    const BYTE ident = kIdentSubCode;
    // Set number 0 is asked for; HandleSetTelegram accepts only answers that carry this 0 as their
    // first data byte.
    const BYTE currentSet = 0;
    m_pLink->SendToBoth(ModuleTelegram::kModuleState, nullptr, 0);
    m_pLink->SendToMaster(ModuleTelegram::kDataBlock1, nullptr, 0);
    m_pLink->SendToBoth(ModuleTelegram::kDataBlock3, nullptr, 0);
    m_pLink->SendToBoth(ModuleTelegram::kConfiguration, &config, 1);
    m_pLink->SendToBoth(ModuleTelegram::kConfiguration, &ident, 1);
    m_pLink->SendToBoth(ModuleTelegram::kSets, &currentSet, 1);
}

void CPreBalWindow::RepeatRequestsOnce()
{
    // Called for each state and data message, but the link lets it pass once only. The repeat goes
    // to the master alone and leaves out configuration and identification.
    if (!m_pLink->TakeRepeatRequests())
        return;
    const BYTE currentSet = 0;
    m_pLink->SendToMaster(ModuleTelegram::kModuleState, nullptr, 0);
    m_pLink->SendToMaster(ModuleTelegram::kDataBlock1, nullptr, 0);
    m_pLink->SendToMaster(ModuleTelegram::kDataBlock3, nullptr, 0);
    m_pLink->SendToMaster(ModuleTelegram::kSets, &currentSet, 1);
}

void CPreBalWindow::SendRestoreTelegram()
{
    // Without the master's set the page knows no speed input and sensor adaptation to give
    // back: it sends nothing rather than the record's built-in values.
    BYTE data[CPreBalModuleLink::kRestoreBytes];
    if (!m_pLink->RestoreData(data)) {
        TP_LOG(LOGLEVEL_WARNING, "no restore telegram: the master's set never arrived");
        return;
    }
    m_pLink->SendToMaster(ModuleTelegram::kSets, data, static_cast<int>(sizeof data));
}

// --- Delivery messages ----------------------------------------------------------------------

void CPreBalWindow::DeliverTelegram(WPARAM wParam, LPARAM lParam, bool repeatRequests,
                                    std::initializer_list<TelegramHandler> handlers)
{
    // Made before anything else, so the slot is given back on every way out. Handlers must not
    // keep the pointer `t` beyond their call.
    Devlink::CDeliveredTelegram telegram(wParam, lParam);
    if (repeatRequests)
        RepeatRequestsOnce();
    // Each handler tests command and length itself and returns if the telegram is not its own, so
    // several can be tried in turn. When Bytes gives null, none is called.
    if (const BYTE* t = telegram.Bytes(0, telegram.Length()))
        for (const TelegramHandler handle : handlers)
            (this->*handle)(t, telegram.Length());
}

LRESULT CPreBalWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    DeliverTelegram(wParam, lParam, true, {&CPreBalWindow::HandleStateTelegram});
    return 1;
}

LRESULT CPreBalWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    DeliverTelegram(wParam, lParam, true, {&CPreBalWindow::HandleSpeedTelegram, &CPreBalWindow::HandleVectorTelegram});
    return 1;
}

LRESULT CPreBalWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    DeliverTelegram(wParam, lParam, false, {&CPreBalWindow::HandleConfigTelegram, &CPreBalWindow::HandleSetTelegram});
    return 1;
}

// Nothing is evaluated, but the page registers for this kind of message too, so the slot still has
// to be given back.
LRESULT CPreBalWindow::OnModuleOther(WPARAM wParam, LPARAM lParam)
{
    DeliverTelegram(wParam, lParam, false, {});
    return 1;
}

// --- Telegrams ------------------------------------------------------------------------------

void CPreBalWindow::HandleStateTelegram(const BYTE* t, int length)
{
    if (length != kStateLength || t[3] != ModuleTelegram::kModuleState)
        return;
    const BYTE* d = t + kData;
    const int sender = t[4];
    // The top bit of the third data byte is the key lock; it is handled before the state check
    // below.
    const bool locked = (d[2] & 0x80) != 0;
    if (m_pDetection->TakeLock(locked)) {
        UpdateControlStates();
        // The keys come back as they were before the lock.
        if (!locked)
            m_pSoftKeys->SendKeysAgain();
    }

    // The top bit of the first data byte is masked out, so 0x87 counts as 7 like 0x07. Any other
    // value from an identified module takes the page back to tab 0 and ends pre-balancing; with a
    // dialog open only m_bSetChanged is set instead.
    if (m_pLink->IsIdentified(sender) && (d[0] & 0x7F) != 7) {
        m_nCurrentTab = 0;
        m_pViews->TabCtrl().SetCurSel(0);
        OnTabSelected();
        if (m_pOpenDialog == nullptr)
            SendMessage(trimpage::kMsgEndPrebalancing, 0, 0);
        else
            m_bSetChanged = 1;
    }

    // Two bytes are packed into one status word: d[3] = 0x18 and d[4] = 0x85 give 0x1800 | 0x05 =
    // 0x1805.
    m_pDetection->TakeStatus(static_cast<uint16_t>(((d[3] & 0x18) << 8) | (d[4] & 0x7F)));
    UpdateWarning(false);
}

void CPreBalWindow::HandleSpeedTelegram(const BYTE* t, int length)
{
    if (length != kSpeedLength || t[3] != ModuleTelegram::kDataBlock1 || t[4] != m_pLink->GetMasterAddress())
        return;
    // The low byte comes first: DC 05 gives 1500.
    TakeSpeed(t[kData] | (t[kData + 1] << 8));
}

void CPreBalWindow::TakeSpeed(int rpm)
{
    // The detection takes the value first, because the display shows the speed the detection
    // holds, not the raw one. The procedure event comes last and so finds both up to date.
    m_pDetection->TakeSpeed(rpm);
    m_pViews->CurrentRPMGroup().SetRpm(m_pDetection->GetCurrentRpm());
    HandleProcedureEvent(4);
}

void CPreBalWindow::HandleVectorTelegram(const BYTE* t, int length)
{
    if (length != kVectorLength || t[3] != ModuleTelegram::kDataBlock3)
        return;
    const CPreBalModuleLink::Plane plane = m_pLink->PlaneOf(t[4]);
    if (plane == CPreBalModuleLink::Plane::kNone)
        return;
    const bool master = plane == CPreBalModuleLink::Plane::kMaster;
    // Held as int, not int16_t, so that negating -32768 below gives 32768 without overflow.
    int x = Signed(t + kData);
    const int y = Signed(t + kData + 2);
    // Rotation direction 0 mirrors the x component before any consumer sees the vector; counting,
    // averaging and the single-plane mathematics must all use the same sign.
    if (m_pSet->Data().m_RotationDir.GetValue() == 0)
        x = -x;
    // Only a one-plane page feeds single samples to the correction; with two planes the vectors go
    // to the detection alone.
    if (master && !IsTwoPlane()) {
        math::matrix<double> v(2, 1);
        v(0, 0) = x;
        v(1, 0) = y;
        m_pCorrection->SinglePlaneMath().AddSample(v);
    }
    if (m_pDetection->CountVector(master, x, y))
        CheckMeasuringProgress();
    m_pDetection->AverageVector(master, x, y);
    // Raised after averaging, so the procedure sees averages that include this vector.
    HandleProcedureEvent(5);
}

void CPreBalWindow::CheckMeasuringProgress()
{
    const int step = GetStep();
    // Keys are touched only in steps 7, 12 and 17, and not while the detection is out of lock.
    if ((step != 7 && step != 12 && step != 17) || m_pDetection->IsOutOfLock())
        return;
    // The two masks differ only in bit 64 (224 - 160), which is added once enough samples are
    // there, with both planes considered on a two-plane page.
    EnableKeys(m_pDetection->EnoughSamples(IsTwoPlane()) ? 224 : 160);
}

void CPreBalWindow::HandleConfigTelegram(const BYTE* t, int length)
{
    // The minimum length makes the sub-code readable before it is tested; a sub-code with its top
    // bit set is ignored. The full length is checked per sub-code below, where longer telegrams
    // are accepted.
    if (length < kData + 1 || t[3] != ModuleTelegram::kConfiguration || (t[kData] & 0x80) != 0)
        return;
    const CPreBalModuleLink::Plane plane = m_pLink->PlaneOf(t[4]);
    if (plane == CPreBalModuleLink::Plane::kNone)
        return;
    const BYTE* d = t + kData + 1;
    bool first = false;
    if (t[kData] == kConfigSubCode && length >= kConfigLength) {
        first = m_pLink->TakeConfiguration(plane, d);
    } else if (t[kData] == kIdentSubCode && length >= kIdentLength) {
        first = m_pLink->TakeIdentification(plane, d);
        // The slave's identity becomes part of the data set, so the grids and tabs are rebuilt
        // from it. Article "027530" and module number "513" give the id "027530-513".
        if (first && plane == CPreBalModuleLink::Plane::kSlave) {
            const CMBAIdentification& slave = m_pLink->SlaveIdentification();
            m_pViews->ParamGrid().Invalidate();
            m_pViews->MachineGrid().Invalidate();
            m_pSet->SetSlaveId(slave.m_articleNumber + "-" + slave.m_moduleNumber);
            StartTab();
            if (m_nCurrentTab == 0)
                UpdateValues(-1);
        }
    }
    // Event 30 goes out when the last missing answer arrives, here or in HandleSetTelegram,
    // whichever comes later. Testing `first` keeps repeated answers from raising it again.
    if (first && m_pLink->AllReceived())
        HandleProcedureEvent(30);
}

void CPreBalWindow::HandleSetTelegram(const BYTE* t, int length)
{
    // Once m_bTerminated is set, further sets are dropped, so the closing page is not checked
    // again.
    if (length != kSetLength || t[3] != ModuleTelegram::kSets || t[kData] != 0 || m_bTerminated != 0)
        return;
    const CPreBalModuleLink::Plane plane = m_pLink->PlaneOf(t[4]);
    if (plane == CPreBalModuleLink::Plane::kNone)
        return;
    const CPreBalModuleLink::SetAnswer answer = m_pLink->TakeSet(plane, t + kData + 1);
    if (answer == CPreBalModuleLink::SetAnswer::kFirst) {
        if (m_pLink->AllReceived())
            HandleProcedureEvent(30);
    } else if (answer == CPreBalModuleLink::SetAnswer::kChanged) {
        // The page returns to tab 0 before CheckSets runs, which works only on that tab. With
        // m_bSetChanged set, CheckSets then just redraws the grids.
        m_nCurrentTab = 0;
        m_pViews->TabCtrl().SetCurSel(0);
        OnTabSelected();
        m_bSetChanged = 1;
    }
    if (m_pLink->SetsCheckable())
        CheckSets();
    UpdateValues(-1);
}

void CPreBalWindow::CheckSets()
{
    // The mutex is held until the function returns, including while a message box is open. The box
    // keeps dispatching messages, so another set telegram can lead back here; that inner call
    // finds the mutex and returns without a second box.
    CSetCheckMutex mutex;
    if (mutex.Existed() || m_nCurrentTab != 0)
        return;
    m_pViews->ParamGrid().Invalidate();
    m_pViews->MachineGrid().Invalidate();
    if (m_bSetChanged != 0)
        return;
    StartTab();
    UpdateValues(-1);
    const CPreBalModuleLink& link = *m_pLink;
    // A speed input other than 1 in either module's set ends pre-balancing. The slave counts only
    // with two planes, since its received flag is preset on a one-plane page.
    const bool masterInput =
        link.IsSetReceived(CPreBalModuleLink::Plane::kMaster) && link.MasterSet().m_RpmInput.GetValue() != 1;
    const bool slaveInput = IsTwoPlane() && link.IsSetReceived(CPreBalModuleLink::Plane::kSlave) &&
                            link.SlaveSet().m_RpmInput.GetValue() != 1;
    if (masterInput || slaveInput) {
        // The flags are set before the box opens, because telegrams handled while it is open
        // already depend on them.
        m_bSetChanged = 1;
        SetPrebalMenu(2, 159);
        m_bTerminated = 1;
        ::MessageBox(GetSafeHwnd(), ::GetText("PB_TERMINATE_TEXT"), trimpage::kCaption, MB_OK | MB_ICONERROR);
        // Posted, not sent, so the end is handled after this function has returned and closed the
        // mutex.
        PostMessage(trimpage::kMsgEndPrebalancing, 0, 0);
    } else if (link.IsSetReceived(CPreBalModuleLink::Plane::kMaster) && m_bTerminated == 0 &&
               m_pSet->Data().m_Calibrated.GetValue() == 1 &&
               link.MasterSet().m_SensorAdaptation.GetValue() != m_pSet->Data().m_SensorAdaptation1.GetValue()) {
        // Reached only when the data set is marked calibrated and its first sensor adaptation
        // differs from the master's, for example 3 against 4. The user is warned and the menu
        // changed, but the page is not ended.
        m_bSensorAdaptationWarned = 1;
        ::MessageBox(GetSafeHwnd(), ::GetText("PB_WARNING_SENSOR_ADAPTATION_NOT_OK_TEXT"), trimpage::kCaption,
                     MB_OK | MB_ICONERROR);
        SetPrebalMenu(2, 159);
    }
}

void CPreBalWindow::UpdateWarning(bool overLimit)
{
    // Without a key an empty text is shown, which clears an earlier warning.
    const char* key = m_pDetection->WarningKey(overLimit);
    m_pViews->WarnGroup().SetWarning(key != nullptr ? ::GetText(key) : CString());
}

}  // namespace Trimpage
