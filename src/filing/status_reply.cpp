#include "filing/status_reply.h"

#include <QRegularExpression>

#include <set>

#include "filing/filing_tags.h"
#include "framework/tags.h"
#include "tariff/lookups.h"
#include "tariff/status_code.h"

namespace zq {
namespace {

constexpr auto kFilingTable = "ZQMSG_REV";
constexpr auto kSectionTable = "ZQMSG_REVSECT";
constexpr int kAllFilings = -1;
/// ZEMB's clock and ours may differ a little, but an answer cannot come from further ahead.
constexpr qint64 kClockSkewSeconds = 24 * 60 * 60;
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
    if (kind == "INTEGER") {
        return whole ? QString() : "is not a whole number";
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

/// Checks the fields of one reply row that our table also has, and so would take.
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

QString StatusProblem(const Record& row, const char* field) {
    const Value status = row[field];
    if (!std::holds_alternative<qint64>(status.content)) {
        return QString("its %1 is missing").arg(field);
    }
    return IsKnownStatus(status.ToInt64()) ? QString()
                                           : QString("its %1 %2 is unknown").arg(field).arg(status.ToInt64());
}

QString SectionProblem(const Record& section, const RowCheck& check,
                       std::set<std::pair<qint64, QString>>& seen) {
    const qint64 id = section["sect_id"].ToInt64();
    if (QString problem = check.Problem(section); !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = StatusProblem(section, "sect_status"); !problem.isEmpty()) {
        return problem;
    }
    if (id <= 0) {
        return "it has no section id";
    }
    if (section["parent_id"].ToInt64() == id) {
        return "it is its own parent";
    }
    if (!seen.emplace(id, section["option_letter"].ToText()).second) {
        return "it comes twice";
    }
    return {};
}

/// Why the rows that ZEMB gives for one filing cannot be applied; empty when they can.
QString FilingProblem(const Record& filing, const std::vector<Record>& sections, const RowCheck& filingCheck,
                      const RowCheck& sectionCheck, const QDateTime& now) {
    if (QString problem = filingCheck.Problem(filing); !problem.isEmpty()) {
        return problem;
    }
    if (QString problem = StatusProblem(filing, "revision_status"); !problem.isEmpty()) {
        return problem;
    }
    // Taken, it would make every later answer look old.
    if (filing["ZEMB_response_date"].ToDateTime() > now.addSecs(kClockSkewSeconds)) {
        return "its response time lies in the future";
    }
    std::set<std::pair<qint64, QString>> seen;
    for (const Record& section : sections) {
        if (const QString problem = SectionProblem(section, sectionCheck, seen); !problem.isEmpty()) {
            return QString("the row of section %1: %2").arg(section["sect_id"].ToInt64()).arg(problem);
        }
    }
    return {};
}

/// ZEMB decides on what the company filed, and may not change it: these fields steer what the decision does.
QString FiledProblem(const Record& theirs, const Record& filed) {
    for (const char* field :
         {"sect_rev_type", "parent_id", "spec_type", "linked_rev", "linked_sect", "linked_opt"}) {
        if (!theirs[field].IsNull() && theirs[field].ToText().trimmed() != filed[field].ToText().trimmed()) {
            return QString("its %1 is not what was filed").arg(field);
        }
    }
    const auto operation = [](const Record& row) {
        return TagGet(kOperationTag, row["misc_other"].ToText()).trimmed();
    };
    if (!theirs["misc_other"].IsNull() && operation(theirs) != operation(filed)) {
        return "its operation is not what was filed";
    }
    return {};
}

/// Why ZEMB's rows of a filing's sections do not fit the sections that we filed; empty when they do.
QString FiledProblem(Container& ours, FilingKey filing, const std::vector<Record>& sections) {
    std::map<std::pair<qint64, QString>, Record> filed;
    ours.ForEach<ProposedRow>(Of(filing), [&](const ProposedRow& row) {
        filed.emplace(std::pair(qint64{row.sect_id}, row.option_letter), ToRecord(row));
    });
    for (const Record& section : sections) {
        const auto mine = filed.find({section["sect_id"].ToInt64(), section["option_letter"].ToText()});
        if (mine == filed.end()) {
            continue;  // not ours, and ignored
        }
        if (const QString problem = FiledProblem(section, mine->second); !problem.isEmpty()) {
            return QString("the row of section %1: %2").arg(section["sect_id"].ToInt64()).arg(problem);
        }
    }
    return {};
}

/// The rows of a filing's sections that we hold, and that alone would be copied onto ours. The others are
/// ignored, whatever they hold.
std::vector<Record> HeldOnly(Container& ours, FilingKey filing, const std::vector<Record>& sections) {
    std::set<std::pair<int, QString>> held;
    ours.ForEach<ProposedRow>(Of(filing),
                              [&](const ProposedRow& row) { held.emplace(row.sect_id, row.option_letter); });
    std::vector<Record> kept;
    std::ranges::copy_if(sections, std::back_inserter(kept), [&](const Record& section) {
        return held.contains({section["sect_id"].ToInt(), section["option_letter"].ToText()});
    });
    return kept;
}

std::vector<Record> RowsOf(Container& package, const char* table) {
    std::vector<Record> rows;
    package.ForEachRecord(table, {}, [&](const Record& row) { rows.push_back(row); });
    return rows;
}

}  // namespace

StatusReply ReadStatusReply(Container& package, Container& ours, FilingKey asked, const QDateTime& now) {
    StatusReply reply;
    const std::vector<Record> filings = RowsOf(package, kFilingTable);
    const std::vector<Record> sections = RowsOf(package, kSectionTable);

    const auto isAsked = [&](const Record& row) {
        return row["respondent_id"].ToInt64() == asked.tariff.respondent_id &&
               row["tariff_id"].ToInt64() == asked.tariff.tariff_id &&
               (asked.revision_id == kAllFilings || row["revision_id"].ToInt64() == asked.revision_id);
    };
    const bool foreign = !std::ranges::all_of(filings, isAsked) || !std::ranges::all_of(sections, isAsked);
    if (foreign) {
        reply.unusable = asked.revision_id == kAllFilings
                             ? "it holds rows of another company or tariff"
                             : "it holds rows of another company, tariff or filing";
        return reply;
    }
    if (asked.revision_id != kAllFilings && filings.empty()) {
        reply.unusable = "it holds no row for the filing";
        return reply;
    }

    std::map<qint64, std::vector<Record>> sectionsOf;
    for (const Record& section : sections) {
        sectionsOf[section["revision_id"].ToInt64()].push_back(section);
    }
    std::map<qint64, int> rowsOf;
    for (const Record& filing : filings) {
        ++rowsOf[filing["revision_id"].ToInt64()];
    }
    const RowCheck filingCheck(ours, FilingRow::kTable);
    const RowCheck sectionCheck(ours, ProposedRow::kTable);
    for (const Record& filing : filings) {
        const qint64 id = filing["revision_id"].ToInt64();
        const FilingKey key{asked.tariff, static_cast<int>(id)};
        const auto held = FindFiling(ours, key);
        if (!held) {
            continue;  // nothing of it could be applied, so nothing of it is looked at
        }
        const std::vector<Record> heldSections = HeldOnly(ours, key, sectionsOf[id]);
        QString problem = rowsOf[id] > 1
                              ? "it comes twice"
                              : FilingProblem(filing, heldSections, filingCheck, sectionCheck, now);
        // The type decides what the answer does to the tariff, and it is what the company filed.
        if (problem.isEmpty() && !filing["submission_type"].IsNull() &&
            filing["submission_type"].ToInt64() != held->submission_type) {
            problem = QString("its submission_type %1 is not that of the filing, %2")
                          .arg(filing["submission_type"].ToInt64())
                          .arg(held->submission_type);
        }
        if (problem.isEmpty()) {
            problem = FiledProblem(ours, key, heldSections);
        }
        if (!problem.isEmpty()) {
            reply.refused.emplace(static_cast<int>(id), problem);
            continue;
        }
        reply.filings.push_back(FromRecord<FilingRow>(filing));
        reply.sections[static_cast<int>(id)] = heldSections;
    }
    return reply;
}

}  // namespace zq
