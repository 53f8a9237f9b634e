#include "maintenance/database_open.h"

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

bool IsMarkedBusy(const QString& folder, const Clock& clock) {
    const QFileInfo marker(PathIn(folder, kBusyMarkerFile));
    if (folder.isEmpty() || !marker.exists()) {
        return false;
    }
    // In whole seconds, a marker up to a second older would still count as fresh.
    const bool stale = marker.lastModified().msecsTo(clock.Exact()) > kStaleMarkerMSecs;
    return !(stale && QFile::remove(marker.filePath()));
}

std::optional<QString> ContainerIn(const QString& folder) {
    for (const char* name : {kContainerFile, kPublishedContainerFile}) {
        if (const QString path = PathIn(folder, name); !folder.isEmpty() && QFile::exists(path)) {
            return path;
        }
    }
    return std::nullopt;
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
    try {
        if (!HasOurProcedures(desktop.Database())) {
            desktop.prompter.Tell(kTampered);
            return OpenStatus::Tampered;
        }
        RestoreLastContext(desktop);
        return OpenStatus::Open;
    } catch (const Error& error) {
        // Ending here would keep the user from the restore and the troubleshooting that could mend it.
        desktop.app.Write2Log(error.Text());
        desktop.CloseDatabase();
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
    const bool hasRights = CheckFolderRights(desktop.app);
    if (hasRights && !dbmodcheck(desktop, offerBackup)) {
        return OpenStatus::UpgradeRefused;
    }
    // Also without the rights: a folder that has moved away fails their check, and must be found again.
    if (!ContainerIn(folder) && !GetDBFolder(desktop, kContainerFile)) {
        return OpenStatus::NoFolder;
    }
    if (!hasRights) {
        return OpenStatus::NoRights;
    }
    return OpenContainer(desktop) ? CheckAndEnter(desktop) : OpenStatus::Unreadable;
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
    try {
        desktop.OpenDatabase(ContainerIn(folder).value_or(PathIn(folder, kContainerFile)));
    } catch (const Error& error) {
        desktop.app.Write2Log(error.Text());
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
