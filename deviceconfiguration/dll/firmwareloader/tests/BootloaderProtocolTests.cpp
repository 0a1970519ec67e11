// The bootloader engine on its own, against a recording owner: the packets it builds, the state
// walk of each kind of run, and its answers to errors and unknown answers. The state texts of the
// updater are here too.
#include "FlashRunRecorder.h"
#include "FlashTestBytes.h"

#include "deviceconfiguration/dll/firmwareloader/BootloaderProtocol.h"
#include "deviceconfiguration/dll/firmwareloader/FlashFalconUP.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Flash::CBootloaderProtocol;
using flashtest::Bytes;
using flashtest::DeviceError;
using flashtest::Image;
using flashtest::U16;
using flashtest::U32;

// Stands in for the updater as the engine's owner and keeps every call in order, so a test can
// compare whole sequences. The engine has no thread or timer in these tests: it moves only inside
// Start and HandleAnswer, and whatever it sends or reports is already recorded when that call
// returns.
class CRecordingCallback : public Flash::IBootloaderCallBackInterface {
public:
    bool TransferData(const BYTE* packet, DWORD length) override
    {
        // The bytes are copied, so a packet can still be compared after the engine has gone on. A
        // send that is told to fail is recorded too.
        packets.emplace_back(packet, packet + length);
        return sendWorks;
    }
    void OnLog(const char* text) override { logs.emplace_back(text); }
    void OnStateChanged(Flash::UPDATE_STATE state) override { states.push_back(state); }
    void OnDeviceErrorReceived(DWORD type, DWORD status, DWORD info1, int info2, int info3) override
    {
        errors.push_back({type, status, info1, info2, info3});
    }
    // Only the length is kept; what the information holds is not checked here.
    void OnBootloaderInformation(const BYTE*, DWORD length) override { informationLength = length; }

    std::vector<Bytes> packets;
    std::vector<std::string> logs;
    std::vector<int> states;
    std::vector<DeviceError> errors;
    DWORD informationLength = 0;
    // Cleared by a test to make the next send fail; the engine must pass that on as a false return
    // from HandleAnswer.
    bool sendWorks = true;
};

// An answer: type, two unread bytes, status, then the words at 8, 12, 16 and 20.
Bytes Answer(WORD type, DWORD status, size_t length, DWORD w8 = 0, DWORD w12 = 0, DWORD w16 = 0)
{
    // The buffer has exactly the asked length, so answers that are too short can be built: put
    // drops the bytes that lie beyond the end. Words are little-endian, and the type needs a
    // length of at least 2. With length 8, for example, type and status fit and the words from 8
    // on are left out.
    Bytes answer(length, 0);
    auto put = [&](size_t offset, DWORD value) {
        for (int i = 0; i < 4 && offset + static_cast<size_t>(i) < length; ++i)
            answer[offset + static_cast<size_t>(i)] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
    };
    answer[0] = static_cast<BYTE>(type & 0xFF);
    answer[1] = static_cast<BYTE>(type >> 8);
    put(4, status);
    put(8, w8);
    put(12, w12);
    put(16, w16);
    return answer;
}

bool Handle(CBootloaderProtocol& engine, const Bytes& answer)
{
    return engine.HandleAnswer(answer.data(), static_cast<DWORD>(answer.size()));
}

}  // namespace

