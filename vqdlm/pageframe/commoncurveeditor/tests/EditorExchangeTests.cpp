// Envelopes in and out of the editors: XML files (saved and loaded back, files that are refused
// and write nothing, a file of another set written to the preview's set) and the clipboard (copy
// in one view, paste in another; nothing copied for 1600 samples or more; a paste empties the
// clipboard; a paste that cannot read the clipboard writes the preview's envelope back and leaves
// another program's text alone).
#include "EditorFixture.h"

#include "../../../../vqlib/vqprt/commonae/tests/EnvelopeFixtures.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "platform/testing/ui/DialogAnswers.h"
#include "vqlib/vqbas/Clipboard.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

#include <QClipboard>
#include <QGuiApplication>

#include <set>

namespace editortest {
namespace {

// Tells writes from reads by length and gathers the set numbers. For the AE type a telegram counts
// from 45 bytes on, with the set in byte 3, so the 5-byte block read does not count. For Harrier a
// 5-byte telegram with 1 in byte 3 is the set query; a longer one is a write, with the set in byte
// 4. The result is a std::set, so several telegrams for one set count once and their order is
// lost.
std::set<int> WrittenSets(const std::vector<Bytes>& requests, int deviceType)
{
    std::set<int> sets;
    for (const Bytes& t : requests) {
        if (deviceType == CommonAE::CommonAEEnums::AE && t.size() >= 45 && t[0] == 0x10)
            sets.insert(t[3]);
        if (deviceType == CommonAE::CommonAEEnums::Harrier && t.size() > 5 && t[0] == 0x10 && t[3] == 1)
            sets.insert(t[4]);
    }
    return sets;
}

// An envelope of the family for `set`, as a file from another machine carries it.
CommonAE::CCommonEnvelope FileEnvelope(int deviceType, BYTE set)
{
    return deviceType == CommonAE::CommonAEEnums::AE ? aetest::OspreyEnvelope(set, 150)
                                                     : aetest::HarrierEnvelope(set, 150, 900, {20});
}

// Changes the first match only. ASSERT_NE needs a void function and leaves just this helper when
// it fails: the test is then marked as failed, but the caller goes on with the text unchanged.
void Replace(std::string& text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    text.replace(at, what.size(), with);
}

// The page is already started by FamilyTest::SetUp when a test body begins, but its previews may
// still be loading, so the tests call WaitLoaded before they touch a preview.
class Exchange : public FamilyTest {
protected:
    // Registering a name that is already registered gives the same format number, so the test can
    // ask for the editor's format without access to the editor's own number.
    UINT Format() const
    {
        return ::RegisterClipboardFormat(family->deviceType == CommonAE::CommonAEEnums::AE ? "OspreyEnvelope"
                                                                                           : "HarrierEnvelope");
    }
    // Loads `path` on preview `index` through its file dialog.
    void LoadFile(int index, const std::string& path) const
    {
        // The answer must be in place before the command is sent, because the dialog is opened
        // inside the SendMessage call and would find no answer otherwise.
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(path));
        Command(index, CPreviewGraph::kLoadFromFile);
    }

