#pragma once

#include "starter/signed_statement.h"
#include "starter/versions.h"

namespace zq {

/// Fetches and installs updates, asking nothing. What fails is not recorded, so it comes again at the next
/// start. A program is installed only with the maker's signature, and so is whatever would replace a program
/// or the settings that name the maker and the server; the signature must state the name, the place and the
/// update number of the row, and no older one than the one installed.
class Updater {
public:
    struct Display {
        StatusText message;  ///< Shows a text and logs it.
        std::function<void(qint64 done, qint64 total)> bar;
    };

    Updater(AppMisc& app, Display display);

    /// Returns what was refused or could not be fetched, and why, a line for each, as shown.
    QStringList StartUpdate(const std::vector<Update>& updates);

private:
    /// Stops at the first failure, and returns how many arrived.
    size_t Download(const std::vector<Update>& updates);
    void HandleUpdates(const std::vector<Update>& updates, size_t downloaded);
    /// Each row has a folder of its own, so that what one row brings never travels with another.
    [[nodiscard]] QString RowFolder(size_t row) const;
    bool Unpack(const QString& zip, const QString& folder);
    /// Installs a row's file, from its folder, with the others of its stem there.
    bool Install(const Update& update, Place place, const QString& folder);
    /// Whether what a row brings may be written: no signature without the file it signs, and nothing that
    /// the desktop keeps for itself.
    bool MayWrite(const Update& update, const QStringList& arrivals, const QStringList& files);
    void Record(const Update& update);
    /// Whether a file may be installed where a row puts it, and from there into `destination`.
    bool IsTrusted(const QString& file, const Update& update, Place place, const QString& destination);
    /// The update number of the file of this name that is installed, as its own signature or the version
    /// table gives it; nothing when neither knows.
    [[nodiscard]] std::optional<qint32> InstalledNumber(const QString& name,
                                                        const QString& destination) const;
    /// Shows a text and keeps it for the end of the run.
    void Refuse(const QString& text);
    /// Copies a file over the one at `target`, or to it.
    bool HandleCopy(const QString& file, const QString& target);
    void HandleErase(const QString& file);
    void ListFiles2QuentaLog(size_t rows) const;

    /// Empty when the desktop has no such folder.
    [[nodiscard]] QString DestinationOf(const Update& update, Place place) const;

    AppMisc& app;
    Display display;
    const QString workFolder;
    QStringList refusals;
};

}  // namespace zq
