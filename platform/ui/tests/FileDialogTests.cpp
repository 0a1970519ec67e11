// File dialogs answered by the test hook: the request a dialog makes from its options, the
// chosen path completed by the default extension, the overwrite question and the missing-file
// refusal (answered by the message-box hook), cancelling, and the headless default.
#include "UiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FileDialog.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::FileDialogAnswer;
using platform::ScopedFileDialogAnswer;
using platform::ScopedMessageBoxAnswer;

namespace {

TEST(FileDialog, FilterTextsSplitIntoDescriptionAndPatterns)
{
    struct Case {
        const char* filter;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // Descriptions and patterns alternate between the bars, and a semicolon list stays one pattern
    // text. The closing "||" may be missing, as in the "Lists" row, and a filter that is empty or
    // only bars gives no entries.
    const Case cases[] = {
        {"All files (*.*)|*.*||", {{"All files (*.*)", "*.*"}}},
        {"Texts (*.txt)|*.txt;*.log|(*.*)|*.*||", {{"Texts (*.txt)", "*.txt;*.log"}, {"(*.*)", "*.*"}}},
        {"Lists|*.lst", {{"Lists", "*.lst"}}},
        {"", {}},
        {"||", {}},
    };
    for (const Case& c : cases) {
        const auto filters = platform::ParseFileDialogFilter(c.filter);
        // The sizes must match before the loop, which indexes the expected list by the position in
        // the parsed one.
        ASSERT_EQ(filters.size(), c.expected.size()) << c.filter;
        for (size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(filters[i].description, c.expected[i].first) << c.filter;
            EXPECT_EQ(filters[i].patterns, c.expected[i].second) << c.filter;
        }
    }
}

TEST(FileDialog, RequestCarriesTheDialogsOptions)
{
    // While this object lives it answers file dialogs in place of a user and records each request.
    ScopedFileDialogAnswer answer(FileDialogAnswer::Cancel());
    // FALSE makes a dialog for saving, which the request reports as open being false.
    CFileDialog dialog(FALSE, "txt", "diag.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "(*.*)|*.*||");
    // Title and folder are set after construction, so the request must take them from m_ofn when
    // DoModal runs.
    dialog.m_ofn.lpstrTitle = "Export";
    dialog.m_ofn.lpstrInitialDir = "/tmp";
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(answer.Count(), 1u);
    const platform::FileDialogRequest request = answer.Requests()[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.title, "Export");
    EXPECT_EQ(request.fileName, "diag.txt");
    EXPECT_EQ(request.defaultExtension, "txt");
    EXPECT_EQ(request.initialDirectory, "/tmp");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].patterns, "*.*");
    EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);
    // A cancelled dialog keeps its default name.
    EXPECT_EQ(std::string(dialog.GetPathName()), "diag.txt");
}

TEST(FileDialog, ChosenPathIsCompletedAndSplit)
{
    kvtest::TempDir dir;
    struct Case {
        const char* defaultExtension;
        std::string answer;
        std::string path;
        const char* name;
        const char* extension;
        const char* title;
    };
    // The default extension is added only to a name that has none: "out" becomes "out.txt", but
    // "out.csv" stays as it is. Without a default, "raw" keeps an empty extension.
    const Case cases[] = {
        {"txt", dir / "out", dir / "out.txt", "out.txt", "txt", "out"},
        {"txt", dir / "out.csv", dir / "out.csv", "out.csv", "csv", "out"},
        {nullptr, dir / "raw", dir / "raw", "raw", "", "raw"},
        {"bin", "rel.dat", dir / "rel.dat", "rel.dat", "dat", "rel"},  // relative to the initial folder
    };
    for (const Case& c : cases) {
        ScopedFileDialogAnswer answer(FileDialogAnswer::Choose(c.answer));
        CFileDialog dialog(FALSE, c.defaultExtension, nullptr, OFN_HIDEREADONLY, "All files (*.*)|*.*||");
        dialog.m_ofn.lpstrInitialDir = dir.Path().c_str();
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.answer;
        EXPECT_EQ(std::string(dialog.GetPathName()), c.path);
        EXPECT_EQ(std::string(dialog.GetFileName()), c.name);
        EXPECT_EQ(std::string(dialog.GetFileExt()), c.extension);
        EXPECT_EQ(std::string(dialog.GetFileTitle()), c.title);
        // The folder is the same in each row, also for "rel.dat", which was answered without one.
        EXPECT_EQ(std::string(dialog.GetFolderPath()), dir.Path());
    }
}

