#include "filing/status_reply.h"

#include <QRegularExpression>

#include <set>

#include "filing/filing_tags.h"
#include "framework/tags.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "tariff/status_code.h"

namespace zq {
namespace {

constexpr auto kFilingTable = "ZQMSG_REV";
constexpr auto kSectionTable = "ZQMSG_REVSECT";
constexpr int kAllFilings = -1;
/// ZEMB may keep the time of another zone, and the clocks of two zones differ by up to 26 hours; no answer
/// comes from two days ahead.
constexpr qint64 kFurthestAheadSeconds = 2 * 24 * 60 * 60;
constexpr int kIsoDateLength = 10;

using enum StatusCode;

/// Codes at and above pro forma are ZEMB's own, and never become versions; the export marker is no status.
bool IsKnownStatus(qint64 code) {
    constexpr StatusCode kKnown[] = {NotBaselined,
                                     BaselinePending,
                                     BaselineRejected,
                                     BaselineAccepted,
                                     BaselineWithdrawn,
                                     Open,
                                     Pending,
                                     Accepted,
                                     Rejected,
                                     Withdrawn,
                                     Complete,
                                     Suspended,
                                     ConditionallyAccepted,
                                     Overtaken};
    return std::ranges::any_of(kKnown,
                               [&](StatusCode known) { return static_cast<qint64>(known) == code; }) ||
           (code >= static_cast<qint64>(ProForma) && code < static_cast<qint64>(ExtractMarker));
}

bool IsDate(const QString& text) {
    return text.size() == kIsoDateLength && QDate::fromString(text, Qt::ISODate).isValid();
}

bool IsDateTime(const QString& text) {
    if (text.size() <= kIsoDateLength) {
        return IsDate(text);
    }
    const QChar separator = text.at(kIsoDateLength);
    return IsDate(text.left(kIsoDateLength)) && (separator == ' ' || separator == 'T') &&
           QTime::fromString(text.mid(kIsoDateLength + 1), Qt::ISODate).isValid();
}

/// Why a value would not be stored faithfully in a field of that declared type; empty when it would.
QString Misfit(const Value& value, const QString& type) {
    if (value.IsNull()) {
        return {};
    }
    const QString kind = type.trimmed().toUpper();
    const auto* text = std::get_if<QString>(&value.content);
    const bool whole = std::holds_alternative<qint64>(value.content);
    // Every whole-number field of a filing's rows is read into 32 bits, and one cut to fit is another id.
    if (kind == "INTEGER") {
        return !whole ? "is not a whole number" : value.IsWhole<int>() ? QString() : "does not fit its field";
    }
    if (kind == "LOGICAL") {
        return whole && (value.ToInt64() == 0 || value.ToInt64() == 1) ? QString() : "is not a yes or no";
    }
    if (kind == "DATE") {
        return text && (text->isEmpty() || IsDate(*text)) ? QString() : "is not a date";
    }
    if (kind == "DATETIME") {
        return text && (text->isEmpty() || IsDateTime(*text)) ? QString() : "is not a time";
    }
    if (kind == "BLOB") {
        return text || std::holds_alternative<QByteArray>(value.content) ? QString() : "is not a text";
    }
    static const QRegularExpression widthOf(R"(^TEXT\s*\(\s*(\d+)\s*\)$)");
    if (!text) {
        return "is not a text";
    }
    if (const auto width = widthOf.match(kind);
        width.hasMatch() && text->size() > width.captured(1).toInt()) {
        return QString("is longer than %1 characters").arg(width.captured(1));
    }
    return {};
}

/// Checks the fields of one reply row that our table also has, and so might be taken.
class RowCheck {
public:
    RowCheck(Container& ours, const QString& table) : columns(ours.Columns(table)) {}

