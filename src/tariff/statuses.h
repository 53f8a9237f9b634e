#pragma once

#include <QDate>

#include "tariff/keys.h"
#include "tariff/status_code.h"

namespace zq {

class Prompter;

/// A tariff's status as it is stored: bound to the two ids, so that a value copied from elsewhere shows.
[[nodiscard]] int GetEncStatus(TariffKey tariff, StatusCode status);

/// The way back; Invalid for a value that was tampered with.
[[nodiscard]] StatusCode DecodeStatus(TariffKey tariff, int stored);
/// The same, but warns the user of such a value.
[[nodiscard]] StatusCode DecodeStatus(TariffKey tariff, int stored, Prompter& prompter);

/// The status of a filing in words.
[[nodiscard]] QString RevisionTextStatus(StatusCode status);

/// The status of a section version in words. That of an accepted one depends on where `today` lies.
[[nodiscard]] QString SectionTextStatus(StatusCode status, QDate effective, QDate retired, QDate today);
/// The same for a stored version, which is "Not Set" when it was accepted with NULL for its date.
template <class Version>
[[nodiscard]] QString SectionTextStatus(const Version& version, QDate today) {
    const StatusCode status = version.sect_status;
    if (version.readAsNull && (status == StatusCode::Accepted || status == StatusCode::BaselineAccepted)) {
        return "Not Set";
    }
    return SectionTextStatus(status, version.effective_date, version.retired_date, today);
}

/// Whether ZEMB accepted the version, conditionally or not, and a later one has taken its place by `today`.
template <class Version>
[[nodiscard]] bool IsSuperseded(const Version& version, QDate today) {
    using enum StatusCode;
    const StatusCode status = version.sect_status;
    return (status == BaselineAccepted || status == Accepted || status == ConditionallyAccepted) &&
           version.retired_date.isValid() && version.retired_date <= today;
}

/// The status of a version in a list of a section's versions, where one that has been replaced is named so
/// whatever the terms on which it was accepted.
template <class Version>
[[nodiscard]] QString HistoryTextStatus(const Version& version, QDate today) {
    return IsSuperseded(version, today) ? QString("Superceded") : SectionTextStatus(version, today);
}

}  // namespace zq
