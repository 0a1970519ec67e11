// Checks of a compiled help file before chmlib reads it (see internal/CompiledHelpCheck.h).
//
// Layout read here (all numbers little endian): the ITSF header at the start gives the directory's
// place (64-bit at 0x48); the directory starts with the ITSP header (0x54 bytes: chunk size at
// 0x10, index root chunk at 0x1C and first listing chunk at 0x20, -1 for none, chunk count at
// 0x2C), followed by the chunks. A listing chunk ("PMGL", 0x14-byte header: free space at 4,
// next listing chunk at 0x10) holds the entries; an index chunk ("PMGI", 8-byte header: free
// space at 4) holds entries of a name and a chunk number, each a 7-bit-per-byte number
// (most significant first) or text. The free space lies at the end of a chunk.
#include "platform/ui/internal/CompiledHelpCheck.h"

#include "platform/ui/internal/ChmLibrary.h"

#include <QByteArray>
#include <QFile>

#include <set>
#include <vector>

namespace platform::ui::detail {

namespace {

constexpr qsizetype kHelpItsfBytes = 0x58;
constexpr qsizetype kHelpItspBytes = 0x54;
constexpr qsizetype kHelpIndexHeaderBytes = 8;
constexpr qsizetype kHelpListingHeaderBytes = 0x14;
constexpr uint32_t kHelpNoChunk = 0xFFFFFFFFu;
constexpr char kHelpResetTable[] =
    "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";

uint64_t HelpLittle(const QByteArray& bytes, qsizetype at, int count)
{
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A 7-bit-per-byte number at `at`, moved past it; false when it runs past `end` or beyond 64 bits.
bool HelpNumber(const QByteArray& chunk, qsizetype& at, qsizetype end, uint64_t& value)
{
    value = 0;
    for (int bytes = 0; at < end && bytes < 9; ++bytes) {
        const auto byte = static_cast<uint8_t>(chunk[at++]);
        value = (value << 7) | (byte & 0x7Fu);
        if ((byte & 0x80u) == 0)
            return true;
    }
    return false;
}

class HelpDirectory {
public:
    bool Read(const std::string& helpFile)
    {
        m_file.setFileName(QString::fromStdString(helpFile));
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray itsf = m_file.read(kHelpItsfBytes);
        if (itsf.size() != kHelpItsfBytes || !itsf.startsWith("ITSF"))
            return false;
        const uint64_t directory = HelpLittle(itsf, 0x48, 8);
        if (directory > static_cast<uint64_t>(m_file.size()) || !m_file.seek(static_cast<qint64>(directory)))
            return false;
        const QByteArray itsp = m_file.read(kHelpItspBytes);
        if (itsp.size() != kHelpItspBytes || !itsp.startsWith("ITSP"))
            return false;
        m_chunkBytes = HelpLittle(itsp, 0x10, 4);
        if (m_chunkBytes < kHelpListingHeaderBytes || m_chunkBytes > kMaxHelpDirectoryChunkBytes)
            return false;
        m_indexRoot = static_cast<uint32_t>(HelpLittle(itsp, 0x1C, 4));
        m_firstListing = static_cast<uint32_t>(HelpLittle(itsp, 0x20, 4));
        m_chunksAt = directory + kHelpItspBytes;
        return true;
    }

    // The chunks the index leads to from `root` never lead back to one on the way to them.
    bool IndexIsTree() const
    {
        // Depth first, without recursion: each entry of the path holds a chunk and its children
        // not yet walked.
        struct Step {
            uint32_t chunk;
            std::vector<uint32_t> children;
        };
        const uint32_t root = static_cast<int32_t>(m_indexRoot) < 0 ? m_firstListing : m_indexRoot;
        std::set<uint32_t> onPath;
        std::set<uint32_t> done;
        std::vector<Step> path;
        auto enter = [&](uint32_t chunk) {
            std::vector<uint32_t> children;
            if (!Children(chunk, children))
                return false;
            onPath.insert(chunk);
            path.push_back(Step{chunk, std::move(children)});
            return true;
        };
        if (root == kHelpNoChunk)
            return true;
        if (!enter(root))
            return false;
        while (!path.empty()) {
            Step& step = path.back();
            if (step.children.empty()) {
                onPath.erase(step.chunk);
                done.insert(step.chunk);
                path.pop_back();
                continue;
            }
            const uint32_t child = step.children.back();
            step.children.pop_back();
            if (onPath.count(child) != 0)
                return false;
            if (done.count(child) == 0 && !enter(child))
                return false;
        }
        return true;
    }

    // The chain of listing chunks ends.
    bool ListingChainEnds()
    {
        std::set<uint32_t> seen;
        for (uint32_t chunk = m_firstListing; static_cast<int32_t>(chunk) >= 0;) {
            if (!seen.insert(chunk).second)
                return false;
            const QByteArray bytes = Chunk(chunk);
            if (bytes.size() < kHelpListingHeaderBytes || !bytes.startsWith("PMGL"))
                return true;  // chmlib stops at a chunk it cannot read
            chunk = static_cast<uint32_t>(HelpLittle(bytes, 0x10, 4));
        }
        return true;
    }

private:
    QByteArray Chunk(uint32_t chunk) const
    {
        QFile& file = const_cast<QFile&>(m_file);
        const uint64_t at = m_chunksAt + uint64_t{chunk} * m_chunkBytes;
        if (at > static_cast<uint64_t>(file.size()) || !file.seek(static_cast<qint64>(at)))
            return QByteArray();
        const QByteArray bytes = file.read(static_cast<qint64>(m_chunkBytes));
        return bytes.size() == static_cast<qsizetype>(m_chunkBytes) ? bytes : QByteArray();
    }

    // The chunks an index chunk names; none for a listing chunk or one that cannot be read (chmlib
    // stops there). False for an index chunk whose entries do not fit it.
    bool Children(uint32_t chunk, std::vector<uint32_t>& children) const
    {
        const QByteArray bytes = Chunk(chunk);
        if (bytes.isEmpty() || !bytes.startsWith("PMGI"))
            return true;
        const uint64_t free = HelpLittle(bytes, 4, 4);
        if (free > m_chunkBytes - kHelpIndexHeaderBytes)
            return false;
        const auto end = static_cast<qsizetype>(m_chunkBytes - free);
        for (qsizetype at = kHelpIndexHeaderBytes; at < end;) {
            uint64_t nameBytes = 0;
            uint64_t child = 0;
            if (!HelpNumber(bytes, at, end, nameBytes) || nameBytes > static_cast<uint64_t>(end - at))
                return false;
            at += static_cast<qsizetype>(nameBytes);
            if (!HelpNumber(bytes, at, end, child))
                return false;
            if (child < kHelpNoChunk)
                children.push_back(static_cast<uint32_t>(child));
        }
        return true;
    }

    QFile m_file;
    uint64_t m_chunkBytes = 0;  // bytes of one directory chunk
    uint64_t m_chunksAt = 0;    // file offset of chunk 0
    uint32_t m_indexRoot = kHelpNoChunk;
    uint32_t m_firstListing = kHelpNoChunk;
};

}  // namespace

bool CompiledHelpDirectoryIsSound(const std::string& helpFile)
{
    HelpDirectory directory;
    return directory.Read(helpFile) && directory.IndexIsTree() && directory.ListingChainEnds();
}

bool CompiledHelpBlocksAreBounded(chmFile* file)
{
    const ChmLibrary* chm = Chm();
    if (chm == nullptr)
        return false;
    chmUnitInfo unit{};
    if (chm->resolveObject(file, kHelpResetTable, &unit) != CHM_RESOLVE_SUCCESS)
        return true;
    // Version, block count, entry size, table offset, uncompressed and compressed length, then
    // the block size (64-bit at 0x20).
    unsigned char table[0x28] = {};
    if (unit.length < sizeof table || chm->retrieveObject(file, &unit, table, 0, sizeof table) != sizeof table)
        return false;
    const QByteArray bytes(reinterpret_cast<const char*>(table), sizeof table);
    return HelpLittle(bytes, 0x20, 8) <= kMaxHelpCompressedBlockBytes;
}

}  // namespace platform::ui::detail
