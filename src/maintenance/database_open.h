#pragma once

#include "maintenance/operations.h"

namespace zq {

enum class OpenStatus {
    Open = 1,
    NoFolder = 0,
    Busy = -1,
    UpgradeRefused = -2,  ///< The user has been told that the program will end.
    NoRights = -9,
    Tampered = -64,
    Unreadable = -1000000,  ///< Nothing is amiss but the container itself: the program runs restricted.
};

/// Waits while the database is marked busy, checks the user's rights, upgrades the database, opens and checks
/// it, and makes the company and tariff of the last run current. Asks for the folder when it has to.
[[nodiscard]] OpenStatus INITOPEN(Desktop& desktop, const BackupOffer& offerBackup);

/// The container of the folder, or else its published twin.
[[nodiscard]] std::optional<QString> ContainerIn(const QString& folder);

/// The check for tampering that a container must pass there.
[[nodiscard]] bool HasOurProcedures(Container& database);

/// Goes through INITOPEN again once another database has taken the place of ours. The program is restricted
/// afterwards if that fails.
void OpenReplacedDatabase(Desktop& desktop, const BackupOffer& offerBackup);

/// Opens the container of the database folder, or else its published twin. The user is told of a failure,
/// which is logged.
bool OpenContainer(Desktop& desktop);

/// Asks for another database folder and moves the desktop there. NoFolder when the user cancels;
/// Unreadable when the program is restricted afterwards.
[[nodiscard]] OpenStatus ChangeDatabaseLocation(Desktop& desktop, const BackupOffer& offerBackup);

}  // namespace zq
