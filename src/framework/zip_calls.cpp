#include "framework/zip_calls.h"

#include "platform/os/error.h"

namespace zq {
namespace {

int StatusOf(const AppMisc& app, const std::function<void()>& job) {
    try {
        job();
        return 0;
    } catch (const Error& error) {
        // A program error, or a fault of the database's own files, is no failed archive.
        if (!error.IsForTheUser()) {
            throw error;
        }
        app.Write2Log(error.Text());
        return static_cast<int>(error.number);
    }
}

}  // namespace

int RUN_ZIP(const AppMisc& app, const QString& archive, const QStringList& files, const ZipOptions& options) {
    return StatusOf(app, [&] { AddToZip(archive, files, options); });
}

int RUN_UNZIP(const AppMisc& app, const QString& archive, const QString& folder, const ZipOptions& options) {
    return StatusOf(app, [&] { Unzip(archive, folder, "*", options); });
}

}  // namespace zq
