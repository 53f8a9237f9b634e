/*
 * Gives tests readable values in failure messages, a switch of the local time zone, a digest of a
 * folder, and a way to run other programs. Failures in Make and RunTool are recorded as
 * expectations, so both still return a value and the test goes on.
 */
#include "support/testing.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <ctime>

#include "platform/os/error.h"

// The overloads stand outside zq because GoogleTest finds them by argument-dependent lookup, in
// the global namespace of the Qt types.
void PrintTo(const QString& text, std::ostream* out) {
    *out << testing::PrintToString(text.toStdString());
}

// Shows at most the first 400 bytes, but the size is that of the whole array.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << testing::PrintToString(bytes.left(400).toStdString()) << " (" << bytes.size() << " bytes)";
}

void PrintTo(QDate date, std::ostream* out) {
    PrintTo(date.toString(Qt::ISODate), out);
}

void PrintTo(const QDateTime& time, std::ostream* out) {
    PrintTo(time.toString(Qt::ISODate), out);
}

namespace zq {

QDate Day(const char* iso) {
    return QDate::fromString(iso, Qt::ISODate);
}

LocalTimeZone::LocalTimeZone(const char* rule) {
    // An unset TZ and an empty one mean different zones, so `previous` stays without a value when
    // there was none to restore.
    if (qEnvironmentVariableIsSet("TZ")) {
        previous = qgetenv("TZ");
    }
    qputenv("TZ", rule);
    // The C library keeps the zone it has read until tzset() reads the variable again.
    tzset();
}

LocalTimeZone::~LocalTimeZone() {
    if (previous) {
        qputenv("TZ", *previous);
    } else {
        qunsetenv("TZ");
    }
    tzset();
}

QString ScratchFolder::Make(const QString& name) const {
    EXPECT_TRUE(QDir().mkpath(Path(name)));
    return Path(name);
}

QStringList FolderDigest(const QString& folder) {
    QStringList entries;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(&file);
        }
        entries << QDir(folder).relativeFilePath(file.fileName()) + " " + hash.result().toHex();
    }
    // The iterator promises no order, so two digests can be compared only once they are sorted.
    entries.sort();
    return entries;
}

QString RunTool(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // A program that reads its standard input sees the end of it here, instead of blocking the
    // unlimited wait below.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
                process.exitCode() == 0)
        << qPrintable(program) << " failed: " << process.readAllStandardError().constData();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString ErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.Text();
    }
    return "no error";
}

}  // namespace zq
