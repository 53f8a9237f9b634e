#pragma once

#include <QLabel>
#include <QPointer>

#include "framework/prompter.h"

namespace zq {

/// Addresses the user with message boxes, a wait window and file dialogs, over whichever window is in front.
class WindowPrompter final : public Prompter {
public:
    void Tell(const Message& message) override;
    Answer Ask(const Message& message, Buttons buttons, std::optional<Answer> preset) override;
    void Progress(const QString& text) override;
    std::optional<QString> PickFile(const FileRequest& request) override;
    std::optional<QString> PickFileToSave(const FileRequest& request) override;
    std::optional<QString> PickFolder(const FileRequest& request) override;

private:
    QPointer<QLabel> waitWindow;
};

/// The window that a new dialog belongs to; null before the program shows any.
[[nodiscard]] QWidget* FrontWindow();

}  // namespace zq
