/*
 * Reads filings and sections from the tables and narrows them to what a list may offer. A
 * FilingChoice joins a set of type letters with a status, and the kKinds table leads from each
 * letter to the FilingTypes test that decides whether a filing is of that kind. SectionsToLink
 * narrows by the status of the sections instead, and the type of the filing that takes them up
 * selects which statuses count.
 */
#include "filing/filing_lists.h"

#include <algorithm>

#include "tariff/filing_types.h"

namespace zq {
namespace {

using enum FilingTypeLetter;

// Any() and the filter in FilingsOf both walk this table, so a letter without an entry here would
// match no filing. Its order is also that of the letters of Any(): "A,X,C,I,M,N,R,W".
constexpr struct {
    FilingTypeLetter letter;
    bool (FilingTypes::*test)(int) const;
} kKinds[] = {
    {Amendment, &FilingTypes::IsAmendRevision},       {Cancellation, &FilingTypes::IsCancelRevision},
    {Compliance, &FilingTypes::IsComplianceRevision}, {Initial, &FilingTypes::IsInitRevision},
    {Motion, &FilingTypes::IsMotionRevision},         {Normal, &FilingTypes::IsNormalRevision},
    {Report, &FilingTypes::IsReportRevision},         {Withdrawal, &FilingTypes::IsWithdrawRevision},
};

// Filed stands for Pending alone, so a filing that is neither Open nor Pending shows up only under
// All.
bool HasStatus(const FilingRow& filing, FilingStatusLetter letter) {
    return letter == FilingStatusLetter::All ||
           filing.revision_status ==
               (letter == FilingStatusLetter::Open ? StatusCode::Open : StatusCode::Pending);
}

}  // namespace

FilingChoice FilingChoice::Any() {
    FilingChoice choice;
    for (const auto& kind : kKinds) {
        choice.types.push_back(kind.letter);
    }
    return choice;
}

FilingChoice FilingChoice::OpenToSections() {
    return {{Compliance, Amendment, Normal}, FilingStatusLetter::Open};
}

FilingChoice FilingChoice::Associable() {
    return {{Normal}, FilingStatusLetter::Filed};
}

QString FilingChoice::TypeLetters() const {
    QStringList letters;
    for (const FilingTypeLetter type : types) {
        letters << QChar(static_cast<char>(type));
    }
    return letters.join(',');
}

std::vector<FilingRow> FilingsOf(Container& database, TariffKey tariff) {
    return database.Select<FilingRow>(Of(tariff));
}

std::vector<FilingRow> FilingsOf(Container& database, TariffKey tariff, const FilingChoice& choice) {
    const FilingTypes types(database);
    std::vector<FilingRow> filings = FilingsOf(database, tariff);
    std::erase_if(filings, [&](const FilingRow& filing) {
        const auto isChosenKind = [&](const auto& kind) {
            return std::ranges::count(choice.types, kind.letter) &&
                   (types.*kind.test)(filing.submission_type);
        };
        // A filing stays if its status fits and at least one chosen kind accepts its type. An
        // empty choice of types therefore leaves nothing.
        return !HasStatus(filing, choice.status) || std::ranges::none_of(kKinds, isChosenKind);
    });
    return filings;
}

QStringList OptionsOf(const FilingRow& filing) {
    // "A, B,,C" gives A, B and C, and an empty text gives an empty list.
    return QString(filing.avail_options).remove(' ').split(',', Qt::SkipEmptyParts);
}

std::vector<ProposedRow> SectionsOf(Container& database, FilingKey filing) {
    return database.Select<ProposedRow>(Of(filing));
}

LinkableSections SectionsToLink(Container& database, const FilingRow& filing) {
    using enum StatusCode;
    const FilingKey associated{filing.Tariff(), filing.assoc_rev};
    const auto at = [&](const std::vector<Value>& statuses) {
        return database.Select<ProposedRow>(Of(associated).And(Where::In("sect_status", statuses)));
    };
    const FilingTypes types(database);
    // The tests look at the type of the filing that links, not at that of the associated one.
    if (types.IsMotionRevision(filing.submission_type)) {
        return {at({Suspended}), "No Suspended Sections Available"};
    }
    if (types.IsWithdrawRevision(filing.submission_type)) {
        return {at({Pending, Suspended, ConditionallyAccepted}), "No Sections Available for Withdraw"};
    }
    if (types.IsComplianceRevision(filing.submission_type)) {
        return {at({Accepted, Rejected}), "No Sections Available for Compliance Link"};
    }
    return {SectionsOf(database, associated), "No Sections Available in Associated Revision"};
}

}  // namespace zq
