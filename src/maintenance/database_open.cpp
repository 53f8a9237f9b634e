#include "maintenance/database_open.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "framework/start_checks.h"
#include "maintenance/upgrade.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "tariff/current_tariff.h"
#include "tariff/desktop_checks.h"
#include "tariff/schema.h"

namespace zq {
namespace {

constexpr qint64 kStaleMarkerMSecs = 180'000;

// The length of the stored-procedure object that we ship, with room for what an upgrade may make of it.
constexpr qsizetype kShortestProcedures = 48;
constexpr qsizetype kLongestProcedures = 96;

const Message kBusyQuestion{"Database currently 'busy' ",
                            "   The database appears to be unavailable at the moment. You\n"
                            "can wait a few moments and retry, or exit the system now.\n\n"
                            "Click \"Retry\" to try to access the database again\n"
                            "Click \"Cancel\" to simply exit the system for now\n",
                            Icon::Question};

const Message kTampered{"Unauthorized Access",
                        "Unauthorized database tampering has been detected. Contact ZEMB", Icon::Stop};

/// What the user is told, and the log says, when the database's own file lets the program down. A damaged
/// container is mended only by a backup, which the restricted program can still restore.
Message Unopened(const QString& path, const Error& error) {
    const bool damaged = error.kind == ErrorKind::DatabaseFile;
    return {
        "Database not Opened",
        "The ZEMB Tariff database could not be opened:\n\n     " + QDir::toNativeSeparators(path) + "\n\n" +
            error.Text() + "\n\n" +
            (damaged ? "The file is damaged. A backup of the database can be restored with \"Restore from "
                       "Archive\" in the File menu, or the database sent to ZEMB with \"Troubleshooting - "
                       "send DB to ZEMB\" in the Options menu."
                     : "Please try again in a few minutes, or contact Support.") +
            "\nUntil then only the menu items that need no database are available.",
        Icon::Stop};
}

void TellUnopened(Desktop& desktop, const QString& path, const Error& error) {
    const Message message = Unopened(path, error);
    desktop.app.Write2Log(message.text);
    desktop.prompter.Tell(message);
}

bool IsMarkedBusy(const QString& folder, const Clock& clock) {
    const QFileInfo marker(PathIn(folder, kBusyMarkerFile));
    if (folder.isEmpty() || !marker.exists()) {
        return false;
    }
    // In whole seconds, a marker up to a second older would still count as fresh.
    const bool stale = marker.lastModified().msecsTo(clock.Exact()) > kStaleMarkerMSecs;
    return !(stale && QFile::remove(marker.filePath()));
}

// Their ids would name other sections and filings in another database.
void ForgetWorkInHand(ZEMBTARIFF& context) {
    context.clipboard.reset();
    context.aWorkingRev.clear();
}

void RestoreLastContext(Desktop& desktop) {
    const TariffKey last{desktop.app.Info(kLastCompanyTag).toInt(), desktop.app.Info(kLastTariffTag).toInt()};
    SetCompanyData(desktop, last.respondent_id);
    if (desktop.context.nRespondentID == last.respondent_id && desktop.context.nTariffID != last.tariff_id) {
        SetTariffData(desktop, last);
    }
}

OpenStatus CheckAndEnter(Desktop& desktop) {
    const QString path = desktop.Database().Path();
    try {
        if (!HasOurProcedures(desktop.Database())) {
            desktop.prompter.Tell(kTampered);
            return OpenStatus::Tampered;
        }
        RestoreLastContext(desktop);
        return OpenStatus::Open;
    } catch (const Error& error) {
        // Ending here would keep the user from the restore and the troubleshooting that could mend it.
        desktop.CloseDatabase();
        if (error.kind == ErrorKind::Program) {
            throw;
        }
        TellUnopened(desktop, path, error);
        return OpenStatus::Unreadable;
    }
}

}  // namespace

OpenStatus INITOPEN(Desktop& desktop, const BackupOffer& offerBackup) {
    const QString folder = desktop.app.DatabaseFolder();
    while (IsMarkedBusy(folder, desktop.clock)) {
        if (desktop.prompter.Ask(kBusyQuestion, Buttons::RetryCancel) != Answer::Retry) {
            return OpenStatus::Busy;
        }
    }
    desktop.context.cDBDir = folder;
    bool hasRights = CheckFolderRights(desktop.app);
    if (hasRights && !dbmodcheck(desktop, offerBackup)) {
        return OpenStatus::UpgradeRefused;
    }
    // Also without the rights: a folder that has moved away fails their check, and must be found again.
    if (!ContainerIn(folder)) {
        if (!GetDBFolder(desktop, kContainerFile)) {
            return OpenStatus::NoFolder;
        }
        // The chosen database is opened for work in a moment, so it must be brought up to date now, and by a
        // user who may change it.
        hasRights = hasRights && CheckFolderRights(desktop.app);
        if (hasRights && !dbmodcheck(desktop, offerBackup)) {
            return OpenStatus::UpgradeRefused;
        }
    }
    if (!hasRights) {
        return OpenStatus::NoRights;
    }
    return OpenContainer(desktop) ? CheckAndEnter(desktop) : OpenStatus::Unreadable;
}

std::optional<QString> ContainerIn(const QString& folder) {
    for (const char* name : {kContainerFile, kPublishedContainerFile}) {
        if (const QString path = PathIn(folder, name); !folder.isEmpty() && QFile::exists(path)) {
            return path;
        }
    }
    return std::nullopt;
}

bool HasOurProcedures(Container& database) {
    const Value code =
        database.Get(Container::kCatalogue, "code", Where("objectname LIKE '%storedproceduresObject%'"));
    const qsizetype length = code.ToBytes().size();
    return length >= kShortestProcedures && length <= kLongestProcedures;
}

void OpenReplacedDatabase(Desktop& desktop, const BackupOffer& offerBackup) {
    ForgetWorkInHand(desktop.context);
    if (INITOPEN(desktop, offerBackup) != OpenStatus::Open) {
        desktop.CloseDatabase();
    }
    TablesOK2Open(desktop);
}

bool OpenContainer(Desktop& desktop) {
    const QString folder = desktop.context.cDBDir;
    const QString path = ContainerIn(folder).value_or(PathIn(folder, kContainerFile));
    try {
        desktop.OpenDatabase(path);
    } catch (const Error& error) {
        // A damaged database is told here, so that the restore can still mend it.
        if (error.kind == ErrorKind::Program) {
            throw;
        }
        TellUnopened(desktop, path, error);
    }
    return desktop.HasDatabase();
}

OpenStatus ChangeDatabaseLocation(Desktop& desktop, const BackupOffer& offerBackup) {
    if (!GetDBFolder(desktop, kContainerFile)) {
        return OpenStatus::NoFolder;
    }
    desktop.CloseDatabase();
    ForgetWorkInHand(desktop.context);

    if (!dbmodcheck(desktop, offerBackup)) {
        desktop.app.lAppOK2Run = false;
        return OpenStatus::UpgradeRefused;
    }
    OpenContainer(desktop);
    if (TablesOK2Open(desktop)) {
        SetCompanyData(desktop, desktop.context.nRespondentID);
    }
    return desktop.app.lAppOK2Run ? OpenStatus::Open : OpenStatus::Unreadable;
}

}  // namespace zq
