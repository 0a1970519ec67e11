// CPreBalWindow's traffic with the balancer modules: requests, telegrams, the moving averages,
// the set supervision and the warning line.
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

#include <cmath>

namespace {

constexpr BYTE kConfigSubCode = 4;
constexpr BYTE kIdentSubCode = 8;
constexpr DWORD kNotifyMask =
    Devlink::kNotifyModuleState | Devlink::kNotifyModuleData | Devlink::kNotifyModuleOther
    | Devlink::kNotifyModuleSet | Devlink::kNotifyModuleVector;
constexpr int kData = Devlink::CDeliveredTelegram::kData;
constexpr int kStateLength = 6 + 5;
constexpr int kSpeedLength = 6 + 2;
constexpr int kVectorLength = 6 + 4;
constexpr int kSetLength = 6 + 23;
constexpr int kConfigLength = 6 + 1 + 6;
constexpr int kIdentLength = 6 + 1 + 16;
constexpr int kRing = 32;
constexpr double kRadToDeg = 180.0 / 3.141592653589793;

// The 22 set bytes after the set number.
struct SetBytes {
    explicit SetBytes(const BYTE* d) : d(d) {}
    BYTE Byte(int i) const { return d[i]; }
    uint16_t Word(int i) const { return static_cast<uint16_t>(d[i] | (d[i + 1] << 8)); }
    const BYTE* d;
};

void Decode(CMBASet& set, const SetBytes& b)
{
    set.SetSetNumber(b.Byte(0));
    set.SetRpmInput(b.Byte(1));
    set.SetInternalRpm(b.Word(2));
    set.SetSensorAdaptation(b.Byte(4));
    set.SetUnbalanceLimit1(b.Word(5));
    set.SetUnbalanceLimit2(b.Word(7));
    set.SetRpmLimit1(b.Word(9));
    set.SetRpmLimit2(b.Word(11));
    set.SetRpmOutputScaling(b.Byte(13));
    set.SetUnbalanceOffset(b.Byte(14));
    set.SetTurnOffThreshold(b.Byte(15));
    set.SetBalancingStrategy(static_cast<uint8_t>(b.Byte(16) & 0x0F));
    set.SetSampleAndHold(static_cast<uint8_t>(b.Byte(16) >> 4));
    set.SetMaxBalancingTime(b.Word(17));
    set.SetReactionIntensity(b.Byte(19));
    set.SetImpulseDuration(b.Byte(20));
    set.SetNumberOfMeasurements(b.Byte(21));
}

bool SameSet(const CMBASet& set, const SetBytes& b)
{
    return set.m_SetNumber.GetValue() == b.Byte(0) && set.m_RpmInput.GetValue() == b.Byte(1) &&
           set.m_InternalRpm.GetValue() == b.Word(2) && set.m_SensorAdaptation.GetValue() == b.Byte(4) &&
           set.m_UnbalanceLimit1.GetValue() == b.Word(5) && set.m_UnbalanceLimit2.GetValue() == b.Word(7) &&
           set.m_RpmLimit1.GetValue() == b.Word(9) && set.m_RpmLimit2.GetValue() == b.Word(11) &&
           set.m_RpmOutputScaling.GetValue() == b.Byte(13) && set.m_UnbalanceOffset.GetValue() == b.Byte(14) &&
           set.m_TurnOffThreshold.GetValue() == b.Byte(15) &&
           set.m_BalancingStrategy.GetValue() == (b.Byte(16) & 0x0F) &&
           set.m_SampleAndHold.GetValue() == (b.Byte(16) >> 4) && set.m_MaxBalancingTime.GetValue() == b.Word(17) &&
           set.m_ReactionIntensity.GetValue() == b.Byte(19) && set.m_ImpulseDuration.GetValue() == b.Byte(20) &&
           set.m_NumberOfMeasurements.GetValue() == b.Byte(21);
}

uint32_t Dword(const BYTE* d)
{
    return static_cast<uint32_t>(d[0]) | (static_cast<uint32_t>(d[1]) << 8) | (static_cast<uint32_t>(d[2]) << 16) |
           (static_cast<uint32_t>(d[3]) << 24);
}

void DecodeIdentification(CMBAIdentification& ident, const BYTE* d)
{
    std::copy(d, d + 16, ident.m_raw);
    ident.m_moduleType.Format("%d", d[0]);
    ident.m_productionYear.Format("%02d", d[1]);
    ident.m_productionWeek.Format("%02d", d[2]);
    ident.m_firstVersion.Format("%.1f", d[3] / 10.0);
    ident.m_secondVersion.Format("%.2f", d[4] / 100.0);
    ident.m_articleNumber.Format("%02X%02X%02X", d[5], d[6], d[7]);
    ident.m_moduleNumber.Format("%lu", static_cast<unsigned long>(Dword(d + 8)));
    ident.m_operatingHours.Format("%lu", static_cast<unsigned long>(Dword(d + 12)));
}

int16_t Signed(const BYTE* d)
{
    return static_cast<int16_t>(static_cast<uint16_t>(d[0] | (d[1] << 8)));
}

// The named mutex of the set check, closed when it goes.
class CSetCheckMutex {
public:
    CSetCheckMutex()
    {
        ::SetLastError(0);
        m_handle = ::CreateMutex(nullptr, TRUE, trimpage::kMutexName);
        m_existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
    }
    ~CSetCheckMutex()
    {
        if (m_handle != nullptr) {
            if (!m_existed)
                ::ReleaseMutex(m_handle);
            ::CloseHandle(m_handle);
        }
    }
    CSetCheckMutex(const CSetCheckMutex&) = delete;
    CSetCheckMutex& operator=(const CSetCheckMutex&) = delete;
    bool Existed() const { return m_existed || m_handle == nullptr; }

private:
    HANDLE m_handle = nullptr;
    bool m_existed = false;
};

}  // namespace

