#include "framework/app_misc.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

#include "framework/date_text.h"
#include "framework/tags.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/secrets.h"

namespace zq {
namespace {

constexpr auto kDatabaseFolderTag = "DB LOC";

bool IsPasswordTag(const QString& tag) {
    return QStringList{"FTP PSWD", "AUTH PSWD", "PROXY LOGON PSWD"}.contains(tag.trimmed(),
                                                                             Qt::CaseInsensitive);
}

}  // namespace

QString LogText(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar letter : text) {
        switch (letter.unicode()) {
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            case '\t':
                line += "\\t";
                break;
            default:
                // Control characters, and the separators that some readers take for a line's end.
                if (letter.category() == QChar::Other_Control || letter.category() == QChar::Separator_Line ||
                    letter.category() == QChar::Separator_Paragraph) {
                    line += letter.unicode() <= 0xFF
                                ? QString("\\x%1").arg(letter.unicode(), 2, 16, QChar('0'))
                                : QString("\\u%1").arg(letter.unicode(), 4, 16, QChar('0'));
                } else {
                    line += letter;
                }
        }
    }
    return line;
}

AppMisc::AppMisc(QString programFolder, QString userId, Clock& clock, Prompter& prompter)
    : clock(clock), prompter(prompter), cStartDir(std::move(programFolder)), cUserID(std::move(userId)) {}

QString AppMisc::Path(const QString& name) const {
    return PathIn(cStartDir, name);
}

QString AppMisc::Folder(const QString& name) const {
    const QString folder = Path(name);
    std::error_code failure;
    std::filesystem::create_directories(QFileInfo(folder).filesystemFilePath(), failure);
    if (!failure && !QFileInfo(folder).isDir()) {
        failure = std::make_error_code(std::errc::not_a_directory);  // a file of that name is in the way
    }
    if (failure) {
        const QString reason = QString::fromStdString(failure.message());
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("Could not create the folder %1: %2").arg(folder, reason), folder);
    }
    return folder;
}

void AppMisc::Write2Log(const QString& text) const {
    AppendToLog(DateTimeText(clock.Now()) + " -  " + LogText(text) + "\r\n");
}

void AppMisc::Write2Log(const QStringList& lines) const {
    if (lines.isEmpty()) {
        return;
    }
    const QString stamp = DateTimeText(clock.Now()) + " -  ";
    QString text;
    for (const QString& line : lines) {
        text += stamp + LogText(line) + "\r\n";
    }
    AppendToLog(text);
}

void AppMisc::AppendToLog(const QString& text) const {
    CatchOutside([&] { AppendToFile(Path(kLogFile), text.toUtf8()); },
                 [&](const Error& error) { qWarning("%s", error.what()); });
}

QString AppMisc::Info(const QString& tag) const {
    const QString stored = GetFileTagVal(tag, Path(kInfoFile));
    if (!IsPasswordTag(tag)) {
        return stored;
    }
    // A password typed into the file by hand is protected as soon as it is found there.
    if (!stored.isEmpty() && !IsProtected(stored)) {
        CatchOutside([&] { SetInfo(tag, stored); },
                     [&](const Error& error) {
                         Write2Log("A password of the info file could not be protected: " + error.Text());
                     });
    }
    return Unprotect(stored).value_or(QString());
}

void AppMisc::SetInfo(const QString& tag, const QString& value) const {
    PutFileTagVal(tag, IsPasswordTag(tag) ? Protect(value) : value, Path(kInfoFile));
}

QString AppMisc::DatabaseFolder() const {
    return Info(kDatabaseFolderTag);
}

void AppMisc::SetDatabaseFolder(const QString& folder) const {
    SetInfo(kDatabaseFolderTag, folder);
}

}  // namespace zq
