// Export macro of the language text library (liblexicon.so): it marks exactly the seven exported
// functions; everything else is hidden.
#pragma once

#include "platform/core/Export.h"

#define LEXICON_API KV_EXPORT
