// CGagingView: the record telegrams (screen layout, measuring channel, sequence, basic settings),
// building the lines of a screen layout and the mode lines, and the value telegrams of functions
// 28 and 29.
#include "vqdlm/m_gaging/measureview/GagingView.h"

#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorLines.h"
#include "vqdlm/m_gaging/gaginglines/IndicatorViews.h"
#include "vqdlm/m_gaging/gaginglines/NumericLine.h"
#include "vqdlm/m_gaging/gaginglines/TextLine.h"
#include "vqdlm/m_gaging/gaginglines/ZeroLine.h"
#include "vqdlm/m_gaging/measureview/internal/ViewShared.h"
#include "vqdlm/m_gaging/screenlayout/ScreenLayoutBlock.h"

using Devlink::CDeliveredTelegram;

namespace {

constexpr int kRecordOffset = CDeliveredTelegram::kData + 1;  // the record behind the sub-code
// The lengths here count from kTelegramOffset. Four bytes, the sub-code being the last of them,
// stand before the record, so a record is four bytes shorter than its telegram.
constexpr int kLayoutTelegramLength = 4 + static_cast<int>(ScreenLayout::kBlockSize);
// Leaves a record of 23 bytes. TakeChannelRecord reads up to record[22], the last of them.
constexpr int kChannelTelegramLength = 27;
constexpr int kSequenceTelegramMinimum = 27;  // up to its pairing byte
constexpr int kBasicTelegramMinimum = 26;
// Three bytes ahead of the payload and 13 of payload: the channel number and three 32-bit values,
// as TakeLiveValues reads them.
constexpr int kLiveTelegramLength = 16;
constexpr int kModeScale = 400;  // counts per tick of the mode bar graphs and zero lines

// Text of the bus: every code up to 32 a blank, other bytes Latin-1.
CString BusText(const char* bytes, int count)
{
    CString text;
    for (int i = 0; i < count; ++i) {
        // Through unsigned char, because where char is signed a Latin-1 byte above 127 would be
        // negative and turn into a blank below.
        const auto c = static_cast<unsigned char>(bytes[i]);
        // A zero byte does not end the text but becomes a blank, so the result keeps its full
        // width of count characters.
        text += c <= 32 ? CString(" ") : Merlin::SymbolText(c);
    }
    return text;
}

CString BusText(const BYTE* bytes, int count)
{
    return BusText(reinterpret_cast<const char*>(bytes), count);
}

// The first `count` characters of an entry's label, every code up to 32 a blank.
CString TrimLabel(const ScreenLayout::CLayoutEntry& entry, int count)
{
    // Blanks at the end of the label stay; WithNumber removes them where a number follows. The
    // count must not exceed the length of the label field.
    return BusText(entry.label, count);
}

// A label with a number after its last visible character and one blank.
CString WithNumber(const CString& label, int number)
{
    CString text = label;
    // Labels come filled up with blanks, which would push the number far to the right: "ABC   "
    // with 5 becomes "ABC 5".
    text.TrimRight();
    CString tail;
    tail.Format(" %d", number);
    return text + tail;
}

int32_t Int32At(const BYTE* p)
{
    // Low byte first. The bytes are joined as unsigned values so that the top byte can be shifted
    // into the sign bit; FF FF FF FF gives -1. The caller makes sure that four bytes are there.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

bool IsNumericLine(Merlin::CGagingLine* line)
{
    // The line must not be null; TakeLineValues tests that first.
    return line->IsKind('N') || line->IsKind('D');
}

}  // namespace

// --- Record telegrams --------------------------------------------------------------------------------

LRESULT CGagingView::OnModuleSet(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    const int length = telegram.Length() - kTelegramOffset;
    // The protocol base class gets the telegram first, whatever its type, and the view then reads
    // the same bytes itself. Data passed on here is therefore already processed by the protocol
    // when the Take methods run.
    if (length > 0) {
        if (const BYTE* bytes = telegram.Bytes(kTelegramOffset, length))
            PutReceivedModuleData(bytes, static_cast<UINT>(length));
    }
    if (!m_bOnline)
        SetOnline();
    // Even a telegram too short to hold a record has brought the view back online by now. Beyond
    // this point there is at least one record byte.
    if (length <= 4)
        return 1;
    const BYTE command = telegram.FrameType();
    const BYTE subCode = telegram.Byte(CDeliveredTelegram::kData);
    const int recordLength = length - 4;
    const BYTE* record = telegram.Bytes(kRecordOffset, recordLength);
    // Layout and channel records must have their exact length, while sequence and basic settings
    // records may be longer than the part read here. A telegram that fits none of the branches has
    // no further effect in this method.
    if (command == ModuleTelegram::kConfiguration && subCode == 0 && length == kLayoutTelegramLength)
        BuildScreenLayout(record);
    else if (command == ModuleTelegram::kSets && subCode == kMeasurementChannelSubCode &&
             length == kChannelTelegramLength)
        TakeChannelRecord(record, static_cast<UINT>(recordLength));
    else if (command == ModuleTelegram::kSets && subCode == kSequenceSubCode && length >= kSequenceTelegramMinimum)
        TakeSequenceRecord(record, static_cast<UINT>(recordLength));
    else if (command == ModuleTelegram::kSets && subCode == kBasicSettingsSubCode && length >= kBasicTelegramMinimum)
        TakeBasicSettings(record, static_cast<UINT>(recordLength));
    return 1;
}

// Spreads one channel record over the texts of both mode screens. Slots of the mode lines can be
// empty, so each is tested before use.
void CGagingView::TakeChannelRecord(const BYTE* record, UINT)
{
    if (m_bChannelZeroMode || m_bConfigMode)
        SetStatusRight("G112.%d ", m_nSelectedChannel);
    // The channel record is the last answer the start-up chain waits for. In later steps a record
    // just refreshes the texts.
    if (m_requestCycle.Step() == RequestMChannelConfig)
        SetStep(Ready);
    CString number;
    number.Format("%s: %d", GetGagingText("GAGING_MSR_CHANNEL_NR2").GetString(), record[0]);
    number.MakeUpper();
    const CString longText = BusText(record + 5, Merlin::CMeasurementChannel::kLongTextWidth);
    if (m_pChannelZeroLines[0])
        m_pChannelZeroLines[0]->SetText(number);
    if (m_pConfigLines[0])
        m_pConfigLines[0]->SetText(number);
    if (m_pChannelZeroLines[1])
        m_pChannelZeroLines[1]->SetText(longText);
    if (m_pChannelZeroZeroLine)
        m_pChannelZeroZeroLine->SetText(longText);
    if (m_pConfigZeroLine)
        m_pConfigZeroLine->SetText(longText);
    if (m_pConfigLines[1])
        m_pConfigLines[1]->SetText("TR");
    // The rate is stored in the actual channel as well as shown, so without a channel object the
    // line keeps its old text. Low byte first: 2C 01 gives 300 ms.
    if (m_pConfigLines[4] && m_pChannel[kActual]) {
        const int rate = record[21] | record[22] << 8;
        m_pChannel[kActual]->SetSectoRate(rate);
        CString text;
        text.Format("%s %5d ms", GetGagingText("GAGING_MSR_SECTO_RATE").GetString(), rate);
        m_pConfigLines[4]->SetText(text);
    }
}

void CGagingView::TakeSequenceRecord(const BYTE* record, UINT)
{
    // The answer may belong to a sequence that a newer layout has replaced, and its name must not
    // reach the header. Sequence number 0 is dropped even when it matches. In both cases the
    // start-up step stays as it is.
    if (record[0] != m_nSequence || m_nSequence == 0)
        return;
    if (m_requestCycle.Step() == RequestSequenceLabel) {
        // An empty mask means there is no layout line to fetch values for, so the step that waits
        // for them is left out.
        if (LineMask() != 0) {
            SetStep(RequestViewData);
            RequestValues();
        } else {
            SetStep(RequestMChannelConfig);
        }
    }
    m_SequenceName = BusText(record + 2, Merlin::CSequenceSettings::kNameWidth);
    SetHeaderLeft();
    // record[22] is the pairing byte, the last one that the minimum length guarantees.
    m_cMark = record[22] == 1 ? static_cast<char>(0xDE) : '_';
    SetHeaderRight();
    PlaceLines();
}

// Takes over the unit, sector rate step and channel mask. During start-up the record leads on to
// the layout request; once the view is Ready it changes the unit of the lines already shown.
void CGagingView::TakeBasicSettings(const BYTE* record, UINT)
{
    m_nSectorRateStep = record[4] == 1 ? 10 : 100;
    m_wChannelMask = static_cast<WORD>(record[6] | record[7] << 8);
    const BYTE unit = record[5];
    switch (unit) {
    case 'H':
        m_nUnitIndex = 0;
        m_nDecimals = 6;
        break;
    case 'I':
        m_nUnitIndex = 0;
        m_nDecimals = 5;
        break;
    case 'M':
        m_nUnitIndex = 2;
        m_nDecimals = 4;
        break;
    case 'T':
        m_nUnitIndex = 1;
        m_nDecimals = 3;
        break;
    case 0xAB:
        m_nUnitIndex = 3;
        m_nDecimals = 1;
        break;
    case 0xAC:
        m_nUnitIndex = 3;
        m_nDecimals = 2;
        break;
    // An unknown unit character leaves index and decimals as they were, though it is still stored
    // in m_cUnit below, where ApplyDecimals answers it with four decimals.
    default:
        break;
    }
    // The step numbers are not the order of the chain: it goes from RequestUnit (5) back to
    // RequestViewConfig (3), then to 4, 6, 7 and 8. The unit has to be known before the layout is
    // requested, because BuildLayoutLine hands m_nUnitIndex to the lines it creates.
    if (m_requestCycle.Step() == RequestUnit) {
        SetStep(RequestViewConfig);
        RequestScreenLayout();
    } else if (m_requestCycle.Step() == Ready) {
        // Lines that show counts without a unit (counters, timers, texts) keep showing them.
        auto giveUnit = [this](Merlin::CGagingLine* line) {
            if (line != nullptr && line->GetUnit() != Merlin::UnitNone)
                line->SetUnit(m_nUnitIndex);
        };
        for (LinePtr& line : m_pLines)
            giveUnit(line.get());
        for (LinePtr& line : m_pChannelZeroLines)
            giveUnit(line.get());
        for (LinePtr& line : m_pConfigLines)
            giveUnit(line.get());
        for (CZeroLine* zero : {m_pLayoutZeroLine.get(), m_pChannelZeroZeroLine.get(), m_pConfigZeroLine.get()}) {
            if (zero != nullptr)
                zero->SetUnit(m_nUnitIndex);
        }
    }
    // Must be set before ApplyDecimals, which derives the decimals from this character and not
    // from m_nDecimals.
    m_cUnit = unit;
    ApplyDecimals();
}

// Sets the mode lines and their zero lines. Layout lines are left out, since their decimals come
// from the digits of their layout entries.
void CGagingView::ApplyDecimals()
{
    int decimals = 4;
    switch (m_cUnit) {
    case 'H':
        decimals = 6;
        break;
    case 'I':
        decimals = 5;
        break;
    case 'T':
        decimals = 3;
        break;
    case 0xAB:
        decimals = 1;
        break;
    case 0xAC:
        decimals = 2;
        break;
    default:
        break;
    }
    for (auto* lines : {&m_pChannelZeroLines, &m_pConfigLines}) {
        for (LinePtr& line : *lines) {
            if (line)
                line->SetDecimals(decimals);
        }
    }
    for (CZeroLine* zero : {m_pChannelZeroZeroLine.get(), m_pConfigZeroLine.get()}) {
        if (zero != nullptr)
            zero->SetDecimals(decimals);
    }
}

// --- The screen layout ------------------------------------------------------------------------------

void CGagingView::BuildModeLines()
{
    auto textLine = [this] {
        return std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, RGB(0, 0, 0), RGB(0, 0, 0),
                                                   Merlin::CTextLine::kDisplayFont, 400, 400);
    };
    auto barGraph = [this] {
        return std::make_unique<Merlin::CBarGraphLine>(this, m_BkColor, 0, 0, 100, kProvisionalHeight, 'M', kModeScale);
    };
    if (!m_pChannelZeroLines[0]) {
        for (LinePtr& line : m_pChannelZeroLines)
            line.reset();
        m_pChannelZeroLines[0] = textLine();
        m_pChannelZeroLines[1] = textLine();
        m_pChannelZeroLines[2] = std::make_unique<Merlin::CDoubleNumericLine>(this, m_BkColor, m_nUnitIndex);
        m_pChannelZeroLines[4] = barGraph();
        m_pChannelZeroZeroLine.reset();
        m_pChannelZeroZeroLine = std::make_unique<CZeroLine>(this, m_nUnitIndex, kModeScale, 0, 1);
    }
    // Emptied first so that the old line is destroyed before its successor is created; a plain
    // assignment would have both alive for a moment.
    m_pConfigZeroLine.reset();
    m_pConfigZeroLine = std::make_unique<CZeroLine>(this, m_nUnitIndex, kModeScale, 1, 0);
    ShowModeLines(m_pChannelZeroLines, SW_HIDE);
    ApplyDecimals();
    // Unlike the channel-zero lines, these are rebuilt with each layout. Slot 2 stays empty.
    for (LinePtr& line : m_pConfigLines)
        line.reset();
    m_pConfigLines[0] = textLine();
    m_pConfigLines[1] = std::make_unique<Merlin::CDoubleNumericLine>(this, m_BkColor, m_nUnitIndex);
    // This line is created after the ApplyDecimals call above, so it gets a starting value here,
    // which holds until ApplyDecimals runs again.
    m_pConfigLines[1]->SetDecimals(4);
    m_pConfigLines[3] = barGraph();
    m_pConfigLines[4] = textLine();
}

