// The window watch's lookups: a program named by its file name or by its whole image path (letter
// case ignored, Windows names mapped), the running programs of this user, and the child window
// with a given text among the windows of a process (the sub-window mode), read with at most 80
// characters.
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Static.h"
#include "platform/ui/Wnd.h"
#include "vqapp/cockpit/WindowLookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include <unistd.h>

namespace WindowLookupTestCases {

namespace {

// Checks WindowLookup first on plain strings, then on the live system. The test process serves as
// its own subject: its image path supplies names that must be found, and variations of that path
// supply names that must not. The last test opens real windows in this process and searches them
// by process id and text.
std::string Upper(std::string text)
{
    // Taking each character as unsigned char matters, because toupper is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

TEST(WindowLookup, ANameMatchesTheFileNameAPathOnlyTheWholeImagePath)
{
    const std::string image = "/opt/korvel/ctrl/cockpit";
    // A name containing a separator has to equal the whole path, so "ctrl/cockpit" fails although
    // the path ends with it. A bare name must equal the complete file name, with ".exe"
    // disregarded, so neither "cock" nor "cockpit2" matches.
    const struct {
        const char* name;
        bool matches;
    } cases[] = {
        {"cockpit", true},
        {"COCKPIT", true},
        {"cockpit.exe", true},
        {"Cockpit.EXE", true},
        {"/opt/korvel/ctrl/cockpit", true},
        {"/OPT/Korvel/CTRL/Cockpit", true},
        {"/opt/korvel/ctrl/cockpit.exe", true},
        {"/opt/korvel/cockpit", false},
        {"ctrl/cockpit", false},
        {"/opt/korvel/ctrl/cockpit2", false},
        {"cock", false},
        {"cockpit2", false},
        {"C:\\korvel\\ctrl\\cockpit.exe", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowLookup::MatchesImagePath(c.name, image), c.matches);
    }
    EXPECT_FALSE(WindowLookup::MatchesImagePath("cockpit", ""));
}

TEST(WindowLookup, ARunningProgramIsFoundByItsNameOrItsPathFromAnyFolder)
{
    // The cases below are cut out of this path, so an empty one has to stop the test here.
    const std::string self = WindowLookup::GetProcessImagePath(static_cast<DWORD>(::getpid()));
    ASSERT_FALSE(self.empty());
    const std::string fileName = self.substr(self.rfind('/') + 1);
    const std::string folder = self.substr(0, self.rfind('/'));
    const struct {
        std::string name;
        bool running;
    } cases[] = {
        {fileName, true},
        {Upper(fileName), true},
        {self, true},
        {Upper(self), true},
        {folder + "/other/" + fileName, false},
        {folder + "/" + fileName + "x", false},
        {"no-such-program-" + std::to_string(::getpid()), false},
    };
    // The row with another folder keeps the right file name, so it fails only if the folder is
    // really compared. The process id in the last name makes a chance match unlikely.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowLookup::IsApplicationRunning(c.name), c.running);
    }
    // Another process may run the same executable, so the test compares the image of the process
    // found and not its id with getpid().
    const DWORD found = WindowLookup::FindProcessIdByName(fileName);
    ASSERT_NE(found, 0u);
    EXPECT_TRUE(WindowLookup::MatchesImagePath(fileName, WindowLookup::GetProcessImagePath(found)));
    EXPECT_EQ(WindowLookup::FindProcessIdByName(self), 0u) << "the process is named by its executable only";
}

TEST(WindowLookup, TheSubWindowIsAChildWithTheTextReadWithAtMost80Characters)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "Top Title", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    // The text has 84 characters. Read with the limit it becomes 80 times "a", so that shortened
    // title finds the child and the full one doesn't.
    const std::string longText = std::string(80, 'a') + "tail";
    CStatic trigger;
    CStatic longChild;
    ASSERT_TRUE(trigger.Create("Trigger Text", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &top, 1));
    ASSERT_TRUE(longChild.Create(longText.c_str(), WS_CHILD | WS_VISIBLE, CRect(0, 20, 100, 40), &top, 2));
    kvtest::ui::Pump();
    const DWORD self = static_cast<DWORD>(::getpid());
    // Apart from letter case the text must match completely: "Trigger" alone finds nothing. An
    // empty title and process 0 find nothing either.
    const struct {
        DWORD process;
        std::string title;
        bool found;
    } cases[] = {
        {self, "Trigger Text", true},       {self, "TRIGGER text", true}, {self, "Trigger", false},
        {self, "Top Title", false},  // a top-level window's own title is no child's text
        {self, std::string(80, 'a'), true}, {self, longText, false},      {self, "", false},
        {0, "Trigger Text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(WindowLookup::FindChildWindowByTitle(c.process, c.title), c.found);
    }
    // Takes the two children down with it while all three window objects still exist.
    top.DestroyWindow();
}

}  // namespace

}  // namespace WindowLookupTestCases
