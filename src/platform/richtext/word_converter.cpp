#include "platform/richtext/word_converter.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/process_group.h"

namespace zq {
namespace {

constexpr auto kCompoundFileMark = "\xD0\xCF\x11\xE0";
constexpr auto kZipMark = "PK\x03\x04";
// Left to guess, LibreOffice would read a damaged file as plain text and call that a success. A file goes
// first to the filter that its header names and, when that cannot read it, to the other one.
struct Filters {
    WordFileKind kind;
    const char* first;
    const char* second;
};
constexpr Filters kImportFilters[] = {{WordFileKind::Word97, "MS Word 97", "MS WinWord 6.0"},
                                      {WordFileKind::WordSix, "MS WinWord 6.0", "MS Word 97"},
                                      {WordFileKind::Docx, "MS Word 2007 XML", nullptr},
                                      {WordFileKind::WordTwo, "MS WinWord 5", nullptr}};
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
    return bytes.startsWith(kCompoundFileMark) || bytes.startsWith(kZipMark) || IsWordTwo(bytes);
}

WordConverter::WordConverter(std::chrono::milliseconds patience) : patience(patience) {}

// Copies under names of our own keep the user's file names off the command line, and lock files out of the
// user's folders.
int WordConverter::Add(const QByteArray& bytes) {
    const int number = static_cast<int>(inputs.size());
    const WordFileKind kind = WordFileKindOf(bytes);
    inputs.push_back(
        {folder.FilePath(QString::number(number) + (kind == WordFileKind::Docx ? ".docx" : ".doc")), kind});
    if (std::ranges::any_of(kImportFilters,
                            [kind](const Filters& filters) { return filters.kind == kind; })) {
        WriteFile(inputs.back().path, bytes);
    }
    return number;
}

void WordConverter::Run(const std::function<void(int)>& progress) {
    // The kinds go to LibreOffice side by side, each with a profile of its own, so that a file of a rarer
    // kind costs no start of its own on top of the others.
    std::vector<Batch> batches;
    for (const Filters& filters : kImportFilters) {
        QStringList files;
        for (const Input& input : inputs) {
            files << (input.kind == filters.kind ? QStringList{input.path} : QStringList{});
        }
        batches.push_back({files, filters.first});
    }
    Convert(batches, progress);
    batches.clear();
    for (const Filters& filters : kImportFilters) {
        QStringList unread;
        for (int number = 0; number < std::ssize(inputs); ++number) {
            if (inputs[number].kind == filters.kind && !QFile::exists(ResultPath(number))) {
                unread << inputs[number].path;
            }
        }
        if (filters.second != nullptr) {
            batches.push_back({unread, filters.second});
        }
    }
    Convert(batches, progress);
}

void WordConverter::Convert(const std::vector<Batch>& batches, const std::function<void(int)>& progress) {
    const QDir results(folder.FilePath(kResultFolder));
    // LibreOffice's own temporary files stay inside the folder, which goes with them whatever becomes of
    // them.
    const QString temporary = folder.FilePath("temp");
    QDir().mkpath(temporary);
    std::vector<std::unique_ptr<ProcessGroup>> offices;
    for (const Batch& batch : batches) {
        for (qsizetype first = 0; first < batch.files.size(); first += kFilesToOneProcess) {
            const QString profile =
                QUrl::fromLocalFile(folder.FilePath(QString("profile%1").arg(offices.size())))
                    .toString(QUrl::FullyEncoded);
            const QStringList options = {"-env:UserInstallation=" + profile,
                                         "--headless",
                                         "--norestore",
                                         "--infilter=" + QString(batch.filter),
                                         "--convert-to",
                                         "rtf",
                                         "--outdir",
                                         results.path()};
            offices.push_back(std::make_unique<ProcessGroup>(
                FindLibreOffice(), options + batch.files.mid(first, kFilesToOneProcess), ProcessLimits{},
                temporary));
        }
    }
    QDeadlineTimer deadline(patience);
    for (int done = 0;
         !std::ranges::all_of(offices, [](const auto& office) { return office->WaitForEnd(0); });) {
        QThread::msleep(kPollMilliseconds);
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

QString WordConverter::ResultPath(int number) const {
    return folder.FilePath(QString("%1/%2.rtf").arg(kResultFolder).arg(number));
}

QByteArray WordConverter::Rtf(int number) const {
    switch (inputs.at(number).kind) {
        case WordFileKind::Protected:
            throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                        "The Word file is protected by a password. Please open it in Word and save it "
                        "without a password, then import it again.");
        case WordFileKind::NotWord:
            throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                        "The file is not a Word document, but another program's.");
        default:
            break;
    }
    const QString path = ResultPath(number);
    if (!QFile::exists(path)) {
        throw Error(ErrorKind::Outside, ErrorNumber::BadFormat,
                    "The Word file is damaged: no word processor here can read it.");
    }
    return ReadFile(path);
}

}  // namespace zq
