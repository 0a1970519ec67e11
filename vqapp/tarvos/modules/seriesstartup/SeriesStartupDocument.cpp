/*
 * Writes view and function records into the start-up document and reads them back, and reads the
 * access settings and gauging memory images from it. The Add methods append one named child
 * element per field, and the Read methods look the same names up again, so both sides must agree
 * on them. The First and Next methods move the shared cursor m_pCursor and hand the entry to
 * ReadView or ReadFunction, so a First call has to come before Next. Field texts pass through
 * ChildText and are cut by CopySeriesText before they enter the fixed arrays of a record.
 */
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"

#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqapp/tarvos/modules/pagehost/ViewPlaceBounds.h"
#include "vqapp/tarvos/modules/seriesstartup/internal/NumberText.h"
#include "vqlib/vqbas/ModuleType.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/TransService.hpp>

#include <cstring>
#include <string>

namespace {

// The index ties each name to the member at the same place in the local arrays of AddView and
// ReadView, so order and length must match those arrays and their loop counts.
const char* const kSeriesConfigNames[] = {"Config1", "Config2", "Config3", "Config4"};
const char* const kSeriesColorNames[] = {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6"};
const char* const kSeriesLabelNames[] = {"Label1", "Label2", "Label3", "Label4"};
// Only the text options stand here; Option1 to Option3 are numbers and are written and read one by
// one.
const char* const kSeriesTextOptionNames[] = {"Option4", "Option5", "Option6"};

// Texts of a record take at most 254 bytes and the terminator; a longer text is cut before the
// UTF-8 character that would not fit whole.
constexpr size_t kSeriesTextBytes = 254;

// The target needs room for 255 bytes, since the terminator goes behind up to 254 bytes of text.
void CopySeriesText(char* target, const CString& text)
{
    const char* source = text.GetString();
    size_t length = std::strlen(source);
    if (length > kSeriesTextBytes) {
        length = kSeriesTextBytes;
        // source[length] is the first byte cut off. While it is a continuation byte (10xxxxxx) the
        // cut would split a character, so it moves back to that character's first byte. With a
        // two-byte character at 253 and 254, length goes from 254 to 253 and the whole character
        // is dropped.
        while (length > 0 && (static_cast<unsigned char>(source[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(target, source, length);
    target[length] = '\0';
}

// CDATA sections count as text, so a field written as CDATA still takes the plain path in
// ChildText.
bool IsSeriesTextNode(const xercesc::DOMNode* node)
{
    const auto type = node->getNodeType();
    return type == xercesc::DOMNode::TEXT_NODE || type == xercesc::DOMNode::CDATA_SECTION_NODE;
}

bool IsSeriesBlank(XMLCh c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Any child that is not text counts, so a comment or processing instruction also makes this true,
// not just an element.
bool HasSeriesChildElement(const xercesc::DOMNode* node)
{
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (!IsSeriesTextNode(child))
            return true;
    }
    return false;
}

// The text below `node`. A node of only text gives it whole. In a node that also holds elements
// (or comments or instructions) the white space next to every tag is dropped, its own tags
// included: saving indents such a node's content, so that white space is the writer's, not the
// file's. A field the control writes holds only text.
void AppendSeriesFieldText(const xercesc::DOMNode* node, std::u16string& text)
{
    // Ends the recursion: an inner element with only text gives its text untrimmed, blanks at its
    // own tags included.
    if (!HasSeriesChildElement(node)) {
        for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling())
            text.append(child->getNodeValue() != nullptr ? child->getNodeValue() : u"");
        return;
    }
    for (const xercesc::DOMNode* child = node->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        // Elements and entity references are entered for the text inside them; comments and
        // processing instructions add nothing.
        if (!IsSeriesTextNode(child)) {
            if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE ||
                child->getNodeType() == xercesc::DOMNode::ENTITY_REFERENCE_NODE)
                AppendSeriesFieldText(child, text);
            continue;
        }
        // The view points into the node's own text without copying it. The null check is needed
        // because a string view must not be built from a null pointer.
        const std::u16string_view value(child->getNodeValue() != nullptr ? child->getNodeValue() : u"");
        size_t begin = 0;
        size_t end = value.size();
        // Blanks go only where the text borders a tag or the start or end of the parent. Between
        // neighbouring text and CDATA nodes they belong to the content and stay. For example " ab
        // <b> c </b> d" gives "ab", then " c " whole from the inner element, then "d", together
        // "ab c d".
        if (child->getPreviousSibling() == nullptr || !IsSeriesTextNode(child->getPreviousSibling())) {
            while (begin < end && IsSeriesBlank(value[begin]))
                ++begin;
        }
        if (child->getNextSibling() == nullptr || !IsSeriesTextNode(child->getNextSibling())) {
            while (end > begin && IsSeriesBlank(value[end - 1]))
                --end;
        }
        text.append(value.substr(begin, end - begin));
    }
}

// The sixteen language texts of a user function, in slot order.
template <typename Function>
auto LanguageText(Function& function, int slot)
{
    // The element type follows the constness of the record: a const function yields const char
    // pointers for AddFunction, a writable one yields char pointers that ReadFunction copies into.
    // The slot must lie in 0 .. 15; it is not checked here.
    decltype(&function.Language1[0])
        const texts[] = {function.Language1,  function.Language2,  function.Language3,  function.Language4,
                         function.Language5,  function.Language6,  function.Language7,  function.Language8,
                         function.Language9,  function.Language10, function.Language11, function.Language12,
                         function.Language13, function.Language14, function.Language15, function.Language16};
    return texts[slot];
}

CString LanguageName(int slot)
{
    CString name;
    // Element names count from 0 while the members count from 1: slot 0 is the element Language0
    // and the member Language1, slot 15 is Language15 and Language16. Writing and reading share
    // this shift, so changing it on one side would move all texts by one.
    name.Format("Language%d", slot);
    return name;
}

}  // namespace

// --- views -------------------------------------------------------------------------------------------

void CSeriesStartupDocument::AddView(const _DLLView_& view)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return;
    // An exception while the entry is built ends the method here and does not reach the caller,
    // who gets no result to test.
    try {
        if (m_pViewsElement == nullptr)
            m_pViewsElement = AppendElement(m_pRootElement, "views");
        xercesc::DOMElement* entry = AppendElement(m_pViewsElement, "db_entry");
        // ReadView finds these elements by name and gives up at the first one missing, so an
        // element left out here makes the whole record unreadable.
        AppendElement(entry, "PageID", Number(view.PageID));
        AppendElement(entry, "ModuleID", Number(view.ModuleID));
        // The type travels as its name, not its number; ReadView turns the name back.
        AppendElement(entry, "ModuleType", GetModuleTypeName(view.ModuleType));
        AppendElement(entry, "DLLName", view.DLLName);
        // The place is written as the record holds it; bounding to the screen happens only on
        // reading, in ReadView.
        AppendElement(entry, "PosX", Number(view.PosX));
        AppendElement(entry, "PosY", Number(view.PosY));
        AppendElement(entry, "SizeX", Number(view.SizeX));
        AppendElement(entry, "SizeY", Number(view.SizeY));
        const int configs[] = {view.Config1, view.Config2, view.Config3, view.Config4};
        for (int i = 0; i < 4; ++i)
            AppendElement(entry, kSeriesConfigNames[i], Number(configs[i]));
        const int colors[] = {view.Color1, view.Color2, view.Color3, view.Color4, view.Color5, view.Color6};
        for (int i = 0; i < 6; ++i)
            AppendElement(entry, kSeriesColorNames[i], Number(colors[i]));
        const char* labels[] = {view.Label1, view.Label2, view.Label3, view.Label4};
        for (int i = 0; i < 4; ++i)
            AppendElement(entry, kSeriesLabelNames[i], labels[i]);
    } catch (...) {
    }
}

// On false the caller's value is untouched. An element that is there but empty counts as found.
bool CSeriesStartupDocument::ChildText(xercesc::DOMNode* entry, const char* name, CString& value) const
{
    xercesc::DOMElement* element = FindChildElement(entry, name);
    if (element == nullptr)
        return false;
    // A field of only text (every file the control writes) is read whole. A field that also holds
    // elements (a foreign file) is read without the white space at their tags, so it reads the same
    // again after saving has indented them, also where the text is cut to its record's length.
    if (!HasSeriesChildElement(element)) {
        value = GetNodeValue(element, name);
        return true;
    }
    std::u16string text;
    AppendSeriesFieldText(element, text);
    try {
        // Converts the collected UTF-16 text to UTF-8. The converted bytes belong to this object,
        // so they are copied into the CString before it goes out of scope.
        const xercesc::TranscodeToStr utf8(text.c_str(), "UTF-8");
        value = CString(reinterpret_cast<const char*>(utf8.str()));
    } catch (...) {
        // A text that cannot be converted falls back to the plain node value, and the field still
        // counts as found.
        value = GetNodeValue(element, name);
    }
    return true;
}

// Success means that the element exists, not that its text is a number; what the text yields is up
// to NumberFromText.
bool CSeriesStartupDocument::ChildNumber(xercesc::DOMNode* entry, const char* name, int& value) const
{
    CString read;
    if (!ChildText(entry, name, read))
        return false;
    value = NumberFromText(read);
    return true;
}

bool CSeriesStartupDocument::ReadView(xercesc::DOMNode* entry, _DLLView_* view) const
{
    // Field by field in the order of the entry; a missing element ends the reading there.
    *view = _DLLView_{};
    CString text;
    // The || chain runs from left to right and stops at the first missing element, so the fields
    // behind it keep the zeros set above.
    if (!ChildNumber(entry, "PageID", view->PageID) || !ChildNumber(entry, "ModuleID", view->ModuleID) ||
        !ChildText(entry, "ModuleType", text))
        return false;
    view->ModuleType = static_cast<_ModuleType_>(GetModuleTypeFromName(text));
    if (!ChildText(entry, "DLLName", text))
        return false;
    CopySeriesText(view->DLLName, text);
    if (!ChildNumber(entry, "PosX", view->PosX) || !ChildNumber(entry, "PosY", view->PosY) ||
        !ChildNumber(entry, "SizeX", view->SizeX) || !ChildNumber(entry, "SizeY", view->SizeY))
        return false;
    int* configs[] = {&view->Config1, &view->Config2, &view->Config3, &view->Config4};
    for (int i = 0; i < 4; ++i) {
        if (!ChildNumber(entry, kSeriesConfigNames[i], *configs[i]))
            return false;
    }
    int* colors[] = {&view->Color1, &view->Color2, &view->Color3, &view->Color4, &view->Color5, &view->Color6};
    for (int i = 0; i < 6; ++i) {
        if (!ChildNumber(entry, kSeriesColorNames[i], *colors[i]))
            return false;
    }
    char* labels[] = {view->Label1, view->Label2, view->Label3, view->Label4};
    for (int i = 0; i < 4; ++i) {
        if (!ChildText(entry, kSeriesLabelNames[i], text))
            return false;
        CopySeriesText(labels[i], text);
    }
    view->pNext = nullptr;
    // Taken before BoundViewPlace overwrites the record, so that the warning can show the place
    // from the file beside the bounded one.
    const int read[] = {view->PosX, view->PosY, view->SizeX, view->SizeY};
    const SIZE screen = ViewScreenSize();
    // A place outside the limits is corrected and logged, not rejected: on a 1920 x 1080 screen a
    // SizeX of 5000 becomes 1920 and the view is still returned.
    if (BoundViewPlace(*view, screen)) {
        LOG_MSG(::Tarvos::g_pLogTarvos, TARVOS_METHOD_LEVEL("CSeriesStartupDocument::ReadView", 0x2u, "Warning"),
                "View %s of screen %d (module %d): place %d,%d size %d x %d bounded to %d,%d size %d x %d "
                "(screen %d x %d)",
                view->DLLName, view->PageID, view->ModuleID, read[0], read[1], read[2], read[3], view->PosX, view->PosY,
                view->SizeX, view->SizeY, static_cast<int>(screen.cx), static_cast<int>(screen.cy));
    }
    return true;
}

bool CSeriesStartupDocument::GetFirstView(_DLLView_* view)
{
    xercesc::DOMElement* views = m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "views") : nullptr;
    m_pCursor = FindChildElement(views, "db_entry");
    // The cursor stays on the entry even when ReadView fails, so false can mean no entry or an
    // incomplete one. After an incomplete one, GetNextView carries on with the entry behind it.
    return m_pCursor != nullptr && ReadView(m_pCursor, view);
}

bool CSeriesStartupDocument::GetNextView(_DLLView_* view)
{
    if (m_pCursor == nullptr)
        return false;
    // At the end the cursor becomes null, and further calls return false until a walk is started
    // again.
    m_pCursor = NextElementNamed(m_pCursor->getNextSibling(), "db_entry");
    return m_pCursor != nullptr && ReadView(m_pCursor, view);
}

// --- functions ---------------------------------------------------------------------------------------

void CSeriesStartupDocument::AddFunction(int position, const _MacroFN_& function)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return;
    try {
        if (m_pFunctionsElement == nullptr)
            m_pFunctionsElement = AppendElement(m_pRootElement, "functions");
        xercesc::DOMElement* entry = AppendElement(m_pFunctionsElement, "fn_element");
        // Both Position elements hold the same number. ReadFunction does not give it back, so a
        // reader has to count the entries if it needs the place.
        AppendElement(entry, "Position", Number(position));
        // Slots without a text must be written too, because ReadFunction stops at the first
        // language element it cannot find.
        for (int slot = 0; slot < 16; ++slot)
            AppendElement(entry, LanguageName(slot), LanguageText(function, slot));
        AppendElement(entry, "ModuleID", Number(function.ModuleID));
        AppendElement(entry, "ModuleType", GetModuleTypeName(function.ModuleType));
        AppendElement(entry, "PageID", Number(function.PageID));
        AppendElement(entry, "Set", Number(function.Set));
        AppendElement(entry, "Position", Number(position));
        AppendElement(entry, "Option1", Number(function.Option1));
        AppendElement(entry, "Option2", Number(function.Option2));
        AppendElement(entry, "Option3", Number(function.Option3));
        const char* options[] = {function.Option4, function.Option5, function.Option6};
        for (int i = 0; i < 3; ++i)
            AppendElement(entry, kSeriesTextOptionNames[i], options[i]);
    } catch (...) {
    }
}

// Clears the record first, so on false it holds the fields read so far and zeros behind them.
bool CSeriesStartupDocument::ReadFunction(xercesc::DOMNode* entry, _MacroFN_* function) const
{
    // Field by field in the order of the entry; a missing element ends the reading there.
    *function = _MacroFN_{};
    CString text;
    for (int slot = 0; slot < 16; ++slot) {
        if (!ChildText(entry, LanguageName(slot), text))
            return false;
        // LanguageText gives a pointer into the record itself, so the copy fills the member array
        // directly.
        CopySeriesText(LanguageText(*function, slot), text);
    }
    if (!ChildNumber(entry, "ModuleID", function->ModuleID) || !ChildText(entry, "ModuleType", text))
        return false;
    function->ModuleType = static_cast<_ModuleType_>(GetModuleTypeFromName(text));
    if (!ChildNumber(entry, "PageID", function->PageID) || !ChildNumber(entry, "Set", function->Set) ||
        !ChildNumber(entry, "Option1", function->Option1) || !ChildNumber(entry, "Option2", function->Option2) ||
        !ChildNumber(entry, "Option3", function->Option3))
        return false;
    char* options[] = {function->Option4, function->Option5, function->Option6};
    for (int i = 0; i < 3; ++i) {
        if (!ChildText(entry, kSeriesTextOptionNames[i], text))
            return false;
        CopySeriesText(options[i], text);
    }
    return true;
}

bool CSeriesStartupDocument::GetFirstFunction(_MacroFN_* function)
{
    xercesc::DOMElement* functions =
        m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "functions") : nullptr;
    // Takes the cursor over from any walk of the views. A GetNextView called after this would
    // search for "db_entry" among the siblings of a function entry.
    m_pCursor = FindChildElement(functions, "fn_element");
    return m_pCursor != nullptr && ReadFunction(m_pCursor, function);
}

