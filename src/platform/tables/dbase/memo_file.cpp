/*
 * Reads and appends the memos that rows point to by block number. Reading knows two formats, .fpt
 * and .dbt, while appending works only for .fpt. Appended memos gather in memory and reach the
 * file in large writes; Commit writes the rest and then the header, and Abandon cuts the file back
 * to its size at the last commit. Block numbers are given out before the write, so the gathered
 * bytes must go exactly where they were promised.
 */
#include "platform/tables/dbase/memo_file.h"

#include <QDir>
#include <QFileInfo>

#include "platform/os/files.h"

namespace zq::dbase {
namespace {

constexpr qint64 kHeaderSize = 512;
constexpr qint64 kMemoHeaderSize = 8;
constexpr quint16 kOurBlockSize = 64;
constexpr qint64 kDbtBlockSize = 512;
constexpr qint64 kFptBlockSizeAt = 6;
constexpr qint64 kDbtBlockSizeAt = 20;
constexpr quint32 kTextMemo = 1;
constexpr QByteArrayView kCountedMemo("\xFF\xFF\x08\x00", 4);
constexpr char kEndOfMemo = 0x1A;
/// Memos wait in memory up to this size before they are written together.
constexpr qsizetype kGatheredAtMost = qsizetype{8} << 20;

// The suffix follows the case of the table's own: ITEMS.DBF leads to ITEMS.FPT.
QString Beside(const QString& tablePath, const QString& suffix) {
    const QFileInfo table(tablePath);
    return PathIn(table.path(),
                  table.completeBaseName() + (table.suffix().isUpper() ? suffix.toUpper() : suffix));
}

/// The memo file beside a table, in the case of the table's name, or else in any other.
QString Find(const QString& tablePath, quint8 version) {
    constexpr QByteArrayView kDbaseVersions("\x83\x8B");
    const QString suffix = kDbaseVersions.contains(static_cast<char>(version)) ? ".dbt" : ".fpt";
    const QString path = Beside(tablePath, suffix);
    if (QFile::exists(path)) {
        return path;
    }
    const QFileInfo table(tablePath);
    // QDir matches names without regard to case unless told otherwise, which finds Items.FPT for
    // items.dbf.
    const QStringList named =
        QDir(table.path())
            .entryList({table.completeBaseName() + suffix}, QDir::Files | QDir::Hidden, QDir::Name);
    return named.isEmpty() ? path : PathIn(table.path(), named.front());
}

}  // namespace

void MemoFile::Create(const QString& tablePath) {
    // The first free block is 512 / 64 = 8. The block size fills bytes 4 to 7, and its low half
    // lands at 6, where the constructor reads it.
    const QByteArray header =
        BigEndian<quint32>(kHeaderSize / kOurBlockSize) + BigEndian<quint32>(kOurBlockSize);
    WriteFile(Beside(tablePath, ".fpt"), header.leftJustified(kHeaderSize, '\0'));
}

// The initializers build on one another in the order of declaration: path, kind, file, then the
// sizes.
MemoFile::MemoFile(const QString& tablePath, quint8 version, QIODevice::OpenMode mode)
    : path(Find(tablePath, version)),
      isFpt(path.endsWith(".fpt", Qt::CaseInsensitive)),
      file(path, mode),
      committedSize(file.Size()),
      unread(file.Size()),
      blockSize(isFpt ? qFromBigEndian<quint16>(file.Read(kFptBlockSizeAt, 2).constData()) : kDbtBlockSize) {
    // EndBlock and Append divide by this size.
    if (blockSize == 0) {
        file.Reject("its blocks have no size");
    }
    // Only dBASE IV states its block size; dBASE III leaves anything in that place.
    if (!isFpt && file.Size() > kHeaderSize) {
        const qint64 stated = qFromLittleEndian<quint16>(file.Read(kDbtBlockSizeAt, 2).constData());
        // The stated size is believed only if a counted memo really starts at block 1 under it;
        // otherwise 512 stays.
        if (stated > kHeaderSize && stated + kMemoHeaderSize <= file.Size() &&
            file.Read(stated, kCountedMemo.size()) == kCountedMemo) {
            blockSize = stated;
        }
    }
}

QByteArray MemoFile::Read(quint32 block) {
    if (block == 0) {
        return {};
    }
    QByteArray content = isFpt ? ReadFpt(block * blockSize) : ReadDbt(block * blockSize);
    // The size of the file is a budget for all reads together: in a file of 1000 bytes, a second
    // memo of 600 is rejected.
    unread -= content.size();
    if (unread < 0) {
        file.Reject("its memos overlap");
    }
    return content;
}

QByteArray MemoFile::ReadFpt(qint64 start) {
    const QByteArray header = file.Read(start, kMemoHeaderSize);
    // The length is the second big-endian number of the memo's header; the first, its type, is not
    // looked at.
    return file.Read(start + kMemoHeaderSize, qFromBigEndian<quint32>(header.constData() + 4));
}

QByteArray MemoFile::ReadDbt(qint64 start) {
    // Asks for at least 1 byte even at the end of the file, so that the read goes past the end
    // instead of being empty.
    QByteArray content = file.Read(start, std::clamp<qint64>(file.Size() - start, 1, blockSize));
    if (content.startsWith(kCountedMemo) && content.size() >= kMemoHeaderSize) {
        const qint64 length = qFromLittleEndian<quint32>(content.constData() + 4);
        // The stated length includes its own 8 bytes: 20 means 12 bytes of content.
        return file.Read(start + kMemoHeaderSize, length - kMemoHeaderSize);
    }
    qsizetype end = content.indexOf(kEndOfMemo);
    while (end < 0) {
        const qint64 done = content.size();
        // If the end mark is missing, an empty read here would keep the loop going forever; hence
        // the minimum of 1.
        content += file.Read(start + done, std::clamp<qint64>(file.Size() - start - done, 1, blockSize));
        end = content.indexOf(kEndOfMemo, done);
    }
    return content.left(end);
}

quint32 MemoFile::Append(const QByteArray& content) {
    if (content.isEmpty()) {
        return 0;
    }
    if (!isFpt) {
        file.Reject("memos of this kind can only be read");
    }
    const qint64 block = EndBlock();
    if (gathered.isEmpty()) {
        gatheredAt = block * blockSize;
    }
    const QByteArray memo = BigEndian(kTextMemo) + BigEndian<quint32>(content.size()) + content;
    // Content of 60 bytes makes a memo of 68, padded with 60 zeros to two blocks of 64. The outer
    // remainder keeps a memo of exactly 64 from getting a whole empty block.
    gathered += memo + QByteArray((blockSize - memo.size() % blockSize) % blockSize, '\0');
    if (gathered.size() >= kGatheredAtMost) {
        WriteGathered();
    }
    return block;
}

void MemoFile::Commit() {
    WriteGathered();
    if (file.Size() != committedSize) {
        // Written after the memos, so that the header does not count blocks that are not yet in
        // the file.
        file.Write(0, BigEndian<quint32>(EndBlock()));
        // Set last: if a write throws, Abandon still knows the old size.
        committedSize = file.Size();
    }
}

void MemoFile::Abandon() noexcept {
    gathered.clear();
    file.Shorten(committedSize);
}

// On a share each write is a round trip, so the memos of many rows go in one.
void MemoFile::WriteGathered() {
    if (!gathered.isEmpty()) {
        file.Write(gatheredAt, gathered);
        gathered.clear();
    }
}

// Taken from the size rather than the header, which could send new memos over old ones.
qint64 MemoFile::EndBlock() const {
    if (!gathered.isEmpty()) {
        return (gatheredAt + gathered.size()) / blockSize;
    }
    // Rounds up to a whole block, and never into the header: 700 bytes in blocks of 64 give block
    // 11, which starts at 704.
    return (std::max(file.Size(), kHeaderSize) + blockSize - 1) / blockSize;
}

}  // namespace zq::dbase