// Fills slot k from one layout entry. Some kinds reuse a line of the same kind already in the
// slot, others are always created anew. The flags are only ever set here, never cleared, so the
// caller starts them at false.
void CGagingView::BuildLayoutLine(int k, const ScreenLayout::CLayoutEntry& e, bool& hasZero, bool& hasGraphic,
                                  bool& skipNext, const ScreenLayout::CLayoutEntry* next)
{
    LinePtr& slot = m_pLines[k];
    const char kind = e.kind;
    switch (kind) {
    case 'C':
    case 'E':
    case 'F':
    case 'S':
    case 'T':
        slot =
            std::make_unique<Merlin::CNumericLine>(this, m_BkColor, 0, 0, 100, kProvisionalHeight, Merlin::UnitNone, 1);
        // These kinds show plain counts: no unit, no decimals, and the variable number behind the
        // label.
        slot->SetDecimals(0);
        slot->SetText(WithNumber(TrimLabel(e, ScreenLayout::kLabelLength), e.varNumber));
        break;
    case 'N':
        slot = std::make_unique<Merlin::CNumericLine>(this, m_BkColor, 0, 0, 100, kProvisionalHeight, m_nUnitIndex, 1);
        slot->SetDecimals(e.digits);
        slot->SetText(TrimLabel(e, ScreenLayout::kLabelLength));
        break;
    case 'D':
        if (slot && slot->IsKind('D'))
            slot->SetUnit(m_nUnitIndex);
        else
            slot = std::make_unique<Merlin::CDoubleNumericLine>(this, m_BkColor, m_nUnitIndex);
        slot->SetDecimals(e.digits);
        slot->SetText(TrimLabel(e, 4));
        // The row below is given up unless its entry is a 'Z'. That entry needs no row of its own
        // but must still be processed, or the zero line would be lost. In the last row next is
        // null and nothing is skipped.
        skipNext = next != nullptr && next->kind != 'Z';
        break;
    case 'G':
        if (!m_pGraphicView)
            m_pGraphicView = std::make_unique<Merlin::CGraphicView>(this);
        // Keeps BuildScreenLayout from deleting the graphic view. The entry then also gets a bar
        // graph line in its slot, through the fallthrough.
        hasGraphic = true;
        [[fallthrough]];
    case 'B':
        slot = std::make_unique<Merlin::CBarGraphLine>(this, m_BkColor, 0, 0, 100, kProvisionalHeight,
                                                       static_cast<char>(e.alignment), e.scale);
        slot->SetDecimals(e.digits);
        slot->SetText(TrimLabel(e, 4));
        break;
    case 'I':
    case 'O':
    case 'M':
        if (!(slot && slot->IsKind(kind)))
            slot = std::make_unique<Merlin::CBitViewLine>(this, m_BkColor);
        if (kind == 'M') {
            // Rounds down to the first bit of the byte: variable number 21 gives n = 16 and the
            // text "23..16".
            const int n = e.varNumber / 8 * 8;
            CString bits;
            bits.Format("%d..%d", n + 7, n);
            slot->SetText(TrimLabel(e, 6));
            slot->SetSecondText(bits);
        } else {
            slot->SetText(WithNumber(TrimLabel(e, 6), e.varNumber));
            slot->SetSecondText("7");
        }
        break;
    case 'J':
        if (!(slot && slot->IsKind('J')))
            slot = std::make_unique<Merlin::CTouchTriggerLine>(this, m_BkColor);
        slot->SetText(TrimLabel(e, ScreenLayout::kLabelLength));
        break;
    case 'L':
        if (!(slot && slot->IsKind('L')))
            slot = std::make_unique<Merlin::CToleranceLine>(this, m_BkColor);
        slot->SetText(TrimLabel(e, ScreenLayout::kLabelLength));
        break;
    case 'X':
        slot = std::make_unique<Merlin::CTextLine>(this, m_BkColor, kProvisionalHeight, RGB(0, 0, 0), RGB(0, 0, 0),
                                                   Merlin::CTextLine::kDisplayFont, 400, 400);
        slot->SetText(TrimLabel(e, ScreenLayout::kLabelLength));
        break;
    case 'Z':
        // The zero line lives outside the eight slots. Its row therefore has no bit in the line
        // mask, and its value comes from TakeLiveValues instead of TakeLineValues.
        slot.reset();
        m_pLayoutZeroLine.reset();
        m_pLayoutZeroLine = std::make_unique<CZeroLine>(this, m_nUnitIndex, e.scale, 0, 1);
        m_pLayoutZeroLine->SetDecimals(e.digits);
        m_pLayoutZeroLine->SetText(TrimLabel(e, ScreenLayout::kLabelLength));
        // In zero mode TakeLiveValues accepts only this channel and selects it again when another
        // one arrives.
        m_nZeroChannel = e.varNumber;
        hasZero = true;
        break;
    default:
        // An unknown kind must also remove the line of the previous layout, or its mask bit would
        // stay set.
        slot.reset();
        break;
    }
}

