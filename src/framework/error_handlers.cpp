#include "framework/error_handlers.h"

#include "framework/date_text.h"
#include "platform/os/files.h"

namespace zq {
namespace {

QString SourceOf(const Error& error) {
    return PlainFileName(error.where.file_name());
}

/// What the two programs' error blocks differ in. Each list is lines.
struct BlockStyle {
    QString heading;
    QStringList belowHeading;
    QStringList divider;
    QStringList aboveDetails;
};

QString ErrorBlock(const BlockStyle& style, const Error& error, const QString& activeForm) {
    const QString rule(35, '-');
    const QString number = QString::number(static_cast<int>(error.number));
    const bool aboutTable = error.subject == PlainFileName(error.subject);
    const QString table = !error.table.isEmpty() ? error.table : aboutTable ? error.subject : QString();
    const QString program = !error.command.isEmpty() ? error.command : error.where.function_name();
    QStringList lines{rule, style.heading, rule};
    lines << style.belowHeading;
    if (!activeForm.isEmpty()) {
        lines << LogText(activeForm);
    }
    // The fourth item of the record is the table slot involved, as in the line above.
    lines << "Table: " + LogText(table) << style.divider << "Program: " + LogText(program)
          << QString("Line: %1").arg(error.where.line(), 5) << style.divider
          << "Error #: " + number.rightJustified(10) << style.aboveDetails
          << QStringList{number, LogText(error.Text()), LogText(error.subject), LogText(table), "", "", ""};
    return "\r\n" + lines.join("\r\n");
}

constexpr auto kProgramError = "A program error occurred\nPlease contact Support";
constexpr auto kFileProblem =
    "A file problem (possibly an Index file) has been detected.\n"
    "You can try to run the program again, but if the problem\n"
    "continues, please contact Support";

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
    const Error error =
        ours != nullptr ? *ours : Error(ErrorKind::Program, ErrorNumber::Internal, fault.what(), {}, {});
    const QString block = ErrorBlock(
        {.heading = app.cAppCaption + " Error", .aboveDetails = {"AERROR Contents:"}}, error, activeForm);
    if (error.kind == ErrorKind::DatabaseFile) {
        closeDatabase();
        app.prompter.Tell(SystemError(kFileProblem));
        app.AppendToLog(block);
    } else {
        app.AppendToLog(block);
        app.prompter.Tell(SystemError(kProgramError));
    }
}

void ZQstart_errhand(const AppMisc& app, const Error& error, const QString& activeForm) {
    app.AppendToLog(
        ErrorBlock({"Pelder Startup application error", {" "}, {"--"}, {"--"}}, error, activeForm));
    // A damaged file is told as in the main program: a starter that vanished without a word would leave the
    // user guessing, and the log alone reaches nobody.
    app.prompter.Tell(SystemError(error.kind == ErrorKind::DatabaseFile ? kFileProblem : kProgramError));
}

void INetErrorHandler::ErrorTrap(const Error& error) {
    cErrorStatus = "BAD";
    const QStringList lines{DateTimeText(app.clock.Now()) + " -    ",
                            QString("Error: %1").arg(static_cast<int>(error.number)),
                            "Msg: " + LogText(error.Text()),
                            "Mess1: " + SourceOf(error),
                            QString("Prog: ") + error.where.function_name(),
                            QString("Line: %1").arg(error.where.line(), 10)};
    app.AppendToLog(lines.join("\r\n") + "\r\n\r\n");
}

bool INetErrorHandler::Attempt(const std::function<void()>& step) {
    InitVals();
    CatchOutside(step, [&](const Error& error) { ErrorTrap(error); });
    return cErrorStatus.isEmpty();
}

}  // namespace zq