TEST(FlashBootloaderProtocol, WritesAnImageInPacketsOf524Bytes)
{
    CRecordingCallback callback;
    CBootloaderProtocol engine(callback);
    const Bytes image = Image(1000);
    // The expected start parameter 4 is the bit for "image present" with no flag set. It is not
    // sent now but comes back in the start request at the end of the run.
    ASSERT_TRUE(engine.Start(&image, 0));
    EXPECT_EQ(engine.GetStartParameter(), 4u);
    ASSERT_EQ(callback.packets.size(), 1u);
    EXPECT_EQ(callback.packets[0], Bytes({0x01, 0x00, 0x04, 0x00}));

    // The next request goes out within HandleAnswer, so the erase request is already the last
    // packet here.
    EXPECT_TRUE(Handle(engine, Answer(1, 0, 28)));
    EXPECT_EQ(callback.informationLength, 28u);
    EXPECT_EQ(callback.packets.back(), Bytes({0x02, 0x00, 0x04, 0x00}));
    EXPECT_TRUE(Handle(engine, Answer(2, 0, 20, 0x08100000, 3)));
    ASSERT_EQ(callback.packets.size(), 3u);

    const Bytes& first = callback.packets[2];
    // 524 bytes are a header of 12 (type, packet length, data length, address) and 512 bytes of
    // data. The address is the one the erase answer gave at word 8, not a constant of the engine.
    ASSERT_EQ(first.size(), 524u);
    EXPECT_EQ(U16(first, 0), 8);
    EXPECT_EQ(U16(first, 2), 524);
    EXPECT_EQ(U32(first, 4), 512u);
    EXPECT_EQ(U32(first, 8), 0x08100000u);
    EXPECT_EQ(Bytes(first.begin() + 12, first.end()), Bytes(image.begin(), image.begin() + 512));

    // Programming is acknowledged with type 8 here and with type 3 for the last packet; the engine
    // must go on after both.
    EXPECT_TRUE(Handle(engine, Answer(8, 0, 20)));
    const Bytes& second = callback.packets[3];
    ASSERT_EQ(second.size(), 524u);
    // 1000 - 512 leaves 488 bytes at 0x08100000 + 0x200. The packet keeps its full size, so 24
    // bytes of 0xFF follow, which the data length does not count.
    EXPECT_EQ(U32(second, 4), 488u);
    EXPECT_EQ(U32(second, 8), 0x08100200u);
    EXPECT_EQ(Bytes(second.begin() + 12, second.begin() + 12 + 488), Bytes(image.begin() + 512, image.end()));
    EXPECT_EQ(Bytes(second.begin() + 12 + 488, second.end()), Bytes(24, 0xFF));

    // The last acknowledgement asks for the verify, whose answer starts the application.
    EXPECT_TRUE(Handle(engine, Answer(3, 0, 20)));
    EXPECT_EQ(callback.packets.back(), Bytes({0x09, 0x00, 0x04, 0x00}));
    EXPECT_TRUE(Handle(engine, Answer(9, 0, 8)));
    EXPECT_EQ(callback.packets.back(), Bytes({0x07, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00}));
    // The engine's own numbers: 1 information, 2 erase, 3 programming, 10 verify, 8 finished. They
    // differ from the updater's numbers in the state texts below, where verify is 8. The finished
    // state is reported twice on this path, but once when only factory settings are asked for.
    EXPECT_EQ(callback.states, std::vector<int>({1, 2, 3, 10, 8, 8}));
    // The erase line prints word 12 as hal and word 8 in decimal: 135266304 is 0x08100000. Only
    // the first of the two packets gets a "Data sent" line.
    EXPECT_EQ(callback.logs, std::vector<std::string>({
                                 "Start erasing application flash ...",
                                 "... Application flash erased (0)[ hal:3, address: 135266304]",
                                 "Data sent for addr: 08100000, bytes: 512",
                                 "Flash procedure successfull (0)[ hal:0, address: 0]",
                             }));
    EXPECT_TRUE(callback.errors.empty());
}