void CGagingView::BuildScreenLayout(const BYTE* data)
{
    // A block that cannot be decoded leaves the present screen and the start-up step untouched.
    ScreenLayout::CScreenLayoutBlock block;
    if (data == nullptr || !block.Decode(data, ScreenLayout::kBlockSize))
        return;
    // 1. - 3. The sequence and the mode lines.
    m_nSequence = block.m_SequenceNumber;
    BuildModeLines();
    // 4. The layout lines.
    bool hasZero = false;
    bool hasGraphic = false;
    for (int k = 0; k < kLayoutLines; ++k) {
        bool skipNext = false;
        const ScreenLayout::CLayoutEntry* next = k + 1 < kLayoutLines ? &block.m_Entries[k + 1] : nullptr;
        BuildLayoutLine(k, block.m_Entries[k], hasZero, hasGraphic, skipNext, next);
        if (skipNext) {
            // With a double line in row 2, row 3 is emptied here and the loop goes on with row 4.
            m_pLines[k + 1].reset();  // the double-numeric line takes two rows
            ++k;
        }
    }
    // 5. Place, and drop what the layout no longer has. (The mode lines are new each time, so
    // something was always created.)
    if (!hasZero)
        m_pLayoutZeroLine.reset();
    if (!hasGraphic)
        m_pGraphicView.reset();
    PlaceLines();
    m_pLED->ShowWindow(SW_SHOW);
    // 6. - 7. Status, covered lines and the modes.
    ClearStatusRightWhenNoMode();
    HideCoveredLines();
    ReapplyModes();
    // 8. The values of the new lines.
    RequestValues();
    // Only now is the sequence number known, so its name can be requested; TakeSequenceRecord
    // continues the chain. A layout that arrives in another step does not move the chain.
    if (m_requestCycle.Step() == RequestViewConfig) {
        SetStep(RequestSequenceLabel);
        SendSequenceSettings(eActualValues, m_nSequence);
    }
}

