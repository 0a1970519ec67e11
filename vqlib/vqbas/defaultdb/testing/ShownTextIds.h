// The text IDs that no screen may show in place of their text: every ID of the compiled-in
// language texts (both databases) and every key the system's sources name (an upper-case
// literal with an underscore, such as "IDI_LEFTARROW", or the literal argument of GetText,
// GetGagingText or SetMenuKey), less the words that are also a text of some language ("OK",
// "AE"). Also the reader of the UI layer's shown-texts record (KV_SHOWN_TEXTS_FILE).
// For tests; made and used on one thread; the object owns its lists.
#pragma once

#include <set>
#include <string>
#include <vector>

class CShownTextIds {
public:
    // Reads the compiled-in texts and the sources below the checkout.
    CShownTextIds();

    // The shown texts that are text IDs, each once.
    std::vector<std::string> IdsAmong(const std::vector<std::string>& shown) const;
    // Whether the lists were read (the sources found, the texts parsed).
    bool Complete() const { return !m_textIds.empty() && !m_codeKeys.empty(); }
    bool IsId(const std::string& text) const;

private:
    std::set<std::string> m_textIds;   // IDs of the language databases
    std::set<std::string> m_codeKeys;  // keys the sources name
    std::set<std::string> m_texts;     // texts of every language
};

// The texts of a shown-texts record, one per line, with "\\", "\n", "\r" and "\t" undone; empty
// when the file is missing.
std::vector<std::string> ReadShownTexts(const std::string& path);
