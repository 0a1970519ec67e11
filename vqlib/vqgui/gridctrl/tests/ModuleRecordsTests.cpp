// Module page records: the identification and diagnosis replies decoded into their records,
// the module configuration record with its baud-rate choices, and the access-level cells.
#include "vqlib/vqgui/gridctrl/AccessLevels.h"
#include "vqlib/vqgui/gridctrl/ModulePageData.h"

#include "GridCtrlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gridtest::S;

// Checks how replies are decoded, how the baud-rate texts follow the limits, and which rights each
// access level grants. This helper builds a full 44-byte identification reply that the decoding
// test reads whole and the short-reply test passes with a reduced length. The tests construct
// their own data objects, so no state carries over between them.
std::vector<BYTE> IdentificationReply()
{
    std::vector<BYTE> b(44, 0);
    // Byte 3 is 12 and reads "1.2"; byte 4 is 5 and reads "0.05". The last two groups of four are
    // little-endian numbers: 0x00002710 is 10000 and 0x84030201 is 2214789633, which would turn
    // negative if printed as signed.
    const BYTE head[] = {7, 9, 23, 12, 5, 0x0A, 0xBC, 0x01, 0x10, 0x27, 0, 0, 0x01, 0x02, 0x03, 0x84};
    std::copy(std::begin(head), std::end(head), b.begin());
    // Each trailing byte equals its own offset, so a shifted copy shows up: m_trailing[0] must be
    // 16 and m_trailing[27] must be 43.
    for (size_t i = 16; i < 44; ++i)
        b[i] = static_cast<BYTE>(i);
    return b;
}

TEST(ModulePageData, IdentificationFieldsFromTheReply)
{
    CModulePageData data;
    const std::vector<BYTE> reply = IdentificationReply();
    ASSERT_EQ(data.DecodeIdentification(reply.data(), reply.size()), 1);
    const CHBAIdentification& id = *data.GetIdentification();
    const std::pair<const CString*, const char*> fields[] = {
        {&id.m_moduleType, "7"},       {&id.m_productionYear, "09"},
        {&id.m_productionWeek, "23"},  {&id.m_softwareVersion, "1.2"},
        {&id.m_buildNumber, "0.05"},   {&id.m_articleNumber, "0ABC01"},
        {&id.m_moduleNumber, "10000"}, {&id.m_operationalHours, "2214789633"},
    };
    for (const auto& [field, expected] : fields)
        EXPECT_EQ(S(*field), expected);
    EXPECT_EQ(id.m_trailing[0], 16);
    EXPECT_EQ(id.m_trailing[27], 43);

    CHBAIdentification zeroed;
    // Filled first so that the null call has something to clear; element 5 holds 21 before it.
    zeroed.SetTrailingBytes(reply.data() + 16);
    zeroed.SetTrailingBytes(nullptr);
    EXPECT_EQ(zeroed.m_trailing[5], 0);
}

TEST(ModulePageData, ShortRepliesChangeNothing)
{
    CModulePageData data;
    const std::vector<BYTE> reply = IdentificationReply();
    // One byte short of the required 44, although the buffer itself is complete. The 15 below is
    // likewise one short of 16.
    EXPECT_EQ(data.DecodeIdentification(reply.data(), 43), 0);
    EXPECT_TRUE(data.GetIdentification()->m_moduleType.IsEmpty());
    EXPECT_EQ(data.DecodeDiagnosis(reply.data(), 15), 0);
    // 200 is the built-in default. Had the short reply been decoded, its first byte would have
    // made this 7.
    EXPECT_EQ(data.GetDiagnosis()->m_values[0].GetValue(), 200);
}

TEST(ModulePageData, DiagnosisValuesTextAndLimits)
{
    CModulePageData data;
    std::vector<BYTE> reply(16);
    // Each byte is 100 plus its offset, so an expected value names its source: 106 comes from byte
    // 6, and 105 must not appear.
    for (size_t i = 0; i < 16; ++i)
        reply[i] = static_cast<BYTE>(100 + i);
    reply[0] = 250;  // above the first value's built-in maximum of 200
    const char text[] = "pump ok";
    // sizeof counts the terminating zero, so eight bytes follow the fixed part.
    reply.insert(reply.end(), text, text + sizeof text);
    ASSERT_EQ(data.DecodeDiagnosis(reply.data(), reply.size()), 1);
    const CHBADiagnose& diagnosis = *data.GetDiagnosis();
    // The first entry stays at the default 200 because 250 is refused rather than clamped.
    const int expected[] = {200, 101, 102, 103, 104, 106, 108, 110, 112, 114};
    for (int i = 0; i < CHBADiagnose::kValues; ++i)
        EXPECT_EQ(diagnosis.m_values[i].GetValue(), expected[i]) << "value " << i;
    EXPECT_EQ(S(diagnosis.m_text), "pump ok");

    // Cutting back to 16 bytes keeps the values and drops the text. The lone zero must then
    // replace "pump ok" with an empty text.
    reply.resize(16);
    reply.push_back(0);
    data.DecodeDiagnosis(reply.data(), reply.size());
    EXPECT_TRUE(data.GetDiagnosis()->m_text.IsEmpty());

    reply.resize(16);
    reply.push_back('A');
    reply.push_back('B');  // no terminator: the text ends with the reply
    data.DecodeDiagnosis(reply.data(), reply.size());
    EXPECT_EQ(S(data.GetDiagnosis()->m_text), "AB");
}

