// The fields every family's identification and diagnosis records share, decoded from
// hand-written wire bytes: byte order, the article number's digits, the text's end.
#include "vqlib/vqprt/core/DiagnosisFields.h"
#include "vqlib/vqprt/core/IdentificationFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Wire bytes are written out by hand, so byte order is checked against literals rather than
// against an encoder that could share the same mistake. The four bytes 78 56 34 92 must become
// 0x92345678.
TEST(IdentificationFields, DecodesTheSixteenBytesLittleEndian)
{
    const BYTE wire[CIdentificationFields::kFieldsSize] = {0x2A, 24,   17,   23,
                                                           5,  // type, year, week, software version, T number
                                                           0xAB, 0x0C, 0xD1,  // article number, printed in this order
                                                           0x78, 0x56, 0x34, 0x92,   // serial number: the top bit set
                                                           0x10, 0x27, 0x00, 0x00};  // working hours: 10000
    CIdentificationFields fields;
    fields.DecodeFields(wire);
    EXPECT_EQ(fields.GetModuleType(), 0x2A);
    EXPECT_EQ(fields.GetYearOfProduction(), 24);
    EXPECT_EQ(fields.GetCalendarWeekOfProduction(), 17);
    EXPECT_EQ(fields.GetSoftwareVersion(), 23);
    EXPECT_EQ(fields.GetTNumber(), 5);
    // The article number is the exception to the little-endian rule, since its bytes print in wire
    // order. The 0x0C in the middle checks that a small byte keeps its leading zero, "0C" and not
    // "C".
    EXPECT_STREQ(fields.GetArticleNumber().GetString(), "AB0CD1") << "upper-case, two digits a byte";
    EXPECT_EQ(fields.GetSerialNumber(), 0x92345678u);
    EXPECT_EQ(fields.GetWorkingHours(), 10000u);
}

TEST(DiagnosisFields, DecodesFixedBytesAndTheTextUpToItsEnd)
{
    // Four single bytes come first, then six little-endian words: 34 12 gives 0x1234, and E8 03
    // gives 0x03E8, which is 1000.
    const std::vector<BYTE> fixed = {41,   77,   0xC9, 4,    0x34, 0x12, 0x02, 0x00,
                                     0xE8, 0x03, 0xFF, 0xFF, 0x00, 0x80, 0x01, 0x00};
    struct Case {
        const char* name;
        // A std::string can hold a zero inside the tail, but only when built with an explicit
        // length; from a plain literal it would stop at "fan".
        std::string tail;  // the bytes behind the fixed ones
        const char* text;
        // The expected count leaves out the ending zero and what follows it: "fan" gives 16 + 3 =
        // 19, while "overheat" gives 16 + 8 = 24.
        UINT read;
    };
    const Case cases[] = {
        {"no text", "", "", 16},
        {"text ended by a zero", std::string("fan\0rest", 8), "fan", 19},
        {"text to the end of the record", "overheat", "overheat", 24},
        {"zero right away", std::string("\0x", 2), "", 16},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> wire = fixed;
        wire.insert(wire.end(), c.tail.begin(), c.tail.end());
        CDiagnosisFields fields;
        EXPECT_EQ(fields.DecodeFields(wire.data(), static_cast<UINT>(wire.size())), c.read) << c.name;
        EXPECT_STREQ(fields.GetDiagText().GetString(), c.text) << c.name;
        EXPECT_EQ(fields.GetCurrentTemperature(), 41) << c.name;
        EXPECT_EQ(fields.GetMaxTemperature(), 77) << c.name;
        EXPECT_EQ(fields.GetStatus(), 0xC9) << c.name;
        EXPECT_EQ(fields.GetDiagByte4(), 4) << c.name;
        EXPECT_EQ(fields.GetPICVersion(), 0x1234) << c.name;
        EXPECT_EQ(fields.GetSignalCount(), 2) << c.name;
        EXPECT_EQ(fields.GetCurrentProfibusCommunicationClock(), 1000) << c.name;
        // A getter with a signed 16-bit result would yield -1 here and fail against 65535.
        EXPECT_EQ(fields.GetDiagWord4(), 0xFFFF) << c.name;
        EXPECT_EQ(fields.GetDiagWord5(), 0x8000) << c.name;
        EXPECT_EQ(fields.GetDiagWord6(), 1) << c.name;
    }
}
