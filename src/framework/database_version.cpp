#include "framework/database_version.h"

#include <QFileInfo>

#include "framework/tags.h"
#include "platform/os/error.h"
#include "platform/os/folders.h"
#include "platform/tables/copying.h"

namespace zq {
namespace {

constexpr auto kVersionTag = "DB VER";
constexpr int kLastOwnObject = 5;

}  // namespace

double GetDBVersion(Container& database) {
    return TagGet(kVersionTag, database.Comment()).toDouble();
}

void SetDBVersion(Container& database, double version) {
    database.SetComment(TagAdd(kVersionTag, QString::number(version, 'f', 2), database.Comment()));
}

void WriteDBCopy(const AppMisc& app, Container& source, const QString& destination) {
    const QString folder = QFileInfo(destination).absolutePath();
    try {
        for (const char* pattern : {"*.DBC", "*.DCT", "*.DCX", "*.DBF", "*.FPT", "*.CDX"}) {
            EraseFiles(folder, pattern);
        }
        Container::Build(destination, app.clock, [&](Container& copy) {
            CopyTable(source, Container::kCatalogue, Where("objectid <= ?", kLastOwnObject), copy,
                      Container::kCatalogue);
        });
    } catch (const Error&) {
        QFile::remove(destination);
        throw;
    }
}

bool CreateDBCopy(const AppMisc& app, Container& source, const QString& destination) {
    if (destination.trimmed().isEmpty()) {
        app.Write2Log("CreateDBCopy: the source or destintaion were blank. Process Aborted");
        return false;
    }
    const QString folder = QFileInfo(destination).absolutePath();
    if (QFileInfo(folder).canonicalFilePath() == QFileInfo(source.Path()).canonicalPath()) {
        app.Write2Log("CreateDBCopy: the destination is the folder of the source. Process Aborted");
        return false;
    }
    const char* failure = "CreateDBCopy: could not open source DB as table";
    return CatchOutside(
        [&] {
            std::ignore = source.Count(Container::kCatalogue);
            failure = "CreateDBCopy: could not open the created destination DB as a table";
            WriteDBCopy(app, source, destination);
        },
        [&](const Error& error) {
            app.Write2Log(failure);
            app.Write2Log(error.Text());
        });
}

}  // namespace zq
