// The frame search of the proxy's transports and its in-place codec, fed with frames made by
// the device communication library's own coder.
#include "proxy/lib/communication/CommunicationLog.h"
#include "proxy/lib/communication/FalconBasicCommunication.h"
#include "proxy/lib/communication/ProxyFrameCodec.h"

#include "platform/core/DebugOutput.h"
#include "vqdll/devlink/core/FrameCodec.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

class LogToDebugOutput : public ::testing::Environment {
public:
    void SetUp() override { kvtest::RouteLogToDebugOutput(Proxy::g_pLogCommunication); }
};
[[maybe_unused]] ::testing::Environment* const g_logEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogToDebugOutput);

Bytes Frame(const Bytes& telegram)
{
    Bytes frame(telegram.size() * 2 + 8);
    const int n = Devlink::EncodeFrame(telegram, frame);
    frame.resize(n > 0 ? static_cast<size_t>(n) : 0u);
    return frame;
}

Bytes Join(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Delivered {
    Bytes frame;
    BYTE first, source, destination;
};

// Collects what the frame search delivers.
class CRecordingSearch : public CFalconBasicCommunication {
public:
    CRecordingSearch() : CFalconBasicCommunication(nullptr) {}
    void OnCommand(BYTE first, BYTE source, BYTE destination, BYTE* frame, DWORD length) override
    {
        m_frames.push_back({Bytes(frame, frame + length), first, source, destination});
    }
    void OnKeepAliveReceived(BYTE source) override { m_keepAlives.push_back(source); }
    CString GetName() override { return "search"; }

    // Feeds `bytes` as reads of the given sizes.
    void Feed(const Bytes& bytes, size_t chunk)
    {
        for (size_t at = 0; at < bytes.size();) {
            BYTE* data = nullptr;
            DWORD room = 0;
            ASSERT_TRUE(GetReceiveDataBuffer(data, room));
            const size_t n = std::min({chunk, bytes.size() - at, static_cast<size_t>(room)});
            std::copy_n(bytes.begin() + static_cast<long>(at), n, data);
            NewDataReceived(static_cast<DWORD>(n));
            at += n;
        }
    }

    std::vector<Delivered> m_frames;
    std::vector<BYTE> m_keepAlives;
};

const Bytes kKeepAlive = Frame({4, 100, 0});
const Bytes kState = Frame({8, 5, 100, 0, 0, 0x81, 0xFF, 0x7F, 0x80});
const Bytes kLong = [] {
    Bytes telegram = {17, 5, 100, 8};
    for (int i = 0; i < 45; ++i)
        telegram.push_back(static_cast<BYTE>(i * 37));
    return Frame(telegram);
}();

// Records which frames the search hands on together: one group per OnCommand or OnCommandRun.
class CRunRecordingSearch : public CRecordingSearch {
public:
    void OnCommand(BYTE first, BYTE source, BYTE destination, BYTE* frame, DWORD length) override
    {
        CRecordingSearch::OnCommand(first, source, destination, frame, length);
        m_groups.push_back(1);
    }
    void OnCommandRun(const CFrameRun& run) override
    {
        for (size_t i = 0; i < run.GetCount(); ++i) {
            BYTE* frame = run.GetFrame(i);
            EXPECT_EQ(frame[1], run.GetSource());
            EXPECT_EQ(frame[2], run.GetDestination());
            EXPECT_EQ(frame + run.GetFrameLength(i),
                      i + 1 < run.GetCount() ? run.GetFrame(i + 1) : run.GetData() + run.GetLength());
            CRecordingSearch::OnCommand(frame[0], frame[1], frame[2], frame, run.GetFrameLength(i));
        }
        m_groups.push_back(run.GetCount());
    }
    std::vector<size_t> m_groups;  // frames per hand-over, in order
};

// Frames of one read go on together while they are consecutive, came in the coder's layout
// and have one source and destination; a keep-alive, a re-encoded frame, a dropped one, a stray
// byte or another way ends the run. Every frame is still handed on once, in the buffer's order.
TEST(FrameSearch, FramesOfOneWayInOneReadGoOnTogether)
{
    const Bytes a1 = Frame({8, 100, 5, 1});
    const Bytes a2 = Frame({9, 100, 5, 2, 3});
    const Bytes toOther = Frame({8, 100, 6, 1});
    const Bytes fromOther = Frame({8, 101, 5, 1});
    Bytes reencoded = Frame({8, 100, 5, 0, 0, 0x81, 0xFF, 0x7F, 0x80});
    reencoded[reencoded.size() - 2] |= 0x02;  // a spare bit set: good, but not as the coder lays it out
    const Bytes tooShort = {0x88, 100, 0x85};
    const Bytes stray = {0x9A};
    const std::vector<Bytes> seventy(70, a1);
    const struct {
        const char* name;
        std::vector<Bytes> parts;
        std::vector<size_t> groups;
        size_t frames;
    } cases[] = {
        {"one way", {a1, a2, a1}, {3}, 3},
        {"two destinations interleaved", {a1, toOther, a1, toOther}, {1, 1, 1, 1}, 4},
        {"two sources", {a1, a2, fromOther, fromOther}, {2, 2}, 4},
        {"a keep-alive between", {a1, kKeepAlive, a2, a1}, {1, 1, 2}, 4},
        {"a re-encoded frame between", {a1, reencoded, a2, a2}, {1, 1, 2}, 4},
        {"a short frame between", {a1, a1, tooShort, a2, a2}, {2, 2}, 4},
        {"a stray marked byte between", {a1, stray, a2}, {1, 1}, 2},
        {"more than a run holds", seventy, {CFrameRun::kMaxFrames, 70 - CFrameRun::kMaxFrames}, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRunRecordingSearch search;
        search.Feed(Join(c.parts), 8192);
        EXPECT_EQ(search.m_groups, c.groups);
        ASSERT_EQ(search.m_frames.size(), c.frames);
        // The frames in the order of the read, each unchanged but the re-encoded one.
        size_t next = 0;
        for (const Bytes& part : c.parts) {
            if (part == tooShort || part == stray)
                continue;
            if (part != reencoded) {
                EXPECT_EQ(search.m_frames[next].frame, part) << "frame " << next;
            }
            ++next;
        }
        EXPECT_EQ(search.GetHeldBytes(), 0u);
    }
}

TEST(FrameSearch, AStreamCutAtEveryByteDeliversEveryFrameUnchanged)
{
    const Bytes stream = Join({kKeepAlive, kState, kLong, kKeepAlive});
    for (size_t cut = 1; cut < stream.size(); ++cut) {
        CRecordingSearch search;
        search.Feed(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)), stream.size());
        search.Feed(Bytes(stream.begin() + static_cast<long>(cut), stream.end()), stream.size());
        ASSERT_EQ(search.m_frames.size(), 4u) << "cut at " << cut;
        EXPECT_EQ(search.m_frames[0].frame, kKeepAlive);
        EXPECT_EQ(search.m_frames[1].frame, kState);
        EXPECT_EQ(search.m_frames[2].frame, kLong);
        EXPECT_EQ(search.m_frames[3].frame, kKeepAlive);
        EXPECT_EQ(search.m_keepAlives, (std::vector<BYTE>{100, 100}));
        EXPECT_EQ(search.GetHeldBytes(), 0u);
    }
}

