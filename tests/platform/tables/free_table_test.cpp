/*
 * Holds FreeTable to what other programs make of the same files. Several tests write with one side
 * and read with the other, FreeTable against the Python packages dbf and dbfread; OutsideTable
 * builds a table byte by byte where a certain version or code page mark is wanted. Others cut or
 * overwrite a sample table, or let the disk fill up, and look for the error or for unchanged
 * files. The fixture's folder is where both sides meet, at t.dbf and t.fpt.
 */
#include "platform/tables/free_table.h"

#include "platform/os/files.h"
#include "support/faults.h"
#include "support/testing.h"

namespace zq {
namespace {

using Type = FreeField::Type;

// Lacks the sample's note field, so selecting it shows whether a list reads memos it was not asked
// for.
struct Entry : Row {
    QString name;
    int count = 0;

    ZQ_FIELDS(name, count);
};

class FreeTables : public testing::Test {
protected:
    // Runs in the scratch folder, so scripts name t.dbf without a path. Python's UTF-8 mode keeps
    // signs such as € intact in the output whatever the locale.
    QString Python(const QString& script) {
        return RunTool("/usr/bin/python3",
                       {"-X", "utf8", "-c", "import dbf, dbfread, datetime as dt\n" + script}, folder.Path());
    }

    // Creates both files anew, so a test may damage them and call this again.
    FreeTable Sample() {
        FreeTable table = FreeTable::Create(
            path, {{"name", Type::Character, 6}, {"count", Type::Integer}, {"note", Type::Memo}});
        table.Append(std::vector<Record>{{{"name", "one"}, {"count", 1}, {"note", "first"}},
                                         {{"name", "two"}, {"count", 2}, {"note", QString(200, 'x')}}});
        return table;
    }

