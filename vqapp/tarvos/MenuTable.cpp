// The control's soft-key menus and their captions.
#include "vqapp/tarvos/MenuTable.h"

#include "vqapp/tarvos/CaptionSource.h"

#include <cstring>

namespace {

// One key of the table: menu, key index, code and caption (a text key, or an icon name "IDI...").
// A caption read through the gauging texts is marked.
struct KeyRow {
    // Build uses menu and key as array indexes unchecked, so a row must stay within 0..14 and
    // 0..7.
    int menu;
    int key;
    int code;
    const char* caption;
    bool gagingText;
};

// Menus 6 and 14 have no rows and are empty after Build. In 0x030010BD the top byte asks for
// access level 3 and the event is 0x10BD. The code 0x102D must stay equal to kEndPrebalancingEvent
// (4141).
constexpr KeyRow kKeys[] = {
    {0, 0, 0x1, "MODULE_MODE", false},
    {0, 1, 0x8, "FUNCTIONS", false},
    {0, 5, 0x9, "MANAGEMENT", false},
    {1, 6, 0x1002, "IDI_NEXT", false},
    {1, 7, 0x1026, "IDI_BACK", false},
    {2, 6, 0x1009, "MENU_CANCEL", false},
    {2, 7, 0x1008, "MENU_OK", false},
    {3, 0, 0x100F, "OBSERVER", false},
    {3, 1, 0x1010, "OPERATOR", false},
    {3, 2, 0x1011, "EXPERT", false},
    {3, 3, 0x1012, "ADMINISTRATOR", false},
    {3, 4, 0x1013, "SERVICE", false},
    {3, 6, 0x1014, "CHANGE_PASSWORD", false},
    {3, 7, 0x9, "MENU_BACK", false},
    {4, 7, 0x102D, "END_PREBALANCING", false},
    {5, 7, 0x1068, "END_AE_SETUP", false},
    {7, 7, 0x1074, "END_SPECTRUM", false},
    {8, 7, 0x1026, "MENU_BACK", false},
    {9, 0, 0x3, "ACCESS_LEVEL", false},
    {9, 1, 0x030010BD, "SETUP_FUNCTIONS", false},
    {9, 6, 0x1136, "DIAGNOSIS", false},
    {9, 7, 0x1026, "MENU_BACK", false},
    {10, 7, 0x10C7, "IDI_BACK", false},
    {11, 6, 0x10EA, "MENU_CANCEL", false},
    {11, 7, 0x10EB, "MENU_OK", false},
    {12, 7, 0x1133, "MENU_BACK", false},
    {13, 7, 0x1134, "END_GAGING_SENSOR_CONFIG", true},
};

bool IsIconName(const char* caption)
{
    // Only the prefix counts, so a text key starting with "IDI" would be shown as an icon name and
    // never looked up.
    return std::strncmp(caption, "IDI", 3) == 0;
}

}  // namespace

CMenuTable::CMenuTable()
{
    for (int menu = 0; menu < kMenuCount; ++menu) {
        for (int key = 0; key < kMenuKeyCount; ++key) {
            m_codes[menu][key] = kEmptySoftkey;
            m_captionKeys[menu][key] = nullptr;
        }
    }
}

void CMenuTable::Build(const CCaptionSource& captions)
{
    *this = CMenuTable();
    // The caption pointers must be set before ReloadCaptions, which skips each key whose pointer
    // differs from its row.
    for (const KeyRow& row : kKeys) {
        m_codes[row.menu][row.key] = row.code;
        m_captionKeys[row.menu][row.key] = row.caption;
    }
    ReloadCaptions(captions);
}

void CMenuTable::ReloadCaptions(const CCaptionSource& captions)
{
    for (const KeyRow& row : kKeys) {
        // Compares addresses, not text: Build stored this very pointer and SetKey replaces it with
        // null. SetCode and SetCaption leave it alone, so a caption given through SetCaption is
        // overwritten by the next reload.
        if (m_captionKeys[row.menu][row.key] != row.caption)
            continue;  // the key was changed since the table was built
        if (IsIconName(row.caption))
            m_captions[row.menu][row.key] = row.caption;
        else
            m_captions[row.menu][row.key] =
                row.gagingText ? captions.GagingText(row.caption) : captions.Text(row.caption);
    }
}

void CMenuTable::SetKey(int menu, int key, int code, const CString& caption)
{
    m_codes[menu][key] = code;
    m_captions[menu][key] = caption;
    // Null detaches the key from the language texts, so its caption survives ReloadCaptions until
    // Build resets the table.
    m_captionKeys[menu][key] = nullptr;
}
