#include "vqapp/tarvos/ContainerValues.h"

#include "vqapp/tarvos/NcCoupling.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRPath.h"

#include <cstring>

namespace {

// A container's language codes. The names are the NC's (CNcCoupling, by its language number);
// Swedish, which the NC's numbers leave without a name, has its own.
struct ContainerValuesCode {
    const char* code;
    int ncLanguage;  // -1: `name` instead
    const char* name;
};
constexpr ContainerValuesCode kContainerValuesCodes[] = {
    {"de", 0, nullptr}, {"fr", 2, nullptr}, {"it", 3, nullptr}, {"cz", 5, nullptr}, {"sp", 4, nullptr},
    {"pt", 6, nullptr}, {"hu", 8, nullptr}, {"tr", 7, nullptr}, {"ro", 9, nullptr}, {"se", -1, "Svenska"},
};

constexpr char kContainerValuesDefaultFallback[] = "English";
constexpr char kContainerValuesIconsFolder[] = "icons";

}  // namespace

const char* CContainerValues::LanguageOfCode(const char* code)
{
    if (code == nullptr)
        return nullptr;
    for (const ContainerValuesCode& row : kContainerValuesCodes) {
        if (std::strcmp(row.code, code) == 0)
            return row.ncLanguage >= 0 ? CNcCoupling::LanguageName(row.ncLanguage) : row.name;
    }
    return nullptr;
}

CContainerValues::StringValueAnswer CContainerValues::SetStringValue(LONG valueID, const char* stringValue)
{
    StringValueAnswer answer;
    const char* const language = LanguageOfCode(stringValue);
    switch (valueID) {
    case kSelectLanguage:
        answer.language = language != nullptr ? CString(language) : m_strFallbackLanguage;
        answer.retVal = 0;
        break;
    case kFallbackLanguage:
        m_strFallbackLanguage = language != nullptr ? language : kContainerValuesDefaultFallback;
        answer.retVal = 0;
        break;
    case 2:
    case 3:
        // Known identifiers whose values the control does not take.
        answer.retVal = 1;
        break;
    default:
        break;  // the caller's retVal stays
    }
    return answer;
}

bool CContainerValues::ValueString(LONG valueID, CString& value)
{
    switch (valueID) {
    case 0:
        value = GetControlDirectory();
        return true;
    case 1:
        // The folder below ctrl, joined in the installation's normal path form.
        value = CZRPath(GetControlDirectory()).Append(kContainerValuesIconsFolder);
        return true;
    default:
        value.Empty();
        return false;
    }
}
