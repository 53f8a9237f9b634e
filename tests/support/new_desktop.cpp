/*
 * Puts the installation file in place before the test body runs; the log and the offered files are
 * then reached through the same scratch folder and `AppMisc`.
 */
#include "support/new_desktop.h"

#include "framework/installation.h"
#include "platform/os/files.h"
#include "support/project_paths.h"

namespace zq {

NewDesktop::NewDesktop() {
    InstallFile(SourcePath("resources/ZQinstall.sys"), app.Path(Installation::kFile));
}

QString NewDesktop::Log() const {
    return QString::fromUtf8(ReadFile(app.Path(AppMisc::kLogFile)));
}

QString NewDesktop::Offer(const QString& name, const QByteArray& content) const {
    const QString path = folder.Make("offers") + '/' + name;
    WriteFile(path, content);
    return path;
}

}  // namespace zq