// Frames anywhere in a read: behind runs of bytes without the mark of every length around the
// search's steps, and with a stray marked byte before and between them.
TEST(FrameSearch, FramesAtEveryOffsetOfARead)
{
    for (const bool stray : {false, true}) {
        for (size_t gap = 0; gap <= 40; ++gap) {
            SCOPED_TRACE(testing::Message() << "gap " << gap << (stray ? ", stray marks" : ""));
            Bytes lead(gap, 0x11);
            const Bytes between = stray ? Bytes{0x9A} : Bytes{};
            if (stray)
                lead.push_back(0x9A);
            CRecordingSearch search;
            search.Feed(Join({lead, kState, between, kLong, between, kKeepAlive}), 4096);
            ASSERT_EQ(search.m_frames.size(), 3u);
            EXPECT_EQ(search.m_frames[0].frame, kState);
            EXPECT_EQ(search.m_frames[1].frame, kLong);
            EXPECT_EQ(search.m_frames[2].frame, kKeepAlive);
            EXPECT_EQ(search.m_keepAlives, (std::vector<BYTE>{100}));
            EXPECT_EQ(search.GetHeldBytes(), 0u);
        }
    }
}

TEST(FrameSearch, TwoAndAHalfFramesInOneReadKeepTheHalfForTheNext)
{
    CRecordingSearch search;
    const size_t half = kLong.size() / 2;
    search.Feed(Join({kState, kKeepAlive, Bytes(kLong.begin(), kLong.begin() + static_cast<long>(half))}), 4096);
    ASSERT_EQ(search.m_frames.size(), 2u);
    EXPECT_EQ(search.m_frames[0].first, 0x88);
    EXPECT_EQ(search.m_frames[0].source, 5);
    EXPECT_EQ(search.m_frames[0].destination, 100);
    EXPECT_EQ(search.GetHeldBytes(), half);
    search.Feed(Bytes(kLong.begin() + static_cast<long>(half), kLong.end()), 4096);
    ASSERT_EQ(search.m_frames.size(), 3u);
    EXPECT_EQ(search.m_frames[2].frame, kLong);
}