    // Must stay above the two paths: members are initialised in this order, and both are built
    // from it.
    ScratchFolder folder;
    const QString path = folder.Path("t.dbf");
    const QString memoPath = folder.Path("t.fpt");
    const QDateTime noon{Day("2026-03-09"), QTime(12, 30, 5)};
};

TEST_F(FreeTables, OtherToolsReadWhatWeWrite) {
    FreeTable table = FreeTable::Create(path, {{"name", Type::Character, 6},
                                               {"rate", Type::Numeric, 8, 2},
                                               {"count", Type::Integer},
                                               {"done", Type::Logical},
                                               {"due", Type::Date},
                                               {"sent", Type::DateTime},
                                               {"note", Type::Memo}});
    // The name has room for 6 bytes of UTF-8: "§ 12" takes 5 and é needs 2, so the text is cut
    // before é and not through it. Field names match in either case, and a value for an unknown
    // field is passed over.
    table.Append({{"NAME", "§ 12é cut"},
                  {"rate", -1.5},
                  {"count", -7},
                  {"done", true},
                  {"due", noon.date()},
                  {"sent", noon},
                  {"note", "≥ 5"},
                  {"unknown", 1}});
    // These become records 2 and 3. Deleting 2 only marks it, so the next line still reaches the
    // last row as 3.
    table.Append(std::vector<Record>{{{"name", "gone"}}, {{"name", "old"}}});
    table.Delete(std::vector<RecNo>{2});
    table.Update(3, {{"name", "new"}, {"note", "late"}});

    // dbfread skips the deleted row, and the fields never set in the last one come back as 0,
    // False or None.
    EXPECT_EQ(Python("for r in dbfread.DBF('t.dbf', encoding='utf8'): print(*r.values(), sep='|')"),
              "§ 12|-1.5|-7|True|2026-03-09|2026-03-09 12:30:05|≥ 5\nnew|0.0|0|False|None|None|late\n");
    // dbf counts the deleted row too and numbers from 0, so t[1] is record 2.
    EXPECT_EQ(
        Python("t = dbf.Table('t.dbf').open()\nprint(len(t), dbf.is_deleted(t[1]), t[0].note, t[2].note)"),
        "3 True ≥ 5 late\n");
}

TEST_F(FreeTables, WeReadAndExtendWhatAnotherToolWrote) {
    Python(R"(
t = dbf.Table('t.dbf', 'name C(10); rate N(8,2); count I; done L; due D; sent T; note M',
              dbf_type='vfp', codepage='cp1252').open()
t.append(('gone',))
t.append(('5 € é', 1.25, -3, True, dt.date(2026, 3, 9), dt.datetime(2026, 3, 9, 12, 30, 5), 'ü' * 700))
dbf.delete(t[0])
t.close())");
    FreeTable table = FreeTable::Open(path);

    EXPECT_THAT(table.Records(), ElementsAre(Record{{"name", "5 € é"},
                                                    {"rate", 1.25},
                                                    {"count", -3},
                                                    {"done", true},
                                                    {"due", noon.date()},
                                                    {"sent", noon},
                                                    {"note", QString("ü").repeated(700)}}));
    // Record 2, since the deleted first row keeps its number. The bytes come undecoded: ü is the
    // single byte FC in cp1252.
    EXPECT_EQ(table.GetBytes(2, "note"), QByteArray(700, '\xFC'));

    table.Append({{"name", "9 €"}, {"note", "ß"}});
    // No encoding is given here, so dbfread goes by the table's own mark; an appended row in UTF-8
    // would come out garbled.
    EXPECT_EQ(Python("for r in dbfread.DBF('t.dbf'): print(r['NAME'], r['NOTE'][0])"), "5 € é ü\n9 € ß\n");
}

TEST_F(FreeTables, TheOlderFormatIsReadInItsCodePage) {
    // The 600 letters take a byte each in cp437, so the memo runs past one block of 512.
    Python(R"(
t = dbf.Table('t.dbf', 'name C(10); count N(5,0); note M', dbf_type='db3', codepage='cp437').open()
t.append(('Müller', 42, 'é' * 600))
t.append(('', None, ''))
t.close())");
    QFile::rename(folder.Path("t.dbt"), folder.Path("T.DBT"));

    // The blank number reads as 0 and not as null, as the field is not nullable.
    EXPECT_THAT(FreeTable::Open(path).Records(),
                ElementsAre(Record{{"name", "Müller"}, {"count", 42}, {"note", QString("é").repeated(600)}},
                            Record{{"name", ""}, {"count", 0}, {"note", ""}}));
}

/// A table of one row as an old tool writes it, with fields of a letter, a name and a width each.
QByteArray OutsideTable(quint8 version, quint8 codePage,
                        const std::vector<std::pair<QByteArray, char>>& fields, const QByteArray& row) {
    constexpr int kWidth = 10;
    // Lowest byte first: 65 in two bytes gives 41 00.
    const auto little = [](int value, int bytes) {
        QByteArray number;
        for (int byte = 0; byte < bytes; ++byte) {
            number += static_cast<char>((value >> (8 * byte)) & 0xFF);
        }
        return number;
    };
    // Version, three date bytes, the count of rows, then the lengths of header and row. With one
    // field these are 32 + 32 + 1 = 65 and 1 + 10 = 11.
    QByteArray header = static_cast<char>(version) + QByteArray("\x7e\x01\x01", 3) + little(1, 4) +
                        little(33 + 32 * static_cast<int>(fields.size()), 2) +
                        little(1 + kWidth * static_cast<int>(fields.size()), 2);
    // Only 12 bytes are filled so far; the padding must come before byte 29 is set.
    header = header.leftJustified(32, '\0');
    header[29] = static_cast<char>(codePage);
    // Byte 0 of a row is its deletion mark, so fields start at 1, 11, 21.
    int offset = 1;
    for (const auto& [name, letter] : fields) {
        // The padding does not shorten, so a name over 11 bytes would shift the letter and the
        // width out of place.
        header += (name.leftJustified(11, '\0') + letter + little(offset, 4) + static_cast<char>(kWidth))
                      .leftJustified(32, '\0');
        offset += kWidth;
    }
    return header + '\r' + ' ' + row.leftJustified(kWidth * static_cast<int>(fields.size()), ' ') + '\x1a';
}

TEST_F(FreeTables, NamesAndValuesFromOutsideAreReadInTheTablesCodePage) {
    // Names come back in lower case, Cyrillic ones too, so they must be decoded before their case
    // is changed; values keep theirs.
    const struct {
        const char* what;
        quint8 mark;
        QByteArray name;
        QByteArray value;
        QString readName;
        QString readValue;
    } cases[] = {
        {"Windows Cyrillic", 0xC9, "\xC8\xCC\xDF", "\xCC\xEE\xF1\xEA\xE2\xE0", "имя", "Москва"},
        {"DOS Cyrillic by its other mark", 0x26, "\x88\x8C\x9F", "\x8C\xAE\xE1\xAA\xA2\xA0", "имя", "Москва"},
        {"Mazovia", 0x69, "\x9C\x86KA", "\x8F\x9C\xA6\xA2 \x98wi\x91t", "łąka", "ĄŁźó Święt"},
        {"Mac Central European", 0x97, "NAME", "\x84\x88", "name", "Ąą"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        WriteFile(path, OutsideTable(0x03, row.mark, {{row.name, 'C'}}, row.value));

        EXPECT_THAT(FreeTable::Open(path).Records(), ElementsAre(Record{{row.readName, row.readValue}}));
    }
}

TEST_F(FreeTables, EachKindOfTableHasItsOwnMemoFile) {
    // A memo of dBASE III: its text in the first block after the header, ended twice.
    const QByteArray dbt = QByteArray(512, '\0') + "from dBASE\x1a\x1a";
    // The memo field holds a block number in digits: block 1 starts at byte 512, just after the
    // header.
    const QByteArray table = OutsideTable(0x83, 0x03, {{"NOTE", 'M'}}, "         1");
    const struct {
        const char* what;
        QString memo;
        bool withFpt;
    } cases[] = {{"beside it", "t.dbt", false},
                 {"named in other letters", "T.DBT", false},
                 {"beside a memo file of another kind", "t.dbt", true}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // A folder for each case, or the memo file of an earlier one would be found instead.
        const ScratchFolder here;
        WriteFile(here.Path("t.dbf"), table);
        WriteFile(here.Path(row.memo), dbt);
        if (row.withFpt) {
            WriteFile(here.Path("t.fpt"), QByteArray(512, '\0'));
        }

        EXPECT_THAT(FreeTable::Open(here.Path("t.dbf")).Records(),
                    ElementsAre(Record{{"note", "from dBASE"}}));
    }
}

TEST_F(FreeTables, NullsTravelBothWays) {
    // The table is a temporary, gone at the end of this statement, before Python opens the file to
    // append.
    FreeTable::Create(path, {{.name = "name", .width = 4, .nullable = true},
                             {.name = "count", .type = Type::Integer, .nullable = true}})
        .Append({{"name", Value()}, {"count", 4}});

    EXPECT_EQ(Python("t = dbf.Table('t.dbf').open()\nprint(t[0].name is dbf.Null, t[0]['count'])\n"
                     "t.append(('x', dbf.Null))\nt.close()"),
              "True 4\n");
    EXPECT_THAT(FreeTable::Open(path).Records(), ElementsAre(Record{{"name", Value()}, {"count", 4}},
                                                             Record{{"name", "x"}, {"count", Value()}}));
}

TEST_F(FreeTables, AListDoesNotTouchTheMemosItLacks) {
    const FreeTable table = Sample();
    // The first memo ends well before byte 600, but the second, with its 200 characters, is cut.
    QFile::resize(memoPath, 600);

    const auto entries = table.Select<Entry>();

    ASSERT_THAT(entries, SizeIs(2));
    EXPECT_EQ(entries[1].name, "two");
    EXPECT_EQ(table.Get(entries[0].recno, "note").ToText(), "first");
    EXPECT_EQ(FaultOf([&] { std::ignore = table.Get(entries[1].recno, "note"); }), ErrorNumber::BadFormat);
}

TEST_F(FreeTables, DamagedFilesAreRefused) {
    // Offsets follow the layouts. In the table, 4 is the count of rows, 10 the row's length, and
    // 80 = 32 + 32 + 16 the width of the second field, count. In the memo file, 6 is the block
    // size and 516 the length of the first memo, which starts at 512.
    const struct {
        const char* what;
        QString file;
        int position;
        QByteArray bytes;  // none: the file ends there
    } damages[] = {
        {"empty", path, 0},
        {"cut in the header", path, 50},
        {"cut in the rows", path, 410},
        {"garbage", path, 0, Noise(400)},
        {"too many rows", path, 4, "\xFF\xFF\xFF\x7F"},
        {"rows too short", path, 10, "\x02"},
        {"an integer of one byte", path, 80, "\x01"},
        {"no memo header", memoPath, 3},
        {"no block size", memoPath, 6, QByteArray(2, '\0')},
        {"a huge memo", memoPath, 516, "\xFF\xFF\xFF\xF0"},
    };
    for (const auto& [what, file, position, bytes] : damages) {
        SCOPED_TRACE(what);
        Sample();
        QByteArray content = ReadFile(file);
        // The bytes replace as many as they are, so the file keeps its size and only the values
        // are wrong.
        WriteFile(file,
                  bytes.isEmpty() ? content.left(position) : content.replace(position, bytes.size(), bytes));

        EXPECT_EQ(FaultOf([&] { std::ignore = FreeTable::Open(path).Records(); }), ErrorNumber::BadFormat);
    }
    QFile::remove(memoPath);
    // A missing memo file is told at opening, before any row is read.
    EXPECT_EQ(FaultOf([&] { std::ignore = FreeTable::Open(path); }), ErrorNumber::FileMissing);
}

TEST_F(FreeTables, AFullDiskAppendsNothing) {
    FreeTable table = Sample();
    // The table's last byte only marks its end.
    const QByteArray before = ReadFile(memoPath) + ReadFile(path).chopped(1);
    {
        const FullDisk full(4000);
        // Five memos of 1000 bytes outgrow the memo file; the 500 rows below have no memo and
        // outgrow the table itself.
        EXPECT_THROW(table.Append(std::vector(5, Record{{"note", Noise(1000)}})), Error);
        EXPECT_THROW(table.Append(std::vector(500, Record{{"name", "many"}})), Error);
    }
    // The header is compared too, so its count of rows must also be as before.
    EXPECT_EQ(ReadFile(memoPath) + ReadFile(path).chopped(1), before);
}

}  // namespace
}  // namespace zq