TEST(FileDialog, ExistingFileForSavingAsksBeforeItIsTaken)
{
    kvtest::TempDir dir;
    const std::string existing = dir / "old.txt";
    const std::string other = dir / "new.txt";
    ASSERT_TRUE(kvtest::WriteFile(existing, "keep"));
    struct Case {
        DWORD flags;
        std::vector<int> boxAnswers;
        std::string expectedPath;
        size_t boxes;
        size_t dialogAnswers;
    };
    // Each row lists the flags, the answers to the question box, the path finally taken, and how
    // many boxes and file dialog answers that needs.
    const Case cases[] = {
        {OFN_OVERWRITEPROMPT, {IDYES}, existing, 1, 1},
        {OFN_OVERWRITEPROMPT, {IDNO}, other, 1, 2},  // "No" keeps the dialog open for another name
        {OFN_OVERWRITEPROMPT, {0}, other, 1, 2},     // the box's default answer is "No"
        {OFN_HIDEREADONLY, {}, existing, 0, 1},
    };
    for (const Case& c : cases) {
        // Both hooks are made anew for each row, so their counts start at zero.
        ScopedMessageBoxAnswer boxes(c.boxAnswers);
        // The second choice is used only when the first is turned down. With "No", old.txt is
        // refused and the dialog asks again, gets new.txt, which does not exist, and takes it
        // without another question: one box, two answers.
        ScopedFileDialogAnswer answer({FileDialogAnswer::Choose(existing), FileDialogAnswer::Choose(other)});
        CFileDialog dialog(FALSE, nullptr, nullptr, c.flags);
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::string(dialog.GetPathName()), c.expectedPath);
        EXPECT_EQ(boxes.Count(), c.boxes);
        EXPECT_EQ(answer.Count(), c.dialogAnswers);
        if (c.boxes > 0) {
            // The mask leaves only the button set of the box type, so icon or default-button flags
            // do not disturb the comparison.
            EXPECT_EQ(boxes.Boxes()[0].type & MB_TYPEMASK, MB_YESNO);
            EXPECT_NE(boxes.Boxes()[0].text.find("old.txt"), std::string::npos);
        }
    }
    EXPECT_EQ(kvtest::ReadFile(existing), "keep");  // the dialog itself writes nothing
}

TEST(FileDialog, MissingFileForOpeningIsRefusedWhenItMustExist)
{
    kvtest::TempDir dir;
    // Answers the box that reports the missing file.
    ScopedMessageBoxAnswer boxes(IDOK);
    ScopedFileDialogAnswer answer(FileDialogAnswer::Choose(dir / "missing.bin"));
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);  // refused, then the script ends: cancelled
    EXPECT_EQ(boxes.Count(), 1u);
    // The first request got the missing path, the second found no scripted answer left.
    EXPECT_EQ(answer.Count(), 2u);

    // This newer hook answers the next dialog although the earlier one still exists. Without
    // OFN_FILEMUSTEXIST the same missing path is accepted as chosen.
    ScopedFileDialogAnswer any(FileDialogAnswer::Choose(dir / "missing.bin"));
    CFileDialog lenient(TRUE, nullptr, nullptr, OFN_HIDEREADONLY);
    EXPECT_EQ(lenient.DoModal(), IDOK);
    EXPECT_EQ(std::string(lenient.GetPathName()), dir / "missing.bin");
}

TEST(FileDialog, WithoutAnAnswerAHeadlessDialogIsCancelled)
{
    // Cancelling by default applies to a headless run; in an interactive one the test stops here,
    // before DoModal could wait for a user.
    ASSERT_FALSE(platform::IsUiInteractive());
    CFileDialog dialog(TRUE, nullptr, "start.txt");
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Cancelling leaves the name given to the constructor in place.
    EXPECT_EQ(std::string(dialog.GetPathName()), "start.txt");
}

}  // namespace