// --- Value telegrams ------------------------------------------------------------------------------------

LRESULT CGagingView::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram telegram(wParam, lParam);
    const int length = telegram.Length() - kTelegramOffset;
    // Unlike in OnModuleSet, a telegram this short does not bring the view back online.
    if (length <= 4)
        return 1;
    if (!m_bOnline)
        SetOnline();
    const int payloadLength = length - 3;
    const BYTE* payload = telegram.Bytes(CDeliveredTelegram::kData, payloadLength);
    if (payload == nullptr)
        return 1;
    // Line values are ignored before RequestViewData. The comparison relies on RequestViewData,
    // RequestMChannelConfig and Ready having the highest step numbers. The first telegram accepted
    // also moves the start-up on to the channel record.
    if (telegram.FrameType() == ModuleTelegram::kDataBlock1 && m_requestCycle.Step() >= RequestViewData) {
        if (m_requestCycle.Step() == RequestViewData) {
            SetStep(RequestMChannelConfig);
            RequestChannelRecord();
        }
        TakeLineValues(payload, payloadLength);
    } else if (telegram.FrameType() == ModuleTelegram::kDataBlock2 && length == kLiveTelegramLength) {
        TakeLiveValues(payload);
    }
    return 1;
}

void CGagingView::TakeLineValues(const BYTE* payload, int length)
{
    const int mask = payload[0] | payload[1] << 8;
    // The counter starts at 2, so the first telegram already reaches the numeric lines, and after
    // it every fourth. Other lines take each value.
    m_nSlowCounter = (m_nSlowCounter + 1) % 4;
    const bool numericToo = m_nSlowCounter == 3;
    int offset = 2;
    for (int k = 0; k < kLayoutLines; ++k) {
        if ((mask & (1 << k)) == 0)
            continue;
        // A telegram shorter than its mask promises ends the loop; the remaining lines keep their
        // old values.
        if (offset + 4 > length)
            break;
        const int32_t value = Int32At(payload + offset);
        // Moves on even when the slot is empty or the line is not updated this time; otherwise the
        // following lines would get their neighbours' values.
        offset += 4;
        Merlin::CGagingLine* line = m_pLines[k].get();
        if (line != nullptr && (numericToo || !IsNumericLine(line)))
            line->SetValue(value);
    }
}

