// The raw memory page (acqview1) loaded by the control's page host and talking to the simulated
// data storage unit over a real TCP channel of the device communication library (PC 100,
// unit 5). Its dialogs are answered by the message-box hook, which fills their controls first;
// file choices by the file-dialog hook. Shown: the dump text in both formats, the file of raw
// bytes, manual writes cut to the range, a refused write, a wrong range that keeps the dialog
// open, the opening state of the read dialog, and a loop ended by a soft key.
#include "SimCurlew.h"
#include "SimModule.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FileDialog.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqdlm/testing/SimPageFixture.h"
#include "vqlib/vqbas/PageMessages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("acqview1_tests");

using simmodule::Bytes;
using simmodule::CSimCurlew;

constexpr BYTE kUnit = 5;
constexpr WPARAM kUpdate = 64;
constexpr WPARAM kRead = 96;
constexpr WPARAM kWrite = 97;

std::string Hex(UINT from, UINT count)
{
    std::string text;
    char piece[16];
    for (UINT i = 0; i < count; ++i) {
        std::snprintf(piece, sizeof piece, "0x%02X, ", CSimCurlew::InitialByte(from + i));
        text += piece;
    }
    return text;
}

std::string Ascii(UINT from, UINT count)
{
    std::string text;
    for (UINT i = 0; i < count; ++i) {
        const BYTE c = CSimCurlew::InitialByte(from + i);
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '.';
    }
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

// The control's own visibility (an answered dialog itself is never shown).
bool Shown(HWND dialog, int id)
{
    return (::GetWindowLongPtr(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

void Click(HWND dialog, int id)
{
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// Answers the page's dialogs: `fill` sets the controls of a dialog (its id in the request text)
// and answers it; other boxes (messages) are recorded and answered with OK.
class DialogScript {
public:
    using Fill = std::function<int(HWND dialog, const std::string& which)>;
    explicit DialogScript(Fill fill)
        : m_answer([this, fill](const platform::MessageBoxRequest& box) {
              if (box.text.rfind("dialog ", 0) == 0)
                  return fill(box.owner, box.text);
              messages.push_back(box.text);
              return IDOK;
          })
    {
    }
    std::vector<std::string> messages;

private:
    platform::ScopedMessageBoxAnswer m_answer;
};

class RawMemoryPage : public pagetest::CSimPageFixture<CSimCurlew> {
protected:
    RawMemoryPage() : CSimPageFixture(kUnit, simmodule::kCurlewTypeCode, "acqview1.dll") {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CSimPageFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(Load());
        pagetest::Pump();
    }

    std::string TextOf(int id) const
    {
        CString text;
        host->Page()->GetDlgItem(id)->GetWindowText(text);
        return std::string(text);
    }
    std::string Info() const { return TextOf(101); }
    std::string Label() const { return TextOf(102); }
    size_t BlockRequests(size_t length) const
    {
        return sim.CountReceived([length](const Bytes& t) { return t.size() == length && t[0] == 0x1A; });
    }
    // Reads start..end through dialog 1002 and waits for the dump.
    void ReadThroughDialog(UINT start, UINT end, bool decimal = false)
    {
        DialogScript script([&](HWND dialog, const std::string&) {
            ::SetDlgItemText(dialog, 1002, std::to_string(start).c_str());
            ::SetDlgItemText(dialog, 1003, std::to_string(end).c_str());
            ::CheckDlgButton(dialog, 1012, decimal ? BST_CHECKED : BST_UNCHECKED);
            return IDOK;
        });
        host->Send(WM_MODULEACTION, kRead);
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Label() == "eSuccess"; })) << Info();
    }
    // Writes `text` manually to start..end through dialog 1001 and waits for the outcome.
    void WriteText(UINT start, UINT end, const std::string& text)
    {
        DialogScript script([&](HWND dialog, const std::string&) {
            ::SetDlgItemText(dialog, 1002, std::to_string(start).c_str());
            ::SetDlgItemText(dialog, 1003, std::to_string(end).c_str());
            ::SetDlgItemText(dialog, 1006, text.c_str());
            return IDOK;
        });
        host->Send(WM_MODULEACTION, kWrite);
        // A started write leaves label and dump as they are; its end empties the dump.
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Info() == "\r\n" && Label() == "eSuccess"; })) << Label();
    }

    CSimCurlew*& unit = device;
};

