#include "ui/widgets/command.h"

#include <QObject>

#include "platform/os/error.h"
#include "ui/widgets/application.h"

namespace zq {
namespace {

Message FailureMessage(const QString& command, const Error& error) {
    const QString left = error.left.isEmpty() ? QString() : "\n\n" + error.left;
    return {command, QString("\"%1\" could not be done.\n\n%2%3").arg(command, error.Text(), left),
            Icon::Exclamation};
}

/// Qt's own frames are not exception-safe: unwound, they leave what they hold behind, so a fault that the
/// command does not tell goes from here straight to the global error handler, not up through them.
void HandOn(const Error& error) {
    if (const auto* application = dynamic_cast<const Application*>(QCoreApplication::instance())) {
        application->onError(error);
    } else {
        throw error;
    }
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
            return HandOn(error);
        }
        app.Write2Log(QString("%1 failed: %2").arg(command, error.Text()));
        app.prompter.Tell(FailureMessage(command, error));
    } catch (const std::exception& fault) {
        Error error(ErrorKind::Program, ErrorNumber::Internal, QString::fromUtf8(fault.what()));
        error.command = command;
        HandOn(error);
    }
}

void RunCommand(const QObject* control, const QString& command, const std::function<void()>& work) {
    for (const QObject* place = control; place; place = place->parent()) {
        if (const auto* window = dynamic_cast<const CommandWindow*>(place)) {
            RunCommand(window->CommandApp(), command, [&] {
                window->BeginCommand();
                work();
            });
            return;
        }
    }
    // With no window to tell it at, every fault goes to the global error handler.
    try {
        work();
    } catch (Error& error) {
        if (error.command.isEmpty()) {
            error.command = command;
        }
        HandOn(error);
    } catch (const std::exception& fault) {
        Error error(ErrorKind::Program, ErrorNumber::Internal, QString::fromUtf8(fault.what()));
        error.command = command;
        HandOn(error);
    }
}

}  // namespace zq
