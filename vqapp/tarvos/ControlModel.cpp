// The state the control's parts share.
#include "vqapp/tarvos/ControlModel.h"

// Holds the shared state; the menu takes references to the key bar and access level, which are
// declared before it and so already constructed.
CControlModel::CControlModel(const CCaptionSource& captions, CSoftkeyEvents& softkeyEvents)
    : m_captions(captions), m_menu(m_softkeys, m_access, softkeyEvents)
{
}

void CControlModel::BuildMenus()
{
    m_softkeys.Menus().Build(m_captions);
}

void CControlModel::ReloadCaptions()
{
    m_softkeys.Menus().ReloadCaptions(m_captions);
}

// Runs in the body of ~CControlParts, before its members go; a new signal needs its line here, or
// its connections could call destroyed parts.
void CControlModel::DisconnectAll()
{
    moduleKeysChanged.DisconnectAll();
    moduleAdded.DisconnectAll();
    moduleAnnounced.DisconnectAll();
    captionsReloaded.DisconnectAll();
    userFunctionsReplaced.DisconnectAll();
    languageSourceChosen.DisconnectAll();
    controlKeyEvent.DisconnectAll();
    pageRequested.DisconnectAll();
    moduleSelectionRequested.DisconnectAll();
    previousPageRequested.DisconnectAll();
    moduleSetRequested.DisconnectAll();
    gagingSequenceRequested.DisconnectAll();
}