// --- Requests -------------------------------------------------------------------------------

void CPreBalWindow::RegisterAndRequest()
{
    const HWND hwnd = GetSafeHwnd();
    ::Notify(hwnd, kNotifyMask, m_nMasterAddress);
    ::Notify(hwnd, kNotifyMask, m_nSlaveAddress);
    const bool two = IsTwoPlane();
    const BYTE config = kConfigSubCode;
    const BYTE ident = kIdentSubCode;
    const BYTE currentSet = 0;
    const auto both = [&](BYTE command, const BYTE* data, int length) {
        ::SendData(command, m_nMasterAddress, data, length);
        if (two)
            ::SendData(command, m_nSlaveAddress, data, length);
    };
    both(ModuleTelegram::kModuleState, nullptr, 0);
    ::SendData(ModuleTelegram::kDataBlock1, m_nMasterAddress, nullptr, 0);
    both(ModuleTelegram::kDataBlock3, nullptr, 0);
    both(ModuleTelegram::kConfiguration, &config, 1);
    both(ModuleTelegram::kConfiguration, &ident, 1);
    both(ModuleTelegram::kSets, &currentSet, 1);
}

void CPreBalWindow::RepeatRequestsOnce()
{
    if (m_bRequestsRepeated != 0 || m_nMasterAddress == 0)
        return;
    m_bRequestsRepeated = 1;
    const BYTE currentSet = 0;
    ::SendData(ModuleTelegram::kModuleState, m_nMasterAddress, nullptr, 0);
    ::SendData(ModuleTelegram::kDataBlock1, m_nMasterAddress, nullptr, 0);
    ::SendData(ModuleTelegram::kDataBlock3, m_nMasterAddress, nullptr, 0);
    ::SendData(ModuleTelegram::kSets, m_nMasterAddress, &currentSet, 1);
}

void CPreBalWindow::SendRestoreTelegram()
{
    // Without the master's set the page knows no speed input and sensor adaptation to give
    // back: it sends nothing rather than the record's built-in values.
    if (m_bMasterSetReceived == 0) {
        TP_LOG(LOGLEVEL_WARNING, "no restore telegram: the master's set never arrived");
        return;
    }
    const BYTE ff = 0xFF;
    const BYTE data[23] = {0,  ff, m_pMasterSet->m_RpmInput.GetValue(), ff, 0, m_pMasterSet->m_SensorAdaptation.GetValue(),
                           ff, 0,  ff, 0,  ff, 0,  ff, 0,  ff, ff, ff, ff, ff, 0, ff, ff, ff};
    ::SendData(ModuleTelegram::kSets, m_nMasterAddress, data, static_cast<int>(sizeof data));
}