TEST_F(RawMemoryPage, AHexadecimalDumpShowsAddressValuesAndAlignedAscii)
{
    ReadThroughDialog(100, 109);
    const std::vector<std::string> lines = Lines(Info());
    ASSERT_EQ(lines.size(), 4u) << Info();
    EXPECT_EQ(lines[0], "StartAddress: 100, Length: 10");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "0x00000064  " + Hex(100, 8) + "\t" + Ascii(100, 8));
    EXPECT_EQ(lines[3], "0x0000006C  " + Hex(108, 2) + std::string(36, ' ') + "\t" + Ascii(108, 2));
    EXPECT_EQ(BlockRequests(5), 2u) << "blocks 12 and 13";
}

TEST_F(RawMemoryPage, ADecimalDumpShowsThreeDigitValues)
{
    Bytes memory = unit->Memory();
    memory[100] = 65;
    unit->SetMemory(memory);
    ReadThroughDialog(100, 109, true);
    const std::vector<std::string> lines = Lines(Info());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].rfind("0000000100  065, ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("0000000108  ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(std::string(30, ' ') + "\t"), std::string::npos);
}

TEST_F(RawMemoryPage, FileModeWritesExactlyTheRawBytes)
{
    kvtest::TempDir dir;
    const std::string path = dir / "dump.bin";
    platform::ScopedFileDialogAnswer choice(platform::FileDialogAnswer::Choose(path));
    bool fileControlsShown = false;
    DialogScript script([&](HWND dialog, const std::string&) {
        ::SetDlgItemText(dialog, 1002, "100");
        ::SetDlgItemText(dialog, 1003, "109");
        ::CheckRadioButton(dialog, 1200, 1201, 1201);
        Click(dialog, 1201);
        fileControlsShown = Shown(dialog, 1007) && Shown(dialog, 1009);
        Click(dialog, 1009);  // "...": the save dialog
        return IDOK;
    });
    host->Send(WM_MODULEACTION, kRead);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Label() == "eSuccess"; }));
    EXPECT_TRUE(fileControlsShown);
    ASSERT_EQ(choice.Count(), 1u);
    EXPECT_FALSE(choice.Requests()[0].open);
    EXPECT_TRUE(choice.Requests()[0].flags & OFN_OVERWRITEPROMPT);
    const Bytes memory = unit->Memory();
    EXPECT_EQ(kvtest::ReadFile(path), std::string(memory.begin() + 100, memory.begin() + 110));

    // The update key reads the same range again without a file.
    ASSERT_TRUE(std::remove(path.c_str()) == 0);
    host->Send(WM_MODULEACTION, kUpdate);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return BlockRequests(5) == 4u && Label() == "eSuccess"; }));
    EXPECT_EQ(kvtest::ReadFile(path), "");
}

