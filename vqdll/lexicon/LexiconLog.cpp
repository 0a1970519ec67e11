/*
 * Defines the library's log component and the pointer through which the logging macros reach it.
 */
#include "vqdll/lexicon/LexiconLog.h"

CLogComponent* g_pLogLanguageSet = nullptr;

namespace {

CLogComponent g_ComponentLanguageSet("LanguageSet", &g_pLogLanguageSet);

}  // namespace
