// XMLtools: the series start-up document (CXMLBase, root "Falcon") with the control-center
// program's parts: its INI settings under "cockpit_parameter" (sections of name/value lines)
// and the access rights under "rights" (the start entry, the NC table and each level's stored
// password, never a plain text). Reading gives back one setting of a section.
// Used on one thread; owned by whoever makes or reads the file.
#pragma once

#include "platform/core/CString.h"
#include "vqapp/cockpit/CockpitXMLDocument.h"
#include "vqlib/vqxml/XMLBase.h"

class XMLtools : public CXMLBase, public ICockpitXMLDocument {
public:
    XMLtools() = default;

    // A new "ini_section" named `section` under "cockpit_parameter" (made when missing); it
    // becomes the current section.
    void AddIniSection(const char* section) override;
    // A line of the current section; nothing without a document, "cockpit_parameter" or a
    // current section.
    void AddIniLine(const char* key, const char* value) override;
    void AddIniLine(const char* key, int value) override;
    // The "rights" element from the system configuration store; always 1 (nothing written
    // without a root element or when the store does not open).
    int AddRights() override;
    // The first non-empty value of `key` in the first section named `section` of the first
    // "cockpit_parameter"; 1 found, 0 not.
    int GetIniString(const char* section, const char* key, CString& value) override;
    // GetIniString, then atoi; `value` is written only when found.
    int GetIniInt(const char* section, const char* key, int& value) override;
    // 1 when a child of the root (a section) has that name; 0 when none or no document.
    int ContainsElement(const char* name) const override;

private:
    xercesc::DOMElement* CockpitParameter() const;

    // The section written last; checked to be a child of the document's "cockpit_parameter"
    // before each use, so that a document replaced by Load never leaves it dangling in use.
    xercesc::DOMElement* m_pCurrentIniSection = nullptr;
};