TEST(FrameSearch, GarbageBeforeAFrameIsDroppedWithOneWarning)
{
    platform::DebugOutputCapture capture;
    CRecordingSearch search;
    search.Feed(Join({{0x01, 0x02, 0x03, 0x7F}, kState, kKeepAlive}), 4096);
    ASSERT_EQ(search.m_frames.size(), 2u);
    EXPECT_EQ(search.m_frames[0].frame, kState);
    size_t warnings = 0;
    for (const std::string& text : capture.Texts())
        warnings += text.find("Warning: Commannd starts at 4") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
}

TEST(FrameSearch, BadFramesAreDroppedWithTheirReasonAndTheNextOneCounts)
{
    Bytes flipped = kState;
    flipped[5] ^= 0x01;
    struct Case {
        const char* what;
        Bytes bad;
        const char* warning;
    };
    const Case cases[] = {
        {"flipped CRC bit", flipped, "CRC Error"},
        {"five bytes", {0x84, 0x01, 0x02, 0x03, 0x84}, "CRC Error"},
        {"four bytes", {0x84, 0x01, 0x02, 0x84}, "CRC Error (not enough data)"},
        {"three bytes", {0x84, 0x01, 0x84}, "CRC Error (not enough data)"},
    };
    for (const Case& c : cases) {
        platform::DebugOutputCapture capture;
        CRecordingSearch search;
        search.Feed(Join({c.bad, kKeepAlive}), 4096);
        ASSERT_EQ(search.m_frames.size(), 1u) << c.what;
        EXPECT_EQ(search.m_frames[0].frame, kKeepAlive) << c.what;
        EXPECT_TRUE(capture.Contains(c.warning)) << c.what;
        const bool notEnough = capture.Contains("CRC Error (not enough data)");
        EXPECT_EQ(notEnough, std::string(c.warning) == "CRC Error (not enough data)") << c.what;
    }
}

TEST(FrameSearch, AFullBufferWithoutAFrameEndIsDroppedSoTheNextFrameGetsThrough)
{
    CRecordingSearch search;
    Bytes noEnd = {0x85};
    noEnd.resize(CFalconBasicCommunication::kReceiveBufferSize, 0x11);
    search.Feed(noEnd, 4096);
    EXPECT_EQ(search.GetHeldBytes(), 0u);
    search.Feed(kKeepAlive, 4096);
    EXPECT_EQ(search.m_frames.size(), 1u);
}

TEST(ProxyFrameCodec, DecodeThenEncodeGivesTheSameBytes)
{
    const Bytes telegrams[] = {{4, 100, 0},
                               {8, 5, 100, 0, 0, 0x81, 0xFF, 0x7F, 0x80},
                               {0x42, 100, 0},
                               {28, 5, 100, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}};
    for (const Bytes& telegram : telegrams) {
        const Bytes original = Frame(telegram);
        Bytes frame = original;
        Proxy::CMessageBuffer buffer{frame.data(), DWORD(frame.size()), DWORD(frame.size())};
        ASSERT_TRUE(Proxy::DecodeMessage(buffer));
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + buffer.m_nLength), telegram);
        ASSERT_TRUE(Proxy::EncodeMessage(buffer));
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + buffer.m_nLength), original);
    }
}