bool CSeriesStartupDocument::GetNextFunction(_MacroFN_* function)
{
    if (m_pCursor == nullptr)
        return false;
    // Works as in GetNextView: the search starts behind the current entry, so siblings with
    // another name are passed over.
    m_pCursor = NextElementNamed(m_pCursor->getNextSibling(), "fn_element");
    return m_pCursor != nullptr && ReadFunction(m_pCursor, function);
}

// --- rights ------------------------------------------------------------------------------------------

bool CSeriesStartupDocument::GetRights(CString& config, CString& table, CString levels[4]) const
{
    xercesc::DOMElement* rights = m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "rights") : nullptr;
    xercesc::DOMElement* pwd = FindChildElement(rights, "pwd");
    if (pwd == nullptr)
        return false;
    // Config, table and levels keep what the caller put in when the file lacks them, so they
    // should hold meaningful values before the call.
    GetAttributeText(pwd, "config", config);
    GetAttributeText(pwd, "s", table);
    // The order fixes the meaning of the levels array: index 0 is observer, index 3 administrator.
    const char* const names[] = {"observer", "operator", "expert", "administrator"};
    for (int i = 0; i < 4; ++i) {
        xercesc::DOMElement* value = FindChildElement(FindChildElement(pwd, names[i]), "value");
        if (value != nullptr)
            levels[i] = GetNodeValue(value, "value");
    }
    // Finding "pwd" is enough for true, even when none of the four levels has a value.
    return true;
}

