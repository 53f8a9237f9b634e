/*
 * Gathers the reasons why a filing cannot be sent into one text, and wraps that text in a message.
 * A Subject joins the filing's row with the database and the filing types, and each Rule pairs a
 * test on a Subject with the line shown when the test fails. ValidationFailures applies the
 * general rules, those of the filing's kind, the priority check and the fee rule in this order.
 * All append to the same string, so an empty one means that nothing was found, and SubmitValidate
 * then returns no refusal.
 */
#include "filing/validation.h"

#include "filing/filing_tags.h"
#include "framework/date_text.h"
#include "framework/tags.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "tariff/section_numbers.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

/// Which filings a rule is for. A filing is of exactly one of the kinds after Every.
enum class Kind { Every, Initial, Report, Withdrawal, Cancellation, Revision };

/// A filing under examination.
struct Subject : FilingRow {
    // The filing's own fields are judged as the caller passed them, while attachments and sections
    // are queried afresh by each test that needs them.
    Subject(Container& database, const FilingRow& filing) : FilingRow(filing), database(database) {}

    [[nodiscard]] bool Is(bool (FilingTypes::*kind)(int) const) const {
        return (types.*kind)(submission_type);
    }

    // The first match wins, and whatever matches none is a Revision. Compliance, amendment and
    // motion filings have no kind of their own; the rules for Revision tell them apart by type.
    [[nodiscard]] Kind OwnKind() const {
        return Is(&FilingTypes::IsInitRevision)       ? Kind::Initial
               : Is(&FilingTypes::IsReportRevision)   ? Kind::Report
               : Is(&FilingTypes::IsWithdrawRevision) ? Kind::Withdrawal
               : Is(&FilingTypes::IsCancelRevision)   ? Kind::Cancellation
                                                      : Kind::Revision;
    }

    [[nodiscard]] QString Tag(const char* name) const { return TagGet(name, misc_other).trimmed(); }

    [[nodiscard]] bool HasAttachment(const char* condition) const {
        return database.Exists(AttachmentRow::kTable, Of(Filing()).And(condition));
    }

    /// A baseline filing carries the whole tariff.
    [[nodiscard]] bool HasSection(const Where& condition = {}) const {
        // The same condition may run against either table, so a rule used for Initial and for
        // another kind must name columns that both tables have.
        return OwnKind() == Kind::Initial ? database.Exists(ApprovedRow::kTable, Of(Tariff()).And(condition))
                                          : database.Exists(ProposedRow::kTable, Of(Filing()).And(condition));
    }

    Container& database;
    // Built from the database member, which must therefore be declared above it.
    FilingTypes types{database};
};

struct Rule {
    Kind kind;
    // Returns true when the rule is broken. It is a plain function pointer, so a lambda in the
    // tables cannot capture anything.
    bool (*fails)(const Subject&);
    const char* text;
};

template <QString FilingRow::*field>
bool Lacks(const Subject& filing) {
    return (filing.*field).trimmed().isEmpty();
}

// A file that is null and one of zero length both count as missing. Without ifnull the null length
// would make the comparison null, and the row would slip through.
bool LacksRequiredFile(const Subject& filing) {
    return filing.HasAttachment("r_isrequired AND ifnull(length(inc_rawdata), 0) = 0");
}

// An attachment without a file name is not counted, whether the name is blank or null, since a
// null comparison selects no row.
bool LacksAccessLevel(const Subject& filing) {
    return filing.HasAttachment("trim(inc_fullfilename) <> '' AND trim(ifnull(priv_cat, '')) = ''");
}

bool IsBeingEdited(const Subject& filing) {
    return filing.HasSection(Where("trim(locked_by) <> ''"));
}

bool HasBlankDate(const Subject& filing) {
    return filing.HasSection(Where("ifnull(effective_date, '') = ''"));
}

// The section number is put in upper case before the search, so kUndeterminedLevel must be in
// upper case too, or nothing would match.
bool HasOpenNumber(const Subject& filing) {
    return filing.HasSection(Where("instr(upper(sect_num), ?) > 0", kUndeterminedLevel));
}