// Which frames go on as they came: the check agrees with a decode and encode in place giving
// back the same bytes, for frames as the coder makes them and for frames it never makes.
TEST(ProxyFrameCodec, AFrameIsCanonicalExactlyWhenDecodeAndEncodeGiveItBackUnchanged)
{
    const Bytes state = kState;  // 6 bytes of data and 2 of CRC: a group of 7 and one of 1
    Bytes badCrc = state;
    badCrc[4] ^= 0x01;
    Bytes spareCollectorBit = state;  // the last group holds one byte: its collector's bit 1 is spare
    spareCollectorBit[state.size() - 2] |= 0x02;
    // Five bytes of data and two of CRC fill one group; a collector without bytes behind it ends
    // the frame.
    Bytes emptyGroup = Frame({8, 5, 100, 1, 2, 3, 4, 5});
    emptyGroup.back() &= 0x7F;
    emptyGroup.push_back(0x80);
    // A mark on a byte inside: the search keeps it in the frame (no mark follows), the check
    // takes only the byte's low seven bits, the coder sends it without the mark.
    Bytes innerMark = state;
    innerMark[4] |= 0x80;
    Bytes markedHeader = state;
    markedHeader[1] |= 0x80;
    // Five bytes unpack to four whose CRC holds, but a telegram of three bytes and its CRC needs five.
    Bytes noRoomForTheCrc;
    for (BYTE source = 1; noRoomForTheCrc.empty(); ++source) {
        const BYTE head[] = {4, source};
        const uint16_t crc = Proxy::ComputeFrameCrc(head, 2);
        if ((crc >> 8) < 0x80)
            noRoomForTheCrc = {0x84, source, BYTE(crc >> 8), BYTE((crc & 0xFF) >> 7), BYTE((crc & 0x7F) | 0x80)};
    }
    const struct {
        const char* name;
        Bytes frame;
        bool canonical;
    } cases[] = {
        {"keep-alive", kKeepAlive, true},
        {"state", state, true},
        {"long", kLong, true},
        {"CRC broken", badCrc, false},
        {"spare collector bit", spareCollectorBit, false},
        {"group without bytes", emptyGroup, false},
        {"a mark inside", innerMark, false},
        {"a marked source", markedHeader, false},
        {"too short", Bytes{0x84, 100, 0x80}, false},
        {"no room for the CRC", noRoomForTheCrc, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Proxy::IsCanonicalFrame(c.frame.data(), DWORD(c.frame.size())), c.canonical);
        Bytes frame = c.frame;
        Proxy::CMessageBuffer buffer{frame.data(), DWORD(frame.size()), DWORD(frame.size())};
        const bool same = frame.size() > 4 && Proxy::DecodeMessage(buffer) && Proxy::EncodeMessage(buffer) &&
                          Bytes(frame.begin(), frame.begin() + buffer.m_nLength) == c.frame;
        EXPECT_EQ(same, c.canonical);
    }
}

// The check against a decode and encode in place over frames of every length up to several
// pieces of the check's unpacking (whole and cut last groups, bytes at every place), as the
// coder makes them and with one of their bits changed, one collector bit to spare or a byte
// more: the whole-group unpacking and the CRC carried from piece to piece agree with the codec.
TEST(ProxyFrameCodec, TheCheckAgreesWithTheCodecForFramesOfEveryLength)
{
    std::mt19937 random(20260105);
    int canonical = 0;
    int other = 0;
    for (size_t dataLength = 0; dataLength <= 200; ++dataLength) {
        Bytes telegram(3 + dataLength);
        for (BYTE& b : telegram)
            b = static_cast<BYTE>(random());
        // A command and bus addresses of seven bits, as the bus has them.
        for (size_t i = 0; i < 3; ++i)
            telegram[i] &= 0x7F;
        const Bytes frame = Frame(telegram);
        ASSERT_FALSE(frame.empty());
        std::vector<Bytes> variants = {frame};
        for (int flip = 0; flip < 12; ++flip) {
            Bytes changed = frame;
            changed[random() % changed.size()] ^= static_cast<BYTE>(1u << (random() % 8));
            variants.push_back(changed);
        }
        // The last group's collector, with a bit for a byte the group lacks (the CRC still holds).
        const size_t lastGroup = 3 + ((frame.size() - 3 - 1) / 8) * 8;
        const size_t lastCount = frame.size() - lastGroup - 1;
        if (lastCount < 7) {
            Bytes spare = frame;
            spare[lastGroup] |= static_cast<BYTE>(1u << lastCount);
            variants.push_back(spare);
        }
        Bytes longer = frame;
        longer.back() &= 0x7F;
        longer.push_back(0x80);
        variants.push_back(longer);
        for (const Bytes& variant : variants) {
            Bytes copy = variant;
            Proxy::CMessageBuffer buffer{copy.data(), DWORD(copy.size()), DWORD(copy.size())};
            const bool same = Proxy::DecodeMessage(buffer) && Proxy::EncodeMessage(buffer) &&
                              Bytes(copy.begin(), copy.begin() + buffer.m_nLength) == variant;
            ASSERT_EQ(Proxy::IsCanonicalFrame(variant.data(), DWORD(variant.size())), same)
                << "data " << dataLength << ", frame of " << variant.size() << " bytes";
            // The check the frame search makes where it found no mark inside.
            if (std::none_of(variant.begin() + 1, variant.end() - 1, [](BYTE b) { return (b & 0x80) != 0; })) {
                ASSERT_EQ(Proxy::IsCanonicalMarkFreeFrame(variant.data(), DWORD(variant.size())), same)
                    << "data " << dataLength << ", frame of " << variant.size() << " bytes";
            }
            (same ? canonical : other) += 1;
        }
    }
    // Both answers were met often.
    EXPECT_GT(canonical, 200);
    EXPECT_GT(other, 2000);
}