TEST_F(RawMemoryPage, ManualTextIsCutToTheRangeOrWrittenAsLongAsItIs)
{
    struct Case {
        UINT start, end;
        std::string text;
        size_t written;
    } const cases[] = {
        {10, 20, "abc", 3},
        {40, 44, "ABCDEFGHIJKLMNOPQRST", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Bytes before = unit->Memory();
        WriteText(c.start, c.end, c.text);
        const Bytes after = unit->Memory();
        EXPECT_EQ(std::string(after.begin() + c.start, after.begin() + c.start + c.written),
                  c.text.substr(0, c.written));
        EXPECT_EQ(after[c.start + c.written], before[c.start + c.written]) << "nothing beyond the data";
        host->Send(WM_MODULEACTION, kUpdate);  // shows a dump again before the next case
        ASSERT_TRUE(pagetest::PumpUntil([&] { return Label() == "eSuccess" && Info() != "\r\n"; }));
    }
}

TEST_F(RawMemoryPage, AnEmptyFileIsRefusedByTheProtocol)
{
    kvtest::TempDir dir;
    const std::string path = dir / "empty.bin";
    ASSERT_TRUE(kvtest::WriteFile(path, ""));
    DialogScript script([&](HWND dialog, const std::string&) {
        ::SetDlgItemText(dialog, 1002, "0");
        ::SetDlgItemText(dialog, 1003, "7");
        ::CheckRadioButton(dialog, 1100, 1102, 1101);
        ::SetDlgItemText(dialog, 1010, path.c_str());
        return IDOK;
    });
    host->Send(WM_MODULEACTION, kWrite);
    EXPECT_EQ(Label(), "Writing data failed!!!");
    EXPECT_EQ(Info(), "\r\n");
    EXPECT_EQ(BlockRequests(5) + BlockRequests(13), 0u);
}

TEST_F(RawMemoryPage, AWrongRangeKeepsTheDialogOpen)
{
    struct Case {
        const char* start;
        const char* end;
        bool rangeMessage;  // the exchange's range check, else the page's own message
    } const cases[] = {{"200", "100", false}, {"0", "5000", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        int asked = 0;
        DialogScript script([&](HWND dialog, const std::string&) {
            ++asked;
            ::SetDlgItemText(dialog, 1002, c.start);
            ::SetDlgItemText(dialog, 1003, c.end);
            return IDOK;
        });
        host->Send(WM_MODULEACTION, kRead);
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(script.messages.size(), 1u);
        if (c.rangeMessage)
            EXPECT_NE(script.messages[0].find("3839"), std::string::npos) << script.messages[0];
        else
            EXPECT_EQ(script.messages[0], "StartAddress > EndAddress!!!");
    }
    EXPECT_EQ(BlockRequests(5), 0u) << "no dialog was left with OK";
}

TEST_F(RawMemoryPage, TheReadDialogTicksCompleteMemoryOnlyForTheWholeRange)
{
    std::vector<std::pair<bool, bool>> seen;  // ticked, address edit enabled
    auto look = [&](HWND dialog, const std::string&) {
        seen.emplace_back(::IsDlgButtonChecked(dialog, 1001) == BST_CHECKED,
                          ::IsWindowEnabled(::GetDlgItem(dialog, 1002)) != 0);
        return IDCANCEL;
    };
    {
        DialogScript script(look);
        host->Send(WM_MODULEACTION, kRead);
    }
    ReadThroughDialog(100, 109);
    {
        DialogScript script(look);
        host->Send(WM_MODULEACTION, kRead);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(true, false));
    EXPECT_EQ(seen[1], std::make_pair(false, true));
}

TEST_F(RawMemoryPage, ASoftKeyEndsALoopAfterTheRunningRead)
{
    DialogScript script([&](HWND dialog, const std::string&) {
        ::SetDlgItemText(dialog, 1002, "0");
        ::SetDlgItemText(dialog, 1003, "15");
        ::CheckDlgButton(dialog, 1013, BST_CHECKED);
        return IDOK;
    });
    host->Send(WM_MODULEACTION, kRead);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return BlockRequests(5) >= 6; })) << "three reads of two blocks";
    host->Send(WM_MODULEACTION, kUpdate);  // ends the loop; ignored itself while the read runs
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Info().rfind("StartAddress: 0, Length: 16", 0) == 0; })) << Info();
    const size_t afterLoop = BlockRequests(5);
    EXPECT_EQ(afterLoop % 2, 0u) << "whole reads only";
    // Nothing follows the last read: the next command's read is the only one sent after it.
    host->Send(WM_MODULEACTION, kUpdate);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Label() == "eSuccess" && Info().rfind("StartAddress", 0) == 0; }));
    EXPECT_EQ(BlockRequests(5), afterLoop + 2);
}

}  // namespace
