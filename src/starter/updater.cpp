#include "starter/updater.h"

#include "framework/installation.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/os/signatures.h"
#include "platform/zip/zip.h"
#include "tariff/schema.h"

namespace zq {
namespace {

using namespace std::chrono_literals;

constexpr auto kServerFolder = "/ZQCURRENTFILES/";
constexpr int kRetries = 5;

bool IsArchive(const Update& update) {
    return update.Name().contains(".zip", Qt::CaseInsensitive);
}

QString StemOf(const Update& update) {
    return QFileInfo(update.Name()).completeBaseName();
}

/// A table travels with its memo, and a program, which has no extension, with its data.
QStringList FilesOfStem(const QString& folder, const QString& stem) {
    return FilesIn(folder, stem) + FilesIn(folder, stem + ".*");
}

bool IsSignature(const QString& file) {
    return file.endsWith(kSignatureSuffix, Qt::CaseInsensitive);
}

/// Otherwise an update could put anything in the place of a program, or bring its own maker's key.
bool NeedsSignature(const QString& file) {
    const QStringList guarded{AppMisc::kStarter, AppMisc::kMainProgram, AppMisc::kMetafileProgram,
                              Installation::kFile};
    return IsProgramFile(file) || guarded.contains(QFileInfo(file).fileName(), Qt::CaseInsensitive);
}

/// What the desktop keeps for itself in the folders that updates go to: the live database with everything
/// that SQLite and the locks keep beside it, the busy marker, the desktop's settings and log, and the record
/// of what was installed. Replacing any of them would lose the company's data or the desktop's set-up.
bool IsNeverReplaced(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    const QStringList patterns{QString(kContainerFile) + "*",
                               QString(kPublishedContainerFile) + "*",
                               kBusyMarkerFile,
                               AppMisc::kInfoFile,
                               AppMisc::kDispFile,
                               AppMisc::kSearchSettingsFile,
                               AppMisc::kLogFile,
                               QString(kLocalVersionTable).section('.', 0, 0) + ".*",
                               QString(kServerVersionCopy).section('.', 0, 0) + ".*"};
    return std::ranges::any_of(patterns,
                               [&](const QString& pattern) { return MatchesPattern(name, pattern); });
}

/// The names that installing these files writes: each file's own, and beside a signed one its signature.
QStringList NamesWritten(const QStringList& files) {
    QStringList names;
    for (const QString& file : files) {
        names << QFileInfo(file).fileName();
        if (NeedsSignature(file)) {
            names << names.last() + kSignatureSuffix;
        }
    }
    return names;
}

}  // namespace

Updater::Updater(AppMisc& app, Display display)
    : app(app), display(std::move(display)), workFolder(app.Folder(AppMisc::kDownloadFolder)) {}

QStringList Updater::StartUpdate(const std::vector<Update>& updates) {
    refusals.clear();
    display.message("Beginning Automatic Update process");
    display.message("Building update file list...");
    const size_t downloaded = Download(updates);
    if (refusals.isEmpty()) {
        display.message("Downloads completed...");
    }
    HandleUpdates(updates, downloaded);
    display.message("Starting ZEMB Tariff...");
    return refusals;
}

void Updater::Refuse(const QString& text) {
    display.message(text);
    refusals << text;
}

size_t Updater::Download(const std::vector<Update>& updates) {
    // Empty, whatever a run that was stopped left in them.
    for (size_t row = 0; row < updates.size(); ++row) {
        QDir(RowFolder(row)).removeRecursively();
        if (!QDir().mkpath(RowFolder(row))) {
            display.message("Could not create the folder " + RowFolder(row));
            return 0;
        }
    }
    qint64 expectedBytes = 0;
    const auto showProgress = [&](qint64 bytes) {
        ShowBytesTransferred(app.prompter, bytes);
        display.bar(bytes, expectedBytes);
    };
    std::optional<TransferFault> fault;
    bool tooLarge = false;
    FtpLink link(
        app, {.progress = showProgress,
              .trace = [&](const QString& line) { app.Write2Log(line); },
              .failed =
                  [&](const TransferFault& failure) {
                      fault = failure;
                      tooLarge = failure.code == kFileTooLarge;
                  },
              .retrying = [&] { app.Write2Log("Attempting non-Passive (normal) FTP for file download"); }});
    const auto fetch = [&](size_t row, const QString& name, qint64 largest) {
        fault.reset();
        tooLarge = false;
        const bool fetched = link.Get(kServerFolder + name, PathIn(RowFolder(row), name), largest);
        app.prompter.Progress({});
        display.bar(0, 0);
        return fetched;
    };

    link.LogRoute();
    if (!link.LogOn()) {
        Refuse("No update was fetched: " + (fault ? fault->text : QString("the server did not answer")));
        return 0;
    }
    display.message("Requesting updates from the server");
    size_t count = 0;
    for (; count < updates.size(); ++count) {
        const Update& update = updates[count];
        if (!PlaceNamed(update.row["where_put"].ToText())) {
            continue;  // refused when it is installed, and not fetched for nothing
        }
        expectedBytes = update.row["filesize"].ToInt64();
        display.message("Data: " + update.row["file_cmnt"].ToText());
        app.Write2Log(QString("Attempting download: %1 FTP").arg(link.IsPassive() ? "Passive" : "Normal"));
        // A file refused for its size holds back only its own row; any other failure stops the downloads.
        if (!fetch(count, update.Name(), kLargestUpdate)) {
            const QString reason = fault ? fault->text : QString("the transfer failed");
            if (tooLarge) {
                Refuse("Update refused: " + reason);
                continue;
            }
            Refuse(QString("Downloads stopped at %1: %2").arg(update.Name(), reason));
            break;
        }
    }

    // Signatures come last, so that a missing one, which costs the link its passive mode, spoils nothing
    // else.
    for (size_t row = 0; row < count; ++row) {
        const QString name = updates[row].Name();
        if (const QString file = PathIn(RowFolder(row), name); QFile::exists(file) && NeedsSignature(file)) {
            fetch(row, name + kSignatureSuffix, kLargestAnswer);
        }
    }
    return count;
}

void Updater::HandleUpdates(const std::vector<Update>& updates, size_t downloaded) {
    ListFiles2QuentaLog(updates.size());
    display.message("Copying updates to final destination");
    for (size_t position = 0; position < updates.size(); ++position) {
        const Update& update = updates[position];
        const QString folder = RowFolder(position);
        const QString file = PathIn(folder, update.Name());
        const bool arrived = position < downloaded && QFile::exists(file);
        const std::optional<Place> place = PlaceNamed(update.row["where_put"].ToText());
        if (!place) {
            Refuse(QString("Update refused: %1 is to go to \"%2\", which is neither PROG DIR nor DATA DIR")
                       .arg(update.Name(), update.row["where_put"].ToText().trimmed()));
        } else if (IsArchive(update) && !arrived) {
            display.message("Decompression failed for: " + file);
        } else if (arrived && (!IsArchive(update) || Unpack(file, folder)) &&
                   Install(update, *place, folder)) {
            Record(update);
        }
        QDir(folder).removeRecursively();
        display.bar(qint64(position) + 1, std::ssize(updates));
    }
    app.AppendToLog("\r\n\r\n");
}

QString Updater::RowFolder(size_t row) const {
    return QDir(workFolder).filePath(QString::number(row + 1));
}

bool Updater::Unpack(const QString& zip, const QString& folder) {
    int code = 0;
    QString reason;
    // Bounded like every archive from outside: what the members claim is checked before anything is written.
    CatchOutside([&] { Unzip(zip, folder, "*", {.largest = kLargestUpdate}); },
                 [&](const Error& error) {
                     code = static_cast<int>(error.number);
                     reason = error.Text();
                 });
    app.AppendToLog("\r\n" + LogText(QFileInfo(zip).fileName()) +
                    QString(":  Unzip return code - %1\r\n").arg(code, 10));
    HandleErase(zip);
    if (code != 0) {
        Refuse(QString("Decompression failed for: %1 (%2)").arg(zip, reason));
    }
    return code == 0;
}

bool Updater::Install(const Update& update, Place place, const QString& folder) {
    const QString destination = DestinationOf(update, place);
    if (destination.isEmpty()) {
        display.message("No database folder is set up for: " + update.Name());
        return false;
    }
    const QString stem = StemOf(update);
    const QStringList arrivals = FilesOfStem(folder, stem);
    QStringList files = arrivals;
    files.removeIf(IsSignature);
    if (!MayWrite(update, arrivals, files)) {
        return false;
    }
    if (!std::ranges::all_of(
            files, [&](const QString& file) { return IsTrusted(file, update, place, destination); })) {
        return false;
    }

    app.AppendToLog(
        QString("Copy: \"%1.*\"  -- Destination: \"%2.*\"\r\n")
            .arg(LogText(QDir(folder).filePath(stem)), LogText(QDir(destination).filePath(stem))));
    // A signed file keeps its signature beside it, which tells its update number to the next update of it.
    // The signature is named after its file, whatever case it came in.
    const bool copied = std::ranges::all_of(files, [&](const QString& file) {
        const QString name = QFileInfo(file).fileName();
        return HandleCopy(file, PathIn(destination, name)) &&
               (!NeedsSignature(file) ||
                HandleCopy(SignaturePath(file), PathIn(destination, name + kSignatureSuffix)));
    });
    for (const QString& file : arrivals) {
        HandleErase(file);
    }
    return copied;
}

bool Updater::MayWrite(const Update& update, const QStringList& arrivals, const QStringList& files) {
    // On its own, a signature could only take the place of the one that tells the installed file's number.
    if (const auto stray = std::ranges::find_if(
            arrivals,
            [&](const QString& file) {
                return IsSignature(file) &&
                       !files.contains(file.chopped(QString(kSignatureSuffix).size()), Qt::CaseInsensitive);
            });
        stray != arrivals.end()) {
        const QString signature = QFileInfo(*stray).fileName();
        Refuse(
            signature.compare(update.Name(), Qt::CaseInsensitive) == 0
                ? QString("Update refused: %1 is a signature, which comes only with the file that it signs")
                      .arg(signature)
                : QString("Update refused: %1 brings the signature %2 without the file that it signs")
                      .arg(update.Name(), signature));
        return false;
    }
    const QStringList written = NamesWritten(files);
    if (const auto kept = std::ranges::find_if(written, IsNeverReplaced); kept != written.end()) {
        Refuse(QString("Update refused: %1 would replace %2, which no update may replace")
                   .arg(update.Name(), *kept));
        return false;
    }
    return true;
}

QString Updater::DestinationOf(const Update& update, Place place) const {
    if (place == Place::Program) {
        // The running starter is replaced by the main program, as that ends.
        return update.Name().contains("ZQstart", Qt::CaseInsensitive) ? app.Folder(AppMisc::kStagingFolder)
                                                                      : app.cStartDir;
    }
    const QString folder = app.DatabaseFolder();
    return QFileInfo(folder).isDir() ? folder : QString();
}

void Updater::Record(const Update& update) {
    CatchOutside([&] { UpdateVerInfo(app, update); },
                 [&](const Error& error) {
                     // The file stays installed and is fetched once more; the rows after it are installed all
                     // the same.
                     display.message("Could not record " + update.Name() + ": " + error.Text());
                 });
}

bool Updater::IsTrusted(const QString& file, const Update& update, Place place, const QString& destination) {
    if (!NeedsSignature(file)) {
        return true;
    }
    const QString name = QFileInfo(file).fileName();
    const std::optional<QString> comment = SignedComment(file, Installation(app).MakerPublicKey());
    if (!comment) {
        Refuse("Signature check failed, not installed: " + name);
        return false;
    }
    const std::optional<SignedStatement> signedAs = ReadStatement(*comment);
    if (!signedAs) {
        Refuse(QString("Update refused: the signature of %1 does not state its file, place and update number")
                   .arg(name));
        return false;
    }
    const Value number = update.row["update_num"];
    if (signedAs->file.compare(name, Qt::CaseInsensitive) != 0 || signedAs->place != place ||
        number.IsNull() || number.ToInt64() != signedAs->number) {
        Refuse(QString("Update refused: %1 is offered for %2 as update %3, but the maker signed %4 for %5 as "
                       "update %6")
                   .arg(name, PlaceName(place), number.IsNull() ? QString("none") : number.ToText(),
                        signedAs->file, PlaceName(signedAs->place), QString::number(signedAs->number)));
        return false;
    }
    if (const std::optional<qint32> installed = InstalledNumber(name, destination);
        installed && signedAs->number < *installed) {
        Refuse(QString("Update refused: %1 of update %2 is older than the one installed, of update %3")
                   .arg(name, QString::number(signedAs->number), QString::number(*installed)));
        return false;
    }
    return true;
}

std::optional<qint32> Updater::InstalledNumber(const QString& name, const QString& destination) const {
    std::optional<qint32> number = RecordedNumber(app, name);
    QStringList folders{destination};
    if (QFileInfo(destination) == QFileInfo(app.Folder(AppMisc::kStagingFolder))) {
        folders << app.cStartDir;  // where the staged starter goes
    }
    const QString key = Installation(app).MakerPublicKey();
    for (const QString& folder : folders) {
        const QString path = PathIn(folder, name);
        const std::optional<QString> comment = QFile::exists(path) ? SignedComment(path, key) : std::nullopt;
        const std::optional<SignedStatement> signedAs = comment ? ReadStatement(*comment) : std::nullopt;
        if (signedAs && signedAs->file.compare(name, Qt::CaseInsensitive) == 0) {
            number = std::max(number.value_or(signedAs->number), signedAs->number);
        }
    }
    return number;
}

bool Updater::HandleCopy(const QString& file, const QString& target) {
    for (int retry = 0;; ++retry) {
        try {
            InstallFile(file, target);
            return true;
        } catch (const Error& error) {
            if (!error.IsForTheUser()) {
                throw;
            }
            if (retry == kRetries) {
                display.message(error.Text());
                return false;
            }
        }
        display.message(QString("Replacing \"%1\" - retry %2").arg(file, QString::number(retry)));
        app.clock.Wait(100ms);
    }
}

void Updater::HandleErase(const QString& file) {
    for (int retry = 0; !QFile::remove(file) && QFile::exists(file) && retry < kRetries; ++retry) {
        display.message(QString("Erasing %1 - retry %2").arg(file, QString::number(retry)));
        app.clock.Wait(1s);
    }
}

void Updater::ListFiles2QuentaLog(size_t rows) const {
    QStringList lines{"", QString(35, '-'), "Files in " + workFolder};
    for (size_t row = 0; row < rows; ++row) {
        for (const QString& path : FilesIn(RowFolder(row))) {
            const QFileInfo file(path);
            lines << QString::number(row + 1) + '/' + LogText(file.fileName()) + " -- " +
                         ByteCountText(file.size());
        }
    }
    app.AppendToLog(lines.join("\r\n") + "\r\n--------End of File listing--------\r\n\r\n");
}

}  // namespace zq
