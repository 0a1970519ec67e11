/*
 * Keeps the weight-position records in a sorted map and moves them to and from disk as one whole
 * file. Load decodes into a temporary store and takes it over once decoding has succeeded; Save
 * encodes into memory and then replaces the file. Neither takes the lock itself, so a change of
 * one record goes through StoreWeightPositions, which holds the file lock around load, set and
 * save.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/MemFile.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace Trimguide {

IMPLEMENT_SERIAL(CWeightPositionStore, CObject, 1)

namespace {

// The longest wait for another page's read-modify-write of the file (a few ms each).
constexpr std::chrono::milliseconds kWeightPositionLockWait{2000};

}  // namespace

CWeightPositionStore::~CWeightPositionStore() = default;

std::string CWeightPositionStore::GetFilePath()
{
    return GetPreBalancingTempFilePath().GetString();
}

const WeightPos2Plane& CWeightPositionStore::Get(const std::string& key) const
{
    const auto it = m_Records.find(key);
    if (it == m_Records.end())
        throw std::out_of_range("invalid map<K, T> key");
    // The reference survives a Set of other keys but not a successful Load, which replaces the
    // map's content.
    return it->second;
}

bool CWeightPositionStore::GetTestPositionsStored(const std::string& key) const
{
    const auto it = m_Records.find(key);
    return it != m_Records.end() && it->second.m_PositionsStored;
}

bool CWeightPositionStore::GetSinglePlaneRecord(const std::string& key) const
{
    const auto it = m_Records.find(key);
    return it == m_Records.end() || it->second.m_SinglePlaneRecord;
}

std::vector<std::string> CWeightPositionStore::GetKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(m_Records.size());
    for (const auto& entry : m_Records)
        keys.push_back(entry.first);
    return keys;
}

void CWeightPositionStore::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The version text comes first because loading picks the layout by it; this layout has
        // text keys and a 64-bit count.
        ar << CString("3.1") << m_RPM << m_Increment << m_IncrementBelow << static_cast<ULONGLONG>(m_Records.size());
        for (auto& [key, record] : m_Records) {
            ar << CString(key.c_str());
            record.Serialize(ar);
        }
        return;
    }
    m_Records.clear();
    CString version;
    ar >> version;
    ULONGLONG count = 0;
    const bool current = version == "3.1";
    // Layouts other than 3.1 hold an int count and number keys, and one that is neither 3.1 nor
    // 3.0 has no below-threshold increment, so 30 is filled in.
    const bool numbered = version == "3.0";
    if (current) {
        ar >> m_RPM >> m_Increment >> m_IncrementBelow >> count;
    } else {
        int n = 0;
        ar >> m_RPM >> m_Increment;
        if (numbered)
            ar >> m_IncrementBelow;
        else
            m_IncrementBelow = 30;
        ar >> n;
        count = n < 0 ? 0 : static_cast<ULONGLONG>(n);
    }
    // The count is not used to reserve memory; if it exceeds the records present, reading stops
    // with the archive's exception.
    for (ULONGLONG i = 0; i < count; ++i) {
        std::string key;
        if (current) {
            CString text;
            ar >> text;
            key = text.GetString();
        } else {
            int number = 0;
            ar >> number;
            // Number 7 becomes the key 000007_, the text form that the current layout stores.
            key = MakeWeightPositionKey(number, "");
        }
        WeightPos2Plane record;
        record.Serialize(ar);
        m_Records[key] = record;  // a key that occurs twice keeps the later record
    }
}

bool CWeightPositionStore::Load()
{
    const std::string path = GetFilePath();
    const DWORD attributes = ::GetFileAttributes(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead))
        return false;
    // Serialize clears the map before it reads and can throw halfway, so a separate object takes
    // the partial data and this store keeps its records.
    CWeightPositionStore loaded;
    try {
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        PB_LOG(LOGLEVEL_ERROR, "weight position file %s is short or damaged; read as missing", path.c_str());
        return false;
    }
    *this = loaded;
    return true;
}

bool CWeightPositionStore::Save() const
{
    const std::string path = GetFilePath();
    CMemFile bytes;
    try {
        CArchive ar(&bytes, CArchive::store);
        // Serialize is not const only because it also loads.
        const_cast<CWeightPositionStore*>(this)->Serialize(ar);
        // Closed before GetData so that the bytes are complete, and inside the try so that an
        // exception from closing is handled too.
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        PB_LOG(LOGLEVEL_ERROR, "weight position store could not be encoded");
        return false;
    }
    const platform::FileResult written = platform::AtomicWriteFile(path, bytes.GetData());
    if (!written) {
        PB_LOG(LOGLEVEL_ERROR, "weight position file %s could not be written: %s", path.c_str(),
               platform::ErrorText(written.error).c_str());
        return false;
    }
    return true;
}

bool StoreWeightPositions(const std::string& key, const WeightPos2Plane& record)
{
    const std::string path = CWeightPositionStore::GetFilePath();
    platform::FileLock lock;
    const platform::FileResult locked =
        lock.LockCompanion(path, platform::FileLock::Mode::Exclusive, kWeightPositionLockWait);
    if (!locked) {
        PB_LOG(LOGLEVEL_ERROR,
               "weight position file %s could not be locked against other writers: %s; record %s not stored",
               path.c_str(), platform::ErrorText(locked.error).c_str(), key.c_str());
        return false;
    }
    CWeightPositionStore store;
    // A failed load leaves the defaults, so the file is then written with this one record; a
    // successful one also carries the speed settings over.
    store.Load();
    store.Set(key, record);
    return store.Save();
}

std::string MakeWeightPositionKey(int number, const std::string& text)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%.6d_", number);
    return prefix + text;
}

}  // namespace Trimguide
