/*
 * Keeps views and user functions as lists of elements in an XML document and reads them back; it
 * also reads access rights and stores or collects the byte blocks of modules. Each list has its
 * own cursor: the GetFirst method finds the list and sets the cursor, and GetNext moves it on. The
 * add methods do nothing without an open document and swallow exceptions, so a caller is not told
 * of a failure. Values are found by element name, so writer and reader must use the same names.
 */
#include "vqapp/tarvos/modules/SeriesStartupDocument.h"

#include "vqapp/tarvos/modules/internal/NumberText.h"
#include "vqlib/vqbas/ModuleType.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// transcode allocates a buffer that the caller must release, so the name is copied into the string
// before the buffer goes.
std::string NodeName(const xercesc::DOMNode* node)
{
    char* text = xercesc::XMLString::transcode(node->getNodeName());
    std::string name = text != nullptr ? text : "";
    xercesc::XMLString::release(&text);
    return name;
}

// The type test comes before the name test, so text and comment nodes between the elements never
// match; a null node is simply no match.
bool IsElement(const xercesc::DOMNode* node, const char* name)
{
    return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE && NodeName(node) == name;
}

// The next sibling element named `name` after `node` (or from the first child of `parent`).
xercesc::DOMNode* NextNamed(xercesc::DOMNode* node, const char* name)
{
    // The search begins with the given node itself. To move on, callers must pass the sibling
    // after their last match, or they would find the same element again.
    for (; node != nullptr; node = node->getNextSibling()) {
        if (IsElement(node, name))
            return node;
    }
    return nullptr;
}

// Position i in these lists belongs to position i of the field arrays in AddView and ReadView.
// Changing the order on one side alone would put stored values into the wrong fields.
const char* const kConfigNames[] = {"Config1", "Config2", "Config3", "Config4"};
const char* const kColorNames[] = {"Color1", "Color2", "Color3", "Color4", "Color5", "Color6"};
const char* const kLabelNames[] = {"Label1", "Label2", "Label3", "Label4"};

// strncpy adds no terminator when the text fills the space, hence the explicit one: with size 4,
// "abcdef" becomes "abc". The size must be at least 1, since size - 1 would wrap around at 0.
void CopyText(char* target, size_t size, const CString& text)
{
    std::strncpy(target, text.GetString(), size - 1);
    target[size - 1] = '\0';
}

}  // namespace

void CSeriesStartupDocument::AddView(const _DLLView_& view)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return;
    // An exception part way can leave an entry with some elements absent; ReadView refuses such an
    // entry.
    try {
        xercesc::DOMElement* views = FindChildElement(m_pRootElement, "views");
        // The list element is made with the first view and shared by later ones, so the views are
        // read back in the order they were added.
        if (views == nullptr)
            views = AppendElement(m_pRootElement, "views");
        xercesc::DOMElement* entry = AppendElement(views, "db_entry");
        AppendElement(entry, "PageID", Number(view.PageID));
        AppendElement(entry, "ModuleID", Number(view.ModuleID));
        // The type is stored by name, not by number; ReadView turns the name back with
        // GetModuleTypeFromName.
        AppendElement(entry, "ModuleType", GetModuleTypeName(view.ModuleType));
        AppendElement(entry, "DLLName", view.DLLName);
        AppendElement(entry, "PosX", Number(view.PosX));
        AppendElement(entry, "PosY", Number(view.PosY));
        AppendElement(entry, "SizeX", Number(view.SizeX));
        AppendElement(entry, "SizeY", Number(view.SizeY));
        const int configs[] = {view.Config1, view.Config2, view.Config3, view.Config4};
        for (int i = 0; i < 4; ++i)
            AppendElement(entry, kConfigNames[i], Number(configs[i]));
        const int colors[] = {view.Color1, view.Color2, view.Color3, view.Color4, view.Color5, view.Color6};
        for (int i = 0; i < 6; ++i)
            AppendElement(entry, kColorNames[i], Number(colors[i]));
        const char* labels[] = {view.Label1, view.Label2, view.Label3, view.Label4};
        for (int i = 0; i < 4; ++i)
            AppendElement(entry, kLabelNames[i], labels[i]);
    } catch (...) {
    }
}

