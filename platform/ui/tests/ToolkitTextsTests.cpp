// The toolkit's own texts in the selected language, as a person sees them offscreen: the file
// dialog's title, labels and buttons and a message box's standard buttons, in German and back in
// English; a language whose catalogue is missing leaves the English texts and the dialogs work.
#include "UiTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/core/ToolkitTexts.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FileDialog.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using platform::SelectToolkitTexts;
using platform::ToolkitTextsResult;
using State = platform::ToolkitTextsResult::State;

// Compares whole texts, so a label must match with its colon and a button without additions.
bool Contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Puts each text in quotes for the failure messages, so that blanks and empty texts can be seen.
// An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += "\"" + text + "\" ";
    return joined;
}

// FALSE builds the save dialog and TRUE the open one. DoModal blocks, so it runs inside the
// function handed to ReadModalDialog, which yields the texts. The dialog must end as cancelled;
// callers check `shown` before they rely on the texts.
kvtest::ui::ModalDialogTexts FileDialogTexts(BOOL open)
{
    return kvtest::ui::ReadModalDialog([open] {
        CFileDialog dialog(open, nullptr, "Falcon.ibn", OFN_HIDEREADONLY, "Series files (*.ibn)|*.ibn||");
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    });
}

// The answer of the box is not looked at, since the button sets differ: Abort, Retry, Ignore has
// no Cancel.
kvtest::ui::ModalDialogTexts MessageBoxTexts(UINT type)
{
    return kvtest::ui::ReadModalDialog([type] { ::MessageBox(nullptr, "text", "caption", type); });
}

// Every test leaves the built-in English texts behind.
class ToolkitTexts : public ::testing::Test {
protected:
    // The selected language outlasts a test, so it is reset here even after a failed assertion.
    // The empty locale selects the built-in texts.
    void TearDown() override { EXPECT_EQ(SelectToolkitTexts("").state, State::kBuiltIn); }
};

