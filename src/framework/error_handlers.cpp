#include "framework/error_handlers.h"

#include "framework/date_text.h"
#include "platform/os/files.h"

namespace zq {
namespace {

bool IsFileProblem(ErrorNumber number) {
    return number == ErrorNumber::FileMissing || number == ErrorNumber::TableDamaged ||
           number == ErrorNumber::StructureMissing;
}

QString SourceOf(const Error& error) {
    return PlainFileName(error.where.file_name());
}

QString ErrorBlock(const AppMisc& app, const Error& error, const QString& activeForm) {
    const QString rule(35, '-');
    const QString number = QString::number(static_cast<int>(error.number));
    const bool aboutTable = error.subject == PlainFileName(error.subject);
    QStringList lines{rule, app.cAppCaption + " Error", rule};
    if (!activeForm.isEmpty()) {
        lines << activeForm;
    }
    lines << "Table: " + (aboutTable ? error.subject : QString())
          << QString("Program: ") + error.where.function_name()
          << QString("Line: %1").arg(error.where.line(), 5) << "Error #: " + number.rightJustified(10)
          << "AERROR Contents:"
          << QStringList{number, error.Text(), error.subject, SourceOf(error), "", "", ""};
    return "\r\n" + lines.join("\r\n");
}

Message SystemError(const QString& what) {
    return {"System Error",
            what + QString("\n\nPlease e-mail the %1 file (in the program directory) as well")
                       .arg(AppMisc::kLogFile),
            Icon::Stop};
}

}  // namespace

void errhand(const AppMisc& app, const std::exception& fault, const QString& activeForm,
             const std::function<void()>& closeDatabase) {
    const auto* ours = dynamic_cast<const Error*>(&fault);
    const Error error = ours != nullptr ? *ours : Error(ErrorNumber::Internal, fault.what(), {}, {});
    const QString block = ErrorBlock(app, error, activeForm);
    if (IsFileProblem(error.number)) {
        closeDatabase();
        app.prompter.Tell(
            SystemError("A file problem (possibly an Index file) has been detected.\n"
                        "You can try to run the program again, but if the problem\n"
                        "continues, please contact Support"));
        app.AppendToLog(block);
    } else {
        app.AppendToLog(block);
        app.prompter.Tell(SystemError("A program error occurred\nPlease contact Support"));
    }
}

void INetErrorHandler::ErrorTrap(const Error& error) {
    cErrorStatus = "BAD";
    const QStringList lines{DateTimeText(app.clock.Now()) + " -    ",
                            QString("Error: %1").arg(static_cast<int>(error.number)),
                            "Msg: " + error.Text(),
                            "Mess1: " + SourceOf(error),
                            QString("Prog: ") + error.where.function_name(),
                            QString("Line: %1").arg(error.where.line(), 10)};
    app.AppendToLog(lines.join("\r\n") + "\r\n\r\n");
}

bool INetErrorHandler::Attempt(const std::function<void()>& step) {
    InitVals();
    try {
        step();
    } catch (const Error& error) {
        ErrorTrap(error);
    }
    return cErrorStatus.isEmpty();
}

}  // namespace zq
