#include "starter/versions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <optional>

#include "framework/error_handlers.h"
#include "platform/os/error.h"
#include "platform/os/folders.h"
#include "platform/tables/free_table.h"

namespace zq {
namespace {

/// The width of FILENAME in the local table, in bytes.
constexpr qsizetype kNameWidth = 32;

struct InstalledFile : Row {
    QString filename;

    ZQ_FIELDS(filename);
};

FreeTable LocalTable(const AppMisc& app) {
    const QString path = app.Path(kLocalVersionTable);
    if (QFile::exists(path)) {
        return FreeTable::Open(path);
    }
    using enum FreeField::Type;
    std::vector<FreeField> fields{{"FILENAME", Character, kNameWidth},
                                  {"update_num", Integer},
                                  {"filetype", Character, 5},
                                  {"runtype", Character, 10},
                                  {"where_put", Character, 10},
                                  {"file_cmnt", Character, 60},
                                  {"filesize", Integer}};
    for (FreeField& field : fields) {
        field.nullable = true;
    }
    return FreeTable::Create(path, fields);
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name != "." && !name.contains(QRegularExpression(R"([/\\:*?\x00-\x1f]|\.\.)"));
}

bool IsNewOrNewer(const Update& offer, const std::vector<Record>& installed) {
    const auto local =
        std::ranges::find(installed, offer.Name(), [](const Record& row) { return Update{row}.Name(); });
    if (local == installed.end()) {
        return true;
    }
    const Value ours = (*local)["update_num"];
    const Value theirs = offer.row["update_num"];
    return !ours.IsNull() && !theirs.IsNull() && ours.ToInt64() < theirs.ToInt64();
}

/// Why a row that the local table cannot hold as it came is refused, or nothing. Recorded cut short, it would
/// never match the server's row again: the file would be fetched and installed anew at every start, and the
/// table would grow by a row each time.
std::optional<QString> Unrecordable(const Update& offer) {
    if (offer.Name().toUtf8().size() > kNameWidth) {
        return QString(
                   "Update refused: the name %1 is longer than the %2 characters that the version table "
                   "holds")
            .arg(offer.Name())
            .arg(kNameWidth);
    }
    if (const Value number = offer.row["update_num"]; !number.IsNull() && !number.Exactly<int>()) {
        return QString("Update refused: %1 has the update number %2, which the version table cannot hold")
            .arg(offer.Name(), number.ToText());
    }
    return std::nullopt;
}

/// A damaged table must never keep the main program from starting: made anew, it counts every file as new.
std::vector<Record> InstalledFiles(const AppMisc& app, const StatusLine& status) {
    try {
        return LocalTable(app).Records();
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        status.PostMessage("The version table could not be read and is made anew: " + error.Text());
    }
    try {
        QFile::remove(app.Path(kLocalVersionTable));
        return LocalTable(app).Records();
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        status.PostMessage(error.Text());
        return {};
    }
}

void FetchServerTable(AppMisc& app, const StatusLine& status, const QString& copy) {
    status.PostMessage("Getting ZEMB versions. Please wait...");
    FtpLink link(app, {.progress = [&](qint64 bytes) { ShowBytesTransferred(app.prompter, bytes); },
                       .trace = [&](const QString& line) { status.Log(line); },
                       .failed =
                           [&](const TransferFault& fault) {
                               status.PostMessage(fault.code == kFileTooLarge ? fault.text
                                                                              : "Error in the FTP process");
                           },
                       .retrying = [&] { status.PostMessage("Retrying download via normal mode FTP"); }});
    if (link.UsesProxy()) {
        status.PostMessage("Attempting retrieval via FTP \"Proxy\"...");
    }
    const bool fetched = link.Get("ZQCURRENTFILES/ZQsubver.dbf", copy, kLargestAnswer);
    app.prompter.Progress({});
    status.PostMessage(fetched ? "Version data retrieved" : "Version download did not complete successfully");
}

}  // namespace

std::vector<Update> CheckUpdate(AppMisc& app, const StatusLine& status) {
    const std::vector<Record> installed = InstalledFiles(app, status);
    EraseFiles(app.Folder(AppMisc::kDownloadFolder));

    const QString copy = app.Path(kServerVersionCopy);
    const auto eraseCopy = qScopeGuard([&] { QFile::remove(copy); });
    FetchServerTable(app, status, copy);
    if (QFileInfo(copy).size() <= 0) {
        status.PostMessage("File not retrieved, Auto-update disabled");
        return {};
    }
    std::vector<Record> offers;
    if (!INetErrorHandler(app).Attempt([&] { offers = FreeTable::Open(copy).Records(); })) {
        return {};
    }

    status.PostMessage("Scanning for version updates...");
    std::vector<Update> updates;
    for (Record& row : offers) {
        Update offer{std::move(row)};
        if (!IsPlainName(offer.Name()) || !IsNewOrNewer(offer, installed)) {
            continue;
        }
        if (const std::optional<QString> refusal = Unrecordable(offer)) {
            status.PostMessage(*refusal);
        } else {
            updates.push_back(std::move(offer));
        }
    }
    return updates;
}

std::optional<qint32> RecordedNumber(const AppMisc& app, const QString& name) {
    if (!QFile::exists(app.Path(kLocalVersionTable))) {
        return std::nullopt;
    }
    try {
        for (const Record& row : FreeTable::Open(app.Path(kLocalVersionTable)).Records()) {
            const Value number = row["update_num"];
            if (Update{row}.Name().compare(name, Qt::CaseInsensitive) == 0 && !number.IsNull()) {
                return number.ToInt();
            }
        }
    } catch (const Error& error) {
        // A table that cannot be read is made anew at the next check, and knows nothing until then.
        if (!error.IsForTheUser()) {
            throw;
        }
    }
    return std::nullopt;
}

void UpdateVerInfo(const AppMisc& app, const Update& update) {
    FreeTable table = LocalTable(app);
    for (const InstalledFile& file : table.Select<InstalledFile>()) {
        if (file.filename.trimmed().compare(update.Name(), Qt::CaseInsensitive) == 0) {
            table.Update(file.recno, update.row);
            return;
        }
    }
    table.Append(update.row);
}

}  // namespace zq
