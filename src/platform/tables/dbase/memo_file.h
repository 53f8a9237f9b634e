#pragma once

#include "platform/tables/dbase/binary_file.h"

namespace zq::dbase {

/// The memos of a table, addressed by the number of their first block; 0 is the empty memo.
class MemoFile {
public:
    /// Makes the empty memo file of a table.
    static void Create(const QString& tablePath);

    /// The memo file of the kind that the table's `version` has: dBASE's .dbt, or else .fpt.
    MemoFile(const QString& tablePath, quint8 version, QIODevice::OpenMode mode);

    /// Each memo may be read once: rows that share one could multiply a small file into any amount of memory.
    [[nodiscard]] QByteArray Read(quint32 block);

    /// Writes a memo behind the others, at the latest at Commit, from which on its blocks count as used.
    [[nodiscard]] quint32 Append(const QByteArray& content);
    void Commit();
    /// Takes back what was appended.
    void Abandon() noexcept;

private:
    [[nodiscard]] QByteArray ReadFpt(qint64 start);
    [[nodiscard]] QByteArray ReadDbt(qint64 start);
    [[nodiscard]] qint64 EndBlock() const;
    void WriteGathered();

    QString path;
    bool isFpt;
    BinaryFile file;
    qint64 committedSize;
    qint64 unread;
    qint64 blockSize;
    QByteArray gathered;  ///< Appended memos not yet written, which go at `gatheredAt`.
    qint64 gatheredAt = 0;
};

}  // namespace zq::dbase
