/*
 * Passes the modified flag to the framework's document, then has the main frame, if there is one,
 * rebuild its title.
 */
#include "proxy/relaysetup/app/Doc.h"

#include "proxy/relaysetup/app/App.h"
#include "proxy/relaysetup/app/Frm.h"

CDoc::CDoc() = default;

CDoc::~CDoc() = default;

void CDoc::SetModified(BOOL modified)
{
    SetModifiedFlag(modified);
    if (CApp* app = GetRelaysetupApp())
        if (CFrm* frame = app->GetMainFrame())
            frame->UpdateTitle();
}
