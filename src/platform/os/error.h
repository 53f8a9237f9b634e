#pragma once

#include <QString>

#include <concepts>
#include <functional>
#include <source_location>
#include <stdexcept>

namespace zq {

/// The numbers under which unexpected faults appear in the log. They say nothing about what a fault does.
enum class ErrorNumber {
    FileMissing = 1,  ///< A file, or a table of a container, does not exist.
    Internal = 10,    ///< The program broke one of its own rules.
    BadFormat = 15,   ///< A file is not what it should be.
    DiskFull = 56,
    DatabaseBusy = 108,
    TableDamaged = 114,  ///< The pages of a container do not fit together.
    CannotRead = 1104,
    CannotWrite = 1105,
    OutsideProgram = 1426,  ///< A program that we depend on is missing or failed.
    Transfer = 1429,
    Database = 1526,
    StructureMissing = 1707,  ///< A container has no readable table of contents.
};

/// Who can act on a fault, and so what becomes of it. This is the one rule by which a fault is handled:
///
/// - `Outside`: the user can act on it. A file or folder that cannot be read or written, a full disk, a
///   damaged file from outside (an archive, a package, a document, a free table), an outside program that is
///   missing or hangs, the server that does not answer, a database that stays busy. It is told at the window
///   where the user acted, saying what could not be done, and what was left as it was where that is known,
///   and the program goes on.
/// - `DatabaseFile`: a file of the database itself is missing or damaged. The global error handler closes the
///   database, tells the user and ends the program.
/// - `Program`: the program broke one of its own rules. The global error handler ends the program.
///
/// The kind is given where the fault is thrown, since only there is it known whether a file is the user's or
/// the database's; no caller decides by the number.
enum class ErrorKind { Outside, DatabaseFile, Program };

/// The one exception type: a fault that the code in between cannot be expected to mend.
class Error : public std::runtime_error {
public:
    /// `message` is a sentence fit for the user; `subject` is the file or table concerned.
    Error(ErrorKind kind, ErrorNumber number, const QString& message, QString subject = {},
          std::source_location where = std::source_location::current())
        : std::runtime_error(message.toStdString()),
          kind(kind),
          number(number),
          subject(std::move(subject)),
          where(where) {}

    [[nodiscard]] QString Text() const { return QString::fromUtf8(what()); }
    [[nodiscard]] bool IsForTheUser() const { return kind == ErrorKind::Outside; }

    /// The same fault, told in other words.
    [[nodiscard]] Error Rephrased(const QString& message) const {
        Error error(kind, number, message, subject, where);
        error.table = table;
        error.command = command;
        error.left = left;
        return error;
    }

    ErrorKind kind;
    ErrorNumber number;
    QString subject;
    std::source_location where;
    QString table;    ///< The table whose reading or writing failed, when that is known.
    QString command;  ///< What the user was doing, once the guard of that command has seen the fault.
    QString left;     ///< What the failed step left as it was, where it knows; else nothing is claimed of it.
};

/// Runs `work`, and says whether it got through. A fault that the user can act on is handed to `told`; any
/// other goes on as it came, since only the global error handler may answer a program error or a fault of the
/// database's own files. This is how code that goes on after a fault catches an `Error`.
template <std::invocable Work, std::invocable<const Error&> Told>
bool CatchOutside(Work&& work, Told&& told) {
    try {
        std::invoke(std::forward<Work>(work));
        return true;
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        std::invoke(std::forward<Told>(told), error);
        return false;
    }
}

}  // namespace zq
