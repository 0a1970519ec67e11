// The context menu of a preview and its commands: page actions, XML files and the clipboard.
#include "vqdlm/pageframe/commoncurveeditor/PreviewGraph.h"

#include "vqdlm/pageframe/commoncurveeditor/CurveEditorLog.h"
#include "vqdlm/pageframe/commoncurveeditor/EnvelopeWnd.h"

#include "platform/ui/FileDialog.h"
#include "platform/ui/Menu.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqprt/commonae/CommonAEEnums.h"
#include "vqlib/vqprt/commonae/EnvelopeXMLConverter.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kFileFilter = "XML files (*.xml)|*.xml||";
constexpr const char* kDefaultFileName = "Falcon.xml";
constexpr DWORD kOspreyHeaderSize = 42;  // set record and transfer flags before the samples

struct MenuText {
    UINT command;
    const char* textId;
};

// OnContextMenu walks this table to set text and state; a menu item without an entry here keeps
// what the resource gives it.
const MenuText kMenuTexts[] = {
    {CPreviewGraph::kSave, "MENU_SAVE"},
    {CPreviewGraph::kUndo, "MENU_UNDO"},
    {CPreviewGraph::kActive, "MENU_ACTIVE"},
    {CPreviewGraph::kSaveToFile, "MENU_SAVE_FILE"},
    {CPreviewGraph::kLoadFromFile, "MENU_LOAD_FILE"},
    {CPreviewGraph::kCopy, "MENU_COPY"},
    {CPreviewGraph::kPaste, "MENU_PASTE"},
    {CPreviewGraph::kDelete, "MENU_DELETE"},
};

}  // namespace

bool CPreviewGraph::IsShownSet() const
{
    // With the page's first shown value at 0, sets 1 to 5 pass; at 5, sets 6 to 10 do.
    return m_pParent != nullptr && m_pParent->IsShown(m_envelope.GetSetNumber());
}

UINT CPreviewGraph::MenuState(UINT command)
{
    // The duration is asked for only when the envelope has an implementation, so an envelope
    // without one counts as having no duration.
    const bool implemented = m_envelope.HasImplementation();
    const bool hasDuration = implemented && m_envelope.GetEnvelopeDuration() != 0;
    switch (command) {
    case kSave:
    case kUndo: {
        // Save and undo make sense only for the selected preview, and only while its own copy
        // differs from the envelope being edited in the page. An error flag on the copy greys
        // both.
        const bool enabled = m_selected && m_pParent != nullptr && !m_envelope.GetError() &&
                             m_envelope != m_pParent->GetEditedEnvelope();
        return enabled ? MF_ENABLED : MF_GRAYED;
    }
    case kActive:
        return implemented && !m_envelope.IsDisabled() ? MF_CHECKED : MF_UNCHECKED;
    case kSaveToFile:
        return !m_envelope.GetError() && hasDuration ? MF_ENABLED : MF_GRAYED;
    case kCopy:
        return hasDuration ? MF_ENABLED : MF_GRAYED;
    case kPaste:
        return m_pParent != nullptr && m_clipboard.HasData() != 0 ? MF_ENABLED : MF_GRAYED;
    // Delete and load from file end up here and stay enabled, even for a set without an envelope.
    default:
        return MF_ENABLED;
    }
}

void CPreviewGraph::OnContextMenu(CWnd*, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuResource))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr)
        return;
    for (const MenuText& entry : kMenuTexts) {
        const UINT state = MenuState(entry.command);
        // MenuState returns either a grey or a check flag. ModifyMenu replaces the item's flags
        // along with its text, so the check mark has to be set after it.
        popup->ModifyMenu(entry.command, MF_BYCOMMAND | MF_STRING | (state & MF_GRAYED), entry.command,
                          GetText(entry.textId));
        popup->CheckMenuItem(entry.command, MF_BYCOMMAND | (state & MF_CHECKED));
    }
    // This window owns the popup, so the choice comes back as WM_COMMAND and reaches OnMenuCommand
    // through the command range in the message map.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void CPreviewGraph::OnMenuCommand(UINT command)
{
    RunCommand(command);
}

void CPreviewGraph::RunCommand(UINT command)
{
    // SaveToFile and LoadFromFile use m_pParent without a test of their own and rely on this one.
    if (m_pParent == nullptr)
        return;
    const BYTE set = m_envelope.GetSetNumber();
    switch (command) {
    case kSave:
        m_pParent->OnContextSave(set);
        break;
    case kUndo:
        m_pParent->OnContextUndo(set);
        break;
    case kActive:
        m_pParent->ToggleActive(set);
        break;
    case kCopy:
        if (IsShownSet()) {
            // The page deals with unsaved changes first, so the copy is taken from m_envelope as
            // it stands afterwards.
            m_pParent->QuerySaveChanges(1);
            SetClipboard(m_envelope);
        }
        break;
    case kPaste:
        // The clipboard can change between showing the menu and running the command, so the menu's
        // grey state is not enough here.
        if (m_clipboard.HasData() == 0)
            break;
        m_pParent->PasteToSet(set);
        break;
    case kDelete:
        m_pParent->GetCommunicationWnd().DeleteEnvelopeRequest(set);
        break;
    case kSaveToFile:
        SaveToFile();
        break;
    case kLoadFromFile:
        LoadFromFile();
        break;
    default:
        break;
    }
}

