#pragma once

#include <QLabel>
#include <QPointer>

class QFileDialog;

#include "framework/prompter.h"

namespace zq {

/// Addresses the user with message boxes, a wait window and file dialogs, over whichever window is in front.
class WindowPrompter final : public Prompter {
public:
    /// A file dialog never begins in `programFolder`, where nothing of the user's belongs.
    explicit WindowPrompter(QString programFolder = {}) : programFolder(std::move(programFolder)) {}

    void Tell(const Message& message) override;
    Answer Ask(const Message& message, Buttons buttons, std::optional<Answer> preset) override;
    void Progress(const QString& text) override;
    std::optional<QString> PickFile(const FileRequest& request) override;
    std::optional<QString> PickFileToSave(const FileRequest& request) override;
    std::optional<QString> PickFolder(const FileRequest& request) override;

    /// Where a dialog asked to begin at `start` does begin: the folder last used, or else the user's
    /// documents, in place of the program folder or of one that does not exist. A file name stays.
    [[nodiscard]] QString StartOf(const QString& start) const;

private:
    std::optional<QString> Run(QFileDialog& dialog);

    QPointer<QLabel> waitWindow;
    const QString programFolder;
    QString lastFolder;
};

/// The window that a new dialog belongs to; null before the program shows any.
[[nodiscard]] QWidget* FrontWindow();

}  // namespace zq