TEST(ModuleConfigParams, BaudRateChoicesAndBuiltInRanges)
{
    CModulePageData data;
    CModuleConfigParams& config = *data.GetModuleConfigParams();
    EXPECT_EQ(config.m_baudRate.GetValue(), 5);
    EXPECT_EQ(config.m_temperatureThreshold.GetValue(), 60);
    // The constructor sets limits for the diagnosis values only. Without this call the limits are
    // unknown and FormatValue would give "--".
    config.m_baudRate.ResetLimits();
    EXPECT_EQ(S(config.m_baudRate.FormatValue()), "4800 bd/1 sb");
    EXPECT_EQ(config.m_baudRate.SetValue(20), 5) << "built-in maximum 19";
    // Raising the maximum makes the last two of the 22 texts reachable; 21 is the highest index
    // that has one.
    config.m_baudRate.SetMax(21);
    config.m_baudRate.SetValue(21);
    EXPECT_EQ(S(config.m_baudRate.FormatValue()), "312500 bd/1 sb");
    config.m_baudRate.SetValue(2);
    EXPECT_EQ(S(config.m_baudRate.FormatValue()), "2400bd/2 sb");
    // The range reads as texts because both ends, 0 and 21, have an entry.
    EXPECT_EQ(S(config.m_baudRate.FormatRange()), " (1200 bd/2 sb ... 312500 bd/1 sb)");
    config.m_assignedSlave.ResetLimits();
    // This member has no choice list, so its range prints as plain numbers.
    EXPECT_EQ(S(config.m_assignedSlave.FormatRange()), " (0 ... 99)");
    const BYTE article[] = {0x0A, 0xBC, 0x01};
    EXPECT_EQ(S(CModulePageData::FormatHex3(article)), "0ABC01");
}

TEST(AccessLevels, PredicatesByLevel)
{
    struct Case {
        uint8_t level;
        bool op, expert, admin, service;
    };
    // Rights build up with the level: 1 adds operator, 2 expert, 3 administrator and 5 service.
    // Level 4 answers the same as level 3.
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false}, {2, true, true, false, false},
        {3, true, true, true, false},    {4, true, true, true, false},   {5, true, true, true, true},
    };
    for (const Case& c : cases) {
        CPageAccessLevels levels;
        levels.SetLevel(c.level);
        EXPECT_EQ(levels.m_level, c.level);
        // One SetLevel on the page object must reach all cells from 1 to 7.
        for (int n = 1; n <= 7; ++n) {
            const CAccessLevel& cell = levels.GetCell(n);
            EXPECT_EQ(cell.IsOperator(), c.op) << int(c.level) << " cell " << n;
            EXPECT_EQ(cell.IsExpert(), c.expert) << int(c.level) << " cell " << n;
            EXPECT_EQ(cell.IsAdministrator(), c.admin) << int(c.level) << " cell " << n;
            EXPECT_EQ(cell.IsService(), c.service) << int(c.level) << " cell " << n;
        }
    }
    CPageAccessLevels levels;
    levels.SetLevel(4);
    // Level 6 is not accepted, so both the page level and its cells stay at 4.
    levels.SetLevel(6);
    EXPECT_EQ(levels.m_level, 4);
    EXPECT_EQ(levels.GetCell(7).GetLevel(), 4);
    // Cells differ in kind even when they share a level: cell 1 is of kind 3 and cell 5 of kind 1.
    EXPECT_EQ(levels.GetCell(1).GetKind(), 3);
    EXPECT_EQ(levels.GetCell(5).GetKind(), 1);

    CAccessLevel cell(2);
    EXPECT_TRUE(cell.SetLevel(5));
    // A single cell reports a refused level by returning false and keeps the 5 it had.
    EXPECT_FALSE(cell.SetLevel(200));
    EXPECT_EQ(cell.GetLevel(), 5);
}

}  // namespace
