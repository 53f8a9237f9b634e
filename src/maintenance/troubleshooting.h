#pragma once

#include "framework/server_link.h"
#include "tariff/desktop.h"

// The database's way to ZEMB's support and back. Neither needs a database that can be opened, and each tells
// the user how it ended.

namespace zq {

/// What the user says about the problem.
struct TroubleReport {
    static constexpr auto kPlaceholder = "<Enter problem description or other items here>";

    QString name;
    QString email;
    QString phone;
    QString notes;
};

/// The company's name, made fit for a file; for a company without a name, its id and the time of day.
[[nodiscard]] QString TroubleshootingPackageName(const Desktop& desktop);

/// Uploads the files of the database folder with the report and the log.
bool SendDatabase(Desktop& desktop, const TroubleReport& report, const StatusText& status);

/// After asking, downloads the corrected database of that number and puts it in the place of ours, which it
/// leaves closed. A failure changes nothing.
[[nodiscard]] bool RetrieveCorrectedDatabase(Desktop& desktop, int number, const StatusText& status);

}  // namespace zq
