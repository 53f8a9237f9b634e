/*
 * Fills the empty office database with one company, its filing types and a tariff, then offers
 * steps to grow that tariff: sections, versions, filings and proposals. New versions and proposals
 * start as copies of the latest stored version of a section, so the section has to exist first.
 * Writes go through my desktop's database; the status that both desktops keep in memory is updated
 * along with the stored one.
 */
#include "support/shared_tariff.h"

#include "platform/os/error.h"
#include "tariff/current_tariff.h"
#include "tariff/filing_records.h"
#include "tariff/id_counters.h"
#include "tariff/in_force.h"
#include "tariff/section_numbers.h"
#include "tariff/sections.h"
#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

/// In the order of SharedTariff::FilingType.
constexpr std::pair<const char*, const char*> kTypes[] = {
    {"New Tariff", "is_new"},
    {"Refiled Tariff", "is_init"},
    {"Normal Filing", nullptr},
    {"Compliance Filing", "is_comply"},
    {"Motion Filing", "is_motion"},
    {"Withdrawal Filing", "is_wdraw"},
    {"Report Filing", "is_report"},
    {"Amendment Filing", "is_amend"},
    {"Tariff Cancellation", "is_cancel"},
    {"Filing with Fee", "req_fee"},
    {"Suspendable Filing", "sspnd_ack"},
};

// Stored as codes under GENERIC and PRIV_CAT; "P" is also the access that the transmittal letters
// are given.
constexpr std::pair<const char*, const char*> kAccessLevels[] = {
    {"P", "Public"}, {"B", "Public Non-Internet"}, {"M", "Privileged"}, {"X", "CEII"}};

}  // namespace

SharedTariff::SharedTariff() {
    EXPECT_TRUE(Database().Transact([&] {
        AddReferenceData();
        tariff = AddTariff(kTariffTitle);
    }));
    // Comes after the transaction, because the colleague's connection sees only what has been
    // committed.
    SetCompanyData(mine, kCompany);
    SetCompanyData(colleague, kCompany);
    // Tests start with an empty list, without progress texts from the setup.
    prompter.progress.clear();
}

void SharedTariff::AddReferenceData() {
    Container& database = Database();
    database.Insert(
        CompanyRow::kTable,
        {{"respondent_id", kCompany}, {"respondent_name", kCompanyName}, {"prog_code", kProgram}});
    database.Insert(ProgramRow::kTable, {{"prog_code", kProgram}, {"prog_desc", "Gas Pipelines"}});
    // Ids count up from `kNewType` along `kTypes`, so moving an entry there changes the id of its
    // type.
    for (int id = kNewType; const auto& [title, flag] : kTypes) {
        Record type{{"sub_id", id}, {"prog_code", kProgram}, {"sub_title", title}, {"sortseq", id}};
        // A normal filing has no flag to set.
        if (flag != nullptr) {
            type.Set(flag, true);
        }
        database.Insert(FilingTypeRow::kTable, type);
        // Each type has two attachments, numbered from its id: type 3 gets 31 and 32.
        database.Insert(AttachmentDefRow::kTable, {{"att_id", id * 10 + 1},
                                                   {"sub_type", id},
                                                   {"sortseq", 1},
                                                   {"att_desc", "Transmittal Letter"},
                                                   {"isrequired", true},
                                                   {"setaccess", "P"}});
        database.Insert(AttachmentDefRow::kTable, {{"att_id", id * 10 + 2},
                                                   {"sub_type", id},
                                                   {"sortseq", 2},
                                                   {"att_desc", "Marked Tariff"},
                                                   {"okwaive", true}});
        ++id;
    }
    for (const auto& [code, description] : kAccessLevels) {
        database.Insert(CodeRow::kTable, {{"tbl_ref", "GENERIC"},
                                          {"fld_ref", "PRIV_CAT"},
                                          {"code_val1", code},
                                          {"code_desc", description}});
    }
}

TariffKey SharedTariff::AddTariff(const QString& title, int company) {
    return InsertTariff(Database(), company, title, kProgram, false).value();
}

ApprovedRow SharedTariff::AddSection(const QString& number, const QString& title, const QString& text) {
    // The search starts before the final dot: "4.5.3." gives "4.5.", while "4." finds no other dot
    // and gives an empty string, which means parent 0.
    const QString parentNumber = number.left(number.lastIndexOf('.', -2) + 1);
    const QString body = text.isEmpty() ? "Text of " + number : text;
    ApprovedRow row;
    row.SetTariff(tariff);
    row.parent_id = parentNumber.isEmpty() ? 0 : Section(parentNumber).sect_id;
    row.sect_num = number;
    row.sect_title = title.isEmpty() ? "Section " + number : title;
    // `AddSections` calls this inside a transaction of its own, so this one may be nested.
    EXPECT_TRUE(Database().Transact([&] {
        row.sect_id = GetNewID(Database(), tariff, IdCounter::Section).value();
        row = SectionAddNew(Database(), row);
        // The text follows in a second step because it is addressed by the record number in the
        // row that `SectionAddNew` returns. The row handed to the caller was read before that
        // step.
        Set(ApprovedRow::kTable, AtRow(row.recno), {{"sect_plain", body}, {"sect_text", Rtf(body)}});
    }));
    return row;
}

// List a parent ahead of its children, since each section looks up its parent's id.
void SharedTariff::AddSections(const QStringList& numbers) {
    EXPECT_TRUE(Database().Transact([&] {
        for (const QString& number : numbers) {
            AddSection(number);
        }
    }));
}

