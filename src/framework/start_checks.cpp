/*
 * Holds the checks that run at program start, each callable by itself. SeqFileCreate and
 * SeqFileCheck work as a pair through an empty file in the program folder, and Check4NewVerInfo
 * remembers its last answer in the info file. Problems with rights or a second instance go to the
 * user through the prompter, while a notice is returned for the caller to show.
 */
#include "framework/start_checks.h"

#include <QFileInfo>

#include "framework/date_text.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/free_table.h"

namespace zq {
namespace {

constexpr auto kSequenceFile = "appsq5_.bin";
constexpr auto kOverrideFile = "dev-override.bin";
constexpr auto kNoticeFile = "swnotice.dbf";
constexpr auto kLastShownTag = "LAST VER UPDATE";

struct Notice : Row {
    QDate date_start;
    QDate date_end;
    // The database version from which the notice no longer applies.
    double endmsgver = 0;

    ZQ_FIELDS(date_start, date_end, endmsgver);
};

// Only the first row whose period includes today counts, first and last day included. If its
// version rules it out, later rows are not tried. With an endmsgver of 5.2, a database at 5.1 gets
// the notice and one at 5.2 does not.
std::optional<QByteArray> FindNotice(const AppMisc& app, const FreeTable& table, double databaseVersion) {
    const std::vector<Notice> notices = table.Select<Notice>();
    const auto notice = std::ranges::find_if(notices, [today = app.clock.Today()](const Notice& row) {
        return row.date_start <= today && today <= row.date_end;
    });
    if (notice == notices.end()) {
        app.Write2Log("No messages to display in the Notice file");
        return std::nullopt;
    }
    if (notice->endmsgver <= databaseVersion) {
        app.Write2Log("Notice ignored - DB Version checked: " + QString::number(databaseVersion, 'f', 3));
        return std::nullopt;
    }
    return table.GetBytes(notice->recno, "raw_text");
}

}  // namespace

void SeqFileCreate(const AppMisc& app) {
    WriteFile(app.Path(kSequenceFile), {});
}

bool SeqFileCheck(const AppMisc& app) {
    const QString sign = app.Path(kSequenceFile);
    const bool valid = QFile::exists(sign) || QFile::exists(app.Path(kOverrideFile));
    // Comes after the test, which needs the file. The next start then needs a new sign, while the
    // override file stays.
    QFile::remove(sign);
    return valid;
}

void mqMutex::DisplayPrevInstance(Prompter& prompter) {
    prompter.Tell({"Program already running",
                   "   It appears you are already running this application. Please\n"
                   "check the task bar and select it from there."});
}

bool CheckFolderRights(const AppMisc& app) {
    QString refused;
    for (const QString& folder : {app.cStartDir, app.DatabaseFolder()}) {
        const ScopedProgress progress(app.prompter, "Checking Access Rights");
        // The database folder may be empty, and is then passed over. Refused folders are gathered
        // first, so the user gets one message for both.
        if (!folder.isEmpty() && !CheckFullRights(folder)) {
            refused += "     " + QDir::toNativeSeparators(folder) + '\n';
        }
    }
    if (!refused.isEmpty()) {
        app.prompter.Tell({"Access Permissions not Adequate",
                           "The following folders to not have adequate permissions: \n\n" + refused +
                               "\nThe logged on user must have \"Full Rights\" to these folders. Otherwise,\n"
                               "the program may not function properly. Please contact your local system\n"
                               "administrator to correct the access rights.",
                           Icon::Stop});
    }
    return refused.isEmpty();
}

// Compares whole days, so a second delivery on the same day is not noticed. Without the file the
// date is null and the answer false.
bool Check4NewVerInfo(const AppMisc& app) {
    const QDate delivered = QFileInfo(app.Path(kReleaseNotesFile)).lastModified().date();
    // No date sorts before every other.
    if (delivered <= ParseDate(app.Info(kLastShownTag))) {
        return false;
    }
    app.SetInfo(kLastShownTag, DateText(delivered));
    return true;
}

std::optional<QByteArray> Check4Notice(const AppMisc& app, double databaseVersion) {
    const QString path = app.Path(kNoticeFile);
    if (!QFile::exists(path)) {
        return std::nullopt;
    }
    const ScopedProgress progress(app.prompter, "Checking for Special Notices");
    try {
        return FindNotice(app, FreeTable::Open(path), databaseVersion);
    } catch (const Error& error) {
        // A notice file that cannot be read must not stop the start, so such an error is logged
        // and counts as no notice. Other errors go on to the caller.
        if (!error.IsForTheUser()) {
            throw;
        }
        app.Write2Log("Failed to open/display swnotice");
        app.Write2Log(error.Text());
        return std::nullopt;
    }
}

}  // namespace zq