// Only an absent element counts as failure, and it leaves value as it was. An element that is
// present but has no text still returns true.
bool CSeriesStartupDocument::ChildText(xercesc::DOMNode* entry, const char* name, CString& value) const
{
    xercesc::DOMElement* element = FindChildElement(entry, name);
    if (element == nullptr)
        return false;
    value = GetNodeValue(element, name);
    return true;
}

// Presence is checked, not content: atoi turns "12abc" into 12 and text without leading digits
// into 0, both with a true result.
bool CSeriesStartupDocument::ChildNumber(xercesc::DOMNode* entry, const char* name, int& value) const
{
    CString read;
    if (!ChildText(entry, name, read))
        return false;
    value = std::atoi(read.GetString());
    return true;
}

// Each element that AddView writes must be present. The view is cleared first and filled as the
// elements are found, so after false it may hold part of an entry and must not be used.
bool CSeriesStartupDocument::ReadView(xercesc::DOMNode* entry, _DLLView_* view) const
{
    *view = _DLLView_{};
    CString type;
    CString dll;
    // The && chain stops at the first absent element, and complete then keeps the loops below from
    // running.
    bool complete = ChildNumber(entry, "PageID", view->PageID) && ChildNumber(entry, "ModuleID", view->ModuleID) &&
                    ChildText(entry, "ModuleType", type) && ChildText(entry, "DLLName", dll) &&
                    ChildNumber(entry, "PosX", view->PosX) && ChildNumber(entry, "PosY", view->PosY) &&
                    ChildNumber(entry, "SizeX", view->SizeX) && ChildNumber(entry, "SizeY", view->SizeY);
    int* configs[] = {&view->Config1, &view->Config2, &view->Config3, &view->Config4};
    for (int i = 0; complete && i < 4; ++i)
        complete = ChildNumber(entry, kConfigNames[i], *configs[i]);
    int* colors[] = {&view->Color1, &view->Color2, &view->Color3, &view->Color4, &view->Color5, &view->Color6};
    for (int i = 0; complete && i < 6; ++i)
        complete = ChildNumber(entry, kColorNames[i], *colors[i]);
    char* labels[] = {view->Label1, view->Label2, view->Label3, view->Label4};
    for (int i = 0; complete && i < 4; ++i) {
        CString label;
        complete = ChildText(entry, kLabelNames[i], label);
        // labels[i] is a plain pointer without a size, so Label1 stands for all four, which must
        // be equally large. After a failed read this copies an empty text over a field that is
        // already cleared.
        CopyText(labels[i], sizeof view->Label1, label);
    }
    if (!complete)
        return false;
    // Converted only once the entry is known to be complete, so a refused view keeps its cleared
    // module type.
    view->ModuleType = static_cast<_ModuleType_>(GetModuleTypeFromName(type));
    CopyText(view->DLLName, sizeof view->DLLName, dll);
    return true;
}

bool CSeriesStartupDocument::GetFirstView(_DLLView_* view)
{
    // Reset first, so that after a failed start GetNextView returns false and does not carry on
    // from an earlier pass.
    m_pViewCursor = nullptr;
    xercesc::DOMElement* views = m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "views") : nullptr;
    if (views == nullptr)
        return false;
    m_pViewCursor = NextNamed(views->getFirstChild(), "db_entry");
    // False means no entry or an incomplete one. In the second case the cursor stays on that
    // entry, so a following GetNextView goes on behind it.
    return m_pViewCursor != nullptr && ReadView(m_pViewCursor, view);
}

bool CSeriesStartupDocument::GetNextView(_DLLView_* view)
{
    if (m_pViewCursor == nullptr)
        return false;
    // Behind the last entry the cursor becomes null, and further calls return false until
    // GetFirstView starts again.
    m_pViewCursor = NextNamed(m_pViewCursor->getNextSibling(), "db_entry");
    return m_pViewCursor != nullptr && ReadView(m_pViewCursor, view);
}

namespace {

// The sixteen language texts of a user function, in slot order.
char* LanguageText(_MacroFN_& function, int slot)
{
    // Slots count from 0 while the fields count from 1: slot 0 is Language1 and slot 15 is
    // Language16. The slot is not checked, and the pointer returned lives only as long as the
    // function passed in.
    char* const texts[] = {function.Language1,  function.Language2,  function.Language3,  function.Language4,
                           function.Language5,  function.Language6,  function.Language7,  function.Language8,
                           function.Language9,  function.Language10, function.Language11, function.Language12,
                           function.Language13, function.Language14, function.Language15, function.Language16};
    return texts[slot];
}

// Also used as the size of Option4 to Option6 when reading, so those fields must be no smaller
// than Language1.
constexpr size_t kFunctionText = sizeof(_MacroFN_::Language1);

}  // namespace