bool HasNoSection(const Subject& filing) {
    return !filing.HasSection();
}

bool LacksCancelDate(const Subject& filing) {
    return ParseDate(filing.Tag(kCancelDateTag)).isNull();
}

bool LacksSuspendAnswer(const Subject& filing) {
    return filing.Is(&FilingTypes::IsSuspendAckRevision) && filing.Tag(kSuspendAnswerTag).isEmpty();
}

// These types keep their reference in a tag, while the rule for withdrawals looks at assoc_rev.
bool LacksAssociatedFiling(const Subject& filing) {
    const bool needsOne = filing.Is(&FilingTypes::IsComplianceRevision) ||
                          filing.Is(&FilingTypes::IsAmendRevision) ||
                          filing.Is(&FilingTypes::IsMotionRevision);
    return needsOne && filing.Tag(kAssociatedFilingTag).isEmpty();
}

bool LacksFee(const Subject& filing) {
    return filing.Is(&FilingTypes::IsFilingFeeRevision) && filing.Tag(kFilingFeeTag).isEmpty();
}

constexpr auto kBlankDates =
    "There are blank effective dates in the sections. The submission\n"
    "   cannot be sent until appropriate effective dates have been entered.\n";
constexpr auto kOpenNumber =
    "A proper section number was not supplied. <TBD> is not an allowable\n"
    "   please correct before submitting to ZEMB.\n";
constexpr auto kNoSections = "There are no sections specified with the filing.";
constexpr auto kNoAssociatedFiling =
    "This type of filing must refer to a previous filing. Click the Redefine\n"
    "   button on the Filing List Tab and select the associated filing";

constexpr Rule kGeneralRules[] = {
    {Kind::Every, [](const Subject& filing) { return filing.revision_id < 1; }, "Filing ID not found"},
    {Kind::Every, Lacks<&FilingRow::poc_name>, "POC Name is missing"},
    {Kind::Every, Lacks<&FilingRow::poc_phone>, "POC Phone is missing"},
    {Kind::Every, Lacks<&FilingRow::poc_email>, "POC EMail address is missing"},
    {Kind::Every, Lacks<&FilingRow::auth_name>, "Authorization Name is missing"},
    {Kind::Every, Lacks<&FilingRow::auth_title>, "Authorization Title is missing"},
    {Kind::Every, Lacks<&FilingRow::signer_email>, "Authorization Email address is missing"},
    {Kind::Every, [](const Subject& filing) { return filing.submission_type < 1; },
     "The Submission Type has not been set"},
    {Kind::Every, LacksRequiredFile, "There are required attachments missing"},
    {Kind::Every, LacksAccessLevel, "1 or more attachments do not have an Access level set"},
};

// A report has no entry here, so just the general rules and the fee rule apply to it. Within a
// kind, the order of the entries is the order in which the user reads them.
constexpr Rule kRulesByKind[] = {
    {Kind::Initial, IsBeingEdited,
     "It appears someone is editing data in the Tariff. The submission\n"
     "   cannot be sent while editing is taking place.\n"},
    {Kind::Initial, HasBlankDate, kBlankDates},
    {Kind::Initial, HasOpenNumber, kOpenNumber},

    {Kind::Withdrawal, HasNoSection, kNoSections},
    {Kind::Withdrawal, [](const Subject& filing) { return filing.assoc_rev == 0; }, kNoAssociatedFiling},

    {Kind::Cancellation, LacksCancelDate,
     "A Cancellation filing type requires that a cancellation date be entered. Click\n"
     "   the Redefine button on the Filing List Tab and enter the Tariff Cancellation Date."},

    {Kind::Revision, HasBlankDate, kBlankDates},
    {Kind::Revision, HasOpenNumber, kOpenNumber},
    {Kind::Revision, LacksSuspendAnswer,
     "This type of filing requires denoting whether or not suspension\n"
     "   status will automatically become effective. Please check the\n"
     "   \"Redefine\" settings"},
    {Kind::Revision, HasNoSection, kNoSections},
    {Kind::Revision, LacksAssociatedFiling, kNoAssociatedFiling},
};

