/*
 * Copies ten tables of the database into a new container, renaming columns and turning stored
 * statuses into the report's own codes as kReportTables lays down. MakeReportDatabase talks with
 * the user and hands over to DBReportCopy, which builds the file in a scratch folder and moves it
 * into the chosen one once it is finished. In between, WriteReport walks the list of tables, and
 * Copy makes each one: structure, rows, then indexes. An Error on the way ends up in DBReportCopy,
 * before the move has touched an earlier copy.
 */
#include "maintenance/report_database.h"

#include <QDir>
#include <QFileInfo>

#include "framework/tags.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/outside_use.h"
#include "tariff/desktop_checks.h"
#include "tariff/records.h"
#include "tariff/statuses.h"
#include "tariff/system_items.h"

namespace zq {
namespace {

// With the two names below, this is where the chosen folder is kept: as one tag inside a text
// field. LastReportFolder reads it and MakeReportDatabase writes it, so both must use the same
// three.
constexpr auto kItem = "DB REPORT";
constexpr auto kItemField = "other_more";
constexpr auto kFolderTag = "PREV COPY LOC";
// Stands for a status that has no code for that kind of record. It cannot be 0, which is the code
// of NotBaselined.
constexpr int kNoCode = -1;

// Sections, filings and tariffs are numbered separately, so one status can have three different
// codes. A row that leaves out the last one or two gets kNoCode there.
struct ReportCodes {
    StatusCode live;
    int section;
    int filing = kNoCode;
    int tariff = kNoCode;
};

// Open, for example, is 50 for a section and 30 for a filing, and has no code for a tariff. The
// numbers go into the report as they stand, so changing one changes what its readers find.
constexpr ReportCodes kReportCodes[] = {
    {StatusCode::NotBaselined, 0, 0, 0},
    {StatusCode::BaselinePending, 10, 10, 10},
    {StatusCode::BaselineRejected, 20, kNoCode, 20},
    {StatusCode::BaselineAccepted, 30, 20, 30},
    {StatusCode::BaselineWithdrawn, 40, kNoCode, 40},
    {StatusCode::Open, 50, 30},
    {StatusCode::Pending, 60, 40},
    {StatusCode::Accepted, 70, 50},
    {StatusCode::Rejected, 80},
    {StatusCode::Withdrawn, 90},
    {StatusCode::Suspended, 100},
    {StatusCode::ConditionallyAccepted, 110},
    {StatusCode::Overtaken, 150},
    {StatusCode::ProForma, 1000},
};

// A status that is not in the table gets kNoCode for all three kinds instead of an error.
ReportCodes CodesOf(StatusCode live) {
    const auto* codes = std::ranges::find(kReportCodes, live, &ReportCodes::live);
    return codes != std::end(kReportCodes) ? *codes : ReportCodes{live, kNoCode};
}

// Like the two functions below, this is given the source row, so it reads the database's column
// names and not the report's. A stored
int DBCopySectStatus(const Record& row) {
    return CodesOf(StatusCode{row["sect_status"].ToInt()}).section;
}

int DBCopyRevisionStatus(const Record& row) {
    return CodesOf(StatusCode{row["revision_status"].ToInt()}).filing;
}

// Unlike the other two, a tariff's status has to go through DecodeStatus, which needs the tariff's
// key. The source row must therefore hold both ids as well.
int DBCopyTariffStatus(const Record& row) {
    const TariffKey tariff{row["respondent_id"].ToInt(), row["tariff_id"].ToInt()};
    return CodesOf(DecodeStatus(tariff, row["tariff_status"].ToInt())).tariff;
}

/// `columns` and `indexes` list names between blanks, each followed by "=" and its source where that differs.
struct ReportTable {
    const char* name;
    const char* source;
    const char* progress;
    QString columns;  ///< Empty for all that the source has.
    // Here the name before "=" is the ending of the index's name, and the one after it is a column
    // of the report, not of the source.
    QString indexes;
    // The report's name for the column that `status` fills. Copy calls `status` when a column
    // matches, so set both or neither.
    const char* statusColumn = nullptr;
    int (*status)(const Record&) = nullptr;
};

// Shared by the effective and the in-progress sections, whose tables name the filing's id
// differently: rev_id in one, revision_id in the other. The list ends without a blank, so whatever
// is appended must begin with one.
QString SectionColumns(const QString& filingId) {
    return "respondent_id tariff_id sect_id filing_id=" + filingId +
           " option_letter parent_id sect_num sect_alt_num sect_title sect_text spec_type effective_date "
           "retired_date ZEMB_ord_date=issuance_date ZEMB_order stat_done fielddone section_status=sect_status "
           "apply_ord user_text gf_image_id=image_id";
}

// Must stay above kReportTables, which is built from it: objects in one source file are
// initialized in the order they are defined.
const QString kFilingIndexes = "r_id=respondent_id t_id=tariff_id f_id=filing_id";

// Tables are copied in this order. A column missing from a written list stays out of the report,
// while an empty list lets through whatever columns the source has, including ones added to it
// later.
const ReportTable kReportTables[] = {
    {"zqr_sect_effective", ApprovedRow::kTable, "Copying Effective Section Data...", SectionColumns("rev_id"),
     kFilingIndexes + " sect_id", "section_status", DBCopySectStatus},
    {"zqr_filing_attach", AttachmentRow::kTable, "Copying Filing Attachments...",
     "respondent_id tariff_id filing_id=revision_id file_id r_att_id r_okwaive r_isrequired inc_fullfilename "
     "inc_comment inc_rawdata inc_time_loaded priv_cat",
     kFilingIndexes},
    {"zqr_filing", FilingRow::kTable, "Copying Filing Information...",
     "respondent_id tariff_id filing_id=revision_id filing_title=revision_title submission_type "
     "filing_status=revision_status avail_options poc_name poc_email poc_phone auth_name auth_title signer_email "
     "submitted filing_comment ZEMB_docket ZEMB_docket_date ZEMB_response ZEMB_response_date option_approved "
     "ZEMB_order ZEMB_ord_date=issuance_date ZEMBdone fielddone assoc_filing=assoc_rev sect_gen_status",
     kFilingIndexes, "filing_status", DBCopyRevisionStatus},
    {"zqr_s0_att_defs", AttachmentDefRow::kTable, "Copying Attachment Reference Data...",
     "att_id sub_type att_desc citations isrequired okwaive setaccess sortseq", "SUBTYPE=sub_type"},
    {"zqr_s0_codes", CodeRow::kTable, "Copying Misc Code Definitions...", "", "TBL=tbl_ref FLD=fld_ref"},
    {"zqr_s0_programs", ProgramRow::kTable, "Copying Tariff Program Definitions...", "",
     "PROGCODE=prog_code"},
    {"zqr_s0_company", CompanyRow::kTable, "Copying Company Data...",
     "respondent_id respondent_name prog_code ZQregion", "r_id=respondent_id"},
    {"zqr_s0_sub_defs", FilingTypeRow::kTable, "Copying Filing Type Reference Data...",
     "sub_id used_programs=prog_code sub_title sub_desc sortseq is_motion is_init is_new is_wdraw is_comply "
     "auto_acc sspnd_ack auto_time auto_adj is_report el_type is_amend is_cancel req_fee",
     "SUBID=sub_id"},
    {"zqr_tariffs", TariffRow::kTable, "Copying Tariff Data...",
     "respondent_id tariff_id tariff_title prog_code tariff_status", "R_ID=respondent_id T_ID=tariff_id",
     "tariff_status", DBCopyTariffStatus},
    {"zqr_sect_working", ProposedRow::kTable, "Copying In Progress Section Data...",
     SectionColumns("revision_id") +
         " sect_rev_type updated_sect linked_filing=linked_rev linked_sect linked_opt",
     kFilingIndexes + " sect_id", "section_status", DBCopySectStatus},
};

struct Renamed {
    QString name;
    QString source;
};

// "filing_id=rev_id sect_id" gives {filing_id, rev_id} and {sect_id, sect_id}: without a "=", the
// first and the last part are both the whole item. Only blanks separate items, and repeated ones
// do no harm.
std::vector<Renamed> Listed(const QString& list) {
    std::vector<Renamed> names;
    for (const QString& item : list.split(' ', Qt::SkipEmptyParts)) {
        names.push_back({item.section('=', 0, 0), item.section('=', -1)});
    }
    return names;
}

void Copy(const ReportTable& table, Container& database, Container& report) {
    std::vector<Renamed> fields = Listed(table.columns);
    if (fields.empty()) {
        for (const Column& column : database.Columns(table.source)) {
            fields.push_back({column.name, column.name});
        }
    }
    std::vector<Column> columns;
    columns.reserve(fields.size());
    for (const auto& [name, source] : fields) {
        // The type comes from the source column, also for a status that is recoded. A source that
        // is not found gets the type of a default Column.
        columns.push_back({name, database.FindColumn(table.source, source).value_or(Column()).type});
    }
    report.CreateTable(table.name, columns);
    database.ForEachRecord(table.source, {}, [&](const Record& row) {
        std::vector<Record::Field> values;
        values.reserve(fields.size());
        for (const auto& [name, source] : fields) {
            // The match is on the report's name, such as section_status, while the value is worked
            // out from the whole source row.
            values.push_back({name, name == table.statusColumn ? Value(table.status(row)) : row[source]});
        }
        report.Insert(table.name, Record(std::move(values)));
    });
    // Indexes come after the rows, so that each is built once instead of being updated with every
    // insert. SQLite wants index names unique in the whole database, hence the table's name in
    // front: r_id on zqr_filing becomes zqr_filing_r_id.
    for (const auto& [tag, column] : Listed(table.indexes)) {
        report.ChangeStructure(table.name,
                               QString("CREATE INDEX main.%1_%2 ON %1 (%3)").arg(table.name, tag, column));
    }
}

// Handles no failure itself; DBReportCopy logs it and tells the user.
void WriteReport(Desktop& desktop, const QString& path) {
    const ScopedProgress progress(desktop.prompter, {});
    Container::Build(path, desktop.clock, [&](Container& report) {
        for (const ReportTable& table : kReportTables) {
            progress.Show(table.progress);
            Copy(table, desktop.Database(), report);
        }
        progress.Show("Closing down: ZEMBTARIFF_REPORT");
    });
}

Message CopyFailure(const QString& reason) {
    return {"Cannot create report DB copy",
            "   Could not create the report DB copy in the folder specified. Please\n"
            "check to make sure the destination is a valid one. And also, if a\n"
            "report DB previously existed there, ensure no application or person\n"
            "is currently accessing it.\n\n   " +
                reason,
            Icon::Stop};
}

// Deletes nothing: the earlier copy stays until DBReportCopy moves the new one over it.
bool MayReplace(Desktop& desktop, const QString& earlier) {
    if (!desktop.prompter.Confirm(
            {"Delete previous DB Copy",
             "  The selected folder has a previously created Vorpash report DB. Do you\n"
             "wish to delete that data and overwrite with new data?\n\n"
             "Click \"Yes\" to delete the previous data and copy new data\n"
             "Click \"No\" to cancel the DB Report Copy function",
             Icon::Question},
            Answer::No)) {
        return false;
    }
    // Looked at after the answer, since the question may have stood open for a while and another
    // program may have opened the file meanwhile.
    if (IsInOutsideUse(earlier, desktop.clock)) {
        desktop.prompter.Tell({"Cannot delete existing DB Copy",
                               "   It appears that the current DB is being accessed or used in some way. It\n"
                               "cannot be deleted at this time and re-copied. Please try the process again\n"
                               "at a later time, after ensuring no other programs are accessing the DB.",
                               Icon::Information});
        return false;
    }
    return true;
}

}  // namespace

QString LastReportFolder(Desktop& desktop) {
    return TagGet(kFolderTag, GetCatchAll(desktop.Database(), kItem, kItemField));
}

// The folder is remembered before it is checked, so one that is then refused is still offered by
// LastReportFolder. True is returned only after a completed copy.
bool MakeReportDatabase(Desktop& desktop, const QString& folder) {
    Container& database = desktop.Database();
    // Only a convenience, so neither a colleague's lock, nor a lost lock file, nor a disk that refuses it may
    // stop the copy or speak: the copy's own outcome is the one to tell.
    const auto notRemembered = [&](const QString& reason) {
        desktop.app.Write2Log("The report database's folder is not remembered: " + reason);
    };
    CatchOutside(
        [&] {
            const bool remembered = database.TransactUntold([&] {
                // The field is read inside the transaction and only this tag is changed, so that
                // other tags in the same text are kept as they are at that moment.
                return PutCatchAll(database, kItem, kItemField,
                                   TagAdd(kFolderTag, folder, GetCatchAll(database, kItem, kItemField)));
            });
            if (!remembered) {
                notRemembered(database.IsLockFileLost()
                                  ? "the database's lock file was removed or replaced."
                                  : "it could not be written; a colleague may hold its row.");
            }
        },
        [&](const Error& error) { notRemembered(error.Text()); });
    const QString path = PathIn(folder, kReportContainerFile);
    if (!DirectoryChoiceValidate(desktop, folder)) {
        return false;
    }
    // A folder of that name is no earlier copy to be asked about, and no program holds it.
    if (QFileInfo(path).isDir()) {
        desktop.prompter.Tell(
            CopyFailure(QDir::toNativeSeparators(path) + ": A folder of that name is in the way."));
        return false;
    }
    // The order matters: the question comes only when there is an earlier file, and a refusal ends
    // here before any copying starts.
    if ((QFile::exists(path) && !MayReplace(desktop, path)) || !DBReportCopy(desktop, folder)) {
        return false;
    }
    desktop.prompter.Tell({"Copy Completed",
                           "  The ZEMB Tariff DB has been copied to the specified location. The \n"
                           "name of the database is: \n\n" +
                               QString(20, ' ') +
                               "ZEMBTARIFF_REPORT\n\n"
                               "This is the database (dbc) to specify when connecting via ODBC",
                           Icon::Information});
    return true;
}

bool DBReportCopy(Desktop& desktop, const QString& folder) {
    // Declared outside the work so that the failure handler can still read it. It stays empty when
    // the scratch folder itself could not be made.
    QString working;
    return CatchOutside(
        [&] {
            // QTemporaryDir deletes its folder when it goes out of scope, so a half-written copy
            // disappears with it on failure.
            const QTemporaryDir scratch = ScratchIn(folder);
            working = scratch.path();
            WriteReport(desktop, scratch.filePath(kReportContainerFile));
            // Reached only when WriteReport has returned without an error, and it must run while
            // the scratch folder still exists.
            MoveOver(scratch.filePath(kReportContainerFile), PathIn(folder, kReportContainerFile));
        },
        [&](const Error& error) {
            desktop.app.Write2Log(error.Text());
            // Where the copy is made first is the program's own affair: the user knows only the folder.
            QString reason = error.Text();
            // Replacing an empty text would make Qt insert the folder around every character of
            // the reason.
            if (!working.isEmpty()) {
                reason.replace(working, QDir(folder).path());
            }
            desktop.prompter.Tell(CopyFailure(reason));
        });
}

}  // namespace zq
