/*
 * Checks the state telegram from both sides: exact byte positions of an encoded one, a round trip
 * through Decode, and refusal of damaged telegrams, over-long texts and short buffers. The tests
 * build their input with Make and EncodeOf, so the malformed cases are mostly small edits of a
 * telegram that was encoded correctly.
 */
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Proxy::CMessageBuffer;
using Proxy::CProxyStateIndication;

const CString kLinkId = "0123456789abcdef0123456789abcdef";

// An empty result stands for a refusal by Encode, as an accepted telegram has at least 9 bytes.
// `capacity` is both the real block size and the size Encode is told.
std::vector<BYTE> EncodeOf(const CProxyStateIndication& indication, BYTE source, BYTE destination,
                           DWORD capacity = 1038)
{
    std::vector<BYTE> block(capacity);
    CMessageBuffer buffer{block.data(), capacity, 0};
    if (!indication.Encode(source, destination, buffer))
        return {};
    block.resize(buffer.m_nLength);
    return block;
}

CProxyStateIndication Make(BYTE severity, BYTE type, const char* p1, const char* p2, const CString& id)
{
    CProxyStateIndication indication(severity, type);
    indication.SetParameter1(p1);
    indication.SetParameter2(p2);
    indication.SetLinkID(id);
    return indication;
}

TEST(ProxyStateIndication, AddressConflictTelegramHasTheDocumentedLayout)
{
    const auto bytes = EncodeOf(Make(1, 8, "COM 1(57600)", "5", kLinkId), 120, 0);
    // 9 fixed bytes plus 12, 1 and 32 characters. The second length byte is therefore at 7 + 12 =
    // 19 and the third at 8 + 12 + 1 = 21.
    ASSERT_EQ(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], 120);
    EXPECT_EQ(bytes[2], 0);
    EXPECT_EQ(bytes[3], 1);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[5], 8);
    EXPECT_EQ(bytes[6], 12);
    EXPECT_EQ(std::string(bytes.begin() + 7, bytes.begin() + 19), "COM 1(57600)");
    EXPECT_EQ(bytes[19], 1);
    EXPECT_EQ(bytes[20], '5');
    EXPECT_EQ(bytes[21], 32);
    EXPECT_EQ(std::string(bytes.begin() + 22, bytes.end()), std::string(kLinkId.GetString()));
}

TEST(ProxyStateIndication, DecodeReadsBackWhatEncodeWrote)
{
    struct Case {
        BYTE severity, type;
        const char* p1;
        const char* p2;
    };
    // 254 characters is the longest text Encode takes. The string must outlive `cases`, which
    // keeps only its character pointer.
    static const std::string longest(254, 'x');
    const Case cases[] = {{0, 5, "", ""},
                          {0, 2, "8000", ""},
                          {1, 6, "100", ""},
                          {1, 8, "COM 1(57600)", "5"},
                          {2, 9, longest.c_str(), "y"}};
    for (const Case& c : cases) {
        auto bytes = EncodeOf(Make(c.severity, c.type, c.p1, c.p2, kLinkId), 120, 101);
        ASSERT_FALSE(bytes.empty()) << c.p1;
        CProxyStateIndication decoded;
        ASSERT_TRUE(decoded.Decode(CMessageBuffer{bytes.data(), DWORD(bytes.size()), DWORD(bytes.size())}));
        EXPECT_EQ(decoded.GetSeverity(), c.severity);
        EXPECT_EQ(decoded.GetType(), c.type);
        EXPECT_STREQ(decoded.GetParameter1().GetString(), c.p1);
        EXPECT_STREQ(decoded.GetParameter2().GetString(), c.p2);
        EXPECT_STREQ(decoded.GetLinkID().GetString(), kLinkId.GetString());
    }
}

TEST(ProxyStateIndication, DecodeRefusesMalformedTelegrams)
{
    const auto good = EncodeOf(Make(1, 6, "100", "", kLinkId), 120, 0);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<Case> cases;
    auto sub = good;
    sub[3] = 2;
    cases.push_back({"sub-code not 1", sub});
    auto command = good;
    command[0] = 4;
    cases.push_back({"command not 5", command});
    auto trailing = good;
    trailing.push_back(0);
    cases.push_back({"trailing byte", trailing});
    // The link ID still claims 32 bytes, so Decode expects 44 in all and finds 43.
    cases.push_back({"one byte short", std::vector<BYTE>(good.begin(), good.end() - 1)});
    // Encode accepts an empty ID and writes 12 bytes; Decode refuses them because no byte follows
    // the third length byte at 11.
    cases.push_back({"empty link ID", EncodeOf(Make(1, 6, "100", "", ""), 120, 0)});
    cases.push_back({"header only", std::vector<BYTE>(good.begin(), good.begin() + 6)});
    auto l1TooLong = good;
    // 200 + 8 is beyond the 44 bytes present, so Decode must stop before reading the second length
    // there.
    l1TooLong[6] = 200;
    cases.push_back({"first length past the end", l1TooLong});
    for (auto& c : cases) {
        // Filled beforehand, so the checks below prove that a failed Decode clears old texts
        // instead of never having set them.
        CProxyStateIndication decoded = Make(2, 2, "old", "old", "old");
        EXPECT_FALSE(decoded.Decode(CMessageBuffer{c.bytes.data(), DWORD(c.bytes.size()), DWORD(c.bytes.size())}))
            << c.what;
        EXPECT_TRUE(decoded.GetParameter1().IsEmpty()) << c.what;
        EXPECT_TRUE(decoded.GetLinkID().IsEmpty()) << c.what;
    }
}

TEST(ProxyStateIndication, EncodeRefusesLongTextsAndShortBuffers)
{
    // 255 is the first length over the limit; the next line tries the second parameter, which has
    // its own check.
    EXPECT_TRUE(EncodeOf(Make(1, 8, std::string(255, 'a').c_str(), "", kLinkId), 120, 0).empty());
    EXPECT_TRUE(EncodeOf(Make(1, 8, "", std::string(300, 'b').c_str(), kLinkId), 120, 0).empty());
    const auto indication = Make(1, 8, "COM 1(57600)", "5", kLinkId);
    // One byte less than the telegram needs is refused, and the exact size is enough.
    EXPECT_TRUE(EncodeOf(indication, 120, 0, 53).empty());
    EXPECT_EQ(EncodeOf(indication, 120, 0, 54).size(), 54u);
}

}  // namespace