// The payload holds a channel number and three values. Each mode accepts values only from the
// channel it works on; for another channel it drops them and sends the selection again.
void CGagingView::TakeLiveValues(const BYTE* p)
{
    const int channel = p[0];
    const int32_t a = Int32At(p + 1);
    const int32_t b = Int32At(p + 5);
    const int32_t c = Int32At(p + 9);
    if (m_bChannelZeroMode || m_bConfigMode) {
        if (channel == m_nSelectedChannel) {
            // The configuration zero line takes the first value, together with two channel-zero
            // lines, while the channel-zero screen's own zero line takes the second. The cast is
            // needed because the elements of the list must have one common type.
            for (Merlin::CGagingLine* line :
                 {m_pChannelZeroLines[2].get(), static_cast<Merlin::CGagingLine*>(m_pConfigZeroLine.get()),
                  m_pChannelZeroLines[4].get()}) {
                if (line != nullptr)
                    line->SetValue(a);
            }
            for (Merlin::CGagingLine* line : {m_pConfigLines[1].get(), m_pConfigLines[3].get()}) {
                if (line != nullptr)
                    line->SetValue(c);
            }
            if (m_pChannelZeroZeroLine)
                m_pChannelZeroZeroLine->SetValue(b);
            // The second value is remembered as the last offset, in counts, and only when it
            // belongs to the channel expected.
            m_nLastOffset = b;
        } else {
            CString text;
            text.Format("selected measurement channel (retry): %d", m_nSelectedChannel);
            LogDebug("CGagingView::OnModuleData", text);
            SelectLiveChannel(m_nSelectedChannel);
        }
    }
    if (!m_bZeroMode)
        return;
    if (m_bChannelZeroMode && channel != m_nSelectedChannel) {
        CString text;
        text.Format("selected current measurement channel (retry, MC): %d/%d", channel, m_nSelectedChannel);
        LogDebug("CGagingView::OnModuleData", text);
        SelectLiveChannel(m_nSelectedChannel);
        return;
    }
    // Without channel-zero mode the channel to follow is the one named by the layout's 'Z' entry,
    // not the selected one.
    if (!m_bChannelZeroMode && channel != m_nZeroChannel) {
        CString text;
        text.Format("selected measurement channel (retry, zero): %d/%d", channel, m_nZeroChannel);
        LogDebug("CGagingView::OnModuleData", text);
        SelectLiveChannel(m_nZeroChannel);
        return;
    }
    if (m_pLayoutZeroLine)
        m_pLayoutZeroLine->SetValue(b);
    m_nLastOffset = b;
}
