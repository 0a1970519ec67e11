// The Merlin records against hand-written wire bytes: decode, encode back, the size and value
// checks and what a failed check leaves behind.
#include "vqlib/vqprt/merlin/BasicSettings.h"
#include "vqlib/vqprt/merlin/ConfigurationDigitalSensors.h"
#include "vqlib/vqprt/merlin/DigitalSensorAction.h"
#include "vqlib/vqprt/merlin/DigitalSensorConnectSearch.h"
#include "vqlib/vqprt/merlin/DigitalSensorProperies.h"
#include "vqlib/vqprt/merlin/MeasurementChannel.h"
#include "vqlib/vqprt/merlin/ModuleState.h"
#include "vqlib/vqprt/merlin/SequenceSettings.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MerlinRecordTests {

using namespace Merlin;

namespace {

using Bytes = std::vector<BYTE>;

// Lays a text out as a field of fixed width: unused bytes keep the fill value and characters
// beyond the width are dropped. Text("PR", 4) gives 'P', 'R', 0, 0, while Text("Outer ring", 20, '
// ') ends in ten blanks.
Bytes Text(const std::string& text, size_t width, BYTE fill = 0)
{
    Bytes bytes(width, fill);
    for (size_t i = 0; i < text.size() && i < width; ++i)
        bytes[i] = static_cast<BYTE>(text[i]);
    return bytes;
}

// Joins the parts in order, so that a record reads field by field and its size is the sum of the
// field widths: kChannel has 1 + 4 + 12 + 4 + 2 = 23 bytes, the size the channel tests pass.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A measuring channel: number 3, short text 'A' 'B' 0 0, long text "Diameter" with two NULs
// and two blanks, probe factor -1, secto rate 65535.
const Bytes kChannel = Concat({{3},
                               {'A', 'B', 0, 0},
                               {'D', 'i', 'a', 'm', 'e', 't', 'e', 'r', 0, 0, ' ', ' '},
                               {0xFF, 0xFF, 0xFF, 0xFF},
                               {0xFF, 0xFF}});

// A sensor entry of the configuration: short name, identification, colours, enable, head type.
Bytes SensorEntry(const std::string& name, BYTE id, BYTE colours = 0x21, BYTE enabled = 1,
                  const std::string& type = "DIG")
{
    // An entry has 4 + 3 + 6 = 13 bytes. A longer name is cut by Text instead of widening the
    // entry, so the entries behind it keep their offsets.
    return Concat({Text(name, 4), {id, colours, enabled}, Text(type, 6)});
}

// Builds eight entries, 8 * 13 = 104 bytes, followed by the wanted number of life list bytes 10,
// 11, 12 and so on. thirdId replaces the identification of the entry with index 2, so that a
// single entry in the middle can be made invalid.
Bytes SensorConfiguration(size_t lifeListEntries, BYTE thirdId = 3)
{
    Bytes record;
    for (BYTE i = 0; i < 8; ++i) {
        // Name and identification follow the index, so a test can tell which entry ended up in
        // which place.
        const Bytes entry = SensorEntry("S" + std::to_string(i), i == 2 ? thirdId : i);
        record.insert(record.end(), entry.begin(), entry.end());
    }
    for (size_t i = 0; i < lifeListEntries; ++i)
        record.push_back(static_cast<BYTE>(10 + i));
    return record;
}

}  // namespace

