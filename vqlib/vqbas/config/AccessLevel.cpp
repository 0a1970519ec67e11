// Access levels and passwords: the free functions of AccessLevel.h and the password members of
// CVQXMLConfig. No password, key or hash is ever logged.
#include "vqlib/vqbas/config/AccessLevel.h"

#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Marks a stored text as a hash. After it follow the iteration count, the salt and the hash, the
// last two in hex, separated by "$".
constexpr char kHashPrefix[] = "pbkdf2-sha256$";
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Bounds of what a stored hash may ask for, so a crafted file cannot stall a check.
constexpr long kMinIterations = 1000;
constexpr long kMaxIterations = 10000000;

// Built at the first call and shared from then on; the language makes the initialization of a
// local static thread-safe.
const CLevelKeyMap& LevelKeys()
{
    static const CLevelKeyMap keys = [] {
        CLevelKeyMap map;
        BuildUserLevelKeyMap(map);
        return map;
    }();
    return keys;
}

// An empty name means that the level has no password section or key of its own. The two service
// levels fall under this, and callers test for it.
CString LevelNameOf(DWORD level)
{
    switch (level) {
    case kAccessObserver:
        return "observer";
    case kAccessOperator:
        return "operator";
    case kAccessExpert:
        return "expert";
    case kAccessAdministrator:
        return "administrator";
    default:
        return CString();
    }
}

CString Lower(const char* text)
{
    CString lower(text);
    lower.MakeLower();
    return lower;
}

CString PasswordSectionOf(const CString& levelName)
{
    return CString(kPasswordSection) + "\\" + levelName;
}

std::string ToHex(const unsigned char* bytes, size_t size)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

// Strict, unlike HexDecode: an empty text, an odd length or a character that is no hex digit fails
// the whole text. After a failure the output may hold the bytes read so far, so it must not be
// used.
bool FromHex(const std::string& text, std::vector<unsigned char>& bytes)
{
    const auto value = [](char ch) -> int {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'a' && ch <= 'f')
            return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return -1;
    };
    if (text.empty() || text.size() % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int high = value(text[i]);
        const int low = value(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return true;
}

// A null password counts as an empty one. The caller chooses the key length through outSize, which
// lets VerifyPasswordHash match the length of the stored hash.
bool DeriveKey(const char* password, const unsigned char* salt, size_t saltSize, long iterations, unsigned char* out,
               size_t outSize)
{
    const char* text = password != nullptr ? password : "";
    return PKCS5_PBKDF2_HMAC(text, static_cast<int>(std::strlen(text)), salt, static_cast<int>(saltSize),
                             static_cast<int>(iterations), EVP_sha256(), static_cast<int>(outSize), out) == 1;
}

// Equal texts, in time that does not depend on where they differ.
bool SameText(const CString& a, const CString& b)
{
    // The lengths must be compared first: CRYPTO_memcmp reads a's length from both buffers.
    return a.GetLength() == b.GetLength() &&
           CRYPTO_memcmp(a.GetString(), b.GetString(), static_cast<size_t>(a.GetLength())) == 0;
}

}  // namespace

// --- free functions -------------------------------------------------------------------------

void BuildUserLevelKeyMap(CLevelKeyMap& keys)
{
    // The names must be lower case, because FindLevelKey lowers the name it is given before the
    // lookup.
    keys.clear();
    keys["administrator"] = "q7#Vd2!Lm9@Xr4$Tb8%Nw1^Hz6&Kc3*Fp5(Gj0)Sy2-Ua7+Ee9=Oi4?Rt8<M";
    keys["expert"] = "Zx4!Qa8@Ws2#Ed6$Rf0%Tg3^Yh7&Uj1*Ik5(Ol9)Pm2-Nb6+Vc0=Xz4?Lk8<";
    keys["observer"] = "Mn3@Bv7#Cx1$Za5%Sd9^Fg2&Hj6*Kl0(Qw4)Er8-Ty1+Ui5=Op9?As3<Df7>";
    keys["operator"] = "Pl0#Ok9$Ij8%Uh7^Yg6&Tf5*Rd4(Es3)Wa2-Qz1+Xs0=Cd9?Vf8<Bg7>Nh6!";
}

CString GetLevelKey(const CLevelKeyMap& keys, DWORD level)
{
    CString key;
    const CString name = LevelNameOf(level);
    if (name.IsEmpty() || !FindLevelKey(keys, name, key))
        return CString();
    return key;
}

