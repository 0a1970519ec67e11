/*
 * Finds the table by title, then searches its rows for each key in turn and turns every gap into a
 * line of text, so a test can compare the result with an empty list.
 */
#include "vqlib/vqbas/defaultdb/testing/MissingDefaultTexts.h"

#include "vqlib/vqbas/defaultdb/DefaultDatabases.h"

std::vector<std::string> MissingDefaultTexts(const char* title, const std::vector<std::string>& keys)
{
    const CLanguageTextTable* table = nullptr;
    for (const CLanguageTextTable& candidate : GetDefaultLanguageTexts()) {
        if (candidate.title == title)
            table = &candidate;
    }
    if (table == nullptr)
        return {std::string("no table ") + title};
    std::vector<std::string> missing;
    for (const std::string& key : keys) {
        const std::vector<std::string>* found = nullptr;
        for (const std::vector<std::string>& row : table->rows) {
            if (row[0] == key)
                found = &row;
        }
        if (found == nullptr) {
            missing.push_back(key + " in " + title);
            continue;
        }
        // Column 0 holds the ID, so the languages start at 1; a row shorter than the column list
        // counts as empty there.
        for (size_t column = 1; column < table->columns.size(); ++column) {
            if (column >= found->size() || (*found)[column].empty())
                missing.push_back(key + " in " + title + ", " + table->columns[column]);
        }
    }
    return missing;
}