void CPreviewGraph::SaveToFile()
{
    CFileDialog dialog(FALSE, nullptr, kDefaultFileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    CommonAE::CEnvelopeXMLConverter converter;
    const CString path = dialog.GetPathName();
    // The file gets this preview's own envelope, not the one being edited in the page.
    converter.EnvelopeToXML(m_envelope, path, m_pParent->GetCommunicationWnd().GetAttachedModuleAddress());
}

void CPreviewGraph::LoadFromFile()
{
    CFileDialog dialog(TRUE, nullptr, kDefaultFileName, OFN_HIDEREADONLY, kFileFilter, this);
    if (dialog.DoModal() != IDOK)
        return;
    // Kept for two uses: to restore the preview when the write fails, and to name the target set,
    // so a set number read from the file does not decide where the envelope goes.
    const CommonAE::CCommonEnvelope previous = m_envelope;
    // Read into a copy: a file that fails half-way leaves the preview's envelope as it was.
    CommonAE::CCommonEnvelope loaded = m_envelope;
    CommonAE::CEnvelopeXMLConverter converter;
    const CString path = dialog.GetPathName();
    // XMLToEnvelope reports failure with 0. A file whose envelope type differs from the page's
    // device type (3 Osprey, 2 Harrier) is dropped without a message.
    if (converter.XMLToEnvelope(loaded, path) != 0 && loaded.GetType() == m_pParent->GetDeviceType()) {
        // WriteEnvelopeToSet is given only a set number, so the loaded envelope is put into the
        // preview before the call and taken out again if it returns 0.
        m_envelope = loaded;
        if (m_pParent->WriteEnvelopeToSet(previous.GetSetNumber()) == 0) {
            CCE_LOG(LOGLEVEL_ERROR, "sending envelope failed --> restoring previous envelope");
            m_envelope = previous;
        }
    }
    Redraw();
}

// Returns 0 without touching the clipboard when the format is not registered, its window is gone,
// the envelope has 1600 samples or more, or encoding does not finish in one block.
int CPreviewGraph::SetClipboard(const CommonAE::CCommonEnvelope& envelope)
{
    if (m_clipboard.m_FormatID == 0 || !::IsWindow(m_clipboard.m_hClipboardWindow) ||
        envelope.GetNumberSamples() >= kMaxClipboardSamples)
        return 0;
    CommonAE::CCommonEnvelope copy = envelope;
    // Two bytes per sample plus 1024 for everything else: the largest accepted envelope, 1599
    // samples, gets 4222 bytes.
    std::vector<BYTE> buffer(static_cast<size_t>(envelope.GetNumberSamples()) * 2 + 1024);
    int complete = 0;
    const DWORD used = copy.Encode(&complete, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (complete == 0 || used == 0) {
        CCE_CHECK_FAILED("bComplete", "Sequence must be complete due NeededSize");
        return 0;
    }
    if (!m_clipboard.IsInitialized(true))
        return 0;
    // Only the encoded bytes go on the clipboard: the decoder takes every byte it is given as
    // samples, so the zeros behind them (and an Osprey block's zero padding) would be pasted as
    // samples of 0 %. The module keeps an Osprey envelope only up to its last pair that is not
    // 0/0 anyway.
    DWORD length = std::min<DWORD>(used, static_cast<DWORD>(buffer.size()));
    if (copy.GetType() == CommonAE::CommonAEEnums::AE) {
        // Drops trailing 0/0 pairs but never cuts into the header. For a length of 48 with 10 20 0
        // 0 0 0 after the header, it goes to 46 and then 44, where the 20 stops it. If all samples
        // are zero, it ends at 42.
        while (length >= kOspreyHeaderSize + 2 && buffer[length - 1] == 0 && buffer[length - 2] == 0)
            length -= 2;
    }
    return m_clipboard.Put(buffer.data(), length) ? 1 : 0;
}

// Changes `envelope` only when the whole paste succeeds; on each return of 0 the caller's envelope
// is as it was.
int CPreviewGraph::GetClipboard(CommonAE::CCommonEnvelope& envelope)
{
    if (m_clipboard.m_FormatID == 0 || !::IsWindow(m_clipboard.m_hClipboardWindow))
        return 0;
    if (m_clipboard.HasData() == 0)
        return 0;
    const DWORD size = m_clipboard.GetDataSize();
    if (size == 0)
        return 0;
    std::vector<BYTE> buffer(size);
    // Get may deliver fewer bytes than the buffer holds, and only the bytes taken are decoded, so
    // the zeros left in the buffer never become samples.
    const DWORD taken = m_clipboard.Get(buffer.data(), size);
    if (taken == 0)
        return 0;
    CommonAE::CCommonEnvelope target = envelope;
    // An envelope of an invalid type is swapped for a fresh one of the same family before
    // decoding. This makes it possible to paste into a set that has no envelope yet.
    if (target.GetType() == CommonAE::CommonAEEnums::InvalidHarrier)
        target = CommonAE::CCommonEnvelope(CommonAE::CommonAEEnums::Harrier);
    else if (target.GetType() == CommonAE::CommonAEEnums::InvalidAE)
        target = CommonAE::CCommonEnvelope(CommonAE::CommonAEEnums::AE);
    // Here 0 means success, the opposite of XMLToEnvelope.
    if (target.Decode(1, 2, buffer.data(), taken) != 0)
        return 0;
    envelope = target;
    // Emptied only after a successful decode, so content that could not be read stays on the
    // clipboard.
    m_clipboard.Empty();
    return 1;
}
