// Series start-up files from the main dialog, offscreen with the real control (created by class
// id from a private registry), worked with the program's function keys; the file dialogs and
// boxes are answered by the platform's hooks. Creating writes the program's settings, then its
// access rights, then the control's part. Importing offers the file's parts and modules (a
// module of the bus's type at its address tickable, any other dotted; the simulated module over
// loopback TCP is the bus), and ends with the ticked settings applied and written and the
// program restarted, or with nothing changed when cancelled.
#include "CockpitProcess.h"

#include "SimModule.h"

#include "platform/core/FileSystem.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/FileDialog.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/XMLImportDlg.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ModuleType.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Program menu positions: "PROGRAM_SETTINGS" on the control's menu, then the two file keys.
constexpr int kSeriesProgramSettingsKey = 6;
// This and the import position below count on the program's own menu, so they are pressed through
// PressProgramKey, which opens that menu first.
constexpr int kSeriesCreateKey = 3;
constexpr int kSeriesImportKey = 4;

// Fixture for tests that drive the main dialog by its keys. A test calls Open or OpenOnTheBus
// once, after which m_dialog is live; file dialogs and message boxes are answered by scoped hooks,
// and a restart is only counted in m_restarts. Because the helpers use ASSERT, a failure inside
// one ends that helper but not the test calling it.
class SeriesStartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registration has to stand before Open, since creating the dialog also creates the
        // control by its class id.
        kvtest::cockpit::RegisterControlIn(m_dir / "registry.reg");
        CCockpitDlg::RegisterTemplates();
        char directory[256] = {};
        ::GetCurrentDirectory(sizeof directory, directory);
        // Remembered before any file dialog is used, so that a test can show that the dialogs left
        // the working directory alone.
        m_startDirectory = directory;
    }
    void TearDown() override
    {
        // A test may end before Open made a dialog, or with a dialog whose window was not created;
        // both cases skip the DestroyWindow.
        if (m_dialog && m_dialog->GetSafeHwnd())
            m_dialog->DestroyWindow();
        // The dialog goes before the simulator, so the control's end of the connection is gone
        // before the bus it talks to.
        m_dialog.reset();
        m_sim.reset();
        // Comes after the dialog, which uses the registered control, and before m_dir with the
        // registry file in it is destroyed as a fixture member.
        platform::SetRegistryFile("");
    }
    // Writes the ini file first and then builds the dialog, so that the dialog starts with exactly
    // these settings.
    void Open(const std::string& ini)
    {
        ASSERT_TRUE(kvtest::WriteFile(GetIniFilePath().GetString(), ini));
        m_dialog = std::make_unique<CCockpitDlg>(m_options);
        // Set before Create, and counting in place of a real restart, which would take the test
        // process with it. The handler holds the fixture's pointer; TearDown resets the dialog
        // while the fixture still exists.
        m_dialog->SetRestartHandler([this] { ++m_restarts; });
        ASSERT_TRUE(m_dialog->Create(IDD_COCKPIT_DIALOG));
        kvtest::ui::Pump();
    }
    // On a bus with a balancer module (device code 1, module type 1) at address 5, or with the
    // modules given (device code and the module type the control makes of it).
    struct BusModule {
        BYTE address;
        BYTE deviceCode;
        int moduleType;
    };
    // Starts the simulated bus, points the ini file at it and returns once the control has
    // recognised the modules. The import window compares the file's modules with the bus's types,
    // so opening it earlier could show a module as missing.
    void OpenOnTheBus(const std::vector<BusModule>& modules = {{5, 1, ModuleType_ZUV}})
    {
        std::vector<simmodule::ModuleConfig> configs;
        for (const BusModule& module : modules)
            configs.push_back({module.address, module.deviceCode});
        m_sim = std::make_unique<simmodule::CSimModule>(configs);
        // Port 0 lets the system pick a free port. The number is known only from here on, which is
        // why the simulator is started before the ini text is put together.
        ASSERT_TRUE(m_sim->ListenTcp(0));
        Open("[Version]\nINIFILE=1.0\n[Communication]\nSelected=1\nPC_Address=100\n[TCPIP]\nIP_Address=127.0.0.1\n"
             "TCP_Port=" +
             std::to_string(m_sim->Port()) + "\n");
        // Modules are recognised while messages are being pumped, so each address is waited for
        // until its type is the expected one, for example ModuleType_ZUV at address 5.
        for (const BusModule& module : modules) {
            ASSERT_TRUE(kvtest::ui::PumpUntil(
                [&] { return m_dialog->Control().GetModuleType(module.address) == module.moduleType; }));
        }
    }
    void PressKey(int position) { kvtest::cockpit::PressFunctionKey(*m_dialog, position); }
    // Works from the control's menu: position 6 there opens the program's menu, then the given
    // position is pressed. The program's menu stays open afterwards, so a test that calls this
    // twice presses key 7 in between to get back. If menu 1 does not come up, the second key is
    // not pressed, as it would hit another function.
    void PressProgramKey(int position)
    {
        PressKey(kSeriesProgramSettingsKey);
        ASSERT_EQ(m_dialog->CurrentMenu(), 1);
        PressKey(position);
    }
    std::string CurrentDirectory() const
    {
        char directory[256] = {};
        ::GetCurrentDirectory(sizeof directory, directory);
        return directory;
    }
    // A file with program settings (a PC address outside 100 to 109) and modules 5 (a balancer,
    // as on the bus) and 7 (a hydro balancer, which the bus does not have there).
    std::string WriteImportFile()
    {
        // The settings cover the cases an import has to tell apart: usable values (AskBeforeQuit
        // 1, KeyOffset 3, English), an empty value (StartMenu), a value out of range (PC_Address
        // 120) and a section that is absent altogether (TCPIP).
        const std::string path = m_dir / "import.ibn";
        const std::string text =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Falcon>\n<cockpit_parameter>\n"
            "<ini_section name=\"Target_System\"><ini_line><name>AskBeforeQuit</name><value>1</value></ini_line>"
            "<ini_line><name>KeyOffset</name><value>3</value></ini_line>"
            "<ini_line><name>StartMenu</name><value></value></ini_line></ini_section>\n"
            "<ini_section name=\"Language\"><ini_line><name>Selected</name><value>English</value></ini_line>"
            "</ini_section>\n"
            "<ini_section name=\"Communication\"><ini_line><name>PC_Address</name><value>120</value></ini_line>"
            "</ini_section>\n</cockpit_parameter>\n<module_configuration>\n"
            "<module><id>5</id><type>" +
            std::string(GetModuleTypeName(ModuleType_ZUV).GetString()) + "</type></module>\n<module><id>7</id><type>" +
            std::string(GetModuleTypeName(ModuleType_DUZ).GetString()) +
            "</type></module>\n</module_configuration>\n</Falcon>\n";
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a string.
        EXPECT_TRUE(kvtest::WriteFile(path, text));
        return path;
    }
    // The import window after the import key, for the file.
    CXMLImportDlg* OfferImport(const std::string& path)
    {
        // The answer must be in place before the key is pressed, as the file dialog is asked for
        // during the key press. It is dropped when this method returns, so a later dialog needs an
        // answer of its own.
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(path));
        PressProgramKey(kSeriesImportKey);
        EXPECT_EQ(answer.Count(), 1u);
        // Null when no import window was opened, as for a file that cannot be read. The window
        // belongs to the main dialog: after IDOK or IDCANCEL has been sent to it, the pointer must
        // not be used again.
        return m_dialog->ImportDialog();
    }

    // Declared first and therefore destroyed last, after the members that may still use files in
    // it.
    kvtest::TempDir m_dir;
    // Answers and records the message boxes of the whole test, so its count adds up over all steps
    // and does not start again for each key.
    platform::ScopedMessageBoxAnswer m_boxes;
    CommandLineOptions m_options;
    std::unique_ptr<simmodule::CSimModule> m_sim;
    std::unique_ptr<CCockpitDlg> m_dialog;
    std::string m_startDirectory;
    int m_restarts = 0;
};

