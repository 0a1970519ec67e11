// Version resources of files through the platform's version calls.
#include "vqlib/vqbas/util/ZRFileVersion.h"

#include "platform/core/VersionInfo.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Room the block gets beyond the size the platform asks for.
constexpr DWORD kZRVersionBlockSlack = 5;
// Buffer of the language names, in characters.
constexpr DWORD kZRLanguageNameChars = 259;

// The file's version block; empty when it has none or it cannot be read.
std::vector<char> ZRReadVersionBlock(const char* path)
{
    DWORD handle = 0;
    // A null path takes size 0, so it ends in the same empty block as a file without a version
    // resource.
    const DWORD size = path != nullptr ? GetFileVersionInfoSize(path, &handle) : 0;
    if (size == 0)
        return {};
    // The whole block starts as zeros and the platform is told only the size without the slack, so
    // the spare bytes stay zero behind the data.
    std::vector<char> block(size + kZRVersionBlockSlack, 0);
    if (!GetFileVersionInfo(path, handle, size, block.data()))
        return {};
    return block;
}

// The language name is what makes a record valid, and Read does not set it; a caller therefore
// runs this after each successful Read.
void ZRSetLanguageName(CZRFileVersion& record, WORD language)
{
    char name[kZRLanguageNameChars + 1] = {};
    VerLanguageName(language, name, kZRLanguageNameChars);
    record.m_languageName = name;
}

}  // namespace

// Success means that the version block was read, even if none of the eight strings exists under
// the key.
bool CZRFileVersion::Read(const char* path, const char* translationKey)
{
    std::vector<char> block = ZRReadVersionBlock(path);
    if (block.empty())
        return false;
    struct Field {
        const char* name;
        CString* value;
    };
    const Field fields[] = {
        {"CompanyName", &m_companyName},       {"FileDescription", &m_fileDescription},
        {"FileVersion", &m_fileVersion},       {"InternalName", &m_internalName},
        {"LegalCopyright", &m_legalCopyright}, {"OriginalFilename", &m_originalFilename},
        {"ProductName", &m_productName},       {"ProductVersion", &m_productVersion},
    };
    for (const Field& field : fields) {
        CString query;
        // With the key "040904E4" the first query is "\StringFileInfo\040904E4\CompanyName".
        query.Format("\\StringFileInfo\\%s\\%s", translationKey != nullptr ? translationKey : "", field.name);
        LPVOID value = nullptr;
        UINT length = 0;
        if (VerQueryValue(block.data(), query.GetString(), &value, &length) && length > 0)
            *field.value = CString(static_cast<const char*>(value), static_cast<int>(length));
    }
    return true;
}

CZRFileVersionInfo::CZRFileVersionInfo(WORD preferredLanguage, WORD secondLanguage)
    : m_secondLanguage(secondLanguage),
      m_preferredLanguage(preferredLanguage != 0 ? preferredLanguage : GetUserDefaultLangID())
{
}

CZRFileVersionInfo::~CZRFileVersionInfo()
{
    if (!m_translations.IsEmpty())
        Clear();
}

bool CZRFileVersionInfo::Read(const char* path)
{
    std::vector<char> block = ZRReadVersionBlock(path);
    LPVOID value = nullptr;
    UINT length = 0;
    // Without a translation list nothing is added, yet records from an earlier Read still make the
    // result true.
    if (block.empty() || !VerQueryValue(block.data(), "\\VarFileInfo\\Translation", &value, &length))
        return HasTranslations();
    // Copy the list out of the block before the string queries write into it.
    std::vector<unsigned char> entries(static_cast<const unsigned char*>(value),
                                       static_cast<const unsigned char*>(value) + length);
    bool defaultRead = false;
    // Each entry takes four bytes, and a shorter rest is ignored: 10 bytes give two entries.
    for (size_t at = 0; at + 4 <= entries.size(); at += 4) {
        // Both words are stored low byte first: 09 04 E4 04 gives 0x0409 and 0x04E4, hence the key
        // "040904E4".
        const WORD language = static_cast<WORD>(entries[at] | entries[at + 1] << 8);
        const WORD codePage = static_cast<WORD>(entries[at + 2] | entries[at + 3] << 8);
        CString key;
        key.Format("%04X%04X", language, codePage);
        auto record = std::make_unique<CZRFileVersion>();
        if (record->Read(path, key.GetString())) {
            ZRSetLanguageName(*record, language);
            // The list takes over the record only after a successful read; otherwise the
            // unique_ptr frees it.
            m_translations.AddTail(record.release());
        }
        // The first readable translation fills the default, and later only the preferred language
        // is laid over it. With 0x0407, 0x0409, 0x040C and 0x0409 preferred, the default reads the
        // first two and skips the third.
        if (language == m_preferredLanguage || !defaultRead) {
            if (m_default.Read(path, key.GetString())) {
                ZRSetLanguageName(m_default, language);
                defaultRead = true;
            }
        }
    }
    return HasTranslations();
}

void CZRFileVersionInfo::Clear()
{
    m_translations.RemoveAll();
    if (m_default.IsValid())
        m_default.Reset();
}
