#include "tariff/desktop.h"

#include <QFileInfo>

#include "platform/os/error.h"

namespace zq {

Desktop::Desktop(AppMisc& app) : app(app), clock(app.clock), prompter(app.prompter) {
    context.dCurrEffDate = clock.Today();
}

void Desktop::OpenDatabase(const QString& path) {
    CloseDatabase();
    database = Container::Open(path, clock);
    context.cDBDir = QFileInfo(path).absolutePath();
}

Container& Desktop::Database() {
    if (!database) {
        throw Error(ErrorKind::Program, ErrorNumber::FileMissing, "No database is open.");
    }
    return *database;
}

}  // namespace zq