    [[nodiscard]] QString Problem(const Record& row) const {
        for (const Column& column : columns) {
            if (const QString misfit = Misfit(row[column.name], column.type); !misfit.isEmpty()) {
                return QString("its %1 %2").arg(column.name, misfit);
            }
        }
        return {};
    }

private:
    std::vector<Column> columns;
};

/// An id as it is stored: a whole number that our 32-bit ids can be, or nothing. It is never read through a
/// conversion, which would make another id of it.
std::optional<int> IdOf(const Value& value) {
    return value.IsWhole<int>() ? std::optional(value.ToInt()) : std::nullopt;
}

QString StatusProblem(const Record& row, const char* field) {
    const Value status = row[field];
    if (!std::holds_alternative<qint64>(status.content)) {
        return QString("its %1 is missing").arg(field);
    }
    return IsKnownStatus(status.ToInt64()) ? QString()
                                           : QString("its %1 %2 is unknown").arg(field).arg(status.ToInt64());
}

/// The fields of a section row that the company filed are all but these: ZEMB's decision, and this office's
/// own facts of who is editing a row and when an answer was applied to it.
bool IsFiled(const QString& field) {
    static const QStringList kNotFiled =
        SectionDecision::FieldNames() + QStringList{"fielddone", "locked_by", "t_stamp", "recno", "deleted"};
    return !kNotFiled.contains(field, Qt::CaseInsensitive);
}

bool IsSameAsFiled(const Value& theirs, const Value& filed) {
    if (EmptyOrNull(theirs) && EmptyOrNull(filed)) {
        return true;
    }
    if (std::holds_alternative<QByteArray>(theirs.content) ||
        std::holds_alternative<QByteArray>(filed.content)) {
        return theirs.ToBytes() == filed.ToBytes();
    }
    return theirs.ToText() == filed.ToText();
}

/// A filed section of one filing as we hold it, and whether ZEMB's reply has decided it yet.
struct FiledSection {
    Record row;
    bool decided = false;
};
using FiledSections = std::map<std::pair<int, QString>, FiledSection>;

QString SectionName(const Record& row) {
    const QString number = row["sect_num"].ToText();
    return QString("section %1 (id %2, option %3)")
        .arg(number.isEmpty() ? QString("without a number") : number, row["sect_id"].ToText(),
             row["option_letter"].ToText());
}

/// Checks ZEMB's row of one of our sections against what was filed, and makes the decision of it.
/// `datesSections` tells whether the filing's accepted sections become dated versions of the tariff.
std::variant<SectionDecision, QString> DecisionOf(const Record& theirs, FiledSection& filed,
                                                  const RowCheck& check, bool datesSections) {
    if (filed.decided) {
        return QString("it comes twice");
    }
    filed.decided = true;
    if (QString problem = check.Problem(theirs); !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = StatusProblem(theirs, "sect_status"); !problem.isEmpty()) {
        return problem;
    }
    if (theirs["parent_id"] == theirs["sect_id"]) {
        return QString("it is its own parent");
    }
    for (const Record::Field& field : filed.row) {
        if (IsFiled(field.name) && theirs.Has(field.name) &&
            !IsSameAsFiled(theirs[field.name], field.value)) {
            return QString("its %1 is not what was filed").arg(field.name);
        }
    }
    // A field that ZEMB's copy lacks is not decided, and stays as it is.
    Record decided = filed.row;
    for (const QString& field : SectionDecision::FieldNames()) {
        if (theirs.Has(field)) {
            decided.Set(field, theirs[field]);
        }
    }
    auto decision = FromRecord<SectionDecision>(decided);
    // Without a first day, a version would stand from the beginning of the tariff, and a cancellation
    // would end nothing.
    const bool accepted = decision.sect_status == Accepted || decision.sect_status == ConditionallyAccepted;
    if (datesSections && accepted && decision.effective_date.isNull()) {
        return QString("it is accepted without an effective date");
    }
    decision.sect_id = filed.row["sect_id"].ToInt();
    decision.option_letter = filed.row["option_letter"].ToText();
    return decision;
}

/// Decides every section that the filing holds from ZEMB's rows of them, each exactly once; or says why not.
std::variant<std::vector<SectionDecision>, QString> SectionDecisions(Container& ours, FilingKey filing,
                                                                     const std::vector<Record>& rows,
                                                                     const RowCheck& check,
                                                                     bool datesSections) {
    FiledSections filed;
    ours.ForEachRecord(ProposedRow::kTable, Of(filing), [&](const Record& row) {
        filed[{row["sect_id"].ToInt(), row["option_letter"].ToText()}].row = row;
    });
    std::vector<SectionDecision> decisions;
    for (const Record& theirs : rows) {
        const auto id = IdOf(theirs["sect_id"]);
        if (!id) {
            return QString("the row of section %1: its sect_id is not the id of a section")
                .arg(theirs["sect_id"].ToText());
        }
        const auto mine = filed.find({*id, theirs["option_letter"].ToText()});
        if (mine == filed.end()) {
            continue;  // not ours, and it changes nothing
        }
        auto decision = DecisionOf(theirs, mine->second, check, datesSections);
        if (const auto* problem = std::get_if<QString>(&decision)) {
            return QString("the row of %1: %2").arg(SectionName(mine->second.row), *problem);
        }
        decisions.push_back(std::get<SectionDecision>(std::move(decision)));
    }
    for (const auto& [key, section] : filed) {
        if (!section.decided) {
            return QString("it has no row for %1").arg(SectionName(section.row));
        }
    }
    return decisions;
}

/// The filing's own decision, taken from ZEMB's row where it has the field and from ours where it has not.
FilingDecision FilingDecisionOf(const Record& theirs, const FilingRow& held) {
    Record decided = ToRecord(held);
    for (const QString& field : FilingDecision::FieldNames()) {
        if (theirs.Has(field)) {
            decided.Set(field, theirs[field]);
        }
    }
    auto decision = FromRecord<FilingDecision>(decided);
    decision.filing = held.Filing();
    decision.ZEMB_response_date = WholeSeconds(decision.ZEMB_response_date);
    return decision;
}

/// Why the filing's own row cannot be used; empty when it can.
QString FilingProblem(const Record& filing, const FilingRow& held, const RowCheck& check,
                      const QDateTime& now) {
    if (QString problem = check.Problem(filing); !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = StatusProblem(filing, "revision_status"); !problem.isEmpty()) {
        return problem;
    }
    if (filing["ZEMB_response_date"].ToDateTime() > now.addSecs(kFurthestAheadSeconds)) {
        return "its response time lies more than two days ahead of this desktop's clock";
    }
    // The type decides what the answer does to the tariff, and it is what the company filed.
    if (!filing["submission_type"].IsNull() && filing["submission_type"].ToInt() != held.submission_type) {
        return QString("its submission_type %1 is not that of the filing, %2")
            .arg(filing["submission_type"].ToInt())
            .arg(held.submission_type);
    }
    return {};
}

std::vector<Record> RowsOf(Container& package, const char* table) {
    std::vector<Record> rows;
    package.ForEachRecord(table, {}, [&](const Record& row) { rows.push_back(row); });
    return rows;
}

/// Why the rows are not all about what was asked; empty when they are. Every key is read at its full width,
/// since one cut to fit would be another company's, tariff's or filing's.
QString ForeignProblem(const std::vector<Record>& rows, FilingKey asked) {
    for (const Record& row : rows) {
        for (const char* key : {"respondent_id", "tariff_id", "revision_id"}) {
            if (!IdOf(row[key])) {
                return QString("its %1 %2 is not the id of a company, tariff or filing")
                    .arg(key, row[key].ToText());
            }
        }
        if (row["respondent_id"].ToInt() != asked.tariff.respondent_id ||
            row["tariff_id"].ToInt() != asked.tariff.tariff_id ||
            (asked.revision_id != kAllFilings && row["revision_id"].ToInt() != asked.revision_id)) {
            return asked.revision_id == kAllFilings ? "it holds rows of another company or tariff"
                                                    : "it holds rows of another company, tariff or filing";
        }
    }
    return {};
}

}  // namespace

StatusReply ReadStatusReply(Container& package, Container& ours, FilingKey asked, const QDateTime& now) {
    StatusReply reply;
    const std::vector<Record> filings = RowsOf(package, kFilingTable);
    const std::vector<Record> sections = RowsOf(package, kSectionTable);
    if (reply.unusable = ForeignProblem(filings, asked); reply.unusable.isEmpty()) {
        reply.unusable = ForeignProblem(sections, asked);
    }
    if (reply.unusable.isEmpty() && asked.revision_id != kAllFilings && filings.empty()) {
        reply.unusable = "it holds no row for the filing";
    }
    if (!reply.unusable.isEmpty()) {
        return reply;
    }
    reply.speaksOfFilings = !filings.empty();

    std::map<int, std::vector<Record>> sectionsOf;
    for (const Record& section : sections) {
        sectionsOf[section["revision_id"].ToInt()].push_back(section);
    }
    std::map<int, int> rowsOf;
    for (const Record& filing : filings) {
        ++rowsOf[filing["revision_id"].ToInt()];
    }
    const RowCheck filingCheck(ours, FilingRow::kTable);
    const RowCheck sectionCheck(ours, ProposedRow::kTable);
    const FilingTypes types(ours);
    for (const Record& filing : filings) {
        const int id = filing["revision_id"].ToInt();
        const auto held = FindFiling(ours, {asked.tariff, id});
        if (!held) {
            continue;  // nothing of it could be applied, so nothing of it is looked at
        }
        QString problem = rowsOf[id] > 1 ? "it comes twice" : FilingProblem(filing, *held, filingCheck, now);
        // An answer that is no news to the filing would change nothing, and its copy is not held to what was
        // filed: an upgrade may have renamed that since, as it renames an old cover page.
        if (problem.isEmpty() && !IsNewAnswer(*held, filing["ZEMB_response_date"].ToDateTime())) {
            continue;
        }
        std::vector<SectionDecision> decided;
        if (problem.isEmpty()) {
            auto decisions = SectionDecisions(ours, held->Filing(), sectionsOf[id], sectionCheck,
                                              types.DatesSections(held->submission_type));
            if (auto* each = std::get_if<std::vector<SectionDecision>>(&decisions)) {
                decided = std::move(*each);
            } else {
                problem = std::get<QString>(decisions);
            }
        }
        if (!problem.isEmpty()) {
            reply.refused.emplace(id, problem);
            continue;
        }
        reply.filings.push_back(FilingDecisionOf(filing, *held));
        reply.filings.back().sections = std::move(decided);
    }
    // Two answers that revise one section from the same day date it in the order in which ZEMB gave them.
    std::ranges::sort(reply.filings, {}, [](const FilingDecision& each) {
        return std::pair(each.ZEMB_response_date, each.filing.revision_id);
    });
    return reply;
}

}  // namespace zq
