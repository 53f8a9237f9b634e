/*
 * Gives access to the rows of an open table and translates single fields between row bytes and
 * values. A row is read whole, and Decode and Encode work on that copy at the offset of a field's
 * slot, with null and length bits elsewhere in the same row. Memo fields hold only a block number,
 * so they go through the memo file as well. Encode changes the row in memory and leaves writing it
 * to the caller.
 */
#include "platform/tables/dbase/table_file.h"

#include <algorithm>

namespace zq::dbase {
namespace {

// Currency is stored as a whole number of ten-thousandths: 12500 is 1.25.
constexpr double kCurrencyScale = 10000;
// A memo pointer of this width is a binary number; in other widths it is written in digits.
constexpr int kBinaryPointerWidth = 4;

// Bit 162 is bit 2 of byte 20. A negative number means that the field has no such bit.
bool BitIsSet(const QByteArray& row, int bit) {
    return bit >= 0 && (row[bit / 8] >> (bit % 8) & 1) != 0;
}

void SetBit(QByteArray& row, int bit, bool set) {
    if (bit >= 0) {
        const int mask = 1 << (bit % 8);
        row[bit / 8] = static_cast<char>(set ? row[bit / 8] | mask : row[bit / 8] & ~mask);
    }
}

// Spaces at the end of a text are taken for padding, so they do not survive a round trip.
QByteArray Unpadded(QByteArray bytes) {
    while (bytes.endsWith(' ') || bytes.endsWith('\0')) {
        bytes.chop(1);
    }
    return bytes;
}

Value NumberOf(const QByteArray& digits, int decimals) {
    bool whole = false;
    const qint64 number = digits.toLongLong(&whole);
    // A blank field without decimals is the whole number 0. Digits with a fraction, or too many
    // for 64 bits, become a double even if the field claims no decimals.
    return decimals == 0 && (whole || digits.isEmpty()) ? Value(number) : Value(digits.toDouble());
}

QDate DateOf(const QByteArray& digits) {
    const int number = digits.toInt();
    // 20240315 splits into 2024, 3 and 15; blanks give 0 and so the null date.
    return number > 0 ? QDate(number / 10000, number / 100 % 100, number % 100) : QDate();
}

// A Julian day and the milliseconds since midnight, which some writers leave just short of the second.
QDateTime DateTimeOf(const QByteArray& bytes) {
    const QDate date = QDate::fromJulianDay(qFromLittleEndian<qint32>(bytes.constData()));
    // 43199999 ms becomes 43200 s, which is noon. The sum is made in 64 bits so that it cannot
    // wrap.
    const qint64 seconds = (qint64{qFromLittleEndian<quint32>(bytes.constData() + 4)} + 500) / 1000;
    // Eight zero bytes, the form of an empty time, mean a day long before year 1 and come out
    // invalid here.
    if (date.year() < 1 || date.year() > 9999) {
        return {};
    }
    constexpr qint64 kLastSecond = 24 * 60 * 60 - 1;
    // Rounding can reach 86400 s, which addSecs would wrap to midnight at the start of the same
    // day.
    return {date, QTime(0, 0).addSecs(static_cast<int>(std::min(seconds, kLastSecond)))};
}

QByteArray EncodedDateTime(const QDateTime& time) {
    return time.isValid() ? LittleEndian<qint32>(time.date().toJulianDay()) +
                                LittleEndian<qint32>(time.time().msecsSinceStartOfDay())
                          : LittleEndian<qint64>(0);
}

}  // namespace

// The file must be open before the layout is read from it, and the layout known before the memos
// and the code page. A table without memo fields needs no memo file.
TableFile::TableFile(const QString& path, QIODevice::OpenMode mode)
    : file(path, mode), layout(Layout::Read(file)), codePage(layout.codePage) {
    if (std::ranges::any_of(layout.fields, &Slot::IsMemo)) {
        memos.emplace(path, layout.version, mode);
    }
}

QByteArray TableFile::ReadRow(qint64 recno) {
    if (recno < 1 || recno > layout.rowCount) {
        file.Reject(QString("it has no row %1").arg(recno));
    }
    return file.Read(layout.RowStart(recno), layout.rowSize);
}

QByteArray TableFile::EmptyRow() {
    // The zeros stay in the bytes that no slot covers, such as the hidden flags, until Encode sets
    // bits there.
    QByteArray row(layout.rowSize, '\0');
    row[0] = ' ';
    for (const Slot& field : layout.fields) {
        Encode(row, field, "");
    }
    return row;
}

Value TableFile::Decode(const QByteArray& row, const Slot& field) {
    if (BitIsSet(row, field.nullBit)) {
        return {};
    }
    if (field.IsMemo()) {
        const QByteArray memo = MemoOf(row, field);
        // Decoding a memo uses up the memo file's reading budget, so a row's memo should be
        // decoded once.
        return field.binary ? Value(memo) : Value(codePage.Decode(memo));
    }
    const QByteArray bytes = row.mid(field.offset, field.width);
    switch (field.Letter()) {
        case 'C':
            return codePage.Decode(Unpadded(bytes));
        case 'V':
            // With the bit set, a field of width 10 whose last byte is 3 holds its first 3 bytes;
            // otherwise all 10 count.
            return codePage.Decode(BitIsSet(row, field.lengthBit) ? bytes.left(quint8(bytes.back())) : bytes);
        case 'N':
        case 'F':
            return NumberOf(Unpadded(bytes).trimmed(), field.decimals);
        case 'I':
            return qFromLittleEndian<qint32>(bytes.constData());
        case 'Y':
            return static_cast<double>(qFromLittleEndian<qint64>(bytes.constData())) / kCurrencyScale;
        case 'B':
            return field.width == sizeof(double) ? Value(qFromLittleEndian<double>(bytes.constData()))
                                                 : Value();
        case 'L':
            // Blanks and question marks count as false.
            return QByteArrayView("TtYy").contains(bytes[0]);
        case 'D':
            return DateOf(bytes);
        case 'T':
            return DateTimeOf(bytes);
        default:
            return {};
    }
}

QByteArray TableFile::MemoOf(const QByteArray& row, const Slot& field) {
    const QByteArray pointer = row.mid(field.offset, field.width);
    // A pointer of digits is left blank for the empty memo.
    if (!field.IsMemo() || BitIsSet(row, field.nullBit) || pointer.count(' ') == field.width) {
        return {};
    }
    return memos->Read(field.width == kBinaryPointerWidth ? qFromLittleEndian<quint32>(pointer.constData())
                                                          : Unpadded(pointer).toUInt());
}

void TableFile::Encode(QByteArray& row, const Slot& field, const Value& value) {
    // Comes before any change, so a value that is refused leaves the row as it was.
    const QByteArray bytes = Encoded(field, value);
    if (bytes.size() > field.width) {
        file.Reject(QString("%1 does not fit its field %2").arg(value.ToText(), field.name));
    }
    // Padding does not shorten, so without the check above a longer value would push the following
    // fields out of place.
    row.replace(field.offset, field.width, bytes.leftJustified(field.width));
    SetBit(row, field.nullBit, value.IsNull());
    // A value written here fills the whole width with blanks, so its last byte is no length.
    SetBit(row, field.lengthBit, false);
}

QByteArray TableFile::Encoded(const Slot& field, const Value& value) {
    if (field.IsMemo()) {
        return EncodedMemo(field, value);
    }
    switch (field.Letter()) {
        case 'C':
        case 'V':
            // Text is cut to the width, whereas a number that is too long is refused by Encode:
            // 12345.6 does not fit a width of 5.
            return codePage.Encode(value.ToText(), field.width);
        case 'N':
        case 'F':
            return QByteArray::number(value.ToDouble(), 'f', field.decimals).rightJustified(field.width);
        case 'I':
            return LittleEndian<qint32>(value.ToInt());
        case 'L':
            return value.ToBool() ? "T" : "F";
        case 'D':
            // 2024-03-15 becomes 20240315. An invalid date gives no text, and Encode fills the
            // field with blanks.
            return value.ToDate().toString(Qt::ISODate).remove('-').toLatin1();
        case 'T':
            return EncodedDateTime(value.ToDateTime());
        default:
            if (!EmptyOrNull(value)) {
                file.Reject(QString("its field %1 can only be read").arg(field.name));
            }
            // An empty value is let through so that EmptyRow works for tables with such fields.
            return {field.width, '\0'};
    }
}

QByteArray TableFile::EncodedMemo(const Slot& field, const Value& value) {
    // Bytes go in as they are, even into a text field; only text passes through the code page.
    const bool isText = !field.binary && !std::holds_alternative<QByteArray>(value.content);
    const quint32 block = memos->Append(isText ? codePage.Encode(value.ToText()) : value.ToBytes());
    if (field.width == kBinaryPointerWidth) {
        return LittleEndian(block);
    }
    // Block 0 becomes a blank pointer, which MemoOf reads as the empty memo.
    return block != 0 ? QByteArray::number(block).rightJustified(field.width) : QByteArray();
}

}  // namespace zq::dbase
