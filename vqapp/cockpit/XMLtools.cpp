/*
 * Writes the program's INI settings and access rights into a Xerces DOM tree and reads settings
 * back from it. Writing is stateful: AddIniSection opens a section, and the AddIniLine calls after
 * it append there until the next section. Reading does not use that state but searches from
 * "cockpit_parameter" each time. Exceptions raised while elements are being written are caught
 * here, so callers see only a missing part.
 */
#include "vqapp/cockpit/XMLtools.h"

#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/TransService.hpp>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// The transcoder owns its buffer, so the text is copied into the result before the transcoder goes
// out of scope. A null pointer gives an empty string.
std::string Utf8(const XMLCh* text)
{
    if (text == nullptr)
        return {};
    xercesc::TranscodeToStr utf8(text, "UTF-8");
    return reinterpret_cast<const char*>(utf8.str());
}

// The type test keeps out text nodes, such as the line breaks between elements of an indented
// file.
bool Named(const DOMNode* node, const char* name)
{
    return node->getNodeType() == DOMNode::ELEMENT_NODE && Utf8(node->getNodeName()) == name;
}

// Both strings must be non-null, as strlen reads them. The transcoders have to live until
// setAttribute returns, because it is handed their buffers.
void SetAttribute(DOMElement* element, const char* name, const char* value)
{
    xercesc::TranscodeFromStr attribute(reinterpret_cast<const XMLByte*>(name), std::strlen(name), "UTF-8");
    xercesc::TranscodeFromStr text(reinterpret_cast<const XMLByte*>(value), std::strlen(value), "UTF-8");
    element->setAttribute(attribute.str(), text.str());
}

}  // namespace

DOMElement* XMLtools::CockpitParameter() const
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return nullptr;
    return FindChildElement(m_pRootElement, "cockpit_parameter");
}

void XMLtools::AddIniSection(const char* section)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr || section == nullptr)
        return;
    try {
        // The parent is shared by all sections, but a repeated section name still makes a second
        // "ini_section"; GetIniString would then read the first one only.
        DOMElement* parameter = CockpitParameter();
        if (parameter == nullptr)
            parameter = AppendElement(m_pRootElement, "cockpit_parameter");
        m_pCurrentIniSection = AppendElement(parameter, "ini_section");
        SetAttribute(m_pCurrentIniSection, "name", section);
    } catch (...) {
        // With no current section, the AddIniLine calls that follow write nothing instead of
        // adding to the previous section.
        m_pCurrentIniSection = nullptr;
    }
}

void XMLtools::AddIniLine(const char* key, const char* value)
{
    DOMElement* parameter = CockpitParameter();
    if (parameter == nullptr || m_pCurrentIniSection == nullptr || key == nullptr)
        return;
    // Only addresses are compared here; the stored pointer is not followed until it is found among
    // the children, so a pointer into a replaced document does no harm in this search.
    bool current = false;
    for (DOMNode* child = parameter->getFirstChild(); child != nullptr && !current; child = child->getNextSibling())
        current = child == m_pCurrentIniSection;
    if (!current)
        return;
    try {
        DOMElement* line = AppendElement(m_pCurrentIniSection, "ini_line");
        AppendElement(line, "name", key);
        AppendElement(line, "value", value != nullptr ? value : "");
    } catch (...) {
    }
}

// Stored as decimal text, which GetIniInt turns back into the same number.
void XMLtools::AddIniLine(const char* key, int value)
{
    AddIniLine(key, std::to_string(value).c_str());
}

int XMLtools::AddRights()
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return 1;
    CVQXMLConfig config;
    if (!config.Open())
        return 1;
    try {
        DOMElement* rights = AppendElement(m_pRootElement, "rights");
        const CString value = config.GetString("system_4700\\pwd", "value", "03");
        const CString table = config.GetString("system_4700\\pwd", "S", "363961");
        DOMElement* pwd = AppendElement(rights, "pwd");
        SetAttribute(pwd, "config", value.GetString());
        SetAttribute(pwd, "s", table.GetString());
        // Each level becomes an element of its own name under "pwd", with the stored form in a
        // "value" child.
        for (const char* level : {"observer", "operator", "expert", "administrator"}) {
            DOMElement* element = AppendElement(pwd, level);
            // The stored form (the store's hash), never the plain password.
            AppendElement(element, "value", config.GetStoredPassword(level).GetString());
        }
    } catch (...) {
    }
    // Placed after the try block so that the store is closed on the exception path as well.
    config.Close();
    return 1;
}

int XMLtools::GetIniString(const char* section, const char* key, CString& value)
{
    if (section == nullptr || key == nullptr)
        return 0;
    DOMElement* parameter = CockpitParameter();
    DOMElement* sectionElement = FindChildElement(parameter, "ini_section", "name", section);
    if (sectionElement == nullptr)
        return 0;
    for (DOMNode* line = sectionElement->getFirstChild(); line != nullptr; line = line->getNextSibling()) {
        // Starts afresh for each line, so a name in one line cannot pair with a value in the next.
        bool keySeen = false;
        for (DOMNode* child = line->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
            if (!keySeen) {
                // The name has to come before its value within the line; a "value" element ahead
                // of the matching name is passed over.
                keySeen = Named(child, "name") && Utf8(child->getTextContent()) == key;
                continue;
            }
            if (Named(child, "value")) {
                const std::string text = Utf8(child->getTextContent());
                // An empty value does not end the search. If a section holds the key first with ""
                // and later with "80", the result is "80"; if all are empty, the caller's `value`
                // stays untouched and 0 is returned.
                if (!text.empty()) {
                    value = text.c_str();
                    return 1;
                }
            }
        }
    }
    return 0;
}

int XMLtools::GetIniInt(const char* section, const char* key, int& value)
{
    CString text;
    if (!GetIniString(section, key, text))
        return 0;
    // As atoi reads it, without its undefined behaviour beyond the range of int.
    const long number = std::strtol(text.GetString(), nullptr, 10);
    // Where long is wider than int, "3000000000" becomes 2147483647. Text that does not start with
    // a number gives 0 and still counts as found.
    value = static_cast<int>(number < INT_MIN ? INT_MIN : (number > INT_MAX ? INT_MAX : number));
    return 1;
}

int XMLtools::ContainsElement(const char* name) const
{
    // A section is a child of the root: an element of that name deeper down is no section.
    const DOMElement* root = m_pDocument != nullptr ? m_pDocument->getDocumentElement() : nullptr;
    // Takes the root from the document itself, not from m_pRootElement as the writing methods do.
    if (root == nullptr || name == nullptr)
        return 0;
    for (const DOMNode* child = root->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (Named(child, name))
            return 1;
    }
    return 0;
}