bool FindLevelKey(const CLevelKeyMap& keys, const char* levelName, CString& key)
{
    // The key is left as it was when the name is not found.
    const auto it = keys.find(Lower(levelName));
    if (it == keys.end())
        return false;
    key = it->second;
    return true;
}

std::string EncipherPassword(DWORD level, const char* password)
{
    const CString key = GetLevelKey(LevelKeys(), level);
    const std::string text(password != nullptr ? password : "");
    std::string bytes;
    // The shorter of text and key sets the length, so characters beyond the key are dropped, and a
    // level without a key gives an empty result.
    const size_t count = std::min(text.size(), static_cast<size_t>(key.GetLength()));
    for (size_t i = 0; i < count; ++i) {
        // Each character is combined with the key character at its place and spread over two
        // bytes, the low half first: 0x2A becomes 0xFA and 0x2F. The bits set by the masks keep
        // both bytes from being 0, which HexDecode would take as the end.
        const auto x = static_cast<unsigned char>(text[i] ^ key.GetAt(static_cast<int>(i)));
        bytes += static_cast<char>(x | 0xF0);
        bytes += static_cast<char>(x | 0x0F);
    }
    return bytes;
}

std::string DecipherPassword(DWORD level, const std::string& bytes)
{
    const CString key = GetLevelKey(LevelKeys(), level);
    std::string text;
    // Reverses EncipherPassword: from 0xFA and 0x2F the second byte gives 0x20 and the first 0x0A,
    // together 0x2A, before the key character is taken out again. A single byte left at the end is
    // ignored.
    for (size_t c = 0; c < bytes.size() / 2 && c < static_cast<size_t>(key.GetLength()); ++c) {
        const auto high = static_cast<unsigned char>(bytes[2 * c + 1]) & 0xF0;
        const auto low = static_cast<unsigned char>(bytes[2 * c]) & 0x0F;
        text += static_cast<char>((high | low) ^ static_cast<unsigned char>(key.GetAt(static_cast<int>(c))));
    }
    return text;
}

// Writes upper case, the only letters HexPairToByte reads: 11 gives 'B'. Higher bits of the value
// are masked away.
char HexDigit(int value)
{
    value &= 0x0F;
    return static_cast<char>(value < 10 ? '0' + value : 'A' + value - 10);
}

// The pair '2', 'F' gives 0x2F. Lower-case letters read as 0, unlike in FromHex.
BYTE HexPairToByte(char high, char low)
{
    const auto nibble = [](char ch) -> int {
        if (ch >= '0' && ch <= '9')
            return ch - '0';
        if (ch >= 'A' && ch <= 'F')
            return ch - 'A' + 10;
        return 0;  // not a digit of the form: reads as 0
    };
    return static_cast<BYTE>(nibble(high) << 4 | nibble(low));
}

CString HexEncode(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto byte = static_cast<unsigned char>(ch);
        text += HexDigit(byte >> 4);
        text += HexDigit(byte & 0x0F);
    }
    return CString(std::move(text));
}

