// The language library as the control's caption source.
#include "vqapp/tarvos/CaptionSource.h"

#include "vqdll/lexicon/Lexicon.h"

namespace {

class CLexiconCaptions final : public CCaptionSource {
public:
    CString Text(const char* textId, const char* fallbackTextId) const override
    {
        return GetText(textId, fallbackTextId);
    }
    CString GagingText(const char* textId) const override { return GetGagingText(textId); }
};

}  // namespace

const CCaptionSource& LexiconCaptions()
{
    // Made on the first call and kept until the process ends, so callers may hold the reference.
    // C++ makes this first initialisation thread-safe.
    static const CLexiconCaptions captions;
    return captions;
}