void CSeriesStartupDocument::AddFunction(int position, const _MacroFN_& function)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return;
    try {
        xercesc::DOMElement* functions = FindChildElement(m_pRootElement, "functions");
        if (functions == nullptr)
            functions = AppendElement(m_pRootElement, "functions");
        xercesc::DOMElement* entry = AppendElement(functions, "fn_element");
        // LanguageText needs a modifiable function, and the parameter is const.
        _MacroFN_ copy = function;
        AppendElement(entry, "Position", Number(position));
        for (int slot = 0; slot < 16; ++slot) {
            CString name;
            // The element is named after the slot, not the field: field Language1 is stored as
            // "Language0" and Language16 as "Language15". ReadFunction builds the names in the
            // same way, so both must change together.
            name.Format("Language%d", slot);
            AppendElement(entry, name, LanguageText(copy, slot));
        }
        AppendElement(entry, "ModuleID", Number(function.ModuleID));
        AppendElement(entry, "ModuleType", GetModuleTypeName(function.ModuleType));
        AppendElement(entry, "PageID", Number(function.PageID));
        AppendElement(entry, "Set", Number(function.Set));
        AppendElement(entry, "Position", Number(position));
        AppendElement(entry, "Option1", Number(function.Option1));
        AppendElement(entry, "Option2", Number(function.Option2));
        AppendElement(entry, "Option3", Number(function.Option3));
        AppendElement(entry, "Option4", function.Option4);
        AppendElement(entry, "Option5", function.Option5);
        AppendElement(entry, "Option6", function.Option6);
    } catch (...) {
    }
}

// Works like ReadView: cleared first, refused when a required element is absent, usable only after
// true. The position is not handed back; callers get the functions in document order.
bool CSeriesStartupDocument::ReadFunction(xercesc::DOMNode* entry, _MacroFN_* function) const
{
    *function = _MacroFN_{};
    bool complete = true;
    for (int slot = 0; complete && slot < 16; ++slot) {
        CString name;
        name.Format("Language%d", slot);
        CString value;
        complete = ChildText(entry, name, value);
        // Runs even for the slot that was not found, where it writes an empty text; the loop then
        // ends.
        CopyText(LanguageText(*function, slot), kFunctionText, value);
    }
    CString type;
    complete = complete && ChildNumber(entry, "ModuleID", function->ModuleID) &&
               ChildText(entry, "ModuleType", type) && ChildNumber(entry, "PageID", function->PageID) &&
               ChildNumber(entry, "Set", function->Set) && ChildNumber(entry, "Option1", function->Option1) &&
               ChildNumber(entry, "Option2", function->Option2) && ChildNumber(entry, "Option3", function->Option3);
    char* options[] = {function->Option4, function->Option5, function->Option6};
    const char* optionNames[] = {"Option4", "Option5", "Option6"};
    for (int i = 0; complete && i < 3; ++i) {
        CString value;
        complete = ChildText(entry, optionNames[i], value);
        CopyText(options[i], kFunctionText, value);
    }
    if (!complete)
        return false;
    function->ModuleType = static_cast<_ModuleType_>(GetModuleTypeFromName(type));
    return true;
}

bool CSeriesStartupDocument::GetFirstFunction(_MacroFN_* function)
{
    // Same scheme as for the views, but with a separate cursor, so a pass over the functions does
    // not disturb one over the views.
    m_pFunctionCursor = nullptr;
    xercesc::DOMElement* functions =
        m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "functions") : nullptr;
    if (functions == nullptr)
        return false;
    m_pFunctionCursor = NextNamed(functions->getFirstChild(), "fn_element");
    return m_pFunctionCursor != nullptr && ReadFunction(m_pFunctionCursor, function);
}

bool CSeriesStartupDocument::GetNextFunction(_MacroFN_* function)
{
    if (m_pFunctionCursor == nullptr)
        return false;
    m_pFunctionCursor = NextNamed(m_pFunctionCursor->getNextSibling(), "fn_element");
    return m_pFunctionCursor != nullptr && ReadFunction(m_pFunctionCursor, function);
}

