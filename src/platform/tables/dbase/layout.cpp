/*
 * Translates between the header of a table file and a Layout. Reading takes the fixed part first,
 * then one description after another, and adds up the widths to place the fields in the row. The
 * sums are checked against the row size and the file size before the null and length bits are
 * handed out. Writing goes the other way: it settles the widths, describes the fields and puts the
 * fixed part before them, since that needs the final sizes.
 */
#include "platform/tables/dbase/layout.h"

#include <QDate>

#include <algorithm>

#include "platform/os/error.h"
#include "platform/tables/dbase/code_page.h"
#include "platform/tables/names.h"

namespace zq::dbase {
namespace {

// The fixed part of the header.
constexpr int kFixedSize = 32;
constexpr int kRowCountAt = 4;
constexpr int kHeaderSizeAt = 8;
constexpr int kRowSizeAt = 10;
constexpr int kTableFlagsAt = 28;
constexpr int kCodePageAt = 29;
constexpr char kHasMemos = 0x02;
constexpr QByteArrayView kPlainVersions("\x03\x83\x8B\xF5");
constexpr QByteArrayView kExtendedVersions("\x30\x31\x32");  // those that know nulls and binary numbers

// The description of one field.
constexpr int kFieldSize = 32;
// Also the place of the type letter, which follows the name.
constexpr int kNameSize = 11;
constexpr int kWidthAt = 16;
constexpr int kDecimalsAt = 17;
constexpr int kFieldFlagsAt = 18;
constexpr char kHidden = 0x01;
constexpr char kNullable = 0x02;
constexpr char kBinary = 0x04;
constexpr char kFlagsField = '0';
constexpr int kWidest = 254;

constexpr char kEndOfFields = 0x0D;
// Zero bytes written behind the end mark of the fields; they count as part of the header.
constexpr int kBacklinkSize = 263;

/// 0 for a type whose fields differ in width.
int FixedWidth(char letter) {
    switch (letter) {
        case 'L':
            return 1;
        case 'I':
            return 4;
        case 'D':
        case 'T':
        case 'Y':
            return 8;
        // Memo letters and 'B' end here, so their width is looked at when a value is decoded.
        default:
            return 0;
    }
}

/// A field's name is in the code page of the table's values.
Slot ReadField(const QByteArray& bytes, bool extended, CodePage& codePage) {
    // In the plain versions this byte is ignored, so none of their fields is nullable.
    const char flags = extended ? bytes[kFieldFlagsAt] : '\0';
    Slot field;
    field.name = codePage.Decode(QByteArrayView(bytes.constData(), qstrnlen(bytes.constData(), kNameSize)))
                     .trimmed()
                     .toLower();
    field.type = static_cast<FreeField::Type>(bytes[kNameSize]);
    // Through quint8, as a plain char may be signed and would turn a width of 200 into -56.
    field.width = static_cast<quint8>(bytes[kWidthAt]);
    field.decimals = static_cast<quint8>(bytes[kDecimalsAt]);
    field.nullable = (flags & kNullable) != 0;
    // Only the type Memo can hold text; the other memo letters are binary whatever the flag says.
    field.binary = field.IsMemo() && ((flags & kBinary) != 0 || field.type != FreeField::Type::Memo);
    return field;
}

// The parts take 11 + 1 + 4 + 1 + 1 + 1 bytes, which puts width, decimals and flags at 16, 17 and
// 18, where ReadField looks for them.
QByteArray Describe(const FreeField& field, int offset, char flags) {
    const QByteArray bytes = field.name.toUpper().toLatin1().leftJustified(kNameSize, '\0') +
                             static_cast<char>(field.type) + LittleEndian<quint32>(offset) +
                             static_cast<char>(field.width) + static_cast<char>(field.decimals) + flags;
    return bytes.leftJustified(kFieldSize, '\0');
}

// One hidden field holds a bit for each field that may be short, and for each that may be null.
void AssignFlagBits(std::vector<Slot>& fields) {
    const auto flags = std::ranges::find(fields, kFlagsField, &Slot::Letter);
    if (flags == fields.end()) {
        return;
    }
    // With the hidden field at offset 20 and 1 byte wide, the bits run from 160 up to, but not
    // including, 168. Both numbers must be taken before the erase, which ends the iterator's
    // validity.
    int next = flags->offset * 8;
    const int end = next + flags->width * 8;
    fields.erase(flags);
    for (Slot& field : fields) {
        // The order is part of the format: field by field, the length bit before the null bit. A
        // nullable 'V' in front takes 160 and 161, and the next nullable field 162. When the bits
        // run out, a field keeps -1 and counts as having none.
        if (field.Letter() == 'V' && next < end) {
            field.lengthBit = next++;
        }
        if (field.nullable && next < end) {
            field.nullBit = next++;
        }
    }
}

// Overrides the caller's width where the type dictates it. The name must stay below 11 characters
// so that a zero byte ends it.
void SettleWidth(FreeField& field) {
    if (const int fixed = FixedWidth(static_cast<char>(field.type)); fixed != 0) {
        field.width = fixed;
    } else if (field.type == FreeField::Type::Memo) {
        field.width = sizeof(quint32);
    }
    if (field.name.isEmpty() || field.name.size() >= kNameSize || field.width < 1 || field.width > kWidest) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal,
                    QString("A free table cannot have the field %1.").arg(field.name));
    }
}

}  // namespace

