#include "ui/widgets/command.h"

#include <QObject>

#include "platform/os/error.h"

namespace zq {
namespace {

Message FailureMessage(const QString& command, const Error& error) {
    return {command,
            QString("\"%1\" could not be done.\n\n%2\n\nWhat was there before was left as it was.")
                .arg(command, error.Text()),
            Icon::Exclamation};
}

}  // namespace

QString CommandName(const QString& caption) {
    QString name = caption.section('\t', 0, 0);
    name.replace("&&", QChar(0x1)).remove('&').replace(QChar(0x1), '&');
    while (name.endsWith('.')) {
        name.chop(1);
    }
    return name.trimmed();
}

void RunCommand(AppMisc& app, const QString& command, const std::function<void()>& work) {
    try {
        work();
    } catch (Error& error) {
        if (error.command.isEmpty()) {
            error.command = command;
        }
        if (!error.IsForTheUser()) {
            throw;
        }
        app.Write2Log(QString("%1 failed: %2").arg(command, error.Text()));
        app.prompter.Tell(FailureMessage(command, error));
    } catch (const std::exception& fault) {
        Error error(ErrorKind::Program, ErrorNumber::Internal, QString::fromUtf8(fault.what()));
        error.command = command;
        throw error;
    }
}

void RunCommand(const QObject* control, const QString& command, const std::function<void()>& work) {
    for (const QObject* place = control; place; place = place->parent()) {
        if (const auto* window = dynamic_cast<const CommandWindow*>(place)) {
            RunCommand(window->CommandApp(), command, work);
            return;
        }
    }
    work();
}

}  // namespace zq