// False, with the outputs untouched, only when "rights" or its "pwd" child is absent. Anything
// absent below that yields an empty string and still returns true.
bool CSeriesStartupDocument::GetRights(CString& config, CString& table, CString levels[4]) const
{
    xercesc::DOMElement* rights = m_pRootElement != nullptr ? FindChildElement(m_pRootElement, "rights") : nullptr;
    xercesc::DOMElement* pwd = rights != nullptr ? FindChildElement(rights, "pwd") : nullptr;
    if (pwd == nullptr)
        return false;
    // Both transcoded buffers belong to this code: the key must outlive the lookup, and the text
    // is copied into the result before it is released.
    const auto attribute = [pwd](const char* name) {
        XMLCh* key = xercesc::XMLString::transcode(name);
        char* text = xercesc::XMLString::transcode(pwd->getAttribute(key));
        const CString value = text != nullptr ? text : "";
        xercesc::XMLString::release(&text);
        xercesc::XMLString::release(&key);
        return value;
    };
    config = attribute("config");
    table = attribute("s");
    // The order fixes the meaning of the levels array: 0 is observer and 3 is administrator. If
    // "expert" is absent, only levels[2] is empty.
    const char* const names[] = {"observer", "operator", "expert", "administrator"};
    for (int i = 0; i < 4; ++i) {
        xercesc::DOMElement* level = FindChildElement(pwd, names[i]);
        xercesc::DOMElement* value = level != nullptr ? FindChildElement(level, "value") : nullptr;
        levels[i] = value != nullptr ? GetNodeValue(value, "value") : CString();
    }
    return true;
}

// Each call adds one block behind the earlier ones of the current module, and GetDtaImage derives
// a block's place from that order alone.
void CSeriesStartupDocument::AddDtaBlock(const BYTE* bytes, int count)
{
    if (m_pDocument == nullptr || m_pCurrentModule == nullptr)
        return;
    try {
        AppendValues(AppendElement(m_pCurrentModule, "dta-block"), bytes, count);
    } catch (...) {
    }
}

xercesc::DOMElement* CSeriesStartupDocument::FindModule(int moduleID) const
{
    xercesc::DOMElement* section = ModuleSection();
    if (section == nullptr)
        return nullptr;
    for (xercesc::DOMNode* module = NextNamed(section->getFirstChild(), "module"); module != nullptr;
         module = NextNamed(module->getNextSibling(), "module")) {
        xercesc::DOMElement* id = FindChildElement(module, "id");
        // Compared as numbers, so an id written "007" matches 7. Modules without an id are passed
        // over, and the first match wins.
        if (id != nullptr && std::atoi(GetNodeValue(id, "id").GetString()) == moduleID)
            return static_cast<xercesc::DOMElement*>(module);
    }
    return nullptr;
}

// -1 means that the module was not found; 0 means that it is there but has no blocks.
int CSeriesStartupDocument::GetDtaBlockCount(int moduleID) const
{
    xercesc::DOMElement* module = FindModule(moduleID);
    if (module == nullptr)
        return -1;
    int count = 0;
    for (xercesc::DOMNode* block = NextNamed(module->getFirstChild(), "dta-block"); block != nullptr;
         block = NextNamed(block->getNextSibling(), "dta-block"))
        ++count;
    return count;
}

// The image must have room for blocks * blockSize bytes. Surplus blocks in the document are
// ignored; with fewer, the rest of the image is left as it was and the result is still true, so
// GetDtaBlockCount is the way to tell.
bool CSeriesStartupDocument::GetDtaImage(int moduleID, BYTE* image, int blocks, int blockSize) const
{
    xercesc::DOMElement* module = FindModule(moduleID);
    if (module == nullptr)
        return false;
    int index = 0;
    for (xercesc::DOMNode* block = NextNamed(module->getFirstChild(), "dta-block"); block != nullptr && index < blocks;
         block = NextNamed(block->getNextSibling(), "dta-block"), ++index) {
        int count = 0;
        // Block number index starts at blockSize * index: with 128 bytes per block the third one
        // goes to offset 256. The casts do the multiplication in size_t, not int. On failure the
        // blocks read before stay in the image.
        if (!ReadValues(block, image + static_cast<size_t>(blockSize) * static_cast<size_t>(index), blockSize, &count))
            return false;
    }
    return true;
}