// The ini file names just the version, the key offset and the language, yet the created file has
// to list the other settings too, such as NumberOfButtons and BaudRate.
TEST_F(SeriesStartupTest, CreateWritesTheProgramsSettingsThenItsRightsThenTheControlsPart)
{
    Open("[Version]\nINIFILE=1.0\n[Target_System]\nKeyOffset=2\n[Language]\nSelected=English\n");
    const std::string path = m_dir / "Falcon.ibn";
    platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(path));
    PressProgramKey(kSeriesCreateKey);
    ASSERT_EQ(answer.Count(), 1u);
    // The request shows how the program asked: a save dialog (open is false) with a proposed name,
    // a single filter and a prompt before overwriting.
    const platform::FileDialogRequest request = answer.Requests()[0];
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.fileName, "Falcon.ibn");
    ASSERT_EQ(request.filters.size(), 1u);
    EXPECT_EQ(request.filters[0].patterns, "*.ibn");
    EXPECT_TRUE(request.flags & OFN_OVERWRITEPROMPT);
    // A file dialog can change the process's working directory, which would break relative paths
    // used later.
    EXPECT_EQ(CurrentDirectory(), m_startDirectory);

    const std::string text = kvtest::ReadFile(path);
    // Each mark after the one before it.
    const std::vector<std::string> order = {"<cockpit_parameter>",
                                            "<ini_section name=\"Version\">",
                                            "<name>INIFILE</name>",
                                            "<value>1.0</value>",
                                            "name=\"Target_System\">",
                                            "<name>NumberOfButtons</name>",
                                            "<name>AskBeforeQuit</name>",
                                            "<name>ShowFKeyCode</name>",
                                            "<name>SkipF1Key</name>",
                                            "<name>KeyOffset</name>",
                                            "<value>2</value>",
                                            "<name>ForceVisibleButtons</name>",
                                            "<name>StartMenu</name>",
                                            "name=\"Language\">",
                                            "<value>English</value>",
                                            "<name>UseOpcLanguage</name>",
                                            "name=\"Communication\">",
                                            "<name>Selected</name>",
                                            "<name>PC_Address</name>",
                                            "name=\"RS232\">",
                                            "<name>PortNumber</name>",
                                            "<name>BaudRate</name>",
                                            "<name>PortNumber2</name>",
                                            "<name>BaudRate2</name>",
                                            "name=\"TCPIP\">",
                                            "<name>IP_Address</name>",
                                            "<name>TCP_Port</name>",
                                            "<name>IP_Address2</name>",
                                            "<name>TCP_Port2</name>",
                                            "</cockpit_parameter>",
                                            "<rights>",
                                            "<pwd ",
                                            "<observer>",
                                            "<operator>",
                                            "<expert>",
                                            "<administrator>",
                                            "</rights>",
                                            "<logEvent>"};
    // Each search starts behind the previous hit, so the marks must come in this order, while
    // other text may stand between them. The mark "<name>Selected</name>" shows why: it also
    // occurs in the Language section, but at that point the search is already past
    // name="Communication"> and finds the entry meant here.
    size_t at = 0;
    for (const std::string& mark : order) {
        const size_t found = text.find(mark, at);
        ASSERT_NE(found, std::string::npos) << mark << " after position " << at << " in\n" << text;
        at = found + mark.size();
    }
    // A successful export is silent; a box here would be an error message.
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(SeriesStartupTest, FilesThatCannotBeWrittenOrReadAreReportedAndChangeNothing)
{
    Open("[Version]\nINIFILE=1.0\n");
    {
        // The folder does not exist, so the file cannot be created. The braces end this answer
        // before OfferImport sets its own.
        platform::ScopedFileDialogAnswer answer(
            platform::FileDialogAnswer::Choose((m_dir / "missing-folder/Falcon.ibn")));
        PressProgramKey(kSeriesCreateKey);
    }
    const std::string broken = m_dir / "broken.ibn";
    // Not well-formed: module_configuration is still open when Falcon is closed, so parsing fails
    // before any content can be offered.
    ASSERT_TRUE(kvtest::WriteFile(broken, "<Falcon><module_configuration></Falcon>"));
    PressKey(7);  // back to the control's keys
    EXPECT_EQ(OfferImport(broken), nullptr);
    // The boxes stand in the order in which they came up: index 0 is from the failed export, index
    // 1 from the failed import.
    const std::vector<platform::MessageBoxRequest> boxes = m_boxes.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Compared with the lexicon's text rather than a literal, so the check does not depend on the
    // wording.
    EXPECT_EQ(boxes[0].text, GetText("XML_EXPORT_FAILED").GetString());
    EXPECT_EQ(boxes[0].caption, "Korvel Cockpit");
    EXPECT_TRUE(boxes[0].type & MB_ICONHAND);
    EXPECT_EQ(boxes[1].text, GetText("XML_IMPORT_FAILED").GetString());
    EXPECT_EQ(m_restarts, 0);
    // A cancelled file dialog leaves all as it was.
    PressKey(7);
    {
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Cancel());
        PressProgramKey(kSeriesImportKey);
        EXPECT_EQ(answer.Count(), 1u);
    }
    EXPECT_EQ(m_dialog->ImportDialog(), nullptr);
    // Still the two boxes from above: cancelling is no error and adds no message.
    EXPECT_EQ(m_boxes.Count(), 2u);
    EXPECT_EQ(CurrentDirectory(), m_startDirectory);
}

