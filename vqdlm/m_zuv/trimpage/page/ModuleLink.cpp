// CPreBalModuleLink: addresses, registration, sending and the records the balancer modules
// reported. The byte layouts are those of the modules' answers (little-endian words).
#include "vqdlm/m_zuv/trimpage/page/ModuleLink.h"

#include "vqdll/devlink/Devlink.h"

#include <algorithm>

namespace Trimpage {

namespace {

// The 22 set bytes after the set number.
struct LinkSetBytes {
    // A bare view of the telegram's bytes: it neither owns them nor checks bounds, so the caller
    // must supply at least 22 bytes that outlive the call. The highest index read below is 21.
    explicit LinkSetBytes(const BYTE* d) : d(d) {}
    BYTE Byte(int i) const { return d[i]; }
    // The low byte comes first: 2C 01 gives 0x012C = 300.
    uint16_t Word(int i) const { return static_cast<uint16_t>(d[i] | (d[i + 1] << 8)); }
    const BYTE* d;
};

// The offsets must agree with LinkSameSet, and they are one lower than in RestoreData, whose
// telegram has one more byte in front. A change in one place alone would make an unchanged set
// look different or restore the wrong field.
void LinkDecodeSet(CMBASet& set, const LinkSetBytes& b)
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
    // Byte 16 carries two values: 0x32 gives strategy 2 from the low half and sample-and-hold 3
    // from the high half.
    set.SetBalancingStrategy(static_cast<uint8_t>(b.Byte(16) & 0x0F));
    set.SetSampleAndHold(static_cast<uint8_t>(b.Byte(16) >> 4));
    set.SetMaxBalancingTime(b.Word(17));
    set.SetReactionIntensity(b.Byte(19));
    set.SetImpulseDuration(b.Byte(20));
    set.SetNumberOfMeasurements(b.Byte(21));
}

// Compares against the decoded record, not against kept raw bytes, so a field that is decoded but
// not listed here would change unnoticed.
bool LinkSameSet(const CMBASet& set, const LinkSetBytes& b)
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

// Each byte is widened before its shift, because a byte of 0x80 or more, promoted to int and
// shifted by 24, would not fit the signed type. 01 02 00 00 gives 513.
uint32_t LinkDword(const BYTE* d)
{
    return static_cast<uint32_t>(d[0]) | (static_cast<uint32_t>(d[1]) << 8) | (static_cast<uint32_t>(d[2]) << 16) |
           (static_cast<uint32_t>(d[3]) << 24);
}

void LinkDecodeIdentification(CMBAIdentification& ident, const BYTE* d)
{
    // The raw bytes are kept beside the texts made from them; `d` must hold all 16, the last
    // number ending at d[15].
    std::copy(d, d + CPreBalModuleLink::kIdentificationBytes, ident.m_raw);
    ident.m_moduleType.Format("%d", d[0]);
    ident.m_productionYear.Format("%02d", d[1]);
    ident.m_productionWeek.Format("%02d", d[2]);
    // Both versions arrive as scaled whole numbers: 12 becomes "1.2" here, and 105 becomes "1.05"
    // in the next line.
    ident.m_firstVersion.Format("%.1f", d[3] / 10.0);
    ident.m_secondVersion.Format("%.2f", d[4] / 100.0);
    // The article number is read from the hex digits as they stand: 02 75 30 gives "027530", with
    // its leading zero.
    ident.m_articleNumber.Format("%02X%02X%02X", d[5], d[6], d[7]);
    ident.m_moduleNumber.Format("%lu", static_cast<unsigned long>(LinkDword(d + 8)));
    ident.m_operatingHours.Format("%lu", static_cast<unsigned long>(LinkDword(d + 12)));
}

}  // namespace

// The six records are made once and not replaced later, so references from the getters stay valid
// as long as the link lives.
CPreBalModuleLink::CPreBalModuleLink()
    : m_pMasterSet(std::make_unique<CMBASet>()), m_pSlaveSet(std::make_unique<CMBASet>()),
      m_pMasterIdent(std::make_unique<CMBAIdentification>()), m_pSlaveIdent(std::make_unique<CMBAIdentification>()),
      m_pMasterConfig(std::make_unique<CMBAConfiguration>()), m_pSlaveConfig(std::make_unique<CMBAConfiguration>())
{
}

CPreBalModuleLink::~CPreBalModuleLink() = default;

void CPreBalModuleLink::SetAddresses(int master, int slave)
{
    m_nMasterAddress = master;
    m_nSlaveAddress = slave;
    // With one plane no slave will answer, so its flags are preset; otherwise AllReceived and
    // SetsCheckable could never become true. ForgetAnswers clears these flags as well, so it has
    // to run before this call, not after it. With two planes the flags stay as they were.
    if (!IsTwoPlane()) {
        m_bSlaveSetReceived = 1;
        m_bSlaveIdentReceived = 1;
        m_bSlaveConfigReceived = 1;
    }
}

CPreBalModuleLink::Plane CPreBalModuleLink::PlaneOf(int sender) const
{
    // The master is tested first, so if both addresses were equal the sender would count as the
    // master.
    if (sender == m_nMasterAddress)
        return Plane::kMaster;
    if (IsTwoPlane() && sender == m_nSlaveAddress)
        return Plane::kSlave;
    return Plane::kNone;
}

bool CPreBalModuleLink::IsIdentified(int sender) const
{
    if (!IsTwoPlane())
        return m_bMasterIdentReceived != 0;
    if (sender == m_nMasterAddress)
        return m_bMasterIdentReceived != 0;
    if (sender == m_nSlaveAddress)
        return m_bSlaveIdentReceived != 0;
    return false;
}