std::string HexDecode(const char* text)
{
    const std::string digits(text != nullptr ? text : "");
    std::string bytes;
    // Takes whole pairs, so an odd last digit is ignored. A pair that reads as 0 ends the text,
    // whether it is "00" or two characters that are no digits.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const BYTE byte = HexPairToByte(digits[i], digits[i + 1]);
        if (byte == 0)
            break;
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

// Every call draws a new salt, so the same password gives a different text each time; stored
// hashes can be checked by VerifyPasswordHash but not compared with each other. An empty result
// means that the random source or the derivation failed, and callers must not store it.
CString MakePasswordHash(const char* password)
{
    unsigned char salt[kSaltBytes];
    unsigned char hash[kHashBytes];
    if (RAND_bytes(salt, sizeof salt) != 1 ||
        !DeriveKey(password, salt, sizeof salt, kPasswordHashIterations, hash, sizeof hash))
        return CString();
    // The iteration count travels with the hash, so a changed constant leaves earlier hashes
    // checkable as long as their count lies within the bounds above.
    return CString(kHashPrefix + std::to_string(kPasswordHashIterations) + "$" + ToHex(salt, sizeof salt) + "$" +
                   ToHex(hash, sizeof hash));
}

bool IsPasswordHash(const char* stored)
{
    // The size less one leaves out the terminating zero, so this compares a prefix and not the
    // whole text. It tells the form only; whether the rest is well formed shows in
    // VerifyPasswordHash.
    return stored != nullptr && std::strncmp(stored, kHashPrefix, sizeof kHashPrefix - 1) == 0;
}

bool VerifyPasswordHash(const char* stored, const char* password)
{
    if (!IsPasswordHash(stored))
        return false;
    CStringList parts;
    // Exactly three parts must follow the prefix: iterations, salt and hash.
    SplitToList(CString(stored + sizeof kHashPrefix - 1), "$", parts);
    if (parts.GetCount() != 3)
        return false;
    POSITION pos = parts.GetHeadPosition();
    const CString iterationText = parts.GetNext(pos);
    const CString saltText = parts.GetNext(pos);
    const CString hashText = parts.GetNext(pos);
    char* end = nullptr;
    const long iterations = std::strtol(iterationText, &end, 10);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> expected;
    // The end test refuses a count such as "5000x". An empty count reads as 0 and falls below the
    // minimum, and one too large for a long is returned as the largest long and exceeds the
    // maximum. The size limits bound the salt and the derived key.
    if (end == nullptr || *end != '\0' || iterations < kMinIterations || iterations > kMaxIterations ||
        !FromHex(saltText.StdString(), salt) || !FromHex(hashText.StdString(), expected) || salt.size() > 64 ||
        expected.size() < 16 || expected.size() > 64)
        return false;
    // As long as the stored hash, so that the comparison below covers equal lengths.
    std::vector<unsigned char> actual(expected.size());
    if (!DeriveKey(password, salt.data(), salt.size(), iterations, actual.data(), actual.size()))
        return false;
    return CRYPTO_memcmp(actual.data(), expected.data(), expected.size()) == 0;
}

CString MakeDailyServicePassword(const char* word, const SYSTEMTIME& localDate)
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
    const std::string key(word != nullptr ? word : "");
    // The padding is part of the result: month 3 and day 5 enter as "03-05", and any other
    // spelling of the date would give another password.
    const CString date = FormatString("%04u-%02u-%02u", localDate.wYear, localDate.wMonth, localDate.wDay);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestSize = 0;
    if (HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
             reinterpret_cast<const unsigned char*>(date.GetString()), static_cast<size_t>(date.GetLength()), digest,
             &digestSize) == nullptr ||
        digestSize < 5)
        return CString();
    // 40 bits of the digest as eight characters of five bits each.
    uint64_t bits = 0;
    // The first digest byte ends up in the highest eight of the 40 bits.
    for (int i = 0; i < 5; ++i)
        bits = bits << 8 | digest[i];
    std::string text;
    // Takes five bits at a time from the top, the first group being bits 39 to 35. A group of 0
    // gives 'a', 26 gives '2' and 31 gives '7', so the 32 letters and digits cover every value.
    for (int i = 7; i >= 0; --i)
        text += kAlphabet[(bits >> (5 * i)) & 0x1F];
    return CString(std::move(text));
}

// --- members of CVQXMLConfig -----------------------------------------------------------------

bool CVQXMLConfig::CheckPassword(DWORD& level, const char* password) const
{
    if (!IsOpen())
        return false;
    const CString given(password);
    // The level chooses the rule: a user level checks its own stored password, a service level the
    // daily or the fixed service password. Any other level is refused.
    switch (level) {
    case kAccessObserver:
    case kAccessOperator:
    case kAccessExpert:
    case kAccessAdministrator: {
        const CString stored = GetStoredPassword(LevelNameOf(level));
        // A level without a stored password is opened by an empty password and by no other.
        if (stored.IsEmpty())
            return given.IsEmpty();
        if (IsPasswordHash(stored))
            return VerifyPasswordHash(stored, given);
        // A stored text without the hash prefix is in the enciphered form and is turned back
        // before the comparison, which respects letter case.
        return SameText(CString(DecipherPassword(level, HexDecode(stored))), given);
    }
    case kAccessServiceFixed:
    case kAccessService: {
        // Only kAccessService tries the daily password; when that does not match, it goes on to
        // the fixed one like kAccessServiceFixed.
        if (level == kAccessService) {
            SYSTEMTIME today{};
            GetLocalTime(&today);
            const CString word = GetString(kServiceSection, kDailyPasswordWordEntry, kBuiltInDailyPasswordWord);
            CString daily = MakeDailyServicePassword(word, today);
            if (!daily.IsEmpty() && SameText(daily, given))
                return true;
            // The daily password is accepted all in lower case or all in upper case, but not
            // mixed. MakeUpper changes the local text, so the lower-case comparison has to come
            // first.
            if (!daily.IsEmpty() && SameText(daily.MakeUpper(), given))
                return true;
        }
        // The fixed password ignores letter case. A hash cannot be compared that way, so
        // SetServicePassword hashes the lowered text and the given one is lowered here to match.
        const CString stored = GetString(kServiceSection, kServicePasswordEntry, "");
        bool fixed = false;
        if (stored.IsEmpty())
            fixed = SameText(Lower(kBuiltInServicePassword), Lower(given));
        else if (IsPasswordHash(stored))
            fixed = VerifyPasswordHash(stored, Lower(given));
        else
            fixed = SameText(Lower(stored), Lower(given));  // set by hand; hashed at the next save
        // Tells the caller which password matched: a request for kAccessService comes back as
        // kAccessServiceFixed. After a daily match or a failure the level is unchanged.
        if (fixed)
            level = kAccessServiceFixed;
        return fixed;
    }
    default:
        return false;
    }
}