// --- Delivery messages ----------------------------------------------------------------------

LRESULT CPreBalWindow::OnModuleState(WPARAM wParam, LPARAM lParam)
{
    Devlink::CDeliveredTelegram telegram(wParam, lParam);
    RepeatRequestsOnce();
    if (const BYTE* t = telegram.Bytes(0, telegram.Length()))
        HandleStateTelegram(t, telegram.Length());
    return 1;
}

LRESULT CPreBalWindow::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    Devlink::CDeliveredTelegram telegram(wParam, lParam);
    RepeatRequestsOnce();
    if (const BYTE* t = telegram.Bytes(0, telegram.Length())) {
        HandleSpeedTelegram(t, telegram.Length());
        HandleVectorTelegram(t, telegram.Length());
    }
    return 1;
}

LRESULT CPreBalWindow::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    Devlink::CDeliveredTelegram telegram(wParam, lParam);
    if (const BYTE* t = telegram.Bytes(0, telegram.Length())) {
        HandleConfigTelegram(t, telegram.Length());
        HandleSetTelegram(t, telegram.Length());
    }
    return 1;
}

LRESULT CPreBalWindow::OnModuleOther(WPARAM wParam, LPARAM lParam)
{
    Devlink::CDeliveredTelegram telegram(wParam, lParam);
    return 1;
}

// --- Telegrams ------------------------------------------------------------------------------

void CPreBalWindow::HandleStateTelegram(const BYTE* t, int length)
{
    if (length != kStateLength || t[3] != ModuleTelegram::kModuleState)
        return;
    const BYTE* d = t + kData;
    const int sender = t[4];
    const bool locked = (d[2] & 0x80) != 0;
    if (locked && m_bModuleLocked == 0) {
        m_bModuleLocked = 1;
        UpdateControlStates();
    } else if (!locked && m_bModuleLocked != 0) {
        m_bModuleLocked = 0;
        UpdateControlStates();
        if (CWnd* parent = GetParent())
            parent->SendMessage(trimpage::kMsgEnableButtons, static_cast<WPARAM>(m_nKeyMask), 0);
    }

    bool identified = false;
    if (!IsTwoPlane())
        identified = m_bMasterIdentReceived != 0;
    else if (sender == m_nMasterAddress)
        identified = m_bMasterIdentReceived != 0;
    else if (sender == m_nSlaveAddress)
        identified = m_bSlaveIdentReceived != 0;
    if (identified && (d[0] & 0x7F) != 7) {
        m_nCurrentTab = 0;
        m_pTabCtrl->SetCurSel(0);
        OnTabSelected();
        if (m_pOpenDialog == nullptr)
            SendMessage(trimpage::kMsgEndPrebalancing, 0, 0);
        else
            m_bSetChanged = 1;
    }

    m_nModuleStatus = static_cast<uint16_t>(((d[3] & 0x18) << 8) | (d[4] & 0x7F));
    if ((m_nModuleStatus & 0x20) != 0) {
        m_bInLock = 0;
    } else if (m_bInLock == 0) {
        m_bInLock = 1;
        m_nMasterSamples = 0;
    }
    UpdateWarning(false);
}

void CPreBalWindow::HandleSpeedTelegram(const BYTE* t, int length)
{
    if (length != kSpeedLength || t[3] != ModuleTelegram::kDataBlock1 || t[4] != m_nMasterAddress)
        return;
    m_nCurrentRPM = t[kData] | (t[kData + 1] << 8);
    m_pCurrentRPMGroup->SetRpm(m_nCurrentRPM);
    HandleProcedureEvent(4);
}