TEST(FlashBootloaderProtocol, StartParametersAndRefusals)
{
    const Bytes image = Image(8);
    // The start parameter is the flags plus 4 when there is an image, so an image with flag 2
    // gives 6. Both flags together are refused with or without an image, and so is a run with
    // nothing to do. A refused start sends nothing and stays idle, yet the parameter is set.
    struct Case {
        const Bytes* image;
        DWORD flags;
        bool started;
        DWORD startParameter;
    } cases[] = {
        {nullptr, 2, true, 2},  {nullptr, 1, true, 1}, {&image, 2, true, 6},   {&image, 1, true, 5},
        {nullptr, 3, false, 3}, {&image, 3, false, 7}, {nullptr, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        CRecordingCallback callback;
        CBootloaderProtocol engine(callback);
        EXPECT_EQ(engine.Start(c.image, c.flags), c.started);
        EXPECT_EQ(engine.GetStartParameter(), c.startParameter);
        EXPECT_EQ(callback.packets.size(), c.started ? 1u : 0u);
        EXPECT_EQ(engine.GetState(), c.started ? Flash::UPDATE_STATE_BOOTLOADER_INFORMATION : Flash::UPDATE_STATE_IDLE);
    }
}

// Without an image there is nothing to erase, program or verify: the information answer leads
// straight to the start request, which carries parameter 2.
TEST(FlashBootloaderProtocol, FactorySettingsAloneStartsAtOnce)
{
    CRecordingCallback callback;
    CBootloaderProtocol engine(callback);
    ASSERT_TRUE(engine.Start(nullptr, CBootloaderProtocol::kFlagFactorySettings));
    EXPECT_TRUE(Handle(engine, Answer(1, 0, 28)));
    EXPECT_EQ(callback.packets.back(), Bytes({0x07, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(callback.states, std::vector<int>({1, 5, 8}));
}

TEST(FlashBootloaderProtocol, AnswerErrors)
{
    // Each answer reaches an engine that waits for the erase answer. A failed status is refused
    // and reported; an answer that is too short or comes in the wrong state is refused without a
    // report. The order of the reported words depends on the type: types 2 and 5 give word 12
    // before word 8, type 6 gives word 8 first. An unknown type is reported with status 1,
    // whatever the answer holds.
    struct Case {
        const char* name;
        Bytes answer;
        bool accepted;
        std::vector<DeviceError> errors;
    } cases[] = {
        {"erase status 5", Answer(2, 5, 20, 0x08100000, 3, 77), false, {{2, 5, 3, 0x08100000, 77}}},
        {"erase too short", Answer(2, 0, 19), false, {}},
        {"information in the wrong state", Answer(1, 0, 28), false, {}},
        {"status only", Answer(4, 0, 20), true, {}},
        {"status only, failed", Answer(5, 9, 20, 1, 2, 3), false, {{5, 9, 2, 1, 3}}},
        {"read failed", Answer(6, 4, 88, 11), false, {{6, 4, 11, 0, 0}}},
        {"verify status beyond its 8 bytes", Answer(9, 6, 8), false, {{9, 6, 0, 0, 0}}},
        {"command error", Answer(0xFFFF, 0, 2), true, {}},
        {"unknown type", Answer(0x00AB, 0, 2), false, {{0xAB, 1, 0, 0, 0}}},
        {"no type", Bytes{0x01}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingCallback callback;
        CBootloaderProtocol engine(callback);
        const Bytes image = Image(16);
        ASSERT_TRUE(engine.Start(&image, 0));
        ASSERT_TRUE(Handle(engine, Answer(1, 0, 28)));  // now erasing
        EXPECT_EQ(Handle(engine, c.answer), c.accepted);
        EXPECT_EQ(callback.errors, c.errors);
    }
}

TEST(FlashBootloaderProtocol, CountsInvalidFrames)
{
    // The engine is not started: unknown types are counted and reported even when it is idle, and
    // the count runs on from one answer to the next.
    CRecordingCallback callback;
    CBootloaderProtocol engine(callback);
    EXPECT_FALSE(Handle(engine, Answer(0x00AB, 0, 20)));
    EXPECT_FALSE(Handle(engine, Answer(0x1234, 0, 4)));
    EXPECT_EQ(engine.GetInvalidFrameCount(), 2u);
    EXPECT_EQ(callback.logs, std::vector<std::string>({
                                 "ERROR: Invalid frame received count: 1 \n ... is the application already running?\n",
                                 "ERROR: Invalid frame received count: 2 \n ... is the application already running?\n",
                             }));
    EXPECT_EQ(callback.errors, std::vector<DeviceError>({{0xAB, 1, 0, 0, 0}, {0x1234, 1, 0, 0, 0}}));
}

TEST(FlashBootloaderProtocol, StartAndCommandErrorAnswersGoIdle)
{
    // Two bytes are enough for these types, as no status is read from them. Both are accepted
    // although the engine is waiting for the information.
    for (WORD type : {WORD{7}, WORD{0xFFFF}}) {
        CRecordingCallback callback;
        CBootloaderProtocol engine(callback);
        ASSERT_TRUE(engine.Start(nullptr, 1));
        EXPECT_TRUE(Handle(engine, Answer(type, 0, 2)));
        EXPECT_EQ(engine.GetState(), Flash::UPDATE_STATE_IDLE);
    }
}

TEST(FlashBootloaderProtocol, AnEmptyImageEndsAfterTheErase)
{
    CRecordingCallback callback;
    CBootloaderProtocol engine(callback);
    const Bytes empty;
    ASSERT_TRUE(engine.Start(&empty, 0));
    ASSERT_TRUE(Handle(engine, Answer(1, 0, 28)));
    // The erase has been requested by now, but there is no data for a first packet. The erase
    // answer is refused and the packets stay at two, information and erase.
    EXPECT_FALSE(Handle(engine, Answer(2, 0, 20)));
    EXPECT_EQ(callback.packets.size(), 2u);
}

TEST(FlashBootloaderProtocol, AFailedSendIsAnError)
{
    CRecordingCallback callback;
    CBootloaderProtocol engine(callback);
    // 600 bytes need two packets, so the acknowledgement of the first 512 makes the engine send
    // the other 88, and that is the send that fails.
    const Bytes image = Image(600);
    ASSERT_TRUE(engine.Start(&image, 0));
    ASSERT_TRUE(Handle(engine, Answer(1, 0, 28)));
    ASSERT_TRUE(Handle(engine, Answer(2, 0, 20)));
    callback.sendWorks = false;
    EXPECT_FALSE(Handle(engine, Answer(8, 0, 20)));
}

TEST(FlashBootloaderProtocol, StateTexts)
{
    // The position in the table is the updater's state number, so the order matters, and so does
    // the blank after "Finished". A new state needs its row here and a higher loop bound.
    const char* const texts[] = {"Idle",
                                 "Start",
                                 "Connecting",
                                 "Connected",
                                 "Request Bootloader information",
                                 "Start erase of application flash",
                                 "Start programming flash",
                                 "Finished ",
                                 "VerifyFlash",
                                 "Start factory settings",
                                 "Start application with unlocked EEPROM",
                                 "Finished successful wait for stop",
                                 "Finished stopped",
                                 "Error timeout",
                                 "Error"};
    for (int state = 0; state < 15; ++state)
        EXPECT_EQ(Flash::FlashFalconUP::StateToString(state), texts[state]) << state;
    EXPECT_EQ(Flash::FlashFalconUP::StateToString(15), "Invalid");
    EXPECT_EQ(Flash::FlashFalconUP::StateToString(-1), "Invalid");
}