// The decodes run one after the other on the same object, because what one leaves behind is what
// the next check compares with.
TEST(MerlinModuleState, DecodesEightOrMoreBytesAndKeepsTheOldStateForAnInvalidOne)
{
    CModuleState state;
    const Bytes record = {0x01, 0x05, 0x06, 0x00, 0x03, 0x09, 0x0A, 0x0B};
    ASSERT_TRUE(state.Decode(record.data(), 8));
    EXPECT_EQ(state.GetState(), CModuleState::eHandbetrieb);
    EXPECT_EQ(state.GetIstbildschirm(), 5);
    EXPECT_EQ(state.GetWunschbildschirm(), 6);
    EXPECT_EQ(state.GetOperation(), 3);
    EXPECT_EQ(state.GetFehler(), 9);
    EXPECT_EQ(state.GetKonfigurationsart(), 0x0B);

    // 3 is the first value past the known states, as the text checks at the end confirm. The false
    // result does not mean that nothing changed: the byte fields already hold the new values.
    const Bytes invalid = {0x03, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(state.Decode(invalid.data(), 8));
    EXPECT_EQ(state.GetState(), CModuleState::eHandbetrieb) << "the previous state stays";
    EXPECT_EQ(state.GetIstbildschirm(), 1) << "the byte fields are taken";
    EXPECT_EQ(state.GetKonfigurationsart(), 7);

    // Eight bytes are a minimum, so the ninth is ignored. The 9s also prepare the value that the
    // record of seven bytes must leave alone.
    const Bytes nine = {0x02, 9, 9, 9, 9, 9, 9, 9, 0xEE};
    EXPECT_TRUE(state.Decode(nine.data(), 9));
    EXPECT_EQ(state.GetState(), CModuleState::eAutomatikbetrieb);
    const Bytes seven = {0x00, 1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(state.Decode(seven.data(), 7));
    EXPECT_EQ(state.GetState(), CModuleState::eAutomatikbetrieb) << "too short: untouched";
    EXPECT_EQ(state.GetIstbildschirm(), 9);

    EXPECT_STREQ(CModuleState::GetModulZustandAsString(0), "Standby");
    EXPECT_STREQ(CModuleState::GetModulZustandAsString(2), "Automatikbetrieb");
    EXPECT_STREQ(CModuleState::GetModulZustandAsString(3), "invalid");
}

// For texts of full width Encode is the inverse of Decode. If the texts ended at their first NUL,
// the two blanks behind the NULs of the long text would be lost on the way back.
TEST(MerlinMeasurementChannel, TextsKeepEveryByteAndTheRecordEncodesBackByteForByte)
{
    CMeasurementChannel channel;
    ASSERT_TRUE(channel.Decode(kChannel.data(), 23));
    EXPECT_EQ(channel.GetNumber(), 3);
    EXPECT_EQ(channel.GetShortText().GetLength(), 4) << "NUL bytes are characters of the field";
    EXPECT_EQ(channel.GetLongText().GetLength(), 12);
    // Four bytes 0xFF read as a signed number give -1, two read as an unsigned number give 65535:
    // the two fields differ in sign as well as in width.
    EXPECT_EQ(channel.GetTasterfaktor(), -1);
    EXPECT_EQ(channel.GetSectoRate(), 65535);

    // Encode reports a text shorter than its field in message boxes. The scope catches them, and a
    // count of 0 shows that both texts had their full length.
    platform::ScopedMessageBoxAnswer boxes;
    Bytes encoded(23, 0xEE);
    ASSERT_EQ(channel.Encode(encoded.data(), 23), 23u);
    EXPECT_EQ(encoded, kChannel);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST(MerlinMeasurementChannel, AShortTextIsPaddedWithBlanksAndEachMissingCharacterReported)
{
    CMeasurementChannel channel;
    channel.SetNumber(1);
    channel.SetShortText("AB");
    // Exactly 12 characters with the trailing blank, so this text adds no box and the two counted
    // below belong to the short text, which lacks two of its four characters.
    channel.SetLongText("Channel one ");
    channel.SetTasterfaktor(0x10000);
    channel.SetSectoRate(0x12345);  // only the low 16 bits go out
    platform::ScopedMessageBoxAnswer boxes;
    Bytes encoded(23, 0xEE);
    ASSERT_EQ(channel.Encode(encoded.data(), 23), 23u);
    EXPECT_EQ(Bytes(encoded.begin() + 1, encoded.begin() + 5), (Bytes{'A', 'B', ' ', ' '}));
    // Numbers go out low byte first: 0x10000 as 00 00 01 00, and 0x12345, cut to 0x2345, as 45 23.
    // They start at 1 + 4 + 12 = 17.
    EXPECT_EQ(Bytes(encoded.begin() + 17, encoded.end()), (Bytes{0x00, 0x00, 0x01, 0x00, 0x45, 0x23}));
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "impossible");
    EXPECT_EQ(boxes.Boxes()[0].caption, "Error");
}

// The size must be exactly 23. One byte too many fails as well, unlike the module state, which
// accepts a longer record. The changed number 9 would give away a partial decode.
TEST(MerlinMeasurementChannel, WrongSizesLeaveRecordAndBufferUntouched)
{
    CMeasurementChannel channel;
    ASSERT_TRUE(channel.Decode(kChannel.data(), 23));
    Bytes other = kChannel;
    other[0] = 9;
    EXPECT_FALSE(channel.Decode(other.data(), 22));
    EXPECT_FALSE(channel.Decode(other.data(), 24));
    EXPECT_EQ(channel.GetNumber(), 3);
    // The 0xEE pattern must survive, which shows that the size is checked before the first byte is
    // written.
    Bytes small(22, 0xEE);
    EXPECT_EQ(channel.Encode(small.data(), 22), 0u);
    EXPECT_EQ(small, Bytes(22, 0xEE));
}

// The received 5 stays in the record and turns into 1 only in Encode, so this field does not
// survive a round trip unchanged. It is byte 22, behind 2 bytes of numbers and 20 of name.
TEST(MerlinSequenceSettings, PairingIsKeptAsReceivedAndSentAsOneOrZero)
{
    const Bytes wire = Concat({{2, 7}, Text("Outer ring", 20, ' '), {5, 12}});
    CSequenceSettings sequence;
    ASSERT_TRUE(sequence.Decode(wire.data(), 24));
    EXPECT_EQ(sequence.GetNumber(), 2);
    EXPECT_EQ(sequence.GetConfigurationType(), 7);
    EXPECT_EQ(sequence.GetSequenceName().GetLength(), 20);
    EXPECT_EQ(sequence.GetPaaren(), 5);
    EXPECT_EQ(sequence.GetBitmapNumber(), 12);
    Bytes encoded(24, 0xEE);
    ASSERT_EQ(sequence.Encode(encoded.data(), 24), 24u);
    Bytes expected = wire;
    expected[22] = 1;
    EXPECT_EQ(encoded, expected);
    sequence.SetPaaren(0);
    ASSERT_EQ(sequence.Encode(encoded.data(), 24), 24u);
    EXPECT_EQ(encoded[22], 0);

    // The wire bytes still carry 5 for the pairing, so the 0 set just before shows that nothing
    // was taken.
    EXPECT_FALSE(sequence.Decode(wire.data(), 23));
    EXPECT_EQ(sequence.GetPaaren(), 0) << "a wrong size leaves the record";
    Bytes small(23, 0xEE);
    EXPECT_EQ(sequence.Encode(small.data(), 23), 0u);
    EXPECT_EQ(small, Bytes(23, 0xEE));
}

TEST(MerlinBasicSettings, DecodesTheFieldsAndTakesAnyNonZeroTimeBaseAsTenMilliseconds)
{
    CBasicSettings settings;
    // A new object already carries these values; they are checked before Decode replaces them.
    EXPECT_EQ(settings.GetGeraeteadresse(), 70);
    EXPECT_EQ(settings.GetBetriebsart(), CBasicSettings::eHandbetrieb);
    EXPECT_EQ(settings.GetAnzeigeeinheit(), 'M');

    Bytes wire(23, 0xCC);  // bytes 12 to 22 are not read
    // The three masks are words with the low byte first: 05 00 is 0x0005, 00 80 is 0x8000 and 34
    // 12 is 0x1234. The time base byte is 7, and it must still come out as ms_10.
    const Bytes head = {42, 3, 4, 2, 7, 0xAC, 0x05, 0x00, 0x00, 0x80, 0x34, 0x12};
    std::copy(head.begin(), head.end(), wire.begin());
    ASSERT_TRUE(settings.Decode(wire.data(), 23));
    EXPECT_EQ(settings.GetGeraeteadresse(), 42);
    EXPECT_EQ(settings.GetProfibusadresse(), 3);
    EXPECT_EQ(settings.GetCAN_Adresse(), 4);
    EXPECT_EQ(settings.GetBetriebsart(), CBasicSettings::eAutomatikbetrieb);
    EXPECT_EQ(settings.GetZeitbasis(), CBasicSettings::ms_10);
    EXPECT_STREQ(CBasicSettings::GetZeitbasisAsString(settings.GetZeitbasis()), "ms_10");
    EXPECT_EQ(settings.GetAnzeigeeinheit(), CBasicSettings::um_2);
    EXPECT_EQ(settings.GetBitMaskeMesskanaele(), 0x0005);
    EXPECT_EQ(settings.GetBitMaskeGrenzwerte(), 0x8000);
    EXPECT_EQ(settings.GetBitMaskeSequenzen(), 0x1234);

    Bytes other = wire;
    other[0] = 1;
    EXPECT_FALSE(settings.Decode(other.data(), 22));
    EXPECT_EQ(settings.GetGeraeteadresse(), 42) << "a wrong size leaves the record";
}

TEST(MerlinRecords, EnumerationTextsGiveTheirFallbackForOtherValues)
{
    // The text functions take an int and not their enumeration, so one table can hold them all and
    // pass values outside the enumeration. The fallback is spelled per function, and 'S' means
    // Search in one record and Start in the other.
    struct Case {
        const char* (*text)(int);
        int value;
        const char* expected;
    } cases[] = {
        {CBasicSettings::GetAnzeigeeinheitAsString, 0x4D, "mm_4"},
        {CBasicSettings::GetAnzeigeeinheitAsString, 0xAB, "um_1"},
        {CBasicSettings::GetAnzeigeeinheitAsString, 0x48, "Inch_6"},
        {CBasicSettings::GetAnzeigeeinheitAsString, 0x54, "mInch_3"},
        {CBasicSettings::GetAnzeigeeinheitAsString, 0x41, "invalid"},
        {CBasicSettings::GetBetriebsartAsString, 1, "Handbetrieb"},
        {CBasicSettings::GetBetriebsartAsString, 3, "invalid"},
        {CBasicSettings::GetZeitbasisAsString, 2, "invalid"},
        {CDigitalSensorConfiguration::GetIdentifikationsfarbeAsString, 4, "rot"},
        {CDigitalSensorConfiguration::GetIdentifikationsfarbeAsString, 3, "invalid colour"},
        {CDigitalSensorConfiguration::GetMesswertfarbeAsString, 0x20, "gruen"},
        {CDigitalSensorConfiguration::GetMesswertfarbeAsString, 0x30, "invalid color"},
        {CDigitalSensorConnectSearch::GetAktionAsString, 'S', "Search"},
        {CDigitalSensorConnectSearch::GetAktionAsString, 'X', "invalid"},
        {CDigitalSensorAction::GetAktionAsString, 'S', "Start"},
        {CDigitalSensorAction::GetAktionAsString, 'C', "invalid"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text(c.value), c.expected) << c.value;
}

// These texts stop at their first NUL, unlike those of the measurement channel, and Encode fills
// the rest with NULs again. The 33 bytes are 4 of name, 3 single bytes, 6 of type, 16 of version
// and 4 of status.
TEST(MerlinDigitalSensorProperies, TextsEndAtTheirFirstNulAndAnIdentificationOf128OrMoreFails)
{
    const Bytes wire = Concat({Text("PR", 4), {17, 0x55, 2}, Text("DIGI", 6), Text("V2.10", 16), {1, 2, 3, 4}});
    CDigitalSensorProperies properties;
    ASSERT_TRUE(properties.Decode(wire.data(), 33));
    EXPECT_STREQ(properties.GetKurzbezeichnung().GetString(), "PR");
    EXPECT_EQ(properties.GetKurzbezeichnung().GetLength(), 2);
    EXPECT_EQ(properties.GetIdentifikation(), 17);
    // The wire carries 2, but the field is reduced to 1 by Decode already, where the sequence
    // record keeps its pairing value until Encode.
    EXPECT_EQ(properties.GetFreigabe(), 1);
    EXPECT_STREQ(properties.GetMesskopftyp().GetString(), "DIGI");
    EXPECT_STREQ(properties.GetSoftwareversion().GetString(), "V2.10");
    EXPECT_EQ(properties.GetStatus(3), 4);

    Bytes encoded(33, 0xEE);
    ASSERT_EQ(properties.Encode(encoded.data(), 33), 33u);
    Bytes expected = wire;
    expected[5] = 0;  // not a field
    expected[6] = 1;
    EXPECT_EQ(encoded, expected);

    Bytes invalid = wire;
    invalid[4] = 200;
    EXPECT_FALSE(properties.Decode(invalid.data(), 33));
    EXPECT_EQ(properties.GetIdentifikation(), 200) << "taken all the same";
    EXPECT_FALSE(properties.Decode(wire.data(), 32));
    EXPECT_EQ(properties.GetIdentifikation(), 200) << "a wrong size leaves the record";
}

TEST(MerlinDigitalSensorProperies, AFailedCheckLeavesItsFieldUnwrittenAndGivesZero)
{
    CDigitalSensorProperies properties;
    // Five characters do not fit the field of four bytes. Encode then returns 0 but goes on with
    // the later fields, so a buffer is partly filled after a failure and must not be sent.
    properties.SetKurzbezeichnung("ABCDE");
    properties.SetIdentifikation(9);
    properties.SetFreigabe(1);
    properties.SetMesskopftyp("HEAD");
    properties.SetSoftwareversion("1.0");
    properties.SetStatus(0, 7);
    Bytes encoded(33, 0xEE);
    EXPECT_EQ(properties.Encode(encoded.data(), 33), 0u);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 4), Bytes(4, 0xEE));
    EXPECT_EQ(encoded[4], 9);
    EXPECT_EQ(encoded[6], 1);
    EXPECT_EQ(Bytes(encoded.begin() + 7, encoded.begin() + 13), Text("HEAD", 6));
    EXPECT_EQ(Bytes(encoded.begin() + 13, encoded.begin() + 29), Text("1.0", 16));
    EXPECT_EQ(encoded[29], 7);

    // The limit of 127 holds for Encode too: the setter accepts 128, and the check fails only when
    // the record is written.
    CDigitalSensorProperies badId;
    badId.SetIdentifikation(128);
    Bytes second(33, 0xEE);
    EXPECT_EQ(badId.Encode(second.data(), 33), 0u);
    EXPECT_EQ(second[4], 0xEE);
    Bytes small(32, 0xEE);
    EXPECT_EQ(properties.Encode(small.data(), 32), 0u);
    EXPECT_EQ(small, Bytes(32, 0xEE));
}

// The wire has no count for the life list; its length is the size minus 104. 103 bytes are too few
// for eight entries, 112 give a list of 8 and 113 one of 9, so the list is not tied to the number
// of entries.
TEST(MerlinConfigurationDigitalSensors, LifeListTakesEveryByteAfterTheEightEntries)
{
    struct Case {
        size_t size;
        bool decodes;
        size_t lifeList;
    } cases[] = {{103, false, 0}, {104, true, 0}, {112, true, 8}, {113, true, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // For 103 the buffer still has 104 bytes, so the refusal comes from the size passed in.
        const Bytes record = SensorConfiguration(c.size > 104 ? c.size - 104 : 0);
        CConfigurationDigitalSensors configuration;
        EXPECT_EQ(configuration.Decode(record.data(), static_cast<UINT>(c.size)) != FALSE, c.decodes);
        ASSERT_EQ(static_cast<size_t>(configuration.GetLifeList().GetSize()), c.lifeList);
        if (c.lifeList > 0) {
            // Byte i of the list is 10 + i: for 113 bytes the last index is 8 and its value 18.
            EXPECT_EQ(configuration.GetLifeList()[static_cast<INT_PTR>(c.lifeList - 1)], 10 + c.lifeList - 1);
        }
    }
}

TEST(MerlinConfigurationDigitalSensors, AnInvalidEntryFailsTheDecodeButEveryEntryIsRead)
{
    const Bytes record = SensorConfiguration(2, 200);
    CConfigurationDigitalSensors configuration;
    // A good decode fills the list first, so that the empty list after the failure proves it was
    // cleared. The temporary record lives until the Decode call has returned.
    ASSERT_TRUE(configuration.Decode(SensorConfiguration(3).data(), 107));
    ASSERT_EQ(configuration.GetLifeList().GetSize(), 3);
    EXPECT_FALSE(configuration.Decode(record.data(), static_cast<UINT>(record.size())));
    EXPECT_EQ(configuration.GetLifeList().GetSize(), 0) << "emptied and not filled";
    EXPECT_EQ(configuration.GetDigitalSensorConfiguration(2).GetIdentifikation(), 200);
    // Entry 7 lies behind the invalid entry 2, so its values show that reading went on to the end.
    const CDigitalSensorConfiguration& last = configuration.GetDigitalSensorConfiguration(7);
    EXPECT_STREQ(last.GetKurzbezeichnung().GetString(), "S7");
    EXPECT_EQ(last.GetIdentifikation(), 7);
    // Both colours come out of the single byte 0x21.
    EXPECT_EQ(last.GetIdentifikationsfarbe(), CDigitalSensorConfiguration::eGrau);
    EXPECT_EQ(last.GetMesswertfarbe(), CDigitalSensorConfiguration::eMesswertGruen);
    EXPECT_EQ(last.GetFreigabe(), 1);
    EXPECT_STREQ(last.GetMesskopftyp().GetString(), "DIG");
    // An index past the last entry gives the first entry; comparing addresses shows it is the same
    // object and not an equal one.
    EXPECT_EQ(&configuration.GetDigitalSensorConfiguration(8), &configuration.GetDigitalSensorConfiguration(0));
}

TEST(MerlinCommandRecords, SettersStoreOutOfRangeValuesAndEncodeSendsTheActionsLowByte)
{
    CDigitalSensorConnectSearch search;
    EXPECT_EQ(search.GetAktion(), CDigitalSensorConnectSearch::eReset);
    search.SetMesskanalnummer(9);
    // 130 passes the setter and Encode here, although the sensor properties refuse an
    // identification of 128 or more.
    search.SetIdentifikation(130);
    search.SetAktion(CDigitalSensorConnectSearch::eSearch);
    EXPECT_EQ(search.GetMesskanalnummer(), 9);
    EXPECT_EQ(search.GetIdentifikation(), 130);
    Bytes wire(3, 0);
    ASSERT_EQ(search.Encode(wire.data(), 3), 3u);
    EXPECT_EQ(wire, (Bytes{9, 130, 'S'}));

    CDigitalSensorAction action;
    action.SetMesskanalnummer(2);
    action.SetIdentifikation(5);
    action.SetAktionsnummer(21);
    action.SetAktion(CDigitalSensorAction::eStart);
    Bytes actionWire(4, 0);
    ASSERT_EQ(action.Encode(actionWire.data(), 4), 4u);
    EXPECT_EQ(actionWire, (Bytes{2, 5, 21, 'S'}));
    // The size must match here as well: three bytes are too few for this record of four, and 0 is
    // returned.
    EXPECT_EQ(action.Encode(actionWire.data(), 3), 0u);
}

}  // namespace MerlinRecordTests
