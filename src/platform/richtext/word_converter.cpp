#include "platform/richtext/word_converter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/process_group.h"

namespace zq {
namespace {

constexpr auto kCompoundFileMark = "\xD0\xCF\x11\xE0";
constexpr auto kZipMark = "PK\x03\x04";
// Left to guess, LibreOffice would read a damaged file as plain text and call that a success.
constexpr std::pair<const char*, const char*> kImportFilters[] = {{"doc", "MS Word 97"},
                                                                  {"docx", "MS Word 2007 XML"}};
constexpr auto kResultFolder = "rtf";
constexpr int kPollMilliseconds = 50;
// LibreOffice silently ignores the arguments beyond some 250.
constexpr qsizetype kFilesToOneProcess = 220;

QString FindLibreOffice() {
    const QString program = QStandardPaths::findExecutable("soffice");
    if (program.isEmpty()) {
        throw Error(ErrorKind::Outside, ErrorNumber::OutsideProgram,
                    "Reading Word files needs LibreOffice Writer. Please install it (the package "
                    "libreoffice-writer), or save the document as RTF in Word.");
    }
    return program;
}

}  // namespace

bool IsBinaryWord(const QByteArray& bytes) {
    return bytes.startsWith(kCompoundFileMark) || bytes.startsWith(kZipMark);
}

WordConverter::WordConverter(std::chrono::milliseconds patience) : patience(patience) {
    if (!folder.isValid()) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    "Could not create a working folder: " + folder.errorString());
    }
}

// Copies under names of our own keep the user's file names off the command line, and lock files out of the
// user's folders.
int WordConverter::Add(const QByteArray& bytes) {
    const int number = static_cast<int>(inputs.size());
    inputs << folder.filePath(QString::number(number) + (bytes.startsWith(kZipMark) ? ".docx" : ".doc"));
    WriteFile(inputs.back(), bytes);
    return number;
}

void WordConverter::Run(const std::function<void(int)>& progress) {
    for (const auto& [extension, filter] : kImportFilters) {
        const QStringList files = inputs.filter(QRegularExpression(QString(R"(\.%1$)").arg(extension)));
        for (qsizetype first = 0; first < files.size(); first += kFilesToOneProcess) {
            Convert(files.mid(first, kFilesToOneProcess), filter, progress);
        }
    }
}

void WordConverter::Convert(const QStringList& files, const QString& filter,
                            const std::function<void(int)>& progress) {
    const QDir results(folder.filePath(kResultFolder));
    const QString profile = QUrl::fromLocalFile(folder.filePath("profile")).toString(QUrl::FullyEncoded);
    const QStringList options = {"-env:UserInstallation=" + profile,
                                 "--headless",
                                 "--norestore",
                                 "--infilter=" + filter,
                                 "--convert-to",
                                 "rtf",
                                 "--outdir",
                                 results.path()};
    ProcessGroup office(FindLibreOffice(), options + files);
    QDeadlineTimer deadline(patience);
    for (int done = 0; !office.WaitForEnd(kPollMilliseconds);) {
        const int count = static_cast<int>(results.entryList({"*.rtf"}, QDir::Files, QDir::NoSort).size());
        if (std::exchange(done, count) != count) {
            deadline.setRemainingTime(patience);
        } else if (deadline.hasExpired()) {
            throw Error(ErrorKind::Outside, ErrorNumber::OutsideProgram,
                        "LibreOffice did not finish reading the Word file.");
        }
        if (progress) {
            progress(done);
        }
    }
}

QByteArray WordConverter::Rtf(int number) const {
    const QString path = folder.filePath(QString("%1/%2.rtf").arg(kResultFolder).arg(number));
    if (!QFile::exists(path)) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    "The Word file is damaged or protected by a password.");
    }
    return ReadFile(path);
}

}  // namespace zq