// A frame whose check holds but that its coder would lay out otherwise goes on as the coder
// lays out its telegram; the frames around it go on unchanged.
TEST(FrameSearch, AFrameLaidOutOtherwiseGoesOnAsTheCoderLaysItOut)
{
    Bytes spareCollectorBit = kState;
    spareCollectorBit[spareCollectorBit.size() - 2] |= 0x02;
    // Marked bytes followed by unmarked ones stay inside the frame; the decode takes their low
    // seven bits, the coder sends them without the mark.
    Bytes markInside = kState;
    markInside[4] |= 0x80;
    Bytes marksInside = kLong;
    marksInside[10] |= 0x80;
    marksInside[kLong.size() - 3] |= 0x80;
    const struct {
        const char* name;
        Bytes odd;
        Bytes laidOut;
    } cases[] = {
        {"a spare collector bit", spareCollectorBit, kState},
        {"a mark inside", markInside, kState},
        {"marks inside, one just before the end", marksInside, kLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingSearch search;
        search.Feed(Join({kKeepAlive, c.odd, kLong}), 4096);
        ASSERT_EQ(search.m_frames.size(), 3u);
        EXPECT_EQ(search.m_frames[0].frame, kKeepAlive);
        EXPECT_EQ(search.m_frames[1].frame, c.laidOut);
        EXPECT_EQ(search.m_frames[2].frame, kLong);
    }
}

TEST(ProxyFrameCodec, EncodeMatchesTheBusCoderAndRefusesASmallBuffer)
{
    Bytes telegram = {5, 120, 0, 1, 2, 9, 3, 'a', 'b', 'c'};
    const Bytes reference = Frame(telegram);
    Bytes block(reference.size());
    std::copy(telegram.begin(), telegram.end(), block.begin());
    Proxy::CMessageBuffer tooSmall{block.data(), DWORD(reference.size() - 1), DWORD(telegram.size())};
    EXPECT_FALSE(Proxy::EncodeMessage(tooSmall));
    Proxy::CMessageBuffer buffer{block.data(), DWORD(block.size()), DWORD(telegram.size())};
    ASSERT_TRUE(Proxy::EncodeMessage(buffer));
    EXPECT_EQ(block, reference);
    EXPECT_EQ(buffer.m_nLength, Proxy::GetEncodedFrameLength(DWORD(telegram.size())));
}

}  // namespace
namespace {

// A long stream read in pieces of the sizes a socket delivers: every frame is found.
TEST(FrameSearch, ALongStreamReadInPiecesLosesNoFrame)
{
    Bytes stream;
    for (int i = 0; i < 12000; ++i) {
        Bytes telegram = {28, 5, 0};
        telegram.resize(64, 0x11);
        telegram[3] = static_cast<BYTE>(i & 0x7F);
        const Bytes frame = Frame(telegram);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    for (size_t chunk : {size_t(8192), size_t(1000), size_t(77), size_t(4096), size_t(65536)}) {
        CRecordingSearch search;
        search.Feed(stream, chunk);
        EXPECT_EQ(search.m_frames.size(), 12000u) << chunk;
    }
}
}  // namespace
