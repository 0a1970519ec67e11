/*
 * Fills exactly `width` bytes; characters beyond that are dropped without a report, so 25
 * characters in a 20-byte field keep the first 20.
 */
#include "RecordBytes.h"

#include "vqlib/vqprt/merlin/MerlinLog.h"

namespace Merlin::detail {

void WriteFixedText(BYTE* p, const CString& text, int width)
{
    for (int i = 0; i < width; ++i) {
        if (i < text.GetLength()) {
            p[i] = static_cast<BYTE>(text.GetAt(i));
        } else {
            MERLIN_ASSERT("FALSE", true, "impossible");
            p[i] = ' ';
        }
    }
}

}  // namespace Merlin::detail
