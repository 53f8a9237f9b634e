/*
 * Builds old Word files byte by byte in memory. WordDocumentStream lays header, text, property
 * pages and bin tables at fixed offsets in one stream of 4096 bytes. WordSixFile puts a compound
 * file's header, allocation table and directory before that stream, while WordTwoFile returns the
 * stream bare with another version number. Offsets in one part name places in another, so a part
 * that moves must take its references with it.
 */
#include "support/word_six.h"

#include <QStringEncoder>
#include <QtEndian>

#include <array>

namespace zq {
namespace {

constexpr int kSector = 512;
constexpr int kStreamSize =
    4096;  // Smaller streams would go to the mini stream, which this file does without.
constexpr quint32 kFree = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;

// The template argument sets how many bytes are written, so callers name it: a bare literal would
// be an int and overwrite four. The array must already reach past the value, as it does not grow
// here.
template <class Number>
void Put(QByteArray& bytes, qsizetype at, Number value) {
    qToLittleEndian(value, bytes.data() + at);
}

/// The main stream: header, text from 0x400, one run and one paragraph in the pages 4 and 5, their bin tables
/// at 0xC00.
QByteArray WordDocumentStream(const QString& text, bool encrypted, quint16 mark) {
    QByteArray stream(kStreamSize, '\0');
    // The carriage return ends the paragraph, so even an empty text gives a run of one byte. Text
    // and return must fit between 0x400 and page 4 at 0x800, which leaves room for 1023
    // characters.
    const QByteArray body = QStringEncoder("windows-1252")(text) + '\r';
    const quint32 textStart = 0x400;
    const auto textEnd = static_cast<quint32>(textStart + body.size());
    stream.replace(textStart, body.size(), body);

    Put<quint16>(stream, 0x00, mark);
    Put<quint16>(stream, 0x02, 101);     // nFib: Word 6.0
    Put<quint16>(stream, 0x06, 0x0409);  // US English
    // Just the flag changes: the text stays in plain bytes either way.
    Put<quint16>(stream, 0x0A, encrypted ? 0x0100 : 0);
    Put<quint16>(stream, 0x0C, 101);
    Put<quint32>(stream, 0x18, textStart);  // fcMin
    Put<quint32>(stream, 0x1C, textEnd);    // fcMac
    Put<quint32>(stream, 0x20, kStreamSize);
    Put<quint32>(stream, 0x34, static_cast<quint32>(body.size()));  // ccpText

    constexpr int kCharacterPage = 4;
    constexpr int kParagraphPage = 5;
    for (const int page : {kCharacterPage, kParagraphPage}) {
        const qsizetype at = qsizetype{page} * kSector;
        Put<quint32>(stream, at, textStart);
        Put<quint32>(stream, at + 4, textEnd);
        stream[at + kSector - 1] = 1;  // one run
    }
    // The paragraph's properties: one word, the normal style.
    const qsizetype paragraph = qsizetype{kParagraphPage} * kSector;
    // This offset counts in words: 0xF0 * 2 is 0x1E0, the byte set next.
    stream[paragraph + 8] = static_cast<char>(0xF0);
    stream[paragraph + 0x1E0] = 1;

    constexpr qsizetype kBinTables = 0xC00;
    constexpr quint32 kBinTableSize = 10;
    // A table is two text offsets and a page number, 4 + 4 + 2 = 10 bytes, so tables 16 bytes
    // apart do not overlap.
    for (const auto& [at, page, field] :
         {std::tuple{kBinTables, kCharacterPage, 0xB8}, std::tuple{kBinTables + 16, kParagraphPage, 0xC0}}) {
        Put<quint32>(stream, at, textStart);
        Put<quint32>(stream, at + 4, textEnd);
        Put<quint16>(stream, at + 8, static_cast<quint16>(page));
        Put<quint32>(stream, field, static_cast<quint32>(at));
        Put<quint32>(stream, field + 4, kBinTableSize);
    }
    return stream;
}

QByteArray DirectoryEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray entry(128, '\0');
    // The length counts the closing zero: "Root Entry" has 10 characters and gives 22. An unused
    // entry has no name and gives 0.
    const qsizetype nameBytes = name.isEmpty() ? 0 : (name.size() + 1) * 2;
    for (qsizetype index = 0; index < name.size(); ++index) {
        Put<quint16>(entry, index * 2, name[index].unicode());
    }
    Put<quint16>(entry, 64, static_cast<quint16>(nameBytes));
    entry[66] = static_cast<char>(type);
    entry[67] = 1;  // black
    Put<quint32>(entry, 68, kFree);
    Put<quint32>(entry, 72, kFree);
    Put<quint32>(entry, 76, child);
    Put<quint32>(entry, 116, start);
    Put<quint32>(entry, 120, size);
    return entry;
}

}  // namespace

QByteArray WordTwoFile(const QString& text) {
    QByteArray stream = WordDocumentStream(text, false, 0xA5DB);
    constexpr quint16 kWordTwo = 45;
    Put<quint16>(stream, 0x02, kWordTwo);
    Put<quint16>(stream, 0x0C, kWordTwo);
    return stream;
}

QByteArray WordSixFile(const QString& text, bool encrypted, quint16 mark) {
    // Header, then sector 0 the allocation table, sector 1 the directory, sectors 2 to 9 the stream.
    QByteArray header(kSector, '\0');
    header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    Put<quint16>(header, 0x18, 0x3E);
    Put<quint16>(header, 0x1A, 3);
    Put<quint16>(header, 0x1C, 0xFFFE);
    Put<quint16>(header, 0x1E, 9);
    Put<quint16>(header, 0x20, 6);
    Put<quint32>(header, 0x2C, 1);
    Put<quint32>(header, 0x30, 1);
    Put<quint32>(header, 0x38, kStreamSize);
    Put<quint32>(header, 0x3C, kEndOfChain);
    Put<quint32>(header, 0x44, kEndOfChain);
    // The 109 slots fill the header to its end, 0x4C + 109 * 4 = 512. Slot 0 names sector 0, where
    // the table lies.
    for (int slot = 0; slot < 109; ++slot) {
        Put<quint32>(header, 0x4C + slot * 4, slot == 0 ? 0 : kFree);
    }

    QByteArray table(kSector, '\xFF');
    Put<quint32>(table, 0, kFatSector);
    Put<quint32>(table, 4, kEndOfChain);
    constexpr quint32 kFirst = 2;
    constexpr quint32 kLast = kFirst + kStreamSize / kSector - 1;
    // Links 2 to 3 and so on up to 9, since 4096 / 512 makes eight sectors; the last one ends the
    // chain.
    for (quint32 sector = kFirst; sector <= kLast; ++sector) {
        Put<quint32>(table, sector * 4, sector == kLast ? kEndOfChain : sector + 1);
    }

    // Four entries of 128 bytes fill the sector; without the two empty ones the stream would not
    // start at sector 2. The root's child 1 is the index of the entry after it.
    const QByteArray directory = DirectoryEntry("Root Entry", 5, 1, kEndOfChain, 0) +
                                 DirectoryEntry("WordDocument", 2, kFree, kFirst, kStreamSize) +
                                 DirectoryEntry({}, 0, kFree, 0, 0) + DirectoryEntry({}, 0, kFree, 0, 0);
    return header + table + directory + WordDocumentStream(text, encrypted, mark);
}

}  // namespace zq