// The file's module 5 has the same type as the bus's, while nothing is on the bus at 7, so one is
// tickable and the other locked.
TEST_F(SeriesStartupTest, ImportOffersTheModulesOfTheBussTypesAndCancelChangesNothing)
{
    OpenOnTheBus();
    // Taken after the dialog has started, so that anything written at the start does not count as
    // a change made by the import.
    const std::string ini = kvtest::ReadFile(GetIniFilePath().GetString());
    CXMLImportDlg* offer = OfferImport(WriteImportFile());
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(offer->IsWindowVisible());
    CTreeCtrlEx& tree = offer->Tree();
    const HTREEITEM first = tree.GetChildItem(offer->ModulesItem());
    const HTREEITEM second = tree.GetNextSiblingItem(first);
    ASSERT_NE(second, nullptr);
    // A label is the letter for the module type, a colon and the address in two digits, so address
    // 5 reads "05".
    EXPECT_EQ(tree.GetItemText(first), "M:05");
    EXPECT_EQ(tree.GetItemText(second), "H:07");
    EXPECT_EQ(tree.GetStateIndex(first), CTreeCtrlEx::kUnticked);
    EXPECT_EQ(tree.GetStateIndex(second), CTreeCtrlEx::kLocked);
    EXPECT_EQ(tree.GetStateIndex(offer->SettingsItem()), CTreeCtrlEx::kUnticked);
    // The file has neither a functions nor a views part, so there is nothing to tick and both
    // items are locked.
    EXPECT_EQ(tree.GetStateIndex(offer->FunctionsItem()), CTreeCtrlEx::kLocked);
    EXPECT_EQ(tree.GetStateIndex(offer->ViewsItem()), CTreeCtrlEx::kLocked);
    EXPECT_EQ(tree.GetStateIndex(offer->ModulesItem()), CTreeCtrlEx::kUnticked);

    // Acting on the root reaches the items below it, but a locked one stays out: of the modules 5
    // and 7 only 5 is selected.
    tree.ActOn(offer->RootItem());
    std::vector<short> addresses(100, 0);
    long count = 0;
    // The caller owns the buffer and passes its size, 100 entries; count returns how many of them
    // were filled.
    offer->GetSelectedModules(count, addresses.data(), 100);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(addresses[0], 5);

    // Everything tickable is ticked at this moment, so the checks that follow show that cancelling
    // discards a real selection and not an empty one.
    offer->SendMessage(WM_COMMAND, IDCANCEL);
    kvtest::ui::Pump();
    EXPECT_EQ(m_dialog->ImportDialog(), nullptr);
    // The file carries 1 here and English for the language, so 0 and Deutsch are the values from
    // before the import.
    EXPECT_EQ(m_dialog->Settings().askBeforeQuit, 0);
    EXPECT_EQ(m_dialog->Settings().language, "Deutsch");
    // The whole text is compared, which also catches a file that was rewritten with the same
    // settings in another form.
    EXPECT_EQ(kvtest::ReadFile(GetIniFilePath().GetString()), ini);
    EXPECT_EQ(m_restarts, 0);
    EXPECT_TRUE(m_dialog->IsWindowVisible());
}