void CPreBalWindow::HandleVectorTelegram(const BYTE* t, int length)
{
    if (length != kVectorLength || t[3] != ModuleTelegram::kDataBlock3)
        return;
    const int sender = t[4];
    const bool master = sender == m_nMasterAddress;
    const bool slave = !master && IsTwoPlane() && sender == m_nSlaveAddress;
    if (!master && !slave)
        return;
    int x = Signed(t + kData);
    const int y = Signed(t + kData + 2);
    if (m_pSet->Data().m_RotationDir.GetValue() == 0)
        x = -x;
    m_nLastX = x;
    m_nLastY = y;

    int* ringX = master ? m_MasterX : m_SlaveX;
    int* ringY = master ? m_MasterY : m_SlaveY;
    int& index = master ? m_nMasterIndex : m_nSlaveIndex;
    int samples = 0;
    if (master) {
        if (!IsTwoPlane()) {
            math::matrix<double> v(2, 1);
            v(0, 0) = x;
            v(1, 0) = y;
            m_pSinglePlaneMath->AddSample(v);
        }
        samples = ++m_nMasterSamples;
        CheckMeasuringProgress();
    } else {
        if ((m_nModuleStatus & 0x20) == 0) {
            ++m_nSlaveSamples;
            CheckMeasuringProgress();
        }
        samples = m_nSlaveSamples;
    }
    if (samples == 1) {
        for (int i = 0; i < kRing; ++i) {
            ringX[i] = x;
            ringY[i] = y;
        }
        index = 0;
    } else {
        ringX[index] = x;
        ringY[index] = y;
        index = index + 1 < kRing ? index + 1 : 0;
    }
    double sumX = 0.0;
    double sumY = 0.0;
    for (int i = 0; i < kRing; ++i) {
        sumX += ringX[i];
        sumY += ringY[i];
    }
    const double meanX = sumX * 0.03125;
    const double meanY = sumY * 0.03125;
    const double magnitude = std::sqrt(meanX * meanX + meanY * meanY);
    double angle = std::atan2(meanY, meanX) * kRadToDeg;
    if (angle < 0.0)
        angle += 360.0;
    if (master) {
        m_MasterMeanX = meanX;
        m_MasterMeanY = meanY;
        m_MasterMagnitude = magnitude;
        m_MasterAngle = angle;
    } else {
        m_SlaveMeanX = meanX;
        m_SlaveMeanY = meanY;
        m_SlaveMagnitude = magnitude;
        m_SlaveAngle = angle;
    }
    HandleProcedureEvent(5);
}

void CPreBalWindow::CheckMeasuringProgress()
{
    if ((m_nStep != 7 && m_nStep != 12 && m_nStep != 17) || (m_nModuleStatus & 0x20) != 0)
        return;
    const bool enough = IsTwoPlane() ? m_nMasterSamples > kRing && m_nSlaveSamples > kRing : m_nMasterSamples > kRing;
    EnableKeys(enough ? 224 : 160);
}

void CPreBalWindow::HandleConfigTelegram(const BYTE* t, int length)
{
    if (length < kData + 1 || t[3] != ModuleTelegram::kConfiguration || (t[kData] & 0x80) != 0)
        return;
    const int sender = t[4];
    const bool master = sender == m_nMasterAddress;
    const bool slave = !master && IsTwoPlane() && sender == m_nSlaveAddress;
    if (!master && !slave)
        return;
    const BYTE* d = t + kData + 1;
    bool first = false;
    if (t[kData] == kConfigSubCode && length >= kConfigLength) {
        int& received = master ? m_bMasterConfigReceived : m_bSlaveConfigReceived;
        CMBAConfiguration& config = master ? *m_pMasterConfig : *m_pSlaveConfig;
        if (received == 0) {
            for (int i = 0; i < 6; ++i)
                config.SetFromModule(i, d[i]);
            received = 1;
            first = true;
        }
    } else if (t[kData] == kIdentSubCode && length >= kIdentLength) {
        if (master && m_bMasterIdentReceived == 0) {
            DecodeIdentification(*m_pMasterIdent, d);
            m_bMasterIdentReceived = 1;
            first = true;
        } else if (slave && m_bSlaveIdentReceived == 0) {
            DecodeIdentification(*m_pSlaveIdent, d);
            m_bSlaveIdentReceived = 1;
            first = true;
            m_pParamGrid->Invalidate();
            m_pMachineGrid->Invalidate();
            m_pSet->SetSlaveId(m_pSlaveIdent->m_articleNumber + "-" + m_pSlaveIdent->m_moduleNumber);
            StartTab();
            if (m_nCurrentTab == 0)
                UpdateValues(-1);
        }
    }
    if (first && m_bMasterSetReceived && m_bSlaveSetReceived && m_bMasterConfigReceived && m_bSlaveConfigReceived &&
        m_bMasterIdentReceived && m_bSlaveIdentReceived)
        HandleProcedureEvent(30);
}

