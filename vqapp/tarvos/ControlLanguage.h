// CControlLanguage: the language of the control and its online help. SelectLanguage takes a name,
// "opc" (the NC's language; the NC chooses from then on) or "cockpit" (the language the
// control-center program keeps in its INI file) and refuses a name the language library does
// not offer; a change reads every caption the control and its modules show again. OnlineHelp
// answers the help file of the selected module's family and the topic of the page shown (the
// topics the pages announce with WM_SETHELPCONTEXT or the selected module names). Owned with the
// control; its user-interface thread.
#pragma once

#include "platform/com/OleTypes.h"
#include "platform/core/Types.h"

class CControlModel;

// What the language needs of the control.
class CControlLanguageHost {
public:
    // Whether the control has its window.
    virtual bool HasWindow() const = 0;
    // The window painted again.
    virtual void Redraw() = 0;

protected:
    ~CControlLanguageHost() = default;
};

class CControlLanguage {
public:
    // The model outlives this object; the source of the language chosen and the captions read
    // again are its announcements.
    CControlLanguage(CControlLanguageHost& host, CControlModel& model) : m_host(host), m_model(model) {}

    // SelectLanguage: 1 selected, 0 refused (the texts stay).
    SHORT SelectLanguage(LPCSTR lpszLanguageName);
    // The control's own choice of a language (also the NC's): selects it in the language library
    // and reads every caption again; 1 done, 0 the library refused it (the texts stay).
    int Change(const char* language);
    // OnlineHelp: the help file and topic into the caller's strings (which it frees); 1 when
    // there is no topic, 0 otherwise.
    LONG OnlineHelp(BSTR* OnlineHelpFile, BSTR* OnlineHelpIndex);

private:
    CControlLanguageHost& m_host;
    CControlModel& m_model;
};