CString CVQXMLConfig::GetPassword(const char* levelName) const
{
    const CString stored = GetStoredPassword(levelName);
    if (stored.IsEmpty())
        return CString();
    // A hash cannot be turned back into the password, so only a text in the enciphered form is
    // returned; the failure message separates this case from a level without a password.
    if (IsPasswordHash(stored)) {
        Fail("The password is stored as a hash; it can only be checked.");
        return CString();
    }
    const auto level = m_levelNames.find(CString(levelName));
    if (level == m_levelNames.end())
        return CString();
    return CString(DecipherPassword(level->second, HexDecode(stored)));
}

bool CVQXMLConfig::HasPassword(const char* levelName) const
{
    return !GetStoredPassword(levelName).IsEmpty();
}

int CVQXMLConfig::SetPassword(const char* levelName, const char* password)
{
    const CString name(levelName);
    if (name.IsEmpty() || m_levelNames.find(name) == m_levelNames.end())
        return Fail("'" + name + "' is no user level.");
    const CString plain(password);
    if (plain.GetLength() > kMaxPasswordLength)
        return Fail(FormatString("A password has at most %d characters.", kMaxPasswordLength));
    const CString stored = plain.IsEmpty() ? CString() : MakePasswordHash(plain);
    // Without this test a failed hash would be stored as an empty text, which means no password.
    // Only an empty password given by the caller may clear the entry.
    if (!plain.IsEmpty() && stored.IsEmpty())
        return Fail("The password could not be hashed.");
    return SetString(PasswordSectionOf(name), "value", stored);
}

int CVQXMLConfig::SetPasswordForLevel(DWORD level, const char* password)
{
    // The service levels have no password section, so a change made under them sets the
    // administrator's password.
    if (level == kAccessServiceFixed || level == kAccessService)
        level = kAccessAdministrator;
    const CString name = LevelNameOf(level);
    if (name.IsEmpty())
        return Fail("No user level has that word.");
    return SetPassword(name, password);
}

CString CVQXMLConfig::GetStoredPassword(const char* levelName) const
{
    return GetString(PasswordSectionOf(Lower(levelName)), "value", "");
}

// Stores the text as it stands, neither hashed nor limited in length, so the caller must pass a
// form that CheckPassword reads. SetPassword is the way for a plain password.
int CVQXMLConfig::SetStoredPassword(const char* levelName, const char* storedText)
{
    const CString name = Lower(levelName);
    if (m_levelNames.find(name) == m_levelNames.end())
        return Fail("'" + name + "' is no user level.");
    return SetString(PasswordSectionOf(name), "value", storedText);
}

int CVQXMLConfig::GetStartLevel(bool& ncMode, bool& passwordAtStart, int& startLevel) const
{
    // The arguments serve as input too: they form the text used when nothing is stored.
    const CString defaultText = ncMode ? CString("0S") : FormatString("%d%d", passwordAtStart ? 1 : 0, startLevel);
    CString text =
        FindSection("system_4700\\pwd").Found() ? GetString("system_4700\\pwd", "value", defaultText) : defaultText;
    // Makes the first two characters readable however short the stored text is. An empty text
    // becomes spaces, which read as password at start and keep the level passed in.
    while (text.GetLength() < 5)
        text += ' ';
    // The first character is the password flag, the second the level: "12" means password at start
    // and level 2, "0S" means no password, NC mode and level 3. Any other second character keeps
    // the level passed in, clamped to 0 to 3.
    passwordAtStart = text.GetAt(0) != '0';
    const char levelChar = text.GetAt(1);
    if (levelChar == 'S') {
        startLevel = 3;
        ncMode = true;
    } else {
        ncMode = false;
        startLevel = levelChar >= '0' && levelChar <= '3' ? levelChar - '0' : std::clamp(startLevel, 0, 3);
    }
    return 1;
}