TEST_F(ToolkitTexts, FileDialogsAndMessageBoxesShowTheSelectedLanguage)
{
    // One language with the texts expected from both file dialogs and both message boxes.
    struct Case {
        const char* locale;
        State state;
        const char* saveTitle;
        const char* save;
        const char* openTitle;
        const char* open;
        std::vector<std::string> labels;
        std::vector<std::string> yesNoCancel;
        std::vector<std::string> abortRetryIgnore;
    };
    // The order matters: each row starts from the language the row before left behind, so the rows
    // test switching in both directions as well as the texts.
    const Case cases[] = {
        {"de",
         State::kLoaded,
         "Speichern unter",
         "Speichern",
         "Öffnen",
         "Öffnen",
         {"Suchen in:", "Dateiname:", "Dateien des Typs:"},
         {"Ja", "Nein", "Abbrechen"},
         {"Abbrechen", "Wiederholen", "Ignorieren"}},
        {"en",
         State::kBuiltIn,
         "Save As",
         "Save",
         "Open",
         "Open",
         {"Look in:", "File name:", "Files of type:"},
         {"Yes", "No", "Cancel"},
         {"Abort", "Retry", "Ignore"}},
        // Once more: German after English is German again.
        {"de",
         State::kLoaded,
         "Speichern unter",
         "Speichern",
         "Öffnen",
         "Öffnen",
         {"Suchen in:", "Dateiname:", "Dateien des Typs:"},
         {"Ja", "Nein", "Abbrechen"},
         {"Abbrechen", "Wiederholen", "Ignorieren"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const ToolkitTextsResult result = SelectToolkitTexts(c.locale);
        // Stops at a wrong state, since every text below would then fail too, and names the folder
        // to look in.
        ASSERT_EQ(result.state, c.state) << "the catalogues are in " << result.folder;
        // Only a loaded catalogue has a file to check; English comes from the built-in texts.
        if (c.state == State::kLoaded) {
            EXPECT_NE(result.file.find(std::string("qtbase_") + c.locale), std::string::npos) << result.file;
        }

        const kvtest::ui::ModalDialogTexts save = FileDialogTexts(FALSE);
        ASSERT_TRUE(save.shown);
        EXPECT_EQ(save.title, c.saveTitle);
        EXPECT_TRUE(Contains(save.buttons, c.save)) << Joined(save.buttons);
        // The third text of the Yes, No, Cancel row is the Cancel button, which the file dialog
        // shows as well.
        EXPECT_TRUE(Contains(save.buttons, c.yesNoCancel[2])) << Joined(save.buttons);
        for (const std::string& label : c.labels)
            EXPECT_TRUE(Contains(save.labels, label)) << label << " in " << Joined(save.labels);

        const kvtest::ui::ModalDialogTexts open = FileDialogTexts(TRUE);
        ASSERT_TRUE(open.shown);
        EXPECT_EQ(open.title, c.openTitle);
        EXPECT_TRUE(Contains(open.buttons, c.open)) << Joined(open.buttons);

        const kvtest::ui::ModalDialogTexts yesNoCancel = MessageBoxTexts(MB_YESNOCANCEL);
        ASSERT_TRUE(yesNoCancel.shown);
        // The caption is the caller's own text and stays the same in every language.
        EXPECT_EQ(yesNoCancel.title, "caption");
        for (const std::string& button : c.yesNoCancel)
            EXPECT_TRUE(Contains(yesNoCancel.buttons, button)) << button << " in " << Joined(yesNoCancel.buttons);
        // In German "Abbrechen" stands for Abort here and for Cancel in the box above, so the two
        // sets are checked separately.
        const kvtest::ui::ModalDialogTexts abortRetryIgnore = MessageBoxTexts(MB_ABORTRETRYIGNORE);
        for (const std::string& button : c.abortRetryIgnore)
            EXPECT_TRUE(Contains(abortRetryIgnore.buttons, button))
                << button << " in " << Joined(abortRetryIgnore.buttons);
    }
}

TEST_F(ToolkitTexts, AMissingCatalogueLeavesTheEnglishTextsAndTheDialogsWork)
{
    // German is loaded first, so that the failed selection has something to replace. Starting from
    // English, texts left unchanged would look the same as a proper fall back.
    ASSERT_EQ(SelectToolkitTexts("de").state, State::kLoaded);
    kvtest::TempDir empty;
    // The same locale as before but an empty folder: the language already in use must not hide
    // that this folder has no catalogue.
    const ToolkitTextsResult missing = SelectToolkitTexts("de", empty.Path());
    EXPECT_EQ(missing.state, State::kMissing);
    EXPECT_EQ(missing.folder, empty.Path());
    EXPECT_EQ(platform::ToolkitTextsLocale(), "") << "the German catalogue is no longer in use";

    const kvtest::ui::ModalDialogTexts box = MessageBoxTexts(MB_OKCANCEL);
    ASSERT_TRUE(box.shown);
    EXPECT_TRUE(Contains(box.buttons, "OK")) << Joined(box.buttons);
    // Cancel is the telling button, as it would read "Abbrechen" if German were still in use.
    EXPECT_TRUE(Contains(box.buttons, "Cancel")) << Joined(box.buttons);
    const kvtest::ui::ModalDialogTexts save = FileDialogTexts(FALSE);
    ASSERT_TRUE(save.shown);
    EXPECT_EQ(save.title, "Save As");
}

// Counts the language changes a widget is told of.
class LanguageChanges : public QWidget {
public:
    int count = 0;

protected:
    // Counts the event and then passes it on, so that QWidget still does its own handling.
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::LanguageChange)
            ++count;
        QWidget::changeEvent(event);
    }
};

TEST_F(ToolkitTexts, SelectingTheLanguageInUseTellsNoWidget)
{
    // Made before the first selection and without a parent: Qt announces a language change to
    // top-level widgets.
    LanguageChanges widget;
    ASSERT_EQ(SelectToolkitTexts("de").state, State::kLoaded);
    ASSERT_TRUE(uitest::PumpUntil([&] { return widget.count > 0; })) << "a new catalogue is announced";
    // The count is kept rather than assumed to be one, as a single switch may be announced more
    // than once.
    const int announced = widget.count;
    // Selecting German again must still report a loaded catalogue and its file, although nothing
    // changes.
    const ToolkitTextsResult again = SelectToolkitTexts("de");
    EXPECT_EQ(again.state, State::kLoaded);
    EXPECT_NE(again.file.find("qtbase_de"), std::string::npos);
    // An announcement is posted at the selection; one pass delivers whatever was posted.
    uitest::Pump();
    EXPECT_EQ(widget.count, announced);
    ASSERT_EQ(SelectToolkitTexts("").state, State::kBuiltIn);
    // A further rise shows that the widget was still listening, so the unchanged count above was
    // not due to a deaf widget.
    ASSERT_TRUE(uitest::PumpUntil([&] { return widget.count > announced; })) << "the change to English is";
    EXPECT_EQ(platform::ToolkitTextsLocale(), "");
}

}  // namespace
