// Access levels and passwords: the access-level words, the key strings of the four user levels
// (for reading the old enciphered form of stored passwords), the salted password hashes that
// the store writes now, and the daily service password. The store's members that use them are
// declared in VQXMLConfig.h. Free functions without state, callable from any thread.
//
// Stored password of a user level (entry "value" of "System_4700\PWD\<level>"):
//   - now: "pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>" (PBKDF2-HMAC-SHA-256);
//   - before: four upper-case hex digits per character, the character XOR the level's key
//     character, written as (x | 0xF0) and (x | 0x0F). Still read; converted at the next save.
//   - missing or empty: the empty password.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <map>
#include <string>

// Access-level words: the level in the top byte.
inline constexpr DWORD kAccessObserver = 0x00000000;
inline constexpr DWORD kAccessOperator = 0x01000000;
inline constexpr DWORD kAccessExpert = 0x02000000;
inline constexpr DWORD kAccessAdministrator = 0x03000000;
inline constexpr DWORD kAccessServiceFixed = 0x04000000;  // the fixed service password
inline constexpr DWORD kAccessService = 0x05000000;       // the daily service password

// Longest password the store takes, in bytes.
inline constexpr int kMaxPasswordLength = 128;
// Length of the key strings of the old enciphered form, in characters (its longest password).
inline constexpr int kLevelKeyLength = 60;
// PBKDF2 iterations of new hashes; stored hashes carry their own count.
inline constexpr int kPasswordHashIterations = 100000;

// Settings beside the passwords: the fixed service password (as a hash of its lower-case form)
// and the word of the daily service password. Missing entries mean the built-in values.
inline constexpr char kServiceSection[] = "System_4700\\Service";
inline constexpr char kServicePasswordEntry[] = "ServicePassword";
inline constexpr char kDailyPasswordWordEntry[] = "DailyPasswordWord";
inline constexpr char kBuiltInServicePassword[] = "K0rvelSvc7";
inline constexpr char kBuiltInDailyPasswordWord[] = "Quellmark";

// Section of the stored passwords and the start-level settings.
inline constexpr char kPasswordSection[] = "System_4700\\PWD";
// The start setting of a new installation ("03"), and what the program and the access-rights
// page take when the store has none: no password at start, administrator.
inline constexpr bool kDefaultPasswordAtStart = false;
inline constexpr int kDefaultStartLevel = 3;

using CLevelKeyMap = std::map<CString, CString>;

// The four key strings by level name ("administrator", "expert", "observer", "operator").
void BuildUserLevelKeyMap(CLevelKeyMap& keys);
// The key string of a user level word; empty for any other word.
CString GetLevelKey(const CLevelKeyMap& keys, DWORD level);
// The key string of a level name (compared in lower case).
bool FindLevelKey(const CLevelKeyMap& keys, const char* levelName, CString& key);
// The old form: x = character XOR key character, as (x | 0xF0), (x | 0x0F); at most
// kLevelKeyLength characters.
std::string EncipherPassword(DWORD level, const char* password);
std::string DecipherPassword(DWORD level, const std::string& bytes);
CString HexEncode(const std::string& bytes);
// One byte per pair of upper-case digits; the result ends at its first zero byte.
std::string HexDecode(const char* text);
char HexDigit(int value);
BYTE HexPairToByte(char high, char low);

// A new salted hash of the password (random salt of 16 bytes).
CString MakePasswordHash(const char* password);
// Whether the text has the hash form (it need not be valid).
bool IsPasswordHash(const char* stored);
// Whether the password matches a stored hash; false for a malformed hash.
bool VerifyPasswordHash(const char* stored, const char* password);

// The daily service password of a local date from the word, in lower case (eight letters and
// digits). The upper-case form is accepted as well.
CString MakeDailyServicePassword(const char* word, const SYSTEMTIME& localDate);
