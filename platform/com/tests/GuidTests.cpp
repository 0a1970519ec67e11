/*
 * Checks the conversion between a GUID and its braced text in two layers side by side: the
 * platform's UTF-8 helpers and the COM calls on UTF-16. Each accepted text is parsed, compared
 * with a binary GUID and formatted again by both layers, and each malformed text must be refused
 * by both. The refusals differ in form: the helper returns an empty optional, while
 * CLSIDFromString returns an error code and clears its output. The last test covers null arguments
 * and a buffer one unit too short.
 */
#include "platform/com/Guid.h"

#include "platform/core/Unicode.h"

#include <gtest/gtest.h>

namespace {

// The expected output is kept apart from the input because parsing takes either letter case while
// formatting gives upper case: 9ba0fd75 comes back as 9BA0FD75.
struct RoundTrip {
    const char* text;
    GUID guid;
    const char* formatted;
};

const RoundTrip kRoundTrips[] = {
    {"{C098CD58-F8B1-4981-96C4-DD5217D40592}",
     {0xC098CD58, 0xF8B1, 0x4981, {0x96, 0xC4, 0xDD, 0x52, 0x17, 0xD4, 0x05, 0x92}},
     "{C098CD58-F8B1-4981-96C4-DD5217D40592}"},
    {"{9ba0fd75-be1d-4a80-888b-74eaf5840642}",
     {0x9BA0FD75, 0xBE1D, 0x4A80, {0x88, 0x8B, 0x74, 0xEA, 0xF5, 0x84, 0x06, 0x42}},
     "{9BA0FD75-BE1D-4A80-888B-74EAF5840642}"},
    {"{00000000-0000-0000-0000-000000000000}", GUID_NULL, "{00000000-0000-0000-0000-000000000000}"},
    {"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}",
     {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
     "{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
};

TEST(Guid, ParsesAndFormatsTheBracedForm)
{
    for (const RoundTrip& c : kRoundTrips) {
        SCOPED_TRACE(c.text);
        std::optional<GUID> parsed = platform::GuidFromString(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_TRUE(IsEqualGUID(*parsed, c.guid));
        EXPECT_EQ(platform::GuidToString(*parsed), c.formatted);

        CLSID clsid;
        EXPECT_EQ(CLSIDFromString(platform::Utf8ToUtf16(c.text).c_str(), &clsid), NOERROR);
        EXPECT_TRUE(IsEqualCLSID(clsid, c.guid));
        // 32 hex digits, 4 dashes and 2 braces make 38 characters, and the terminating zero makes
        // 39. StringFromGUID2 counts the zero in its answer.
        OLECHAR buffer[39];
        EXPECT_EQ(StringFromGUID2(clsid, buffer, 39), 39);
        EXPECT_EQ(platform::Utf16ToUtf8(buffer), c.formatted);
    }
}

TEST(Guid, RefusesMalformedTexts)
{
    const char* const kMalformed[] = {
        "",
        "C098CD58-F8B1-4981-96C4-DD5217D40592",          // no braces
        "{C098CD58-F8B1-4981-96C4-DD5217D40592",         // no closing brace
        "(C098CD58-F8B1-4981-96C4-DD5217D40592)",        // wrong brackets
        "{C098CD58-F8B1-4981-96C4-DD5217D40592}x",       // trailing text
        "{C098CD58-F8B1-4981-96C4-DD5217D4059}",         // one digit short
        "{C098CD58-F8B1-4981-96C4-DD5217D405921}",       // one digit more
        "{C098CD58F-8B1-4981-96C4-DD5217D40592}",        // dash moved
        "{C098CD58-F8B1-4981-96C4DD5217D40592-}",        // dash moved to the end
        "{C098CD58-F8B1-4981-96C4-DD5217D4059G}",        // not a hex digit
        "{C098CD58-F8B1-4981-96C4-DD5217D4059 }",        // blank
        "{+098CD58-F8B1-4981-96C4-DD5217D40592}",        // sign
        "{C098CD58-F8B1-4981-96C4-DD5217D405\xC3\xA9}",  // non-ASCII
        " {C098CD58-F8B1-4981-96C4-DD5217D40592}",       // leading blank
    };
    for (const char* text : kMalformed) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(platform::GuidFromString(text).has_value());
        // Starts with a nonzero value, so the comparison with GUID_NULL proves that the failing
        // call cleared it.
        CLSID clsid = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
        EXPECT_EQ(CLSIDFromString(platform::Utf8ToUtf16(text).c_str(), &clsid), CO_E_CLASSSTRING);
        EXPECT_TRUE(IsEqualCLSID(clsid, GUID_NULL));
    }
}

TEST(Guid, RefusesMissingArgumentsAndShortBuffers)
{
    CLSID clsid;
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), E_INVALIDARG);
    EXPECT_EQ(CLSIDFromString(u"{C098CD58-F8B1-4981-96C4-DD5217D40592}", nullptr), E_INVALIDARG);
    OLECHAR buffer[39] = {};
    // With room for 38 units the terminating zero no longer fits, so the answer is 0 and no
    // partial text is left behind.
    EXPECT_EQ(StringFromGUID2(GUID_NULL, buffer, 38), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(StringFromGUID2(GUID_NULL, nullptr, 39), 0);
}

}  // namespace