// Only the settings are ticked and no module, so the restart does not depend on a module being
// chosen.
TEST_F(SeriesStartupTest, ConfirmingAppliesTheSettingsWritesThemAndRestarts)
{
    OpenOnTheBus();
    CXMLImportDlg* offer = OfferImport(WriteImportFile());
    ASSERT_NE(offer, nullptr);
    offer->Tree().ActOn(offer->SettingsItem());
    // Checked before confirming; with the settings unticked, the checks below would fail for a
    // reason that is hard to see.
    ASSERT_TRUE(offer->IsSettingsTicked());
    offer->SendMessage(WM_COMMAND, IDOK);
    kvtest::ui::Pump();

    EXPECT_EQ(m_dialog->ImportDialog(), nullptr);
    // Exactly one restart is asked for. The dialog itself lives on, since the handler only counts,
    // and its settings can be read below.
    EXPECT_EQ(m_restarts, 1);
    const ProgramSettings& settings = m_dialog->Settings();
    EXPECT_EQ(settings.askBeforeQuit, 1);
    EXPECT_EQ(settings.keyOffset, 3);
    EXPECT_EQ(settings.startMenu, 0);  // an empty value keeps the setting
    EXPECT_EQ(settings.language, "English");
    EXPECT_EQ(settings.pcAddress, 100);          // 120 is no PC address
    EXPECT_EQ(settings.ipAddress, "127.0.0.1");  // not in the file: kept
    // The values above are those in memory. The ini file is checked as well, because a restarted
    // program starts from what is written there.
    const std::string ini = kvtest::ReadFile(GetIniFilePath().GetString());
    EXPECT_NE(ini.find("AskBeforeQuit=1"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Selected=English"), std::string::npos) << ini;
    EXPECT_NE(ini.find("KeyOffset=3"), std::string::npos) << ini;
}

// Tells a label taken from the bus from one taken from the file. The three modules in the file
// cover a matching type (8), a different type at the same address (5) and an address without a
// module (3).
TEST_F(SeriesStartupTest, TheImportWindowNamesABussModuleAsItsTileDoes)
{
    // An emission module of device code 11 ("S6") at 8: the file knows only its module type.
    OpenOnTheBus({{5, 1, ModuleType_ZUV}, {8, 11, ModuleType_AE}});
    const std::string path = m_dir / "emission.ibn";
    // The order 8, 5, 3 is deliberately not ascending: the expected labels show that the tree
    // keeps the file's order.
    ASSERT_TRUE(kvtest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Falcon>\n<module_configuration>\n"
                                        "<module><id>8</id><type>" +
                                            std::string(GetModuleTypeName(ModuleType_AE).GetString()) +
                                            "</type></module>\n<module><id>5</id><type>" +
                                            std::string(GetModuleTypeName(ModuleType_DUZ).GetString()) +
                                            "</type></module>\n<module><id>3</id><type>" +
                                            std::string(GetModuleTypeName(ModuleType_AE).GetString()) +
                                            "</type></module>\n</module_configuration>\n</Falcon>\n"));
    CXMLImportDlg* offer = OfferImport(path);
    ASSERT_NE(offer, nullptr);
    CTreeCtrlEx& tree = offer->Tree();
    std::vector<std::string> labels;
    for (HTREEITEM item = tree.GetChildItem(offer->ModulesItem()); item != nullptr;
         item = tree.GetNextSiblingItem(item))
        labels.push_back(tree.GetItemText(item).GetString());
    // The bus's module of the file's type by its tile; another type at 5 and nothing at 3 by the
    // file's module type.
    const std::vector<std::string> expected = {"S6:08", "H:05", "AE:03"};
    EXPECT_EQ(labels, expected);
    // Acting on the parent item ticks what can be ticked below it. Address 5 is ModuleType_ZUV on
    // the bus but ModuleType_DUZ in the file, and 3 is not on the bus, so 8 alone is left.
    tree.ActOn(offer->ModulesItem());
    std::vector<short> addresses(100, 0);
    long count = 0;
    offer->GetSelectedModules(count, addresses.data(), 100);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(addresses[0], 8);
    offer->SendMessage(WM_COMMAND, IDCANCEL);
    kvtest::ui::Pump();
}

// The texts a person sees in a dialog of the toolkit, joined for a failure message.
std::string Joined(const std::vector<std::string>& texts)
{
    // Each text is quoted and followed by a space, so an empty text or one with spaces in it can
    // still be made out in the message.
    std::string joined;
    for (const std::string& text : texts)
        joined += "\"" + text + "\" ";
    return joined;
}

// Matches the whole text, not a part of it: a button "Save As" would not count as "Save".
bool Shows(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Boxes reach the toolkit's presenter while it lives (the fixture's answering hook is put aside).
class PresentedBoxes {
public:
    // Setting an empty hook returns the one that was set until now, here that of m_boxes, and it
    // is kept for the destructor.
    PresentedBoxes() : m_hook(platform::SetMessageBoxHook({})) {}
    // Puts the earlier hook back, so boxes after this scope are answered and counted by the
    // fixture again.
    ~PresentedBoxes() { platform::SetMessageBoxHook(std::move(m_hook)); }
    // Not copyable: a second object would put the hook back a second time, when it may no longer
    // be the right one.
    PresentedBoxes(const PresentedBoxes&) = delete;
    PresentedBoxes& operator=(const PresentedBoxes&) = delete;

private:
    platform::MessageBoxHandler m_hook;
};

// Here no file dialog is answered by a hook; the dialogs really open and their texts are read. One
// main dialog serves all cases, so a change of language must take effect without a restart.
TEST_F(SeriesStartupTest, TheFileDialogsAndBoxesSpeakTheLanguageOfTheProgram)
{
    struct Case {
        const char* language;  // null: as the program started (Deutsch)
        const char* saveTitle;
        const char* save;
        const char* openTitle;
        const char* open;
        const char* cancel;
        const char* yes;
        const char* no;
    };
    // The third row goes back to Deutsch after English, which shows that the texts follow each
    // change and not just the first one.
    const Case cases[] = {
        {nullptr, "Speichern unter", "Speichern", "Öffnen", "Öffnen", "Abbrechen", "Ja", "Nein"},
        {"English", "Save As", "Save", "Open", "Open", "Cancel", "Yes", "No"},
        {"Deutsch", "Speichern unter", "Speichern", "Öffnen", "Öffnen", "Abbrechen", "Ja", "Nein"},
    };
    Open("[Version]\nINIFILE=1.0\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language != nullptr ? c.language : "the start's language");
        if (c.language != nullptr) {
            ASSERT_EQ(m_dialog->Control().SelectLanguage(c.language), 1);
        }
        // The key press is passed in as a function because it does not return while the modal
        // dialog is open; the texts have to be read during the call.
        const kvtest::ui::ModalDialogTexts create =
            kvtest::ui::ReadModalDialog([&] { PressProgramKey(kSeriesCreateKey); });
        ASSERT_TRUE(create.shown) << "no file dialog for creating";
        EXPECT_EQ(create.title, c.saveTitle);
        EXPECT_TRUE(Shows(create.buttons, c.save)) << Joined(create.buttons);
        EXPECT_TRUE(Shows(create.buttons, c.cancel)) << Joined(create.buttons);
        // Leaves the program's menu, as the next PressProgramKey starts from the control's keys.
        PressKey(7);
        const kvtest::ui::ModalDialogTexts import =
            kvtest::ui::ReadModalDialog([&] { PressProgramKey(kSeriesImportKey); });
        ASSERT_TRUE(import.shown) << "no file dialog for importing";
        EXPECT_EQ(import.title, c.openTitle);
        EXPECT_TRUE(Shows(import.buttons, c.open)) << Joined(import.buttons);
        EXPECT_TRUE(Shows(import.buttons, c.cancel)) << Joined(import.buttons);
        PressKey(7);

        // Made only now and inside the loop: it puts the answering hook aside for the box below,
        // and its destructor restores it before the next round.
        PresentedBoxes presented;
        // MB_YESNOCANCEL brings up the three captions to be checked in one box.
        const kvtest::ui::ModalDialogTexts box = kvtest::ui::ReadModalDialog(
            [&] { ::MessageBox(m_dialog->GetSafeHwnd(), "?", "Korvel Cockpit", MB_YESNOCANCEL); });
        ASSERT_TRUE(box.shown);
        for (const char* button : {c.yes, c.no, c.cancel})
            EXPECT_TRUE(Shows(box.buttons, button)) << button << " in " << Joined(box.buttons);
    }
    EXPECT_EQ(m_dialog->ImportDialog(), nullptr);
    // The boxes of the loop went to the presenter and past the fixture's hook, so they are not
    // counted. Any count here would come from the program itself, for example an error message
    // after a file dialog was closed.
    EXPECT_EQ(m_boxes.Count(), 0u);
}

}  // namespace
