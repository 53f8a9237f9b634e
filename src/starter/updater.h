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
    bool Unpack(const QString& zip);
    bool Install(const Update& update);
    void Record(const Update& update);
    bool IsTrusted(const QString& file);
    bool HandleCopy(const QString& file, const QString& destination);
    void HandleErase(const QString& file);
    void ListFiles2QuentaLog() const;

    /// Nothing when the row names no known place; empty when the desktop has no such folder.
    [[nodiscard]] std::optional<QString> DestinationOf(const Update& update) const;

    AppMisc& app;
    Display display;
    const QString workFolder;
};

}  // namespace zq
