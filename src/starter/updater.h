#pragma once

#include "starter/versions.h"

namespace zq {

/// Fetches and installs updates, asking nothing. What fails is not recorded, so it comes again at the next
/// start. A program is installed only with the maker's signature, and so is whatever would replace a program
/// or the settings that name the maker and the server.
class Updater {
public:
    struct Display {
        StatusText message;  ///< Shows a text and logs it.
        std::function<void(qint64 done, qint64 total)> bar;
    };

    Updater(AppMisc& app, Display display);

    void StartUpdate(const std::vector<Update>& updates);

private:
    /// Stops at the first failure, and returns how many arrived.
    size_t Download(const std::vector<Update>& updates);
    void HandleUpdates(const std::vector<Update>& updates, size_t downloaded);
    /// Each row has a folder of its own, so that what one row brings never travels with another.
    [[nodiscard]] QString RowFolder(size_t row) const;
    bool Unpack(const QString& zip, const QString& folder);
    /// Installs a row's file, from its folder, with the others of its stem there.
    bool Install(const Update& update, const QString& folder);
    void Record(const Update& update);
    bool IsTrusted(const QString& file);
    bool HandleCopy(const QString& file, const QString& destination);
    void HandleErase(const QString& file);
    void ListFiles2QuentaLog(size_t rows) const;

    /// Nothing when the row names no known place; empty when the desktop has no such folder.
    [[nodiscard]] std::optional<QString> DestinationOf(const Update& update) const;

    AppMisc& app;
    Display display;
    const QString workFolder;
};

}  // namespace zq