    kvtest::TempDir dir;
};

// The round trip is checked twice: the saved file is first parsed directly with the converter,
// then loaded on another preview, written to the module and read back from there.
TEST_P(Exchange, SavedFileLoadsBackAsAnEqualEnvelopeAndTheDialogsAreAsked)
{
    ASSERT_TRUE(WaitLoaded());
    const std::string path = dir / "saved.xml";
    {
        // The block ends this answer before the load sets up its own, so the count of each dialog
        // starts from zero.
        platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(path));
        Command(0, CPreviewGraph::kSaveToFile);
        ASSERT_EQ(answer.Count(), 1u);
        const platform::FileDialogRequest request = answer.Requests()[0];
        EXPECT_FALSE(request.open);
        // This is the name the dialog proposes. The path chosen by the answer is a different one,
        // and the converter below finds the file there.
        EXPECT_EQ(request.fileName, "Falcon.xml");
        EXPECT_EQ(request.defaultExtension, "");
        // Masked, so that further flags in the request do not fail the test.
        EXPECT_EQ(request.flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
                  static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        ASSERT_EQ(request.filters.size(), 1u);
        EXPECT_EQ(request.filters[0].patterns, "*.xml");
    }
    CommonAE::CCommonEnvelope back(family->deviceType);
    CommonAE::CEnvelopeXMLConverter converter;
    ASSERT_EQ(converter.XMLToEnvelope(back, path.c_str()), 1);
    EXPECT_EQ(Samples(back), Samples(Page()->GetPreview(0).GetEnvelope()));
    EXPECT_EQ(back.GetUpperLimit(2), Page()->GetPreview(0).GetEnvelope().GetUpperLimit(2));

    // Loaded on the preview of set 2: set 2 now holds set 1's envelope.
    const size_t mark = Mark();
    platform::ScopedFileDialogAnswer answer(platform::FileDialogAnswer::Choose(path));
    Command(1, CPreviewGraph::kLoadFromFile);
    ASSERT_EQ(answer.Count(), 1u);
    EXPECT_TRUE(answer.Requests()[0].open);
    EXPECT_EQ(answer.Requests()[0].fileName, "Falcon.xml");
    EXPECT_EQ(WrittenSets(Requests(mark), family->deviceType), std::set<int>{2});
    // ReadBack opens a new page that reads the module, so this compares what the module stores and
    // not what the preview remembers. The preview is compared with it afterwards.
    const CommonAE::CCommonEnvelope stored = ReadBack(2);
    EXPECT_EQ(stored.GetSetNumber(), 2);
    EXPECT_EQ(Samples(stored), Samples(Page()->GetPreview(0).GetEnvelope()));
    EXPECT_EQ(Samples(Page()->GetPreview(1).GetEnvelope()), Samples(stored));
}

// The file says set 7 and preview 1 shows set 2. If the number in the file decided, the written
// sets would contain 7.
TEST_P(Exchange, AFileOfAnotherSetIsWrittenToThePreviewsSet)
{
    ASSERT_TRUE(WaitLoaded());
    const std::string path = dir / "set7.xml";
    CommonAE::CCommonEnvelope file = FileEnvelope(family->deviceType, 7);
    CommonAE::CEnvelopeXMLConverter converter;
    ASSERT_EQ(converter.EnvelopeToXML(file, path.c_str(), family->address), 1);
    const size_t mark = Mark();
    LoadFile(1, path);
    EXPECT_EQ(WrittenSets(Requests(mark), family->deviceType), std::set<int>{2});
    // Samples are compared instead of whole envelopes, since the two carry different set numbers,
    // 7 and 2.
    EXPECT_EQ(Samples(ReadBack(2)), Samples(file));
    EXPECT_EQ(Page()->GetPreview(1).GetEnvelope().GetSetNumber(), 2);
}

// Four reasons for a refusal: a file of the other family, malformed XML, too many values and no
// file at all. After each one the module must have got no write and the preview must be unchanged.
TEST_P(Exchange, RefusedFilesWriteNothing)
{
    ASSERT_TRUE(WaitLoaded());
    CommonAE::CEnvelopeXMLConverter converter;
    const int otherType = family->deviceType == CommonAE::CommonAEEnums::AE ? CommonAE::CommonAEEnums::Harrier
                                                                            : CommonAE::CommonAEEnums::AE;
    CommonAE::CCommonEnvelope other = FileEnvelope(otherType, 2);
    ASSERT_EQ(converter.EnvelopeToXML(other, (dir / "other.xml").c_str(), 9), 1);
    // Not well-formed: Falcon is closed while module and module_configuration are still open.
    ASSERT_TRUE(kvtest::WriteFile(dir / "garbage.xml", "<Falcon><module_configuration><module></Falcon>"));
    CommonAE::CCommonEnvelope own = FileEnvelope(family->deviceType, 2);
    ASSERT_EQ(converter.EnvelopeToXML(own, (dir / "own.xml").c_str(), 9), 1);
    // Starts from a valid export of the right family and set, so the 9000 added values are the one
    // thing that can get this file refused.
    std::string large = kvtest::ReadFile(dir / "own.xml");
    std::string values;
    for (int i = 0; i < 9000; ++i)
        values += "<value>7</value>";
    Replace(large, "</envelope>", values + "</envelope>");
    ASSERT_TRUE(kvtest::WriteFile(dir / "large.xml", large));

    const CommonAE::CCommonEnvelope before = Page()->GetPreview(1).GetEnvelope();
    for (const char* name : {"other.xml", "garbage.xml", "large.xml", "missing.xml"}) {
        SCOPED_TRACE(name);
        const size_t mark = Mark();
        LoadFile(1, dir / name);
        // Handles messages that are still queued, so that a write started late would show up in
        // the check below.
        pagetest::Pump();
        EXPECT_TRUE(WrittenSets(Requests(mark), family->deviceType).empty());
        EXPECT_EQ(Page()->GetPreview(1).GetEnvelope(), before);
    }
}

TEST_P(Exchange, AnOddValueCountOrASetAbove255IsStillImported)
{
    ASSERT_TRUE(WaitLoaded());
    CommonAE::CEnvelopeXMLConverter converter;
    CommonAE::CCommonEnvelope own = FileEnvelope(family->deviceType, 2);
    // The address 9 belongs to neither simulated module (6 and 5). The import below goes through
    // all the same, so the address in a file does not have to match.
    ASSERT_EQ(converter.EnvelopeToXML(own, (dir / "own.xml").c_str(), 9), 1);
    std::string text = kvtest::ReadFile(dir / "own.xml");
    // 258 does not fit into a byte. The file is accepted nevertheless and goes to set 2, the set
    // of the preview it is loaded on.
    Replace(text, "number=\"2\"", "number=\"258\"");
    Replace(text, "</envelope>", "<value>3</value></envelope>");
    ASSERT_TRUE(kvtest::WriteFile(dir / "odd.xml", text));
    const size_t mark = Mark();
    LoadFile(1, dir / "odd.xml");
    EXPECT_EQ(WrittenSets(Requests(mark), family->deviceType), std::set<int>{2});
}

TEST_P(Exchange, CopyInOneViewPasteInAnotherWritesThatEnvelopeAndEmptiesTheClipboard)
{
    ASSERT_TRUE(WaitLoaded());
    Command(0, CPreviewGraph::kCopy);
    ASSERT_TRUE(::IsClipboardFormatAvailable(Format()));
    // Taken before the paste, as the reference for the other view's preview and for the module.
    const Bytes copied = Samples(Page()->GetPreview(0).GetEnvelope());

    const auto other = OpenAnotherView();
    ASSERT_TRUE(WaitLoaded(*other));
    CEnvelopeWnd* second = PageOf(*other);
    EXPECT_EQ(second->GetPreview(1).MenuState(CPreviewGraph::kPaste), static_cast<UINT>(MF_ENABLED));
    // Command would address the first page, so the paste is sent directly to the second page's
    // preview.
    const size_t mark = Mark();
    ::SendMessage(second->GetPreview(1).GetSafeHwnd(), WM_COMMAND, CPreviewGraph::kPaste, 0);
    EXPECT_EQ(WrittenSets(Requests(mark), family->deviceType), std::set<int>{2});
    EXPECT_FALSE(::IsClipboardFormatAvailable(Format()));
    EXPECT_EQ(second->GetPreview(1).MenuState(CPreviewGraph::kPaste), static_cast<UINT>(MF_GRAYED));
    // The pasted preview has the samples of set 1 but keeps its own set number, 2.
    EXPECT_EQ(Samples(second->GetPreview(1).GetEnvelope()), copied);
    EXPECT_EQ(second->GetPreview(1).GetEnvelope().GetSetNumber(), 2);
    EXPECT_EQ(Samples(ReadBack(2)), copied);
}

// Two cases that look alike to the operator: a clipboard that cannot be opened, where paste stays
// enabled and rewrites set 2 with what it already holds, and a free clipboard without an envelope,
// where paste is greyed and writes nothing.
TEST_P(Exchange, APasteThatCannotReadTheClipboardWritesThePreviewsEnvelopeBack)
{
    ASSERT_TRUE(WaitLoaded());
    QGuiApplication::clipboard()->setText("text of another program");
    const CommonAE::CCommonEnvelope before = Page()->GetPreview(1).GetEnvelope();
    // Another window holds the clipboard open: paste cannot examine it, so it stays enabled.
    ASSERT_TRUE(::OpenClipboard(host->ViewWindow().GetSafeHwnd()));
    EXPECT_EQ(Page()->GetPreview(1).MenuState(CPreviewGraph::kPaste), static_cast<UINT>(MF_ENABLED));
    const size_t mark = Mark();
    // The command has run to its end when this returns, so the clipboard was held open during the
    // whole paste.
    Command(1, CPreviewGraph::kPaste);
    ::CloseClipboard();
    EXPECT_EQ(WrittenSets(Requests(mark), family->deviceType), std::set<int>{2});
    EXPECT_EQ(ReadBack(2), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "text of another program");
    // With the clipboard free and no envelope on it, paste is not offered and does nothing.
    EXPECT_EQ(Page()->GetPreview(1).MenuState(CPreviewGraph::kPaste), static_cast<UINT>(MF_GRAYED));
    // A new mark, so that the write of the first paste is not counted for the second.
    const size_t later = Mark();
    Command(1, CPreviewGraph::kPaste);
    EXPECT_TRUE(WrittenSets(Requests(later), family->deviceType).empty());
}

// Runs the tests once per family; the name function makes the runs end in /Osprey and /Harrier
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Editors, Exchange, ::testing::Values(kOspreyFamily, kHarrierFamily),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the plain fixture, because the module's state has to be changed before the page starts and
// FamilyTest would have started it already.
TEST_F(EditorFixture, NothingIsCopiedForAnEnvelopeOf1600SamplesOrMore)
{
    simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
    for (BYTE set : {3, 4}) {
        state.sets[set] = simmodule::CSimOsprey::SetRecord(set, true);
        // A sample takes two bytes: set 3 gets 1599 samples in 3198 bytes, set 4 gets 1600 in
        // 3200, one on either side of the limit.
        state.envelopes[set] = Bytes(static_cast<size_t>(set == 3 ? 1599 : 1600) * 2, 60);
    }
    osprey->SetState(state);
    Start(kOspreyFamily);
    ASSERT_TRUE(WaitLoaded());
    const UINT format = ::RegisterClipboardFormat("OspreyEnvelope");
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    // Preview 3 shows set 4, the one with 1600 samples. It comes first on the emptied clipboard;
    // after the successful copy of set 3 the format would be there anyway.
    Command(3, CPreviewGraph::kCopy);
    EXPECT_FALSE(::IsClipboardFormatAvailable(format));
    Command(2, CPreviewGraph::kCopy);
    EXPECT_TRUE(::IsClipboardFormatAvailable(format));
}

TEST_F(EditorFixture, TheClipboardClassTakesNothingIntoABufferTooSmallAndEmptiesAfterARead)
{
    Start(kOspreyFamily);
    Base::CClipboard clipboard;
    EXPECT_FALSE(clipboard.IsInitialized(false));
    clipboard.Initialize("OspreyEnvelope", host->ViewWindow().GetSafeHwnd());
    ASSERT_TRUE(clipboard.IsInitialized(true));
    const BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(clipboard.Put(data, sizeof data));
    EXPECT_EQ(clipboard.HasData(), 1);
    EXPECT_EQ(clipboard.GetDataSize(), 10u);
    BYTE small[5] = {};
    // A buffer of 5 bytes for 10 bytes of data: the result is 0 and the data stays on the
    // clipboard for another try.
    EXPECT_EQ(clipboard.Get(small, sizeof small), 0u);
    EXPECT_EQ(clipboard.HasData(), 1);
    BYTE whole[16] = {};
    // Returns the size of the data, 10, not that of the buffer, 16, and a successful read empties
    // the clipboard.
    EXPECT_EQ(clipboard.Get(whole, sizeof whole), 10u);
    EXPECT_EQ(whole[9], 10);
    EXPECT_EQ(clipboard.HasData(), 0);
    // A window that is gone leaves the clipboard uninitialised.
    Base::CClipboard orphan;
    orphan.Initialize("OspreyEnvelope", reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7FFF0001)));
    EXPECT_FALSE(orphan.IsInitialized(true));
    // HasData has three results: 1 with data, 0 without, and -1 when the object is not
    // initialised.
    EXPECT_EQ(orphan.HasData(), -1);
    EXPECT_FALSE(orphan.Put(data, sizeof data));
}

}  // namespace
}  // namespace editortest
