/*
 * Strips mnemonic markers from a label: a single ampersand is dropped, even at the end, and a
 * doubled one becomes one, so "&Cut && Paste" gives "Cut & Paste".
 */
#include "platform/ui/internal/Mnemonics.h"

namespace platform::ui::detail {

QString WithoutPrefix(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

}  // namespace platform::ui::detail
