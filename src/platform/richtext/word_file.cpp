#include "platform/richtext/word_file.h"

#include <QString>
#include <QtEndian>

#include <optional>

namespace zq {
namespace {

constexpr QByteArrayView kCompoundFileMark = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr QByteArrayView kZipMark = "PK\x03\x04";
constexpr QByteArrayView kWordTwoMark = "\xDB\xA5";
constexpr quint32 kLastRealSector = 0xFFFFFFFA;
constexpr int kHeaderSize = 512;
constexpr int kDirectoryEntrySize = 128;
constexpr int kHeaderSlots = 109;
/// The main stream's header up to its flags, which is all that is needed here.
constexpr qsizetype kWordHeaderSize = 12;

/// A compound file, as far as it takes to find a stream and read its beginning.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray& bytes) : bytes(bytes) {}

    /// False when the header or the allocation table is broken.
    bool Open() {
        const auto shift = Number<quint16>(0x1E);
        const auto miniShift = Number<quint16>(0x20);
        if (!shift || !miniShift || (*shift != 9 && *shift != 12) || *miniShift != 6) {
            return false;
        }
        sectorSize = qsizetype{1} << *shift;
        const auto fatSectors = Number<quint32>(0x2C);
        if (!fatSectors || *fatSectors > bytes.size() / sectorSize) {
            return false;
        }
        // The table's sectors are listed in the header and then, for large files, in a chain of their own.
        std::vector<quint32> slots;
        slots.reserve(kHeaderSlots);
        for (int slot = 0; slot < kHeaderSlots; ++slot) {
            slots.push_back(Number<quint32>(0x4C + slot * 4).value_or(0));
        }
        std::optional<quint32> next = Number<quint32>(0x44);
        for (qsizetype steps = 0; slots.size() < *fatSectors; ++steps) {
            const QByteArray content = Sector(next);
            if (content.isEmpty() || steps > bytes.size() / sectorSize) {
                return false;
            }
            for (qsizetype at = 0; at + 4 < content.size(); at += 4) {
                slots.push_back(qFromLittleEndian<quint32>(content.constData() + at));
            }
            next = qFromLittleEndian<quint32>(content.constData() + content.size() - 4);
        }
        for (quint32 slot = 0; slot < *fatSectors; ++slot) {
            const QByteArray content = Sector(slots[slot]);
            if (content.isEmpty()) {
                return false;
            }
            for (qsizetype at = 0; at < content.size(); at += 4) {
                table.push_back(qFromLittleEndian<quint32>(content.constData() + at));
            }
        }
        return true;
    }

    /// The first `length` bytes of the stream of this name, or nothing when there is none or it is broken.
    std::optional<QByteArray> StreamStart(const QString& name, qsizetype length) const {
        const std::optional<QByteArray> directory = Chain(Number<quint32>(0x30), bytes.size());
        if (!directory) {
            return std::nullopt;
        }
        const auto cutoff = Number<quint32>(0x38).value_or(4096);
        std::optional<QByteArray> miniStream;
        for (qsizetype at = 0; at + kDirectoryEntrySize <= directory->size(); at += kDirectoryEntrySize) {
            const QByteArray entry = directory->mid(at, kDirectoryEntrySize);
            const auto type = static_cast<quint8>(entry[66]);
            const auto start = qFromLittleEndian<quint32>(entry.constData() + 116);
            const auto size = qFromLittleEndian<quint32>(entry.constData() + 120);
            if (type == 5 && !miniStream) {
                miniStream = Chain(start, size);
            }
            if (type != 2 || EntryName(entry).compare(name, Qt::CaseInsensitive) != 0) {
                continue;
            }
            const qsizetype wanted = std::min<qsizetype>(length, size);
            return size >= cutoff ? Chain(start, wanted) : MiniChain(miniStream, start, wanted);
        }
        return std::nullopt;
    }

    [[nodiscard]] bool HasStream(const QString& name) const { return StreamStart(name, 0).has_value(); }

private:
    template <class Value>
    std::optional<Value> Number(qsizetype at) const {
        if (at < 0 || at + qsizetype{sizeof(Value)} > bytes.size()) {
            return std::nullopt;
        }
        return qFromLittleEndian<Value>(bytes.constData() + at);
    }