int CVQXMLConfig::SetStartLevel(bool ncMode, bool passwordAtStart, int startLevel)
{
    if (!ncMode && (startLevel < 0 || startLevel > 3))
        return Fail("The start level lies outside 0 to 3.");
    // In NC mode the other two arguments are not stored; GetStartLevel then reads back no password
    // and level 3.
    return SetStartLevelText(ncMode ? CString("0S") : FormatString("%d%d", passwordAtStart ? 1 : 0, startLevel));
}

int CVQXMLConfig::SetStartLevelText(const char* text)
{
    return SetString(kPasswordSection, "value", text);
}

int CVQXMLConfig::GetStartRightsTable(int* table, int count) const
{
    // Entries up to index 7 are written, so a table shorter than 8 is refused.
    if (table == nullptr || count < 8)
        return 0;
    const CString text = FindSection("system_4700\\pwd").Found() ? GetString("system_4700\\pwd", "S", "") : CString();
    if (text.IsEmpty())
        return 0;
    // The text runs from index 7 down to 2: "321000" sets entry 7 to 3, 6 to 2, 5 to 1 and the
    // rest to 0. Entries 0 and 1 are never touched, and a shorter text leaves the remaining
    // entries as the caller filled them.
    for (int i = 0; i < text.GetLength() && 7 - i >= 2; ++i) {
        const char digit = text.GetAt(i);
        // Only the four user levels may be granted; anything else grants the least.
        table[7 - i] = digit >= '0' && digit <= '3' ? digit - '0' : 0;
    }
    return 1;
}

int CVQXMLConfig::SetStartRightsTable(const int* table, int count)
{
    if (table == nullptr || count < 8)
        return 0;
    CString text;
    // Writes the digits in the order GetStartRightsTable reads them. One value out of range ends
    // the call before anything is stored.
    for (int index = 7; index >= 2; --index) {
        if (table[index] < 0 || table[index] > 3)
            return Fail("An NC access level may only grant the levels 0 to 3.");
        text += static_cast<char>('0' + table[index]);
    }
    return SetStartRightsText(text);
}

int CVQXMLConfig::SetStartRightsText(const char* text)
{
    return SetString(kPasswordSection, "S", text);
}

int CVQXMLConfig::SetServicePassword(const char* password)
{
    const CString plain(password);
    if (plain.IsEmpty() || plain.GetLength() > kMaxPasswordLength)
        return Fail("The service password must have 1 to 128 characters.");
    // Lowered before hashing because CheckPassword lowers what it is given; a hash of mixed case
    // would never match.
    const CString stored = MakePasswordHash(Lower(plain));
    if (stored.IsEmpty())
        return Fail("The password could not be hashed.");
    return SetString(kServiceSection, kServicePasswordEntry, stored);
}

int CVQXMLConfig::SetDailyPasswordWord(const char* word)
{
    if (CString(word).IsEmpty())
        return Fail("The word of the daily password must not be empty.");
    return SetString(kServiceSection, kDailyPasswordWordEntry, word);
}

// Replaces stored passwords that are not yet hashes by their hashes, in the document itself. Empty
// entries and hashes are skipped, so a second call finds nothing more to convert.
void CVQXMLConfig::ConvertStoredSecrets()
{
    bool changed = false;
    for (const auto& [name, level] : m_levelNames) {
        const CString stored = GetStoredPassword(name);
        if (stored.IsEmpty() || IsPasswordHash(stored))
            continue;
        // The hash is made from the deciphered password, so the user's password stays the same. If
        // hashing fails, the old entry remains and can still be checked.
        const CString hash = MakePasswordHash(CString(DecipherPassword(level, HexDecode(stored))));
        if (!hash.IsEmpty())
            Apply(m_document, Change{Change::Kind::Set, PasswordSectionOf(name), "value", hash}, changed);
    }
    const CString service = GetString(kServiceSection, kServicePasswordEntry, "");
    if (!service.IsEmpty() && !IsPasswordHash(service)) {
        // The service password is stored plainly until converted, so it is only lowered here, not
        // deciphered.
        const CString hash = MakePasswordHash(Lower(service));
        if (!hash.IsEmpty())
            Apply(m_document, Change{Change::Kind::Set, kServiceSection, kServicePasswordEntry, hash}, changed);
    }
}