// Inserts the row directly instead of through `SectionAddNew`, with the same constant as number
// and title.
ApprovedRow SharedTariff::AddTitlePage(const QString& text) {
    WithText<ApprovedRow> row;
    row.SetTariff(tariff);
    row.sect_id = GetNewID(Database(), tariff, IdCounter::Section).value();
    row.sect_num = kTitlePageNumber;
    row.sect_title = kTitlePageNumber;
    row.spec_type = kTitlePageType;
    row.sect_plain = text;
    row.sect_text = Rtf(text);
    return Add(row);
}

ApprovedRow SharedTariff::AddVersion(const QString& number, FilingKey filing, QDate effective,
                                     const QString& text) {
    WithText<ApprovedRow> row = Version(number);
    // `row` still carries the record number of the version just read, so this retires the old
    // version on the day the new one takes effect. With a new version from 1 March, the old row
    // gets 1 March as its retired date, and the copy has its own date cleared below.
    Set(ApprovedRow::kTable, AtRow(row.recno), {{"retired_date", effective}});
    row.rev_id = filing.revision_id;
    row.option_letter = "A";
    row.sect_status = StatusCode::Accepted;
    row.apply_ord = 500;
    row.effective_date = effective;
    row.retired_date = {};
    // Without a text, the new version keeps that of the version before it.
    if (!text.isEmpty()) {
        row.sect_plain = text;
        row.sect_text = Rtf(text);
    }
    return Add(row);
}

void SharedTariff::Baseline(QDate effective) {
    EXPECT_TRUE(Database().Transact([&] {
        // Reaches only rows stored so far; a section added later keeps its own status. The count
        // is ignored, so a tariff without sections can be baselined too.
        Database().Update(ApprovedRow::kTable, Of(tariff),
                          {{"sect_status", StatusCode::BaselineAccepted}, {"effective_date", effective}});
        // The baseline filing must exist already, because `Set` expects to change at least one
        // row.
        Set(FilingRow::kTable, Of(FilingKey{tariff, kBaselineFilingId}),
            {{"revision_status", StatusCode::BaselineAccepted},
             {"submitted", QDateTime(QDate(2025, 12, 1), QTime(9, 0))},
             {"ZEMB_docket", "RP26-1-000"}});
    }));
    SetTariffStatus(StatusCode::BaselineAccepted);
}

// The status is stored in a form encoded with the tariff's key, but held plain in a desktop's
// context, so both have to change together.
void SharedTariff::SetTariffStatus(StatusCode status) {
    Set(TariffRow::kTable, Of(tariff), {{"tariff_status", GetEncStatus(tariff, status)}});
    for (Desktop* desktop : {&mine, &colleague}) {
        // A desktop that is on another tariff keeps the status of that one.
        if (desktop->context.CurrentTariff() == tariff) {
            desktop->context.nTariffStatus = status;
        }
    }
}

FilingKey SharedTariff::OpenFiling(int type, const QString& title) {
    FilingRow filing;
    filing.revision_title = title;
    filing.submission_type = type;
    EXPECT_TRUE(CreateNewRevision(Database(), tariff, filing));
    // Only title and type were filled in above; the key is read from the row after
    // `CreateNewRevision` has worked on it.
    return filing.Filing();
}

ProposedRow SharedTariff::Propose(FilingKey filing, const QString& number, QDate effective,
                                  const QString& option) {
    // Going through a record turns the approved row into a proposed one. The approved version
    // itself stays unchanged, unlike in `AddVersion`.
    auto row = FromRecord<WithText<ProposedRow>>(ToRecord(Version(number)));
    row.revision_id = filing.revision_id;
    row.option_letter = option;
    row.sect_rev_type = "REV SECT";
    row.sect_status = StatusCode::Open;
    row.apply_ord = 500;
    row.effective_date = effective;
    row.retired_date = {};
    // Cleared so that the proposal does not start with marks of work done on the version it
    // copies.
    row.fielddone = row.stat_done = {};
    return Add(row);
}

WithText<ApprovedRow> SharedTariff::Version(const QString& number) {
    // The latest version is the one stored last, whatever its effective date: of records 5 and 9,
    // number 9 is taken.
    const auto row =
        Database().First<WithText<ApprovedRow>>(Of(tariff).And("sect_num = ?", number).OrderBy("recno DESC"));
    if (!row) {
        throw Error(ErrorKind::Program, ErrorNumber::Internal, "No section is numbered " + number);
    }
    return *row;
}

FilingRow SharedTariff::Filing(FilingKey filing) {
    return Database().First<FilingRow>(Of(filing)).value();
}

QStringList SharedTariff::Numbers(QDate day) {
    QStringList numbers;
    for (const ApprovedRow& row : BuildTariffData(mine, tariff, day)) {
        numbers << row.sect_num;
    }
    return numbers;
}

Lock SharedTariff::ColleagueLocks(const QString& table, RecNo row) {
    // `value()` throws when the row cannot be locked, so a test does not go on without the lock.
    // The caller receives the lock.
    return colleague.Database().LockRow(table, row).value();
}

QByteArray SharedTariff::Rtf(const QString& text) {
    // Each line break becomes a paragraph: "a\nb" gives `{\rtf1\ansi a\par b}`. Nothing else is
    // escaped, so braces and backslashes in the text act as RTF.
    return R"({\rtf1\ansi )" + text.toLatin1().replace("\n", R"(\par )") + "}";
}

}  // namespace zq