void CPreBalWindow::HandleSetTelegram(const BYTE* t, int length)
{
    if (length != kSetLength || t[3] != ModuleTelegram::kSets || t[kData] != 0 || m_bTerminated != 0)
        return;
    const int sender = t[4];
    const bool master = sender == m_nMasterAddress;
    const bool slave = !master && IsTwoPlane() && sender == m_nSlaveAddress;
    if (!master && !slave)
        return;
    const SetBytes bytes(t + kData + 1);
    int& received = master ? m_bMasterSetReceived : m_bSlaveSetReceived;
    CMBASet& set = master ? *m_pMasterSet : *m_pSlaveSet;
    if (received == 0) {
        Decode(set, bytes);
        received = 1;
        if (m_bMasterSetReceived && m_bSlaveSetReceived && m_bMasterConfigReceived && m_bSlaveConfigReceived &&
            m_bMasterIdentReceived && m_bSlaveIdentReceived)
            HandleProcedureEvent(30);
    } else if (!SameSet(set, bytes)) {
        m_nCurrentTab = 0;
        m_pTabCtrl->SetCurSel(0);
        OnTabSelected();
        m_bSetChanged = 1;
    }
    if (m_bMasterSetReceived && m_bMasterIdentReceived && m_bSlaveSetReceived)
        CheckSets();
    UpdateValues(-1);
}

void CPreBalWindow::CheckSets()
{
    CSetCheckMutex mutex;
    if (mutex.Existed() || m_nCurrentTab != 0)
        return;
    m_pParamGrid->Invalidate();
    m_pMachineGrid->Invalidate();
    if (m_bSetChanged != 0)
        return;
    StartTab();
    UpdateValues(-1);
    const bool masterInput = m_bMasterSetReceived != 0 && m_pMasterSet->m_RpmInput.GetValue() != 1;
    const bool slaveInput = IsTwoPlane() && m_bSlaveSetReceived != 0 && m_pSlaveSet->m_RpmInput.GetValue() != 1;
    if (masterInput || slaveInput) {
        m_bSetChanged = 1;
        SetPrebalMenu(2, 159);
        m_bTerminated = 1;
        ::MessageBox(GetSafeHwnd(), ::GetText("PB_TERMINATE_TEXT"), trimpage::kCaption, MB_OK | MB_ICONERROR);
        PostMessage(trimpage::kMsgEndPrebalancing, 0, 0);
    } else if (m_bMasterSetReceived != 0 && m_bTerminated == 0 && m_pSet->Data().m_Calibrated.GetValue() == 1 &&
               m_pMasterSet->m_SensorAdaptation.GetValue() != m_pSet->Data().m_SensorAdaptation1.GetValue()) {
        m_bSensorAdaptationWarned = 1;
        ::MessageBox(GetSafeHwnd(), ::GetText("PB_WARNING_SENSOR_ADAPTATION_NOT_OK_TEXT"), trimpage::kCaption,
                     MB_OK | MB_ICONERROR);
        SetPrebalMenu(2, 159);
    }
}

void CPreBalWindow::UpdateWarning(bool overLimit)
{
    const char* key = nullptr;
    if (overLimit)
        key = "PB_UNBAL_OVER_LIMIT_TEXT";
    else if ((m_nModuleStatus & 0x0C) == 4)
        key = "PB_ACC_PICKUP_TEXT";
    else if ((m_nModuleStatus & 0x20) != 0)
        key = "PB_OUT_OF_LOCK_TEXT";
    else if ((m_nModuleStatus & 0x800) != 0)
        key = "PB_UW_LIMIT2_TEXT";
    m_pWarnGroup->SetWarning(key != nullptr ? ::GetText(key) : CString());
}