void CPreBalModuleLink::Register(HWND window, DWORD mask) const
{
    ::Notify(window, mask, m_nMasterAddress);
    ::Notify(window, mask, m_nSlaveAddress);
}

void CPreBalModuleLink::Unregister(HWND window) const
{
    // While the master's address is 0 nothing is removed. With master 5 and slave 0 the
    // registration for address 0 goes.
    if (m_nMasterAddress != 0 && m_nSlaveAddress != m_nMasterAddress)
        ::Notify(window, 0, m_nSlaveAddress);
}

void CPreBalModuleLink::SendToMaster(BYTE command, const BYTE* data, int length) const
{
    ::SendData(command, m_nMasterAddress, data, length);
}

void CPreBalModuleLink::SendToBoth(BYTE command, const BYTE* data, int length) const
{
    ::SendData(command, m_nMasterAddress, data, length);
    if (IsTwoPlane())
        ::SendData(command, m_nSlaveAddress, data, length);
}

bool CPreBalModuleLink::TakeRepeatRequests()
{
    // A call before the master's address is known returns false without using up the single
    // repeat.
    if (m_bRequestsRepeated != 0 || m_nMasterAddress == 0)
        return false;
    m_bRequestsRepeated = 1;
    return true;
}

bool CPreBalModuleLink::RestoreData(BYTE (&data)[kRestoreBytes]) const
{
    if (m_bMasterSetReceived == 0)
        return false;
    const BYTE ff = 0xFF;
    // The positions are those of LinkDecodeSet plus one: index 2 is the speed input (byte 1
    // there), index 5 the sensor adaptation (byte 4). Two-byte fields are filled with FF 00, which
    // is 255 with the low byte first, and single bytes with FF.
    const BYTE restore[kRestoreBytes] = {0,  ff, m_pMasterSet->m_RpmInput.GetValue(),
                                         ff, 0,  m_pMasterSet->m_SensorAdaptation.GetValue(),
                                         ff, 0,  ff,
                                         0,  ff, 0,
                                         ff, 0,  ff,
                                         ff, ff, ff,
                                         ff, 0,  ff,
                                         ff, ff};
    std::copy(restore, restore + kRestoreBytes, data);
    return true;
}

// Any plane but kMaster is treated as the slave, so callers must sort out kNone first. The length
// of `bytes` is not checked here either.
CPreBalModuleLink::SetAnswer CPreBalModuleLink::TakeSet(Plane plane, const BYTE* bytes)
{
    const bool master = plane == Plane::kMaster;
    const LinkSetBytes b(bytes);
    int& received = master ? m_bMasterSetReceived : m_bSlaveSetReceived;
    CMBASet& set = master ? *m_pMasterSet : *m_pSlaveSet;
    if (received == 0) {
        LinkDecodeSet(set, b);
        received = 1;
        return SetAnswer::kFirst;
    }
    // The first set stays the reference. A differing set is not stored, so it gives kChanged each
    // time it arrives, and a return to the first values gives kSame.
    return LinkSameSet(set, b) ? SetAnswer::kSame : SetAnswer::kChanged;
}

bool CPreBalModuleLink::TakeConfiguration(Plane plane, const BYTE* bytes)
{
    const bool master = plane == Plane::kMaster;
    int& received = master ? m_bMasterConfigReceived : m_bSlaveConfigReceived;
    // Later configurations are dropped without a comparison, unlike sets.
    if (received != 0)
        return false;
    CMBAConfiguration& config = master ? *m_pMasterConfig : *m_pSlaveConfig;
    for (int i = 0; i < kConfigurationBytes; ++i)
        config.SetFromModule(i, bytes[i]);
    received = 1;
    return true;
}

bool CPreBalModuleLink::TakeIdentification(Plane plane, const BYTE* bytes)
{
    const bool master = plane == Plane::kMaster;
    int& received = master ? m_bMasterIdentReceived : m_bSlaveIdentReceived;
    if (received != 0)
        return false;
    LinkDecodeIdentification(master ? *m_pMasterIdent : *m_pSlaveIdent, bytes);
    received = 1;
    return true;
}

// Only the flags are cleared. The records keep their old contents until the next first answer
// overwrites them, so a getter alone does not tell whether its data is current. The repeat made by
// TakeRepeatRequests stays used up.
void CPreBalModuleLink::ForgetAnswers()
{
    m_bMasterSetReceived = m_bSlaveSetReceived = 0;
    m_bMasterConfigReceived = m_bSlaveConfigReceived = 0;
    m_bMasterIdentReceived = m_bSlaveIdentReceived = 0;
}

bool CPreBalModuleLink::IsSetReceived(Plane plane) const
{
    return (plane == Plane::kMaster ? m_bMasterSetReceived : m_bSlaveSetReceived) != 0;
}

bool CPreBalModuleLink::IsConfigurationReceived(Plane plane) const
{
    return (plane == Plane::kMaster ? m_bMasterConfigReceived : m_bSlaveConfigReceived) != 0;
}

bool CPreBalModuleLink::IsIdentificationReceived(Plane plane) const
{
    return (plane == Plane::kMaster ? m_bMasterIdentReceived : m_bSlaveIdentReceived) != 0;
}

bool CPreBalModuleLink::AllReceived() const
{
    return m_bMasterSetReceived && m_bSlaveSetReceived && m_bMasterConfigReceived && m_bSlaveConfigReceived &&
           m_bMasterIdentReceived && m_bSlaveIdentReceived;
}

// The configurations and the slave's identification are not waited for, so the sets may be checked
// before AllReceived is true.
bool CPreBalModuleLink::SetsCheckable() const
{
    return m_bMasterSetReceived && m_bMasterIdentReceived && m_bSlaveSetReceived;
}

}  // namespace Trimpage