// Kept apart from the general rules so that the fee comes last, after any priority clashes.
constexpr Rule kFeeRules[] = {
    {Kind::Every, LacksFee,
     "This type of filing requires a filing fee. Please enter the fee reference\n"
     "   code or other item for fee payment verification by ZEMB."},
};

// The separator goes between entries and never before the first: with "\n", A and then B give "
// - A\n    - B".
void AddEntry(QString& failures, const char* separator, const QString& text) {
    failures += QString(failures.isEmpty() ? "" : separator) + "    - " + text;
}

// Goes on after a failure, so the user sees all of them at once. The kind is tested first, which
// spares the queries of rules for other kinds.
void Check(const Subject& filing, std::span<const Rule> rules, const char* separator, QString& failures) {
    for (const Rule& rule : rules) {
        if ((rule.kind == Kind::Every || rule.kind == filing.OwnKind()) && rule.fails(filing)) {
            AddEntry(failures, separator, rule.text);
        }
    }
}

// Only the priority can decide between two filings that change a section on the same day.
void SubmitValidateSectApplyOrd(const Subject& filing, QString& failures) {
    // Two filings clash over a section when date and priority are both equal. If filings 7 and 9
    // change section 12 on 1 May, both with priority 1, checking 7 reports it; with priorities 1
    // and 2 it does not. Two blank dates count as equal. EXISTS gives one entry for a row, however
    // many filings it clashes with.
    const auto clashes = filing.database.Query(
        R"(SELECT ours.sect_num FROM ZQ_UNDER_REVISION ours
           WHERE ours.respondent_id = ? AND ours.tariff_id = ? AND ours.revision_id = ? AND EXISTS (
               SELECT 1 FROM ZQ_UNDER_REVISION other
               WHERE other.respondent_id = ours.respondent_id AND other.tariff_id = ours.tariff_id
                 AND other.sect_id = ours.sect_id AND other.revision_id <> ours.revision_id
                 AND ifnull(other.effective_date, '') = ifnull(ours.effective_date, '')
                 AND other.apply_ord = ours.apply_ord)
           ORDER BY ours.recno)",
        {filing.respondent_id, filing.tariff_id, filing.revision_id});
    for (const auto& clash : clashes) {
        AddEntry(failures, "\n",
                 "Section " + clash[0].ToText().trimmed() +
                     ": duplicate effective date/priority. Please adjust priority");
    }
}

}  // namespace

QString ValidationFailures(Container& database, const FilingRow& filing) {
    const Subject subject(database, filing);
    QString failures;
    Check(subject, kGeneralRules, "\n", failures);
    Check(subject, kRulesByKind, "\n\n", failures);
    // A motion repeats the suspended sections of an earlier filing, dates and all.
    if (subject.OwnKind() == Kind::Revision && !subject.Is(&FilingTypes::IsMotionRevision)) {
        SubmitValidateSectApplyOrd(subject, failures);
    }
    Check(subject, kFeeRules, "\n\n", failures);
    return failures;
}

QString FilingHeading(Container& database, const FilingRow& filing) {
    // The three values go into one call of arg, which replaces all places in a single pass. In
    // chained calls, a title containing "%2" would itself be filled in.
    return QString("Filing: %1\n\nof Tariff: %2\n\nof Company: %3\n\n")
        .arg(filing.revision_title.trimmed(), GetTariffTitle(database, filing.Tariff()),
             GetCompName(database, filing.respondent_id));
}

// Submission calls this twice, before the questions and again on the stored row while marking, so
// it must go on changing nothing and showing nothing itself.
Refusal SubmitValidate(Container& database, const FilingRow& filing) {
    const QString failures = ValidationFailures(database, filing);
    if (failures.isEmpty()) {
        return std::nullopt;
    }
    return Message{"Filing Failed Validation",
                   FilingHeading(database, filing) +
                       "The filing cannot be sent. The following items describe the data\n"
                       "that is missing (or other reason):\n" +
                       failures,
                   Icon::Information};
}

}  // namespace zq
