#include "maintenance/troubleshooting.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "maintenance/database_files.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/host.h"
#include "tariff/current_tariff.h"

namespace zq {
namespace {

constexpr auto kUploadFolder = "\\ZQMISCDATA\\";
constexpr auto kCorrectionsFolder = "\\TesselCorrected\\";

const Message kIncomplete{"Required Information Missing",
                          "   Required information has not been filled in. Please enter a contact\n"
                          "name, email, phone, and a brief description of the problem (or why the\n"
                          "database is being sent to ZEMB)",
                          Icon::Stop};

const Message kReplaceQuestion{"Replace database with ZEMB corrections",
                               "   Proceeding with this operation will completely replace your\n"
                               "existing data with the database downloaded from ZEMB. Any\n"
                               "changes made since the last time the DB was sent to ZEMB will\n"
                               "be lost.\n\n"
                               "    NOTE: This is NOT company specific. If there is more than\n"
                               "company in the database, all companies will be affected. This\n"
                               "means ANY change to any company in the database since it was\n"
                               "sent to ZEMB will be lost. Do you wish to continue?\n\n"
                               "     Click \"Yes\" to continue\n"
                               "     Click \"No\" to cancel",
                               Icon::Question};

bool CheckEntries(const TroubleReport& report) {
    return !report.name.trimmed().isEmpty() && !report.email.trimmed().isEmpty() &&
           !report.phone.trimmed().isEmpty() &&
           report.notes.trimmed().compare(TroubleReport::kPlaceholder, Qt::CaseInsensitive) != 0;
}

}  // namespace

QString TroubleshootingPackageName(const Desktop& desktop) {
    // Trimmed only: each blank inside becomes an "_" of its own.
    QString name = desktop.context.cCompanyName.trimmed();
    if (name.isEmpty()) {
        name = QString("%1_%2")
                   .arg(std::max(desktop.app.Info(kLastCompanyTag).toInt(), 0), 6, 10, QChar('0'))
                   .arg(desktop.clock.Now().time().msecsSinceStartOfDay() / 1000);
    }
    return name.remove(QRegularExpression(R"(["'/\\*?])")).replace(QRegularExpression(R"([\s,])"), "_") +
           "_DB.zip";
}

namespace {

QByteArray NotesOf(const TroubleReport& report) {
    const QString gap(10, ' ');
    return ("Name: " + report.name.trimmed() + gap + "Email: " + report.email.trimmed() + gap +
            "Phone: " + report.phone.trimmed() + "\r\n\r\n" + report.notes.trimmed().replace('\n', "\r\n"))
        .toUtf8();
}

QString Pack(Desktop& desktop, const TroubleReport& report, const StatusText& status) {
    const AppMisc& app = desktop.app;
    const QString folder = app.Folder("dbsend");
    for (const QString& earlier : FilesIn(folder)) {
        // An earlier package that stayed would be added to, and sent again.
        if (!MoveToRecycleBin(earlier) && !QFile::remove(earlier)) {
            throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                        QString("Could not remove %1.").arg(earlier), earlier);
        }
    }
    const QString notes = folder + "/notes.txt";
    const QString log = folder + "/ZEMBtariff.log";
    const QString package = folder + '/' + TroubleshootingPackageName(desktop);
    try {
        WriteFile(notes, NotesOf(report));
        WriteFile(log,
                  QFile::exists(app.Path(AppMisc::kLogFile)) ? ReadFile(app.Path(AppMisc::kLogFile)) : "");

        status("Compressing database. Please wait...");
        const QTemporaryDir scratch = ScratchIn(folder);
        AddToZip(package, SnapshotFiles(desktop, scratch.path()) << notes << log);
        return package;
    } catch (const Error&) {
        // Half a package would only be sent, or added to, the next time.
        for (const QString& written : {notes, log, package}) {
            QFile::remove(written);
        }
        throw;
    }
}

/// Runs one transfer, with `action` ("Sending: name") in the status line.
bool Transfer(AppMisc& app, const QString& action, const StatusText& status,
              std::function<void(qint64)> progress, const std::function<bool(FtpLink&)>& transfer) {
    FtpLink link(app, {.progress = std::move(progress),
                       .retrying = [&] { status("Retrying with normal FTP process: " + action); },
                       .skipsRetryThroughProxy = true});
    status((link.UsesProxy() ? "Attempting -Proxy FTP-: " : "Attempting the usual FTP process: ") + action);
    return transfer(link);
}

bool FTPSendFile(Desktop& desktop, const QFileInfo& package, const StatusText& status) {
    const ScopedProgress progress(desktop.prompter, {});
    const auto showShare = [&, total = package.size()](qint64 bytes) {
        status(PercentCompleteText(bytes, total));
        progress.Show(PercentCompleteText(bytes, total));
    };
    status("Preparing to FTP data to ZEMB");
    return Transfer(desktop.app, "Sending: " + package.fileName(), status, showShare, [&](FtpLink& link) {
        return link.Put(package.filePath(), kUploadFolder + package.fileName());
    });
}

bool GetUpdatedFile(Desktop& desktop, const QString& name, const StatusText& status) {
    const QTemporaryDir scratch = ScratchIn(desktop.app.Folder("temp"));
    const QString package = scratch.filePath(name);
    if (!Transfer(desktop.app, "Retrieving: " + name, status, {}, [&](FtpLink& link) {
            return link.Get(kCorrectionsFolder + name, package, kLargestDatabase);
        })) {
        const QString failure = "Error: Updated file was NOT properly retreived";
        status(failure);
        desktop.app.Write2Log(failure + " - file: " + name);
        return false;
    }
    status("File retrieved");
    const ScopedProgress progress(desktop.prompter, "Replacing the database. Please wait...");
    if (!ReplaceDatabase(desktop, package, {})) {
        throw Error(
            ErrorKind::Outside, ErrorNumber::DatabaseBusy,
            "Someone else has the database open. Please ask everyone to leave the program, and try again.");
    }
    return true;
}

}  // namespace

bool SendDatabase(Desktop& desktop, const TroubleReport& report, const StatusText& status) {
    if (!CheckEntries(report)) {
        desktop.prompter.Tell(kIncomplete);
        return false;
    }
    QFileInfo package;
    if (!CatchOutside([&] { package.setFile(Pack(desktop, report, status)); },
                      [&](const Error& error) {
                          desktop.app.Write2Log(error.Text());
                          status({});
                          desktop.prompter.Tell(
                              {"Compression Error - process halted",
                               "   There was an error during the compression process. Please\n"
                               "ensure no one is accessing the system when trying to\n"
                               "send the database to ZEMB\n\n   " +
                                   error.Text()});
                      })) {
        return false;
    }
    if (!FTPSendFile(desktop, package, status)) {
        status("Error: File " + package.fileName() + " was NOT sent");
        desktop.prompter.Tell({"Database not Sent",
                               "   The database could not be sent to ZEMB. Please check the\n"
                               "communications setup and try again. The log holds the details.",
                               Icon::Stop});
        return false;
    }
    status("File " + package.fileName() + " was sent");
    desktop.prompter.Tell({"Process Complete", "Database has been sent to ZEMB"});
    status({});
    return true;
}

bool RetrieveCorrectedDatabase(Desktop& desktop, int number, const StatusText& status) {
    if (!desktop.prompter.Confirm(kReplaceQuestion, Answer::No)) {
        return false;
    }
    try {
        if (!GetUpdatedFile(desktop, QString("ZQ_%1_DBNEW.zip").arg(number, 6, 10, QChar('0')), status)) {
            return false;
        }
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        desktop.app.Write2Log(error.Text());
        desktop.prompter.Tell({"Error unzipping file",
                               "   There was a problem in the data extraction process. The database\n"
                               "was not changed. Please try the procedure again.\n\n   " +
                                   error.Text(),
                               Icon::Stop});
        return false;
    }
    desktop.prompter.Tell({"Process Complete", "   Data corrections have been downloaded and extracted"});
    return true;
}

}  // namespace zq
