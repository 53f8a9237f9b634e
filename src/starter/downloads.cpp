#include "starter/downloads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include "framework/error_handlers.h"
#include "framework/installation.h"
#include "framework/zip_calls.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/free_table.h"
#include "starter/destination.h"
#include "starter/merge.h"
#include "tariff/records.h"
#include "tariff/schema.h"

namespace zq {
namespace {

constexpr auto kCompanyListFile = "clist_resp.txt";
constexpr auto kTariffListFile = "clist_resp_tar.dbf";
constexpr int kLongestCompanyName = 90;
/// Up to this size a company's package cannot be one.
constexpr qint64 kTooSmallPackage = 500;

struct TariffListRow : Row {
    QString tar_title;
    int r_id = 0;
    int tariff_id = 0;

    ZQ_FIELDS(tar_title, r_id, tariff_id);
};

QString FiveDigits(int id) {
    return QString::number(id).rightJustified(5, '0');
}

std::vector<ListedCompany> ParseCompanyList(const QString& text) {
    const QRegularExpression line(R"re(^ *(\d+) *, *"(.*)")re", QRegularExpression::MultilineOption);

    std::vector<ListedCompany> companies;
    for (const auto& match : line.globalMatch(text)) {
        companies.push_back(
            {match.captured(1).toInt(), match.captured(2).left(kLongestCompanyName).trimmed()});
    }
    return companies;
}

/// Ten minutes from now, on a twelve-hour dial.
QString CheckBackTime(const Clock& clock) {
    const QTime time = clock.Now().time().addSecs(600);
    return QTime(time.hour() > 12 ? time.hour() - 12 : time.hour(), time.minute()).toString("hh:mm");
}

bool IsZip(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == "PK\3\4";
}

}  // namespace

QString PaddedPin(const QString& typed) {
    return typed.trimmed().rightJustified(kPinLength, '0');
}

Downloads::Downloads(AppMisc& app, StatusText showStatus) : app(app), status(app, std::move(showStatus)) {}

std::vector<ListedCompany> Downloads::GetInit3() {
    const QString package = app.Path("custlist.zip");
    if (!DoHTTPReq("CustListNew", package, kLargestAnswer)) {
        return {};
    }
    std::vector<ListedCompany> companies;
    const bool read = INetErrorHandler(app).Attempt([&] {
        // Nothing else of the package may land among the programs, where it would be run unchecked.
        Unzip(package, app.cStartDir, "clist_resp*");
        companies = ParseCompanyList(ReadTextFile(app.Path(kCompanyListFile)));
    });
    QFile::remove(app.Path(kCompanyListFile));
    QFile::remove(package);
    if (!read) {
        app.prompter.Tell({"Data not Retrieved", "List data not received. Please try again."});
    }
    return companies;
}

std::vector<ListedTariff> Downloads::TariffsOf(int company) const {
    std::vector<ListedTariff> tariffs;
    std::ignore = INetErrorHandler(app).Attempt([&] {
        for (const TariffListRow& row : FreeTable::Open(app.Path(kTariffListFile)).Select<TariffListRow>()) {
            if (row.r_id == company) {
                tariffs.push_back({{row.r_id, row.tariff_id}, row.tar_title});
            }
        }
    });
    return tariffs;
}

bool Downloads::BeginDownload(const std::optional<ListedCompany>& company, const QString& pin,
                              const QString& folder) {
    if (!company) {
        app.prompter.Tell({"Download Halted",
                           "     Please select a company from the list before\nattempting the download."});
        return false;
    }
    if (!CreateDestination(app.prompter, folder)) {
        return false;
    }
    const bool arrived = CheckForID(folder, company->respondent_id) && DoDown2(*company, pin, folder);
    app.SetDatabaseFolder(folder);
    return arrived;
}

bool Downloads::CheckForID(const QString& folder, int company) {
    const bool known = HoldsDatabase(folder) && Container::Open(PathIn(folder, kContainerFile), app.clock)
                                                    .Exists(CompanyRow::kTable, OfCompany(company));
    return !known || app.prompter.Confirm({"Company already exists",
                                           "The selected company has already been downloaded. Do you wish\n"
                                           "to download again? NOTE: downloading data may delete existing\n"
                                           "data for the specified company before adding the new data\n\n"
                                           "Proceed with the download?",
                                           Icon::Question},
                                          Answer::No);
}

bool Downloads::DoDown2(const ListedCompany& company, const QString& pin, const QString& folder) {
    const QString workFolder = app.Folder(AppMisc::kDownloadFolder);
    {
        const ScopedProgress progress(app.prompter, "Cleaning up Temporary Directory");
        EraseFiles(workFolder);
    }
    status.PostMessage("Requesting Data from Server, Please be patient...");
    status.PostMessage("Modem connections may be slow. Please check back at " + CheckBackTime(app.clock));

    const QString package = PathIn(workFolder, "ZQ.zip");
    bool arrived = false;
    std::ignore = INetErrorHandler(app).Attempt([&] {
        if (FetchCompanyData(company.respondent_id, pin, package) &&
            QFileInfo(package).size() > kTooSmallPackage) {
            arrived = TakeInCompanyData(package, folder);
        } else {
            status.Log("There was a problem in retrieving the compressed data file");
        }
    });
    status.PostMessage({});

    app.prompter.Tell(arrived ? Message{"Download Complete",
                                        "Data Has been downloaded for: \n\n" + company.company_name + '\n',
                                        Icon::Information}
                              : Message{"Download Error",
                                        "There has been a problem in the download process. \n\n"
                                        "The ZEMBTARIFF Data was not received.",
                                        Icon::Stop});
    return arrived;
}

bool Downloads::FetchCompanyData(int company, const QString& pin, const QString& package) {
    const QString serverFolder = "tmp_" + QUuid::createUuid().toString(QUuid::Id128).left(9).toUpper() + '\\';
    const auto command = [&](const QString& pinField) {
        return QStringList{"SendZQdata", FiveDigits(company), "-1", serverFolder, "FTP", pinField, "END"}
            .join('~');
    };
    // A tilde is harmless in a URL, but would end the field.
    const QByteArray scrambled =
        PINEncrypt(PaddedPin(pin), Installation(app).PinKey(), kPinLength).toPercentEncoding({}, "~");

    const QString reply = app.Path("srvresp.txt");
    if (!DoHTTPReq(command(scrambled), reply, kLargestAnswer, command("********")) ||
        ReadFile(reply).toUpper().contains("FAIL")) {
        status.PostMessage(
            QString("A Problem occurred. Please send the %1 file to ZEMB.").arg(AppMisc::kLogFile));
        return false;
    }
    status.PostMessage("--Server File Created. Retrieving data--");
    const bool fetched = DoFTPGet("\\ZQDATA\\" + serverFolder + "ZQ.zip", package, kLargestDatabase);
    status.PostMessage(fetched ? "All data Retrieved" : "The download did not complete successfully");
    status.PostMessage("Inform Internet Source of Completion ....");
    return fetched;
}

bool Downloads::TakeInCompanyData(const QString& package, const QString& folder) {
    status.PostMessage("Decompressing New Data ...");
    const bool merging = HoldsDatabase(folder);
    const QString unpackInto = merging ? app.Folder(AppMisc::kDownloadFolder) : folder;
    const int code = RUN_UNZIP(app, package, unpackInto);

    bool arrived = code == 0 && HoldsDatabase(unpackInto);
    if (arrived && merging) {
        Container local = Container::Open(PathIn(folder, kContainerFile), app.clock);
        Container downloaded = Container::OpenPackage(PathIn(unpackInto, kContainerFile), app.clock);
        arrived = MergeData(local, downloaded, status);
    } else if (arrived) {
        // The server fills the tables of what it sends without the text indexes.
        Container fresh = Container::Open(PathIn(folder, kContainerFile), app.clock);
        arrived = fresh.Transact([&] { fresh.RebuildTextIndexes(); });
    }
    status.PostMessage(QString("Return code of Decompression: %1 (0 implies success)").arg(code));
    if (arrived) {
        status.PostMessage("New Data Decompressed to " + QDir::toNativeSeparators(folder));
    }
    return arrived;
}

bool Downloads::DoTariffGet(TariffKey tariff) {
    status.PostMessage("Requesting Tariff Data from ZEMB, Please be patient...");
    const QString name =
        "ZQexport_" + FiveDigits(tariff.respondent_id) + FiveDigits(tariff.tariff_id) + ".zip";
    const QString reply = PathIn(app.Folder(AppMisc::kDownloadFolder), name);
    const bool answered =
        DoHTTPReq(QString("TariffCopy~%1~%2").arg(tariff.respondent_id).arg(tariff.tariff_id), reply,
                  kLargestTariffCopy);
    const bool arrived = answered && IsZip(reply);

    if (arrived) {
        const QString copy = PathIn(app.Folder("imports"), name);
        MoveOver(reply, copy);
        app.prompter.Tell({"Tariff Download Complete",
                           "   The selected Tariff has been downloaded. NOTE: it has NOT been placed in\n"
                           "\"Destination\" folder with the local database. It has been stored in the\n"
                           "following location: \n\n     " +
                               QDir::toNativeSeparators(copy) +
                               "\n\nPlease make a note of this location.\n\n"
                               "   This file can be imported by using the File | Import Menu option.",
                           Icon::Information});
    } else if (answered) {
        app.prompter.Tell(
            {"Data not Retrieved", "A problem occurred in the download process. Please try again."});
    }
    status.PostMessage({});
    return arrived;
}

bool Downloads::DoHTTPReq(const QString& command, const QString& replyFile, qint64 largest,
                          const QString& loggedAs) {
    const TransferOutcome fault =
        SendCommand(app, command, replyFile, loggedAs.isEmpty() ? command : loggedAs, largest);
    if (fault) {
        status.PostMessage(QString("Error: %1  %2").arg(QString::number(fault->code), fault->text));
        app.prompter.Tell({" ", "An error occurred. Internet Communication will be cancelled."});
    } else {
        status.PostMessage("Server response received - process completed");
    }
    return !fault;
}

bool Downloads::DoFTPGet(const QString& serverFile, const QString& localFile, qint64 largest) {
    bool retried = false;
    const auto showFault = [&](const TransferFault& fault) {
        status.PostMessage(QString("Error: %1 %2").arg(QString::number(fault.code), fault.text));
    };
    FtpLink link(app, {.progress = [&](qint64 bytes) { ShowBytesTransferred(app.prompter, bytes); },
                       .trace = [&](const QString& line) { status.Log(line); },
                       .failed = showFault,
                       .retrying = [&] { retried = true; }});
    status.Log("Getting Server File: " + serverFile);
    status.Log(link.UsesProxy() ? "Using special FTP -Proxy- setup for retrieval"
                                : "Using standard FTP setup (i.e. no FTP Proxy)");
    status.Log(link.IsPassive() ? "Will first attempt passive FTP mode" : "Forcing Normal FTP transfer mode");

    const bool fetched = link.Get(serverFile, localFile, largest);
    app.prompter.Progress({});
    if (retried) {
        status.Log(fetched ? "FTP Retry - normal mode - was successful"
                           : "Error FTP Retry - normal mode - failed");
    } else {
        status.Log(fetched ? "FTP Get was successful" : "Error: The FTP Get Failed");
    }
    return fetched;
}

}  // namespace zq