// --- memory images of gauging modules ----------------------------------------------------------------

void CSeriesStartupDocument::AddDtaBlock(const BYTE* bytes, int count)
{
    // ReadImage searches for this same element name, so the two must change together.
    AddBlock("dta-block", bytes, count);
}

bool CSeriesStartupDocument::ReadImage(int moduleID, BYTE* image, int size) const
{
    xercesc::DOMElement* section = ModuleSection();
    if (section == nullptr || image == nullptr)
        return false;
    // Counts across all blocks and all matching modules, so the image fills without gaps whatever
    // the length of a single block.
    int stored = 0;
    for (xercesc::DOMElement* module = NextElementNamed(section->getFirstChild(), "module"); module != nullptr;
         module = NextElementNamed(module->getNextSibling(), "module")) {
        // The walk goes on after a match, so a second module element with the same address
        // continues the image where the first one ended.
        if (!IsModule(module, moduleID))
            continue;
        for (xercesc::DOMElement* block = NextElementNamed(module->getFirstChild(), "dta-block"); block != nullptr;
             block = NextElementNamed(block->getNextSibling(), "dta-block")) {
            for (xercesc::DOMElement* value = NextElementNamed(block->getFirstChild(), "value"); value != nullptr;
                 value = NextElementNamed(value->getNextSibling(), "value")) {
                // Tested before the write, so values beyond the image are never stored. When the
                // last value exactly fills the image, the walk runs out and the final comparison
                // gives true.
                if (stored >= size)
                    return true;
                // Only the low 8 bits are kept: 300 is stored as 44 and -1 as 255.
                image[stored++] = static_cast<BYTE>(NumberFromText(GetNodeValue(value, "value")) & 0xFF);
            }
        }
    }
    // When the values run out early, the rest of the image keeps what the caller had in it.
    return stored >= size;
}

bool CSeriesStartupDocument::GetDtaBlock(int moduleID, BYTE* image) const
{
    return ReadImage(moduleID, image, kDtaImageBytes);
}

bool CSeriesStartupDocument::GetDtaImage(int moduleID, BYTE* image, int blocks, int blockSize) const
{
    // Both factors must be positive: with a size of 0, ReadImage would report a full image without
    // having read anything.
    return blocks > 0 && blockSize > 0 && ReadImage(moduleID, image, blocks * blockSize);
}
