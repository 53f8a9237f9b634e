#pragma once

#include <QStringList>

#include <chrono>
#include <functional>

#include "platform/os/scratch.h"
#include "platform/richtext/word_file.h"

namespace zq {

/// Whether the bytes begin as a binary ".doc" or a ".docx" file does.
[[nodiscard]] bool IsBinaryWord(const QByteArray& bytes);

/// Turns binary Word files into RTF through LibreOffice. Starting it is dear, so it gets them all at once:
/// one batch for each kind of file, side by side, and then one for the files that their kind's filter could
/// not read, with the other filter.
class WordConverter {
public:
    /// `patience` is how long it may go without finishing a file.
    explicit WordConverter(std::chrono::milliseconds patience = std::chrono::minutes(2));

    /// Returns the file's number.
    int Add(const QByteArray& bytes);
    /// Calls `progress` again and again with the number of files done. Throws when LibreOffice is missing or
    /// hangs.
    void Run(const std::function<void(int done)>& progress = {});
    /// Throws for a file that could not be converted, saying whether it is protected, damaged or no Word
    /// file.
    [[nodiscard]] QByteArray Rtf(int number) const;

private:
    struct Input {
        QString path;
        WordFileKind kind;
    };

    struct Batch {
        QStringList files;
        const char* filter;
    };

    /// Runs the batches side by side.
    void Convert(const std::vector<Batch>& batches, const std::function<void(int)>& progress);
    [[nodiscard]] QString ResultPath(int number) const;

    std::chrono::milliseconds patience;
    ProgramScratch folder{"word"};
    std::vector<Input> inputs;
};

}  // namespace zq
