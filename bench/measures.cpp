/*
 * Defines the measures: what is timed, what it is compared with, how many rounds it takes and
 * which limits it has to keep. A function here prepares a round on the tariff, outside the time,
 * and returns the work to be timed, which in most cases also checks its own result. Preparation
 * and work share windows, rows and files through the tariff's fixture. Some references use files
 * that our work or its preparation left there, so they depend on having run second. Work that uses
 * up a chapter of the draft takes a new one from NextChapter.
 */
#include "measures.h"

#include <sqlite3.h>

#include <QDirIterator>

#include "filing/package.h"
#include "filing/response.h"
#include "framework/date_text.h"
#include "framework/server_link.h"
#include "maintenance/archive.h"
#include "maintenance/database_open.h"
#include "maintenance/word_import.h"
#include "outputs/naesb.h"
#include "outputs/printed_tariff.h"
#include "platform/os/files.h"
#include "platform/richtext/formats.h"
#include "platform/tables/free_table.h"
#include "platform/tables/lock_file.h"
#include "support/faults.h"
#include "support/word_six.h"
#include "tariff/section_edit.h"
#include "tariff/sections.h"
#include "ui/contents/contents_window.h"
#include "ui/editor/section_editor.h"
#include "ui/filings/filings_window.h"
#include "ui/search/search_window.h"

