/*
 * Answers lookups in two constant tables that the build writes, one of pages and one of module
 * types. Searches are linear and hand out pointers or spans into the tables, so the caller frees
 * nothing. Page and library names match without regard to case, whereas type keys must match
 * exactly.
 */
#include "vqlib/vqbas/config/PageTable.h"

#include <algorithm>
#include <cctype>

namespace {

// The rows of the table of pages and of the module types' page lists, written by the build from
// page-facts.txt beside this file (the control's tests read the same file for their stand-in pages).
#include "PageFactsRows.inc"

bool PageTableSameNoCase(std::string_view a, std::string_view b)
{
    // This form of std::equal compares the lengths too, so a mere prefix does not match.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether the blank-separated `keys` hold `key`.
bool PageTableListsKey(std::string_view keys, std::string_view key)
{
    while (!keys.empty()) {
        const size_t blank = keys.find(' ');
        // Whole words are compared: "12 123" holds "12" but not "23". After the last blank, find
        // gives npos and substr takes the rest.
        if (keys.substr(0, blank) == key)
            return true;
        keys = blank == std::string_view::npos ? std::string_view() : keys.substr(blank + 1);
    }
    return false;
}

}  // namespace

std::span<const CPageFacts> AllPageFacts()
{
    return kPageFacts;
}

const CPageFacts* FindPageFacts(std::string_view name)
{
    for (const CPageFacts& page : kPageFacts) {
        if (PageTableSameNoCase(page.name, name))
            return &page;
    }
    return nullptr;
}

const CPageFacts* FindPageFactsByLibrary(std::string_view libraryName)
{
    constexpr std::string_view kExtension = ".dll";
    // Refuses a bare ".dll" and keeps the unsigned subtraction from wrapping on shorter names.
    if (libraryName.size() <= kExtension.size() ||
        !PageTableSameNoCase(libraryName.substr(libraryName.size() - kExtension.size()), kExtension))
        return nullptr;
    return FindPageFacts(libraryName.substr(0, libraryName.size() - kExtension.size()));
}

const int* PageDataRateWeights(const char* libraryName)
{
    if (libraryName == nullptr)
        return nullptr;
    const CPageFacts* page = FindPageFactsByLibrary(libraryName);
    // A page whose weights are all 0 answers like an unknown one, so a non-null result has at
    // least one other weight.
    if (page == nullptr ||
        std::all_of(std::begin(page->weights), std::end(page->weights), [](int w) { return w == 0; }))
        return nullptr;
    return page->weights;
}

std::span<const CModuleTypePages> AllModuleTypePages()
{
    return kModuleTypePages;
}

const CModuleTypePages* FindModuleTypePages(std::string_view typeKey)
{
    for (const CModuleTypePages& type : kModuleTypePages) {
        if (typeKey == type.typeKey)
            return &type;
    }
    return nullptr;
}

std::string OfferedPageList(std::string_view typeKey)
{
    std::string list;
    for (const CPageFacts& page : kPageFacts) {
        // Names keep the table's order; a key that no page lists gives an empty text.
        if (!PageTableListsKey(page.offeredTo, typeKey))
            continue;
        if (!list.empty())
            list += "; ";
        list += page.name;
    }
    return list;
}
