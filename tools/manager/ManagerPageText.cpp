/*
 * Builds a manager page as one text cut from a single HTML resource and hands it to the page's
 * HTML control. ShowHtmlPage reads the resource anew for each page and passes it with the page
 * colour to BuildHtmlPageText, which cuts out header, body and footer by their markers and fills
 * in the tokens. Nothing is kept between calls. The resource must be registered before a page is
 * shown, since without it the sections are all empty and the control gets an empty text.
 */
#include "tools/manager/ManagerPageText.h"

#include "platform/ui/BinaryResource.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/ZRStringToken.h"

#include <vector>

namespace {

// Drops one leading CR LF, CR or LF.
CString PageTextWithoutLeadingBreak(const CString& text)
{
    // The pair is tested before the single characters; otherwise "\r\n" would lose its CR alone
    // and keep the LF.
    if (text.Left(2) == "\r\n")
        return text.Mid(2);
    if (!text.IsEmpty() && (text[0] == '\r' || text[0] == '\n'))
        return text.Mid(1);
    return text;
}

// Replaces the tokens of one kind (inserted sections, or plain values) in the text.
CString PageTextReplaced(const CString& text, const std::vector<std::pair<CString, CString>>& tokens)
{
    if (tokens.empty())
        return text;
    CZRStringToken replacer;
    replacer.SetText(text);
    for (const auto& token : tokens)
        replacer.AddToken(token.first.GetString(), token.second.GetString());
    replacer.Replace();
    return replacer.GetText();
}

}  // namespace

CString LoadHtmlResourceText()
{
    HRSRC resource = ::FindResource(nullptr, MAKEINTRESOURCE(kManagerPageTextResource), kManagerPageTextResourceType);
    if (resource == nullptr)
        return CString();
    HGLOBAL data = ::LoadResource(nullptr, resource);
    const DWORD size = ::SizeofResource(nullptr, resource);
    const auto* bytes = static_cast<const char*>(::LockResource(data));
    if (bytes == nullptr || size == 0)
        return CString();
    // Copied with its terminating zeros, then read as UTF-8 into the program's text.
    std::vector<char> copy(bytes, bytes + size);
    // The resource bytes need not end in a zero, but the CString below reads up to the first one.
    copy.push_back('\0');
    copy.push_back('\0');
    return UnicodeToUTF8(UTF8ToUnicode(CString(copy.data())));
}

CString ExtractSection(const CString& text, const char* startMarker, const char* endMarker)
{
    if (startMarker == nullptr || endMarker == nullptr || *startMarker == '\0' || *endMarker == '\0')
        return CString();
    const int start = text.Find(startMarker);
    if (start < 0)
        return CString();
    const int contentStart = start + static_cast<int>(CString(startMarker).GetLength());
    // With "<A>x</A>" the content starts at 3, the search at 4, and Mid(3, 1) gives "x".
    const int end = text.Find(endMarker, contentStart + 1);
    if (end < 0)
        return CString();
    const CString section = text.Mid(contentStart, end - contentStart);
    // A section of one or two characters is returned whole, so one that holds just CR LF does not
    // count as empty for BuildHtmlPageText.
    return section.GetLength() > 2 ? PageTextWithoutLeadingBreak(section) : section;
}

CString ExtractNamedSection(const CString& text, const char* name)
{
    const CString start = CString("<") + name + ">";
    const CString end = CString("</") + name + ">";
    return ExtractSection(text, start.GetString(), end.GetString());
}

COLORREF GetPageColor(CWnd* control)
{
    if (control == nullptr || !::IsWindow(control->GetSafeHwnd()))
        return ::GetSysColor(COLOR_BTNFACE);
    // The device context only shows that the control has one; the colour itself is the system's
    // and is not read from it.
    CDC* dc = control->GetDC();
    if (dc == nullptr)
        return ::GetSysColor(COLOR_BTNFACE);
    control->ReleaseDC(dc);
    return ::GetSysColor(COLOR_WINDOW);
}

CString BuildHtmlPageText(const CString& resourceText, const char* section, const CMapStringToString* tokens,
                          COLORREF color)
{
    CString header = ExtractNamedSection(resourceText, "HTML_HEADER");
    // A null section looks for "<>" and "</>", which leaves the body empty unless the resource
    // holds these markers.
    CString body = ExtractNamedSection(resourceText, section != nullptr ? section : "");
    const CString footer = ExtractNamedSection(resourceText, "HTML_FOOTER");
    // A COLORREF keeps red in its lowest byte while HTML wants it first, so the bytes are taken
    // singly: 0x00E1FFFF becomes "#FFFFE1".
    header.Replace("PAGE_COLOR", FormatString("#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color)));

    if (tokens != nullptr && !body.IsEmpty()) {
        // Sections go in first, so that the plain values then reach the keys inside them.
        std::vector<std::pair<CString, CString>> sections;
        std::vector<std::pair<CString, CString>> values;
        POSITION pos = tokens->GetStartPosition();
        while (pos != nullptr) {
            CString key;
            CString value;
            tokens->GetNextAssoc(pos, key, value);
            // Each value is first tried as a section name. An empty value skips the lookup and
            // lands among the plain values, where it removes its key.
            const CString named = value.IsEmpty() ? CString() : ExtractNamedSection(resourceText, value.GetString());
            if (!named.IsEmpty())
                sections.emplace_back(key, named);
            else
                values.emplace_back(key, value);
        }
        body = PageTextReplaced(PageTextReplaced(body, sections), values);
    }
    // Header and footer are joined after the replacement, so token keys in them stay as they are.
    return header + body + footer;
}

void ShowHtmlPage(CZRHtmlCtrl* control, const char* section, const CMapStringToString* tokens)
{
    if (control == nullptr)
        return;
    const CString text = BuildHtmlPageText(LoadHtmlResourceText(), section, tokens, GetPageColor(control));
    control->SetDocumentText(text);
}
