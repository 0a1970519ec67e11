// Selecting a combo-box entry from a text (prefix, wildcard, progressive prefixes, entry 0), the
// file dialog's filter list, and the file dialog answered through the platform's hook.
#include "UtilGuiTestSupport.h"

#include "platform/ui/FileDialog.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqlib/vqbas/util/gui/ZRDialogRoutines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ZRDialogRoutinesTest {

using namespace guitest;

namespace {

// Each row runs on a fresh box, and the expected number is the index of the entry selected at the
// end. When nothing matches, the selection falls back to entry 0 and is not left empty.
TEST(ZRDialogRoutines, SelectsTheBestMatchingEntryOfAPlainBox)
{
    struct Row {
        std::vector<const char*> entries;
        const char* text;
        int selected;
    };
    // The text is tried whole first, as a prefix in any case: com1 takes COM10 at 0 although COM1
    // follows. Wildcards match from the start too, so *usb fits "COM3 (USB)" despite the bracket
    // after it. Otherwise the prefixes grow from one character: for ABX in XYZ, ABC, ABD, A finds
    // 1, then AB searched after 1 finds 2.
    const Row rows[] = {
        {{"XYZ", "ABC"}, "ABX", 1},                     // the prefix AB finds ABC
        {{"XYZ", "QRS"}, "ABX", 0},                     // nothing begins with A
        {{"COM10", "COM1"}, "com1", 0},                 // the first that begins with the text
        {{"Port 1", "COM3 (USB)", "COM4"}, "com?", 1},  // a wildcard prefix
        {{"Port 1", "COM3 (USB)", "COM4"}, "*usb", 1},
        {{"Port 1", "COM3 (USB)", "COM4"}, "COM4", 2},
        {{"XYZ", "ABC", "ABD"}, "ABX", 2},  // AB is searched after ABC, the entry A found
        {{"XYZ", "ABC"}, "Q", 0},           // one character: no prefix search
        {{"XYZ", "ABC"}, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CTestHost host;
        CComboBox box;
        // The style has no CBS_SORT, so the entries keep the order of the row and the expected
        // indexes hold.
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 200), &host, 7));
        for (const char* entry : row.entries)
            box.AddString(entry);
        // Clears the selection, so that an expected 0 can only come from the call.
        box.SetCurSel(-1);
        SelectComboBoxString(&box, row.text);
        EXPECT_EQ(box.GetCurSel(), row.selected);
    }
    SelectComboBoxString(nullptr, "x");
}

TEST(ZRDialogRoutines, FilterPairsEndWithZeros)
{
    struct Row {
        const char* description;
        int pairs;
        std::string filter;
    };
    using namespace std::string_literals;
    // Pieces are trimmed and empty ones skipped, so the three bars before Logs add no pair. A last
    // description without a pattern gets *.*. The s suffix keeps the zeros inside the literals; a
    // plain literal would end at the first one.
    const Row rows[] = {
        {"Proxy files (*.prx)|*.prx|All files", 2, "Proxy files (*.prx)\0*.prx\0All files\0*.*\0"s},
        {" Text | *.txt ||| Logs|*.log ", 2, "Text\0*.txt\0Logs\0*.log\0"s},
        {"", 0, ""},
        {nullptr, 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.description != nullptr ? row.description : "(null)");
        // The old content shows that the output is replaced even when no pair results.
        std::string filter = "old";
        EXPECT_EQ(BuildFileFilter(row.description, filter), row.pairs);
        EXPECT_EQ(filter, row.filter);
    }
}

TEST(ZRDialogRoutines, BrowsingStartsInTheFolderWithTheTrimmedName)
{
    CTestHost host;
    {
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Cancel());
        CString path = "/data/proxy/*.prx";
        CString extension = "prx";
        EXPECT_FALSE(BrowseForFile(path, extension, "Proxy files|*.prx|All files", "Load settings", FALSE,
                                   OFN_NOCHANGEDIR, &host));
        // The path changes although the dialog was cancelled: the folder went to the initial
        // directory and the star was cut from *.prx. A caller needs the return value to know
        // whether a file was chosen.
        EXPECT_EQ(path, ".prx");
        EXPECT_EQ(extension, "prx");
        ASSERT_EQ(answer.Count(), 1u);
        const platform::FileDialogRequest request = answer.Requests().front();
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.title, "Load settings");
        EXPECT_EQ(request.fileName, ".prx");
        EXPECT_EQ(request.initialDirectory, "/data/proxy");
        EXPECT_EQ(request.defaultExtension, "prx");
        // The caller passed only OFN_NOCHANGEDIR; the other two flags are added for this save
        // dialog.
        EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR),
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
        ASSERT_EQ(request.filters.size(), 2u);
        EXPECT_EQ(request.filters[1].patterns, "*.*");
    }
    {
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose("/data/proxy/site.prx"));
        CString path;
        CString extension;
        EXPECT_TRUE(BrowseForFile(path, extension, "Proxy files|*.prx", "Open", TRUE, 0, &host));
        EXPECT_EQ(path, "/data/proxy/site.prx");
        // After a choice the extension is taken from the chosen file in upper case, whereas the
        // cancelled call above left the caller's lower-case text alone.
        EXPECT_EQ(extension, "PRX");
        EXPECT_TRUE(answer.Requests().front().initialDirectory.empty());
    }
}

}  // namespace

}  // namespace ZRDialogRoutinesTest
