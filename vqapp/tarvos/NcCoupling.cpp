#include "vqapp/tarvos/NcCoupling.h"

#include <iterator>

namespace {

// By the NC's language numbers (its own order, not the language library's).
constexpr const char* kNcLanguageNames[] = {"Deutsch",   "English", "Francais", "Italiano", "Espanol",
                                            "Cesky",     "Português", "Türkçe", "Magyar",   "Româna"};

}  // namespace

const char* CNcCoupling::LanguageName(int language)
{
    if (language < 0 || language >= static_cast<int>(std::size(kNcLanguageNames)))
        return nullptr;
    return kNcLanguageNames[language];
}
