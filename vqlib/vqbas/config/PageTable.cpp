#include "vqlib/vqbas/config/PageTable.h"

#include <algorithm>
#include <cctype>

namespace {

using C = EPageConfiguration;
constexpr bool kPlaced = true;
constexpr bool kOffered = false;  // reached only through the wizard or the saved views

// One row a page; the service-level wizard lists follow this order. A row marked kPlaced stands
// on one line: the control's tests make a stand-in page of each (their CMakeLists.txt reads them).
constexpr CPageFacts kPageFacts[] = {
    {"vectortrim", "ZUV DUZ", {0, 0, 25, 0}, C::kNone, kOffered},
    {"mechview1", "ZUV", {10, 10, 0, 0}, C::kBalancerValues, kPlaced},
    {"hydroview1", "DUZ", {10, 10, 0, 0}, C::kBalancerValues, kPlaced},
    {"mechview2", "ZUV DUZ", {5, 5, 0, 0}, C::kBalancerValues, kPlaced},
    {"mechview3", "ZUV DUZ", {5, 5, 0, 0}, C::kBalancerValues, kOffered},
    {"emitbasic1", "AE", {15, 15, 15, 0}, C::kEmissionData, kPlaced},
    {"envview1", "AE", {0, 0, 0, 35}, C::kEnvelope, kPlaced},
    {"measureview", "VUVERI", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"acqview1", "DA", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"harrier001", "HARRIER", {10, 10, 10, 10}, C::kHarrierStandard, kPlaced},
    {"harrier002", "HARRIER", {10, 10, 10, 10}, C::kHarrierExtended, kPlaced},
    {"palomirview", "PALOMIR", {15, 15, 0, 0}, C::kNone, kPlaced},
    {"planebal1", "ZAZ", {10, 10, 10, 0}, C::kPlaneBalancer, kOffered},
    {"planebal2", "ZAZ", {10, 10, 10, 0}, C::kPlaneBalancer, kOffered},
    {"q5page", "Q5", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"label", "ZUV AE TMP DUZ VUVERI DA HARRIER PALOMIR ZAZ Q5", {0, 0, 0, 0}, C::kLabel, kOffered},
    {"ncview1", "ZUV AE TMP DUZ VUVERI DA HARRIER PALOMIR ZAZ Q5", {0, 0, 0, 0}, C::kNone, kOffered},
    {"vectorplot", "ZAZ", {0, 0, 10, 0}, C::kNone, kOffered},
    {"checkup", "ZUV AE TMP DUZ HARRIER ZAZ", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"checkdual", "ZUV AE TMP DUZ HARRIER ZAZ", {0, 0, 0, 0}, C::kNone, kOffered},
    {"checkquad", "ZUV AE TMP DUZ HARRIER ZAZ", {0, 0, 0, 0}, C::kNone, kOffered},
    {"harrier003", "", {10, 10, 10, 10}, C::kHarrierDistance, kPlaced},
    {"acqview2", "", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"emitbasic", "", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"emitbasic2", "", {10, 0, 0, 0}, C::kNone, kOffered},
    {"emitbasicband", "", {0, 0, 0, 30}, C::kNone, kPlaced},
    {"curveeditor", "", {15, 0, 0, 15}, C::kNone, kPlaced},
    {"harrier", "", {15, 15, 15, 15}, C::kNone, kPlaced},
    {"harrier_freq", "", {15, 0, 0, 0}, C::kNone, kPlaced},
    {"curveeditorx", "", {15, 0, 0, 0}, C::kNone, kPlaced},
    {"mechbal", "", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"hydrobal", "", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"trimpage", "", {10, 0, 25, 0}, C::kNone, kPlaced},
    {"trimguide", "", {0, 0, 10, 0}, C::kNone, kPlaced},
    {"spectrum", "", {5, 25, 0, 0}, C::kNone, kPlaced},
    {"planebal", "", {10, 10, 10, 3}, C::kNone, kPlaced},
    {"gaging", "", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"measurelayout", "", {0, 0, 0, 0}, C::kNone, kPlaced},
    {"probesetup", "", {0, 0, 0, 0}, C::kNone, kPlaced},
};

// A new configuration writes the lists as they stand, with their mixed case and separators.
constexpr CModuleTypePages kModuleTypePages[] = {
    {"AE", "EMITBASIC1; ENVVIEW1; LABEL; NCVIEW1", "emitbasic1"},
    {"DA", "ACQVIEW1; ACQVIEW2; LABEL; NCVIEW1", "acqview1"},
    {"HARRIER", "HARRIER001; HARRIER002; HARRIER003, LABEL, NCVIEW1", "harrier001"},
    {"VUVERI", "MEASUREVIEW; LABEL; NCVIEW1", "measureview"},
    {"DUZ", "VECTORTRIM; HYDROVIEW1; MECHVIEW2; MECHVIEW3; Label; NCVIEW1", "hydroview1"},
    {"ZUV", "VECTORTRIM; MECHVIEW1; MECHVIEW2; MECHVIEW3; Label; NCVIEW1", "mechview1"},
    {"Q5", "Q5PAGE; Label", "q5page"},
    {"ZAZ", "PLANEBAL1; PLANEBAL2; LABEL; NCVIEW1", "planebal1"},
    {"PALOMIR", "PALOMIRVIEW; LABEL; NCVIEW1", "palomirview"},
    {"TMP", "CHECKUP; checkdual; checkquad; Label; NCVIEW1", ""},
};

bool PageTableSameNoCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Whether the blank-separated `keys` hold `key`.
bool PageTableListsKey(std::string_view keys, std::string_view key)
{
    while (!keys.empty()) {
        const size_t blank = keys.find(' ');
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
        if (!PageTableListsKey(page.offeredTo, typeKey))
            continue;
        if (!list.empty())
            list += "; ";
        list += page.name;
    }
    return list;
}
