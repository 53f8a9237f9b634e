#pragma once

#include <optional>
#include <vector>

#include "platform/tables/value.h"
#include "starter/status_line.h"

// The version tables: what ZEMB's server offers, and what this desktop has installed.

namespace zq {

/// This desktop's table of what it installed, in the program folder.
inline constexpr auto kLocalVersionTable = "ZQSUBVER.DBF";
/// The server's table as it was fetched, beside it.
inline constexpr auto kServerVersionCopy = "curSRVFILES.dbf";

/// The row of one file that the server offers. It is recorded as it came.
struct Update {
    Record row;

    /// Always a plain file name.
    [[nodiscard]] QString Name() const { return row["FILENAME"].ToText().trimmed(); }
};

/// Fetches the server's table and gives, in its order, the files that are new or newer than those installed.
/// Gives none when the server or its table is of no use. A local table that cannot be read is made anew,
/// empty, so that the server's fills it again. A row whose name or number the local table could not hold is
/// refused, and the user told.
[[nodiscard]] std::vector<Update> CheckUpdate(AppMisc& app, const StatusLine& status);

/// The update number that the local table records for a file of this name, in any case; nothing when it
/// records none or cannot be read.
[[nodiscard]] std::optional<qint32> RecordedNumber(const AppMisc& app, const QString& name);

/// Records a file as installed. Throws when the local table cannot be written.
void UpdateVerInfo(const AppMisc& app, const Update& update);

}  // namespace zq