    /// Empty for a sector that the file does not hold.
    QByteArray Sector(std::optional<quint32> number) const {
        if (!number || *number > kLastRealSector) {
            return {};
        }
        const qsizetype at = (qsizetype{*number} + 1) * sectorSize;
        return at + sectorSize <= bytes.size() ? bytes.mid(at, sectorSize) : QByteArray();
    }

    /// Up to `length` bytes of a chain of sectors, fewer when the chain ends before. A loop or a break in
    /// the chain is no stream.
    std::optional<QByteArray> Chain(std::optional<quint32> start, qsizetype length) const {
        QByteArray content;
        std::optional<quint32> at = start;
        for (qsizetype steps = 0; content.size() < length && at != kEndOfChain; ++steps) {
            const QByteArray sector = Sector(at);
            if (sector.isEmpty() || steps > qsizetype(table.size())) {
                return std::nullopt;
            }
            content += sector;
            at = *at < table.size() ? std::optional(table[*at]) : std::nullopt;
        }
        return content.left(length);
    }

    std::optional<QByteArray> MiniChain(const std::optional<QByteArray>& miniStream, quint32 start,
                                        qsizetype length) const {
        constexpr qsizetype kMiniSector = 64;
        const auto miniTableStart = Number<quint32>(0x3C);
        const std::optional<QByteArray> miniTable = Chain(miniTableStart, bytes.size());
        if (!miniStream || !miniTable) {
            return length == 0 ? std::optional(QByteArray()) : std::nullopt;
        }
        QByteArray content;
        quint32 at = start;
        for (qsizetype steps = 0; content.size() < length; ++steps) {
            const qsizetype offset = qsizetype{at} * kMiniSector;
            if (at > kLastRealSector || offset + kMiniSector > miniStream->size() ||
                steps > miniStream->size() / kMiniSector || (qsizetype{at} + 1) * 4 > miniTable->size()) {
                return std::nullopt;
            }
            content += miniStream->mid(offset, kMiniSector);
            at = qFromLittleEndian<quint32>(miniTable->constData() + qsizetype{at} * 4);
        }
        return content.left(length);
    }

    static QString EntryName(const QByteArray& entry) {
        const auto length = std::min<qsizetype>(qFromLittleEndian<quint16>(entry.constData() + 64), 64);
        QString name;
        for (qsizetype at = 0; at + 1 < length; at += 2) {
            if (const auto unit = qFromLittleEndian<quint16>(entry.constData() + at); unit != 0) {
                name += QChar(unit);
            }
        }
        return name;
    }

    static constexpr quint32 kEndOfChain = 0xFFFFFFFE;

    const QByteArray& bytes;
    qsizetype sectorSize = kHeaderSize;
    std::vector<quint32> table;
};

}  // namespace

bool IsWordTwo(const QByteArray& bytes) {
    return bytes.startsWith(kWordTwoMark);
}

WordFileKind WordFileKindOf(const QByteArray& bytes) {
    if (bytes.startsWith(kZipMark)) {
        return WordFileKind::Docx;
    }
    if (IsWordTwo(bytes)) {
        return WordFileKind::WordTwo;
    }
    CompoundFile file(bytes);
    if (!bytes.startsWith(kCompoundFileMark) || bytes.size() < kHeaderSize || !file.Open()) {
        return WordFileKind::Damaged;
    }
    // Word 2007 and later keep a protected document as an encrypted package inside a compound file.
    if (file.HasStream("EncryptedPackage")) {
        return WordFileKind::Protected;
    }
    const std::optional<QByteArray> header = file.StreamStart("WordDocument", kWordHeaderSize);
    if (!header) {
        return file.HasStream("Workbook") || file.HasStream("Book") || file.HasStream("PowerPoint Document")
                   ? WordFileKind::NotWord
                   : WordFileKind::Damaged;
    }
    if (header->size() < kWordHeaderSize) {
        return WordFileKind::Damaged;
    }
    // The mark at the start of the stream differs between the programs that wrote the format, and the
    // converter reads them all; which format a file is in, its version number says.
    const auto version = qFromLittleEndian<quint16>(header->constData() + 2);
    const auto flags = qFromLittleEndian<quint16>(header->constData() + 10);
    constexpr quint16 kEncrypted = 0x0100;
    constexpr quint16 kFirstOfWord97 = 0x00C0;
    if ((flags & kEncrypted) != 0) {
        return WordFileKind::Protected;
    }
    return version < kFirstOfWord97 ? WordFileKind::WordSix : WordFileKind::Word97;
}

}  // namespace zq