namespace zq {
namespace {

// The same at every scale, so that "apply" shows what the size of the tariff around the filing
// costs. Apply also expects exactly this many approved rows, so the tariff needs at least as many
// sections.
constexpr int kAppliedSections = 500;
// For each step of scale, and also the number that one run of LibreOffice converts.
constexpr int kWordFiles = 200;
constexpr qsizetype kAttachmentSize = 100'000'000;

template <class Form>
Form& OpenAndPaint(LargeTariff& site) {
    site.workspace.DoForm<Form>(site.tariff);
    Settle();
    // The cast to a reference throws if another kind of window is the active one, so a measure
    // cannot go on with the wrong form.
    return dynamic_cast<Form&>(*site.workspace.ActiveForm());
}

void CloseWindows(LargeTariff& site) {
    site.workspace.ReleaseDataEntryScreens();
    Settle();
}

/// LibreOffice, with a profile that it has yet to make, as in our own use of it.
void Convert(LargeTariff& site, const QString& kind, const QStringList& files, const QString& target) {
    const ScratchFolder profile;
    // One run converts the whole list. A result keeps the base name of its source, so 7.rtf
    // becomes 7.doc in the target folder.
    RunTool("soffice", QStringList{"--headless", "-env:UserInstallation=file://" + profile.Path(),
                                   "--convert-to", kind, "--outdir", site.folder.Make(target)} +
                           files);
}

// The names in the archive are relative to the folder, as zip is given "." there. An archive that
// exists already would be updated and not written anew, so this suits measures of a single round.
Work Zip(LargeTariff& site, const QString& folder) {
    return [&site, folder] {
        RunTool("zip", {"-5", "-q", "-r", site.folder.Path("reference.zip"), "."}, folder);
    };
}

// The yardstick for work that has no outside tool to be compared with. A pattern that starts with
// % cannot use an ordinary index, so SQLite goes through the text of the rows. A new connection
// each time starts with an empty cache.
Work Scan(LargeTariff& site) {
    return [path = site.mine.Database().Path().toStdString()] {
        sqlite3* database = nullptr;
        sqlite3_open_v2(path.c_str(), &database, SQLITE_OPEN_READONLY, nullptr);
        const auto sql = std::string("SELECT count(*) FROM ZQ_APPROVED WHERE sect_plain LIKE '%") +
                         LargeTariff::kRareWord + "%'";
        EXPECT_EQ(sqlite3_exec(database, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(database);
    };
}

Work Contents(LargeTariff& site) {
    CloseWindows(site);
    return [&site] { OpenAndPaint<CONTENTS>(site); };
}

Work Select(LargeTariff& site) {
    CloseWindows(site);
    // The window is opened as the closure is made, which is still preparation, so only the
    // selection and what follows from it is timed.
    return [&site, &window = OpenAndPaint<CONTENTS>(site)] {
        Find<ocxtree>(window, "oTree1").Select(site.sections / 2);
        Settle();
        EXPECT_THAT(Entries(window, "gridSections"), SizeIs(LargeTariff::kVersions));
    };
}

/// A section of the draft, in the middle, which is edited in place.
Work Editor(LargeTariff& site) {
    CloseWindows(site);
    // Looked up outside the time. The draft has one row for each section, so the first record is
    // the one wanted.
    const RecNo recno =
        site.mine.Database().RecNos(ApprovedRow::kTable, Of(SectionKey{site.draft, site.sections / 2})).at(0);
    return [&site, recno] {
        ASSERT_NE(site.workspace.DoForm<EDSECTION>(recno, ApprovedRow::kTable, EditorMode::Edit), nullptr);
        Settle();
    };
}

Work Filings(LargeTariff& site) {
    CloseWindows(site);
    // Today's question to ZEMB has been asked, as it is at every opening but the first of the day.
    site.mine.app.SetInfo("REV CHECK", DateTimeText(site.mine.clock.Now()));
    return [&site] { OpenAndPaint<REVISIONS>(site); };
}

// The colleague is the one who starts. Closing their database here also makes CoolCache commit
// through ours, so the file has changed before they open it.
Work Start(LargeTariff& site) {
    site.colleague.CloseDatabase();
    return [&site] { EXPECT_EQ(INITOPEN(site.colleague, [] {}), OpenStatus::Open); };
}

/// Each round takes a chapter of its own, the middle one first.
int NextChapter(LargeTariff& site) {
    // Runs on from scale 1 to scale 4. At scale 1 there are 100 chapters, so the rounds take 50,
    // 51 and so on, and the fiftieth takes 99, the last. One more round would leave the draft.
    static int round = 0;
    return site.sections / LargeTariff::kChapterLength / 2 + round++;
}

Work Renumber(LargeTariff& site) {
    // A number of the same width, as when a chapter moves up or down a few places.
    const int chapter = NextChapter(site);
    // Flipping the lowest bit swaps an even number with the odd one above it: chapter 50 goes from
    // "51." to "50.", chapter 51 from "52." to "53.". Such a pair has the same number of digits,
    // since a power of ten is even.
    const QString number = QString("%1.").arg((chapter + 1) ^ 1);
    return [&site, section = SectionKey{site.draft, LargeTariff::ChapterStart(chapter)}, number] {
        EXPECT_TRUE(SectionRenumber(site.mine, section, number));
    };
}

// The chapter is picked while the closure is made. A round needs one of its own, as the chapter of
// the round before is gone.
Work Delete(LargeTariff& site) {
    return [&site, section = SectionKey{site.draft, LargeTariff::ChapterStart(NextChapter(site))}] {
        EXPECT_TRUE(SectionDelete(site.mine, section));
        EXPECT_FALSE(site.mine.Database().Exists(ApprovedRow::kTable, Of(section)));
    };
}

/// Eight colleagues each hold a row of the draft, in chapters of their own, one of them in the chapter that
/// goes; the deletion is refused.
Work HeldDelete(LargeTariff& site) {
    constexpr int kColleagues = 8;
    const int chapter = NextChapter(site);
    auto held = std::make_shared<std::vector<Lock>>();
    const int chapters = site.sections / LargeTariff::kChapterLength;
    for (int colleague = 0; colleague < kColleagues; ++colleague) {
        // Multiplies before it divides, to spread the colleagues evenly: with 100 chapters and
        // chapter 50 to go, they sit in 50, 62, 75, 87 and, past the end, 0, 12, 25 and 37.
        const int theirs = (chapter + colleague * chapters / kColleagues) % chapters;
        // Adding at least 1 passes over the top-level section, and at most 8 stays inside a
        // chapter of 20. The first colleague thus holds section 1002 when section 1001 is to go.
        const int section = LargeTariff::ChapterStart(theirs) + colleague + 1;
        const RecNo recno =
            site.mine.Database().RecNos(ApprovedRow::kTable, Of(SectionKey{site.draft, section})).at(0);
        auto desk = std::make_shared<LockFile>(site.mine.Database().Path(), site.mine.clock);
        auto entered = desk->Enter();
        auto row = desk->LockRows(ApprovedRow::kTable, std::vector<RecNo>{recno});
        EXPECT_TRUE(entered && row);
        held->push_back(std::move(*entered));
        held->push_back(std::move(*row));
    }
    // The closure shares the locks, so they last through the work and until CostOf drops it at the
    // end of the round. The next round starts without them.
    return [&site, held, section = SectionKey{site.draft, LargeTariff::ChapterStart(chapter)}] {
        EXPECT_FALSE(SectionDelete(site.mine, section));
        EXPECT_TRUE(site.mine.Database().Exists(ApprovedRow::kTable, Of(section)));
    };
}

/// A new text of a section of the draft.
Work SaveIn(LargeTariff& site, int section) {
    const auto recno =
        site.mine.Database().RecNos(ApprovedRow::kTable, Of(SectionKey{site.draft, section})).at(0);
    // The user's stamp goes when the work is over, outside the time.
    auto edit = std::shared_ptr<SectionEdit>(
        new SectionEdit(site.mine, ApprovedRow::kTable, recno, EditorMode::Edit), [](SectionEdit* edit) {
            edit->End();
            delete edit;
        });
    // Opening the edit is preparation, so the time is that of Save alone.
    EXPECT_TRUE(edit->Begin());
    // The draft was filled with the bodies of version 0, so version 1 gives a text that really
    // differs.
    const WithText<ApprovedRow> body = LargeTariff::Body(section, 1);
    return [edit, text = SectionText{body.sect_text, body.sect_plain}] {
        EXPECT_TRUE(edit->Save(edit->Fields(), text));
    };
}

// Takes the second section of the chapter, the first one below the top level, such as 1002 in
// chapter 50.
Work Save(LargeTariff& site) {
    return SaveIn(site, LargeTariff::ChapterStart(NextChapter(site)) + 1);
}

// Opens the window and fills in the question outside the time, leaving only the click and its
// results to be measured. The word has to stand in one version out of oneIn, as Body arranges.
Work SearchFor(LargeTariff& site, const char* word, int oneIn) {
    CloseWindows(site);
    auto& window = OpenAndPaint<ZQSEARCH>(site);
    Pick(window, "ogWhereSearch", "Complete Tariff");
    Pick(window, "ogSetGen", "Create New");
    Type(window, "txtSrchText", word);
    for (QCheckBox* box : window.findChildren<QCheckBox*>()) {
        box->setChecked(true);
    }
    // At scale 1 there are 2,000 sections with 5 versions each: 10 rows for one in 1,000, and
    // 5,000 for one in 2.
    return [&window, expected = site.sections * LargeTariff::kVersions / oneIn] {
        Click(window, "btnDoSearch");
        Settle();
        EXPECT_EQ(Find<QAbstractItemView>(window, "basegrid1").model()->rowCount(), expected);
    };
}

/// The rare word, once saves have added as many parts to the index of the bodies as it holds unmerged.
Work SearchAmongParts(LargeTariff& site) {
    // Remembers the scale whose tariff already has its saves. Starting from 0, which is no scale,
    // the first round at scale 1 makes them, later rounds skip the loop, and the new tariff at
    // scale 4 gets its own.
    static int savedAtScale = 0;
    for (int chapter = 0; savedAtScale != site.scale && chapter < Container::kMostTextParts - 1; ++chapter) {
        // The returned work is called at once and dropped with the statement, which ends the edit
        // before the next save begins.
        SaveIn(site, LargeTariff::ChapterStart(chapter) + 2)();
    }
    savedAtScale = site.scale;
    return SearchFor(site, LargeTariff::kRareWord, 1000);
}

// Stores a filing that changes the first 500 sections, along with the answer that accepts it. The
// work then applies the answer and counts the approved rows that carry the filing's id.
Work Apply(LargeTariff& site) {
    const FilingRow filing = site.AddFiling(site.mine.clock.Now());
    Container& database = site.mine.Database();
    // ZEMB's answer comes after the filing was stored, or it would be taken for one already applied.
    auto response = FromRecord<FilingDecision>(ToRecord(filing));
    response.filing = filing.Filing();
    response.ZEMB_response_date = filing.ZEMB_response_date.addSecs(60);
    EXPECT_TRUE(database.Transact([&] {
        // A version without a retirement date is the one in force, so this gives one row for each
        // section.
        const Where latest = Of(site.tariff).And("retired_date = '' AND sect_id <= ?", kAppliedSections);
        for (const auto& version : database.Select<WithText<ApprovedRow>>(latest)) {
            auto row = FromRecord<WithText<ProposedRow>>(ToRecord(version));
            row.revision_id = filing.revision_id;
            row.sect_rev_type = "REV SECT";
            row.effective_date = version.effective_date.addYears(1);
            row.fielddone = {};
            // The decision is made while the row still has the status it took from the approved
            // version. Only afterwards is the row marked as pending, so the order of these steps
            // matters.
            auto& section = response.sections.emplace_back(FromRecord<SectionDecision>(ToRecord(row)));
            section.sect_id = row.sect_id;
            section.option_letter = row.option_letter;
            row.sect_status = StatusCode::Pending;
            database.Insert(row);
        }
    }));
    return [&site, response] {
        EXPECT_EQ(RevisionProcessChange(site.mine, response), ResponseResult::Applied);
        EXPECT_EQ(site.mine.Database().Count(
                      ApprovedRow::kTable,
                      Of(site.tariff)
                          .And("sect_id <= ? AND rev_id = ?", kAppliedSections, response.filing.revision_id)),
                  kAppliedSections);
    };
}

// Serves both sides of "print": Print times it for the PDF, while PrintWithLibreOffice uses it
// beforehand to make its source.
void SaveTariff(LargeTariff& site, const QString& name, DocumentFormat format) {
    SaveDocument(PrintTariff(site.mine, site.tariff, {}, {.lGenToc = true}), site.folder.Path(name), format);
}

Work Print(LargeTariff& site) {
    return [&site] { SaveTariff(site, "tariff.pdf", DocumentFormat::Pdf); };
}

// Our Word file is written in the preparation, so the reference is charged for starting
// LibreOffice and converting, not for gathering the sections.
Work PrintWithLibreOffice(LargeTariff& site) {
    SaveTariff(site, "tariff.doc", DocumentFormat::Word);
    return [&site] { Convert(site, "pdf", {site.folder.Path("tariff.doc")}, "reference"); };
}

Work Naesb(LargeTariff& site) {
    return [&site, target = site.folder.Make("naesb")] {
        NAESBCreate(site.mine, site.tariff, site.mine.clock.Today(), target, Numbering::System);
        EXPECT_GT(QDir(target).count(), site.sections);
    };
}

/// The files of the set that ours wrote, written as a plain program would write them.
Work PlainWriter(LargeTariff& site) {
    // Needs the folder that Naesb filled on the same tariff. The files are read into memory here,
    // so that the work only writes.
    const QString source = site.folder.Path("naesb");
    auto files = std::make_shared<std::vector<std::pair<QString, QByteArray>>>();
    for (QDirIterator file(source, QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        const QString path = file.next();
        files->emplace_back(QDir(source).relativeFilePath(path), ReadFile(path));
    }
    return [target = site.folder.Make("plain"), files] {
        for (const auto& [name, bytes] : *files) {
            // The file is closed at the end of each pass, so flushing it falls within the time.
            QFile file(target + '/' + name);
            EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()) && file.open(QIODevice::WriteOnly) &&
                        file.write(bytes) == bytes.size());
        }
    };
}

// The paths are word/1, word/2 and so on with the extension given, so the list for "doc" names the
// results of converting the list for "rtf". There are 200 at scale 1 and 800 at scale 4.
QStringList WordFiles(LargeTariff& site, const QString& extension) {
    QStringList files;
    for (int section = 1; section <= kWordFiles * site.scale; ++section) {
        files << site.folder.Path(QString("word/%1.%2").arg(section).arg(extension));
    }
    return files;
}

// Prepares a list of top-level sections and a Word file for each: the bodies are written as RTF
// and converted to .doc under the names that the list gives. The work is the import alone.
Work WordImport(LargeTariff& site) {
    using Type = FreeField::Type;
    const QString list = site.folder.Make("word") + "/list.dbf";
    auto table = FreeTable::Create(list, {{"sect_id", Type::Integer},
                                          {"parent_id", Type::Integer},
                                          {"sect_num", Type::Character, 9},
                                          {"sect_title", Type::Character, 20},
                                          {"assoc_file", Type::Character, 20}});
    const QStringList sources = WordFiles(site, "rtf");
    for (int section = 1; section <= sources.size(); ++section) {
        WriteFile(sources[section - 1], LargeTariff::Body(section, 0).sect_text);
        table.Append({{"sect_id", section},
                      {"parent_id", 0},
                      {"sect_num", QString("%1.").arg(section)},
                      {"sect_title", "Provision"},
                      {"assoc_file", QString("%1.doc").arg(section)}});
    }
    for (int batch = 0; batch < site.scale; ++batch) {
        // At scale 4 this makes four runs, the last with files 601 to 800.
        Convert(site, "doc", sources.mid(qsizetype{batch} * kWordFiles, kWordFiles), "word");
    }
    // One file as Word 6.0 and 95 saved it, which needs a filter and so a LibreOffice of its own.
    const QString plain = PlainText(*ReadDocument(LargeTariff::Body(1, 0).sect_text).body).simplified();
    // Has to follow the conversion, which would otherwise write its own 1.doc over this one.
    WriteFile(site.folder.Path("word/1.doc"), WordSixFile(plain));
    return [&site, list] {
        EXPECT_TRUE(ImportWordTariff(site.mine, {LargeTariff::kCompany, "From Word", false}, {}, list));
    };
}

// Uses the .doc files from the preparation of WordImport. The results go to a folder of their own
// and leave the sources as they were.
Work ConvertWordFiles(LargeTariff& site) {
    return [&site] { Convert(site, "rtf", WordFiles(site, "doc"), "reference"); };
}

// Gives the baseline filing an attachment of 100 MB at scale 1 and 400 MB at scale 4. The work
// extracts the filing and compresses the result, while the reference only zips the extracted
// folder, so the ratio includes the extraction.
Work Package(LargeTariff& site) {
    const FilingKey baseline{site.tariff, 1};
    Container& database = site.mine.Database();
    EXPECT_TRUE(database.Transact([&] {
        return database.Update(AttachmentRow::kTable,
                               AtRow(database.RecNos(AttachmentRow::kTable, Of(baseline)).at(0)),
                               {{"inc_rawdata", Noise(kAttachmentSize * site.scale)}});
    }));
    return [&site, baseline, extract = site.folder.Make("extract")] {
        InitialFilingExtract(site.mine, extract, baseline);
        EXPECT_TRUE(CompressData(site.mine.app, extract, site.folder.Path("package.zip")));
    };
}

Work Backup(LargeTariff& site) {
    return [&site] { EXPECT_TRUE(CreateBackup(site.mine)); };
}

constexpr int kRoundsOfShortWork = 5;

// As many as there are chapters from the middle of the draft to its end at scale 1, so NextChapter
// allows no more.
constexpr int kRoundsInARow = 50;

// In order: the name, our work, the reference, the rounds and the limits. The lambdas capture
// nothing because CostOf takes plain function pointers. Equal limits on calls at both scales, as
// for "renumber", demand that the calls stay bounded as the tariff grows.
constexpr Measure kMeasures[] = {
    {"start", Start, Scan, kRoundsOfShortWork, {.calls = 1000, .callsAtFourfold = 1000}},
    {"contents", Contents, Scan, kRoundsOfShortWork, {.ratio = 2, .calls = 150}},
    {"select", Select, Scan, kRoundsOfShortWork, {.ratio = 0.25, .calls = 40}},
    {"editor", Editor, Scan, kRoundsOfShortWork, {.calls = 60}},
    {"filings", Filings, Scan, kRoundsOfShortWork, {.calls = 80}},
    {"search",
     [](LargeTariff& site) { return SearchFor(site, LargeTariff::kRareWord, 1000); },
     Scan,
     kRoundsOfShortWork,
     {.ratio = 2, .calls = 400}},
    {"search-wide",
     [](LargeTariff& site) { return SearchFor(site, LargeTariff::kCommonWord, 2); },
     Scan,
     kRoundsOfShortWork,
     {.ratio = 6, .calls = 3000}},
    {"search-parts", SearchAmongParts, Scan, kRoundsOfShortWork, {.ratio = 2, .calls = 400}},
    {"renumber", Renumber, Scan, kRoundsInARow, {.calls = 150, .callsAtFourfold = 150}},
    {"delete", Delete, Scan, kRoundsOfShortWork, {.calls = 150, .callsAtFourfold = 150}},
    {"held-delete", HeldDelete, Scan, kRoundsOfShortWork, {.milliseconds = 2200, .calls = 200}},
    {"save", Save, Scan, kRoundsOfShortWork, {.calls = 100}},
    {"saves", Save, Scan, kRoundsInARow, {.calls = 100}},
    {"apply", Apply, Scan, kRoundsOfShortWork, {.ratio = 5, .calls = 4000, .callsAtFourfold = 5000}},
    {"print", Print, PrintWithLibreOffice, 1, {.ratio = 0.4}},
    {"naesb", Naesb, PlainWriter, 1, {.ratio = 5}},
    {"word-import", WordImport, ConvertWordFiles, 1, {.ratio = 1.5}},
    {"package",
     Package,
     [](LargeTariff& site) { return Zip(site, site.folder.Path("extract")); },
     1,
     {.ratio = 1.5}},
    {"backup", Backup, [](LargeTariff& site) { return Zip(site, site.databaseFolder); }, 1, {.ratio = 1.5}},
};

}  // namespace

// The table lasts as long as the program, so the span stays valid for any caller.
std::span<const Measure> Measures() {
    return kMeasures;
}

}  // namespace zq
