#pragma once

#include <QString>

#include <source_location>
#include <stdexcept>

namespace zq {

/// The numbers under which unexpected faults appear in the log.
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

/// The one exception type: a fault that the code in between cannot be expected to mend.
class Error : public std::runtime_error {
public:
    /// `message` is a sentence fit for the user; `subject` is the file or table concerned.
    Error(ErrorNumber number, const QString& message, QString subject = {},
          std::source_location where = std::source_location::current())
        : std::runtime_error(message.toStdString()),
          number(number),
          subject(std::move(subject)),
          where(where) {}

    [[nodiscard]] QString Text() const { return QString::fromUtf8(what()); }

    ErrorNumber number;
    QString subject;
    std::source_location where;
};

}  // namespace zq
