#include "starter/start_up.h"

#include <QSysInfo>

#include "framework/installation.h"
#include "framework/start_checks.h"
#include "platform/os/folders.h"
#include "platform/os/host.h"
#include "platform/transfer/transfer.h"

namespace zq {
namespace {

constexpr qint64 kLargestLog = 100'000;
constexpr qsizetype kMostWindows = 300;

void INITOPEN(const AppMisc& app) {
    if (app.Info("ZEMB SERVER").isEmpty()) {
        app.SetInfo("ZEMB SERVER", Installation(app).ServerAddress());
        app.SetInfo("FORCE NONPASS", "Y");
    }
}

void WarnOfLocation(Prompter& prompter, DriveType type) {
    const QString title = "ZEMB Tariff Database Location Warning";
    if (type == DriveType::Removable || type == DriveType::Local) {
        prompter.Tell({title,
                       "The ZEMB Tariff database appears to be installed on a local\n"
                       "disk drive instead of a network drive. This is allowed\n"
                       "but will not work properly if there is more than one\n"
                       "person doing data entry. If you have multiple users, the\n"
                       "ZEMB Tariff database must be installed on a network drive."});
    } else if (type == DriveType::CdRom) {
        prompter.Tell({title,
                       "The ZEMB Tariff database appears to be installed on a CD-ROM drive.\n"
                       "This will not work since a CD-ROM is a read-only device. The\n"
                       "The ZEMB Tariff database should be installed on a network drive."});
    }
}

}  // namespace

bool ZQstart_init(AppMisc& app) {
    if (GetDriveType(app.cStartDir) == DriveType::Remote) {
        app.prompter.Tell({"Invalid installation setup",
                           "ZEMB Tariff programs cannot be executed from a network drive.\n"
                           "Please reinstall on a local drive (C or D). ZEMB Tariff data\n"
                           "can reside on a network drive (not the executables).\n"
                           "Contact the ZEMB for more details",
                           Icon::Stop});
        return false;
    }
    if (const QString log = app.Path(AppMisc::kLogFile); QFileInfo(log).size() > kLargestLog) {
        QFile::remove(log);
    }
    for (const QString& zip : FilesIn(app.cStartDir, "*.zip")) {
        if (!MoveToRecycleBin(zip)) {
            app.Write2Log("Could not move to the recycle bin: " + zip);
        }
    }
    // Without the right to write here the start goes on, so that the user is told which folder it is.
    if (CheckFullRights(app.cStartDir)) {
        for (const char* name : {AppMisc::kDownloadFolder, AppMisc::kStagingFolder, "sending", "dbsend"}) {
            std::ignore = app.Folder(name);
        }
        INITOPEN(app);
    }
    return true;
}

void CheckEnv(AppMisc& app, const QStringList& windows) {
    QStringList lines{"OS(1): " + QSysInfo::prettyProductName(), "OS(2): \r\n",
                      "Running from: " + app.cStartDir + "\r\n",
                      "WinSock Info: " + TransferLibraryVersion() + "\r\n",
                      "Currently running programs" + QString(44, '-')};
    for (const QString& window : windows.mid(0, kMostWindows)) {
        lines << LogText(window);  // other programs choose their own captions
    }
    lines << QString(70, '-');
    app.AppendToLog(lines.join("\r\n") + "\r\n\r\n");

    const QString folder = app.DatabaseFolder();
    if (folder.isEmpty()) {
        app.AppendToLog("\r\nZEMB Tariff DB dir not yet specified\r\n");
        return;
    }
    const DriveType type = GetDriveType(folder);
    WarnOfLocation(app.prompter, type);
    app.AppendToLog("\r\nZEMB Tariff DB location: " + LogText(folder) +
                    QString("\r\nZEMB Tariff DB drive type: %1\r\n").arg(static_cast<int>(type), 10) +
                    "0-??, 1-no root, 2-removable, 3-local, 4-remote, 5-CDROM, 6-RAMdisk\r\n\r\n");
}

void StartDEApp(AppMisc& app) {
    SeqFileCreate(app);
    const QString program = app.Path(AppMisc::kMainProgram);
    if (StartProgram(program)) {
        return;
    }
    std::ignore = SeqFileCheck(app);  // Uses the sign up, as the main program would have.
    app.Write2Log("Could not start " + program);
    app.prompter.Tell({"Program not Started",
                       "The ZEMB Tariff program could not be started:\n\n     " +
                           QDir::toNativeSeparators(program) + "\n\nPlease reinstall it, or contact Support.",
                       Icon::Stop});
}

}  // namespace zq
