// CHBAPageData: texts, record codecs, group operations and stepping rules.
#include "vqdlm/m_duz/hydrobal/HBAPageData.h"

#include "vqdll/lexicon/Lexicon.h"

#include <cinttypes>

namespace HydroBal {

namespace {

// The number of data bytes that arrived covers bytes offset .. offset + count - 1.
bool Has(size_t length, size_t offset, size_t count = 1)
{
    // A field counts only if it arrived whole: with length 11, a four-byte field at offset 8 needs
    // 12 bytes and is skipped, not half read.
    return offset + count <= length;
}

// Least significant byte first: 0x10 0x27 0x00 0x00 gives 10000. The casts come before the shifts
// so that a top byte of 0x80 or more does not overflow int. Callers must have checked all four
// bytes with Has.
uint32_t Long(const BYTE* d, size_t offset)
{
    return static_cast<uint32_t>(d[offset]) | (static_cast<uint32_t>(d[offset + 1]) << 8) |
           (static_cast<uint32_t>(d[offset + 2]) << 16) | (static_cast<uint32_t>(d[offset + 3]) << 24);
}

// Stores one decoded number in the slot chosen by which, the integer form of Limit. The cases
// therefore need kValue, kMinimum and kMaximum to be 0, 1 and 2; anything else is taken as the
// default. The cast cuts the number to the width of the parameter.
template <class P>
void Take(P& p, unsigned value, int which)
{
    const auto v = static_cast<decltype(p.GetValue())>(value);
    switch (which) {
    case 0:
        p.SetReceived(v);
        break;
    case 1:
        p.SetMin(v);
        break;
    case 2:
        p.SetMax(v);
        break;
    default:
        p.SetDefault(v);
        break;
    }
}

// Cuts the step to the width of the parameter: for a one-byte parameter a step of 300 becomes 44
// and 256 becomes 0.
template <class P>
uint32_t Masked(const P& p, uint32_t step)
{
    return sizeof(p.GetValue()) == 1 ? (step & 0xFFu) : (step & 0xFFFFu);
}

// Applies no limit of its own; it only narrows the step and picks the direction.
template <class P>
void StepPlain(P& p, uint32_t step, bool up)
{
    using T = decltype(p.GetValue());
    const T s = static_cast<T>(Masked(p, step));
    if (up)
        p.Increment(s);
    else
        p.Decrement(s);
}

// Clears first, so that filling again after a language change replaces the texts and does not
// append to them.
void AddTexts(CByteParameter& p, std::initializer_list<CString> texts)
{
    p.ClearTexts();
    for (const CString& text : texts)
        p.AddText(text);
}

}  // namespace

// The sets and the configuration are created in the initialiser list because FillTexts
// dereferences all three.
CHBAPageData::CHBAPageData()
    : m_stored(std::make_unique<CHBASet>()), m_current(std::make_unique<CHBASet>()),
      m_configuration(std::make_unique<CHBAConfiguration>()), m_no(GetText("NO")), m_yes(GetText("YES")),
      m_pnp(GetText("PNP")), m_npn(GetText("NPN"))
{
    FillTexts(false);
}

CHBAPageData::~CHBAPageData() = default;

void CHBAPageData::ReloadTexts()
{
    FillTexts(true);
}

// Runs at construction and again on a language change. With languageOnly set, texts that are the
// same in every language are left alone, such as the digits of parameter 4.
void CHBAPageData::FillTexts(bool languageOnly)
{
    for (CHBASet* set : {m_current.get(), m_stored.get()})
        BalancerSet::FillChoiceTexts(*set, languageOnly, m_no, m_yes);
    CHBAConfiguration& c = *m_configuration;
    AddTexts(c.Param(1), {m_pnp, m_npn});
    AddTexts(c.Param(2), {GetText("FALSE"), GetText("TRUE")});
    // The reverse order of parameter 2, so the two lists cannot be merged.
    AddTexts(c.Param(3), {GetText("TRUE"), GetText("FALSE")});
    if (!languageOnly)
        AddTexts(c.Param(4), {"4", "3"});
}

// --- Sets ----------------------------------------------------------------------------------------------

void CHBAPageData::DecodeSetRecord(CHBASet& set, Limit which, const BYTE* data, size_t length)
{
    BalancerSet::Decode(set, which, data, length);
}

// Returns 0 for a refused record and 1 otherwise. For a set other than 0 the first byte must be a
// set number from 1 to the maximum held by m_current: with a maximum of 2, a 3 is refused. Set 0
// is decoded without this test.
int CHBAPageData::DecodeSet(int which, const BYTE* data, size_t length)
{
    if (which != 0) {
        if (data == nullptr || length < 1 || data[0] == 0 || data[0] > m_current->m_setNumber.GetMax())
            return 0;
    }
    DecodeSetRecord(GetSet(which), Limit::kValue, data, length);
    return 1;
}

// Both sets receive the same limits, as each can be stepped on its own.
void CHBAPageData::DecodeSetMinimum(const BYTE* data, size_t length)
{
    DecodeSetRecord(*m_current, Limit::kMinimum, data, length);
    DecodeSetRecord(*m_stored, Limit::kMinimum, data, length);
}

void CHBAPageData::DecodeSetMaximum(const BYTE* data, size_t length)
{
    DecodeSetRecord(*m_current, Limit::kMaximum, data, length);
    DecodeSetRecord(*m_stored, Limit::kMaximum, data, length);
    // TakeUnits follows once both sets hold the new maxima; the minimum and default decoders do
    // not call it.
    for (CHBASet* set : {m_current.get(), m_stored.get()})
        BalancerSet::TakeUnits(*set);
}

// The maximum set number decides who gets the defaults: none at 0, the current set at 1, both from
// 2 up. The maximum record should therefore be decoded before this one.
void CHBAPageData::DecodeSetDefault(const BYTE* data, size_t length)
{
    const unsigned maximum = m_current->m_setNumber.GetMax();
    if (maximum >= 1)
        DecodeSetRecord(*m_current, Limit::kDefault, data, length);
    if (maximum >= 2)
        DecodeSetRecord(*m_stored, Limit::kDefault, data, length);
}

// The caller provides a buffer of at least kSetBytes.
void CHBAPageData::EncodeSet(int which, BYTE* out)
{
    BalancerSet::Encode(GetSet(which), out, kSetBytes);
}

void CHBAPageData::RevertSet(CHBASet& set)
{
    // The generic lambda lets one line serve parameters of different types. UndoSet and CommitSet
    // work the same way, and the index passed along is not needed.
    set.ForEach([](auto& p, int) { p.Revert(); });
}

void CHBAPageData::UndoSet(CHBASet& set)
{
    set.ForEach([](auto& p, int) { p.Undo(); });
}

void CHBAPageData::CommitSet(CHBASet& set)
{
    set.ForEach([](auto& p, int) { p.Commit(); });
}

bool CHBAPageData::IsSetUnchanged(CHBASet& set)
{
    bool unchanged = true;
    // ForEach is not left early, but after the first changed parameter the && skips the remaining
    // IsUnchanged calls.
    set.ForEach([&unchanged](auto& p, int) { unchanged = unchanged && p.IsUnchanged(); });
    return unchanged;
}

// --- Configuration ----------------------------------------------------------------------------------

void CHBAPageData::DecodeConfigurationRecord(Limit which, const BYTE* data, size_t length)
{
    // One layout serves value, minimum, maximum and default; only the target slot differs. Each
    // part is tested against the length separately, so a short record updates what arrived and
    // leaves the other parameters as they were.
    if (data == nullptr)
        return;
    const int kind = static_cast<int>(which);
    CHBAConfiguration& c = *m_configuration;
    if (Has(length, 0)) {
        // Bits 0 to 3 of byte 0 are parameters 1 to 4: 0x05 sets parameters 1 and 3 to 1 and the
        // other two to 0.
        for (int bit = 0; bit < 4; ++bit)
            Take(c.Param(1 + bit), (data[0] >> bit) & 1u, kind);
    }
    // Bytes 2 to 5 carry two parameters each, the high nibble first. With pair 1, byte 3 = 0x5A
    // gives parameter 7 the value 5 and parameter 8 the value 10. Byte 1 is not read.
    for (int pair = 0; pair < 4; ++pair) {
        const size_t offset = 2 + static_cast<size_t>(pair);
        if (!Has(length, offset))
            continue;
        Take(c.Param(5 + 2 * pair), data[offset] >> 4, kind);
        Take(c.Param(6 + 2 * pair), data[offset] & 0x0Fu, kind);
    }
    // Bytes 6 to 9 are parameters 13 to 16, one byte each.
    for (int k = 0; k < 4; ++k) {
        const size_t offset = 6 + static_cast<size_t>(k);
        if (Has(length, offset))
            Take(c.Param(13 + k), data[offset], kind);
    }
}

void CHBAPageData::DecodeConfiguration(const BYTE* data, size_t length)
{
    DecodeConfigurationRecord(Limit::kValue, data, length);
}
void CHBAPageData::DecodeConfigurationMinimum(const BYTE* data, size_t length)
{
    DecodeConfigurationRecord(Limit::kMinimum, data, length);
}
void CHBAPageData::DecodeConfigurationDefault(const BYTE* data, size_t length)
{
    DecodeConfigurationRecord(Limit::kDefault, data, length);
}
void CHBAPageData::DecodeConfigurationMaximum(const BYTE* data, size_t length)
{
    DecodeConfigurationRecord(Limit::kMaximum, data, length);
}

// The counterpart of DecodeConfigurationRecord; both must change together. It writes 10 bytes, so
// out has to be at least that long.
void CHBAPageData::EncodeConfiguration(BYTE* out)
{
    CHBAConfiguration& c = *m_configuration;
    out[0] = 0;
    for (int bit = 0; bit < 4; ++bit) {
        // Only a value of exactly 1 sets the bit.
        if (c.Param(1 + bit).GetValue() == 1)
            out[0] = static_cast<BYTE>(out[0] | (1u << bit));
    }
    // The decoder ignores this byte, but it is written so that the buffer holds no leftover
    // content.
    out[1] = 0;
    for (int pair = 0; pair < 4; ++pair)
        out[2 + pair] = static_cast<BYTE>(((c.Param(5 + 2 * pair).GetValue() << 4) & 0xF0) |
                                          (c.Param(6 + 2 * pair).GetValue() & 0x0F));
    for (int k = 0; k < 4; ++k)
        out[6 + k] = c.Param(13 + k).GetValue();
}

void CHBAPageData::RevertConfiguration()
{
    for (int n = 1; n <= CHBAConfiguration::kParams; ++n)
        m_configuration->Param(n).Revert();
}
void CHBAPageData::UndoConfiguration()
{
    for (int n = 1; n <= CHBAConfiguration::kParams; ++n)
        m_configuration->Param(n).Undo();
}
void CHBAPageData::CommitConfiguration()
{
    for (int n = 1; n <= CHBAConfiguration::kParams; ++n)
        m_configuration->Param(n).Commit();
}
void CHBAPageData::ClearConfigurationStored()
{
    for (int n = 1; n <= CHBAConfiguration::kParams; ++n)
        m_configuration->Param(n).ClearStored();
}
bool CHBAPageData::IsConfigurationUnchanged()
{
    // Stops at the first changed parameter, unlike the set version, which has to go through
    // ForEach.
    for (int n = 1; n <= CHBAConfiguration::kParams; ++n) {
        if (!m_configuration->Param(n).IsUnchanged())
            return false;
    }
    return true;
}

// --- Module parameters -----------------------------------------------------------------------------

BYTE CHBAPageData::BaudIndexOf(BYTE byte0)
{
    // Folds bit 7 into the lowest bit, inverted, so that rates can be stepped as one sequence:
    // 0x83 gives 2 * 3 + 0 = 6 and 0x03 gives 7. The largest result is 255, which still fits a
    // byte.
    return static_cast<BYTE>(2 * (byte0 & 0x7F) + (1 - (byte0 >> 7)));
}

BYTE CHBAPageData::BaudByteOf(BYTE index)
{
    // The inverse of BaudIndexOf: index 6 has an even last bit, so bit 7 is set and 6 >> 1 = 3
    // gives 0x83; index 7 gives 0x03.
    return static_cast<BYTE>(((~index) << 7) | ((index >> 1) & 0x7F));
}

void CHBAPageData::DecodeModuleParameterRecord(Limit which, const BYTE* data, size_t length)
{
    if (data == nullptr)
        return;
    const int kind = static_cast<int>(which);
    CModuleConfigParams& m = GetModuleParameters();
    // Position in this table is the byte offset in the record, not the row on the page.
    // EncodeModuleParameters writes the same order.
    CByteParameter* const byOffset[kModuleParameterBytes] = {
        &m.m_baudRate, &m.m_temperatureThreshold, &m.m_testFlags, &m.m_assignedSlave, &m.m_further1, &m.m_further2};
    // Stops at the first byte that did not arrive. Byte 0 is converted for the limits and the
    // default too, so that they are on the same scale as the value.
    for (size_t k = 0; k < kModuleParameterBytes && Has(length, k); ++k)
        Take(*byOffset[k], k == 0 ? BaudIndexOf(data[0]) : data[k], kind);
}

void CHBAPageData::DecodeModuleParameters(const BYTE* data, size_t length)
{
    DecodeModuleParameterRecord(Limit::kValue, data, length);
}
void CHBAPageData::DecodeModuleParametersMinimum(const BYTE* data, size_t length)
{
    DecodeModuleParameterRecord(Limit::kMinimum, data, length);
}
void CHBAPageData::DecodeModuleParametersDefault(const BYTE* data, size_t length)
{
    DecodeModuleParameterRecord(Limit::kDefault, data, length);
}
void CHBAPageData::DecodeModuleParametersMaximum(const BYTE* data, size_t length)
{
    DecodeModuleParameterRecord(Limit::kMaximum, data, length);
}

// Writes 6 bytes, so out must hold at least kModuleParameterBytes. The baud rate index is turned
// back into its record form.
void CHBAPageData::EncodeModuleParameters(BYTE* out)
{
    CModuleConfigParams& m = GetModuleParameters();
    out[0] = BaudByteOf(m.m_baudRate.GetValue());
    out[1] = m.m_temperatureThreshold.GetValue();
    out[2] = m.m_testFlags.GetValue();
    out[3] = m.m_assignedSlave.GetValue();
    out[4] = m.m_further1.GetValue();
    out[5] = m.m_further2.GetValue();
}

namespace {
// Includes the two further parameters, which have no row on the page, so group operations also
// cover values that cannot be stepped there.
template <class F>
void ForEachModuleParameter(CModuleConfigParams& m, F&& f)
{
    for (CByteParameter* p :
         {&m.m_baudRate, &m.m_temperatureThreshold, &m.m_testFlags, &m.m_assignedSlave, &m.m_further1, &m.m_further2})
        f(*p);
}
}  // namespace

void CHBAPageData::RevertModuleParameters()
{
    ForEachModuleParameter(GetModuleParameters(), [](CByteParameter& p) { p.Revert(); });
}
void CHBAPageData::UndoModuleParameters()
{
    ForEachModuleParameter(GetModuleParameters(), [](CByteParameter& p) { p.Undo(); });
}
void CHBAPageData::CommitModuleParameters()
{
    ForEachModuleParameter(GetModuleParameters(), [](CByteParameter& p) { p.Commit(); });
}
bool CHBAPageData::IsModuleParametersUnchanged()
{
    bool unchanged = true;
    ForEachModuleParameter(GetModuleParameters(),
                           [&unchanged](CByteParameter& p) { unchanged = unchanged && p.IsUnchanged(); });
    return unchanged;
}

// --- Identification -----------------------------------------------------------------------------------

int CHBAPageData::DecodeIdentification(const BYTE* d, size_t length)
{
    // Returns 0 only when there is no data at all. Otherwise each complete field is turned into
    // text, and the texts of fields that did not arrive keep their old content.
    if (d == nullptr || length == 0)
        return 0;
    CHBAIdentification& id = *GetIdentification();
    if (Has(length, 0))
        id.m_moduleType.Format("%d", d[0]);
    if (Has(length, 1))
        id.m_productionYear.Format("%02d", d[1]);
    if (Has(length, 2))
        id.m_productionWeek.Format("%02d", d[2]);
    // The version arrives in tenths and the build number in hundredths: 23 becomes 2.3, and 123
    // below becomes 1.23.
    if (Has(length, 3))
        id.m_softwareVersion.Format("%.1f", d[3] / 10.0);
    if (Has(length, 4))
        id.m_buildNumber.Format("%.2f", d[4] / 100.0);
    if (Has(length, 5, 3))
        id.m_articleNumber = FormatHex3(d + 5);
    if (Has(length, 8, 4))
        id.m_moduleNumber.Format("%" PRIu32, Long(d, 8));
    if (Has(length, 12, 4))
        id.m_operationalHours.Format("%" PRIu32, Long(d, 12));
    return 1;
}

// --- Stepping -------------------------------------------------------------------------------------------

bool CHBAPageData::StepSetRow(int which, int row, uint32_t step, bool up)
{
    // Row 1 is parameter 2, as in views 0 and 1 of the page. The result tells whether the row
    // exists, not whether the value changed.
    if (row < 1 || row > 18)
        return false;
    CHBASet& set = GetSet(which);
    // A two-state choice: step and direction are ignored, and each call switches it over.
    if (row == 18) {
        set.m_twoPlane.SetValue(set.m_twoPlane.GetValue() == 0 ? 1 : 0);
        return true;
    }
    if (row == 2 || row == 6 || row == 7) {
        CWordParameter& p = row == 2 ? set.m_internalRpm : row == 6 ? set.m_rpmLimit1 : set.m_rpmLimit2;
        uint32_t s = step & 0xFFFFu;
        const unsigned v = p.GetValue();
        if (v > 9999) {
            // Above 9999 the value moves to multiples of 10.
            const unsigned digit = v % 10;
            // An uneven value first moves to the next multiple, whatever step was asked for: 12344
            // goes up by 6 to 12350 or down by 4 to 12340. From a multiple, steps below 11 become
            // 10, so 10000 goes down to 9990, while larger steps stay as they are.
            if (digit != 0)
                s = up ? 10 - digit : digit;
            else if (s < 11)
                s = 10;
        }
        StepPlain(p, s, up);
        return true;
    }
    set.Visit(row + 1, [&](auto& p) { StepPlain(p, step, up); });
    // Keeps the limit and the turn-off threshold apart. After row 10 goes up, with limit 30 and
    // threshold 26, 25 < 26 holds and the limit rises by the same step. After row 4 goes down, the
    // same test lowers the threshold instead.
    if (row == 10 && up) {
        const BYTE headroom = static_cast<BYTE>(set.m_unbalanceLimit1.GetValue() - 5);
        if (headroom < set.m_turnOffThreshold.GetValue())
            StepPlain(set.m_unbalanceLimit1, step, true);
    } else if (row == 4 && !up) {
        const WORD headroom = static_cast<WORD>(set.m_unbalanceLimit1.GetValue() - 5);
        if (headroom < set.m_turnOffThreshold.GetValue())
            StepPlain(set.m_turnOffThreshold, step, false);
    }
    return true;
}

bool CHBAPageData::StepConfigurationRow(int row, uint32_t step, bool up)
{
    if (row < 1 || row > CHBAConfiguration::kParams)
        return false;
    CByteParameter& p = m_configuration->Param(row);
    // Rows 1 to 4 switch over and ignore step and direction. The two forms differ only for values
    // other than 0 and 1: a 2 becomes 0 in row 1 but 1 in rows 2 to 4.
    if (row == 1)
        p.SetValue(p.GetValue() == 0 ? 1 : 0);
    else if (row <= 4)
        p.SetValue(p.GetValue() == 1 ? 0 : 1);
    else
        StepPlain(p, step, up);
    return true;
}

// Maps page rows to parameters for both display and stepping. nullptr marks a row without a
// parameter, which StepModuleParameterRow turns into false.
CByteParameter* CHBAPageData::ModuleParameterOfRow(int row)
{
    CModuleConfigParams& m = GetModuleParameters();
    switch (row) {
    case 1:
        return &m.m_baudRate;
    case 2:
        return &m.m_assignedSlave;
    case 3:
        return &m.m_temperatureThreshold;
    case 4:
        return &m.m_testFlags;
    default:
        return nullptr;
    }
}

bool CHBAPageData::StepModuleParameterRow(int row, uint32_t step, bool up)
{
    CByteParameter* p = ModuleParameterOfRow(row);
    if (p == nullptr)
        return false;
    StepPlain(*p, step, up);
    // Called after the step, so that it works on the new index.
    if (row == 1)
        GetModuleParameters().SkipBaudRateIndex18();
    return true;
}

}  // namespace HydroBal
