#pragma once

#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace zq {

/// Whether the bytes begin as a binary ".doc" or a ".docx" file does.
[[nodiscard]] bool IsBinaryWord(const QByteArray& bytes);

/// Turns binary Word files into RTF through LibreOffice. Starting it is dear, so it gets them all at once.
class WordConverter {
public:
    /// `patience` is how long it may go without finishing a file.
    explicit WordConverter(std::chrono::milliseconds patience = std::chrono::minutes(2));

    /// Returns the file's number.
    int Add(const QByteArray& bytes);
    /// Calls `progress` again and again with the number of files done. Throws when LibreOffice is missing or
    /// hangs.
    void Run(const std::function<void(int done)>& progress = {});
    /// Throws for a file that could not be converted.
    [[nodiscard]] QByteArray Rtf(int number) const;

private:
    void Convert(const QStringList& files, const QString& filter, const std::function<void(int)>& progress);

    std::chrono::milliseconds patience;
    QTemporaryDir folder;
    QStringList inputs;
};

}  // namespace zq
