#pragma once

#include "platform/tables/container.h"
#include "tariff/records.h"

// The filings of a tariff and the sections of a filing, as lists show them: in stored order, without texts.

namespace zq {

enum class FilingTypeLetter : char {
    Amendment = 'A',
    Cancellation = 'X',
    Compliance = 'C',
    Initial = 'I',
    Motion = 'M',
    Normal = 'N',
    Report = 'R',
    Withdrawal = 'W',
};

enum class FilingStatusLetter : char { Open = 'O', Filed = 'F', All = 'A' };

/// Which filings a list offers: those of one of these kinds of type that have this status.
struct FilingChoice {
    std::vector<FilingTypeLetter> types;
    FilingStatusLetter status = FilingStatusLetter::All;

    /// Every kind at any status. That still leaves out a filing whose type is unknown.
    [[nodiscard]] static FilingChoice Any();
    /// The filings that can take a section of the tariff.
    [[nodiscard]] static FilingChoice OpenToSections();
    /// The filings that a later one can refer to.
    [[nodiscard]] static FilingChoice Associable();

    /// "C,A,N"
    [[nodiscard]] QString TypeLetters() const;
};

[[nodiscard]] std::vector<FilingRow> FilingsOf(Container& database, TariffKey tariff);
[[nodiscard]] std::vector<FilingRow> FilingsOf(Container& database, TariffKey tariff,
                                               const FilingChoice& choice);

/// The letters of a filing's options.
[[nodiscard]] QStringList OptionsOf(const FilingRow& filing);

/// Those of all options.
[[nodiscard]] std::vector<ProposedRow> SectionsOf(Container& database, FilingKey filing);

struct LinkableSections {
    std::vector<ProposedRow> sections;
    QString whenNone;  ///< What the list says in their place.
};

/// The sections of its associated filing that a filing of its type can take up.
[[nodiscard]] LinkableSections SectionsToLink(Container& database, const FilingRow& filing);

}  // namespace zq