bool Slot::IsMemo() const {
    return QByteArrayView("MGPW").contains(Letter());
}

Layout Layout::Read(BinaryFile& file) {
    const QByteArray fixed = file.Read(0, kFixedSize);
    const bool extended = kExtendedVersions.contains(fixed[0]);
    if (!extended && !kPlainVersions.contains(fixed[0])) {
        file.Reject("it is not a dBASE table");
    }
    Layout layout{.rowCount = qFromLittleEndian<quint32>(fixed.constData() + kRowCountAt),
                  .headerSize = qFromLittleEndian<quint16>(fixed.constData() + kHeaderSizeAt),
                  .rowSize = qFromLittleEndian<quint16>(fixed.constData() + kRowSizeAt),
                  .codePage = static_cast<quint8>(fixed[kCodePageAt]),
                  .version = static_cast<quint8>(fixed[0])};
    // Read again from the start, so that indexes into it are positions in the file.
    const QByteArray header = file.Read(0, layout.headerSize);
    CodePage codePage(layout.codePage);
    int offset = 1;  // behind the deletion mark
    for (int at = kFixedSize; at + kFieldSize <= header.size() && header[at] != kEndOfFields;
         at += kFieldSize) {
        Slot& field = layout.fields.emplace_back(ReadField(header.mid(at, kFieldSize), extended, codePage));
        const int fixedWidth = FixedWidth(field.Letter());
        // Decode later takes 4 or 8 bytes from such fields without looking at their width, so a
        // wrong one must stop here.
        if (field.width == 0 || (fixedWidth != 0 && field.width != fixedWidth)) {
            file.Reject(QString("its field %1 has an impossible width").arg(field.name));
        }
        // A first field of width 10 gets offset 1, and the second gets 11.
        field.offset = std::exchange(offset, offset + field.width);
    }
    if (layout.fields.empty() || offset > layout.rowSize) {
        file.Reject("its fields do not fit its rows");
    }
    // The start of the row after the last is the end of the rows: with a header of 328 bytes and 3
    // rows of 20, the file needs at least 388.
    if (layout.RowStart(layout.rowCount + 1) > file.Size()) {
        file.Reject("it holds fewer rows than it claims");
    }
    AssignFlagBits(layout.fields);
    return layout;
}

QByteArray Layout::EmptyTable(std::vector<FreeField> fields) {
    QByteArray descriptions;
    int rowSize = 1;
    for (FreeField& field : fields) {
        SettleWidth(field);
        descriptions +=
            Describe(field, rowSize, (field.nullable ? kNullable : 0) | (field.binary ? kBinary : 0));
        rowSize += field.width;
    }
    // Rounded up to whole bytes: 8 nullable fields need 1 byte, 9 need 2.
    if (const int nullables = std::ranges::count(fields, true, &FreeField::nullable); nullables > 0) {
        const FreeField flags{"_NullFlags", FreeField::Type{kFlagsField}, (nullables + 7) / 8};
        descriptions += Describe(flags, rowSize, kHidden | kBinary);
        rowSize += flags.width;
    }
    descriptions += kEndOfFields + QByteArray(kBacklinkSize, '\0');

    const QDate today = QDate::currentDate();  // the stamp of the file, which nothing of ours reads
    // The version must be an extended one, or ReadField would ignore the flags of nullable and
    // binary fields. For one field without nulls, the header size comes to 32 + 32 + 1 + 263 =
    // 328.
    QByteArray fixed = QByteArray(1, kExtendedVersions.front()) + static_cast<char>(today.year() % 100) +
                       static_cast<char>(today.month()) + static_cast<char>(today.day()) +
                       LittleEndian<quint32>(0) + LittleEndian<quint16>(kFixedSize + descriptions.size()) +
                       LittleEndian<quint16>(rowSize);
    fixed = fixed.leftJustified(kFixedSize, '\0');
    fixed[kTableFlagsAt] =
        std::ranges::count(fields, FreeField::Type::Memo, &FreeField::type) > 0 ? kHasMemos : 0;
    fixed[kCodePageAt] = static_cast<char>(CodePage::kUtf8Mark);
    return fixed + descriptions + kEndOfFile;
}

// Changes only the four bytes in the file; a Layout already read keeps its old count.
void Layout::WriteRowCount(BinaryFile& file, qint64 count) {
    file.Write(kRowCountAt, LittleEndian<quint32>(count));
}

const Slot* Layout::Find(const QString& name) const {
    return names::FindNamed(fields, name);
}

}  // namespace zq::dbase
