#pragma once

#include <gmock/gmock.h>

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include <ostream>

#include "platform/os/clock.h"

// What every test needs: readable failures, a scratch folder, a clock, and other programs.

void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QByteArray& bytes, std::ostream* out);
void PrintTo(QDate date, std::ostream* out);
void PrintTo(const QDateTime& time, std::ostream* out);

namespace zq {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;

/// Matches a QString that contains a text.
MATCHER_P(HasText, part, "") {
    return arg.contains(part);
}

/// "2026-03-09" as a date.
[[nodiscard]] QDate Day(const char* iso);

/// A folder that goes with the test.
class ScratchFolder {
public:
    [[nodiscard]] QString Path() const { return folder.path(); }
    [[nodiscard]] QString Path(const QString& name) const { return folder.filePath(name); }
    /// Creates a folder inside and returns its path.
    [[nodiscard]] QString Make(const QString& name) const;

private:
    QTemporaryDir folder;
};

/// A clock that stands still until it is set, or somebody waits.
class FakeClock final : public Clock {
public:
    [[nodiscard]] QDateTime Now() const override { return now.addMSecs(-now.time().msec()); }
    [[nodiscard]] QDateTime Exact() const override { return now; }
    void Wait(std::chrono::milliseconds time) override { now = now.addMSecs(time.count()); }

    QDateTime now{QDate(2026, 3, 9), QTime(14, 5)};
};

/// Makes the local time of this process, and so the fake clock's, that of a time zone for as long as it
/// lives. The zone is a POSIX rule such as "EST5EDT,M3.2.0,M11.1.0", which needs no zone database.
class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* rule);
    ~LocalTimeZone();
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    std::optional<QByteArray> previous;
};

/// Each file under a folder, by its relative path, with a digest of its content: equal when nothing in the
/// folder was added, removed or changed.
[[nodiscard]] QStringList FolderDigest(const QString& folder);

/// Runs a program to its end and returns what it printed. The test fails when the program does.
QString RunTool(const QString& program, const QStringList& arguments, const QString& folder = {});

/// The text of the error that an action throws, or "no error".
[[nodiscard]] QString ErrorText(const std::function<void()>& action);

}  // namespace zq
