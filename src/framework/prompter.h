#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace zq {

enum class Icon { None, Stop, Question, Exclamation, Information };
enum class Buttons { OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

/// The content of a message box. The text is plain; its lines end in "\n".
struct Message {
    QString title;
    QString text;
    Icon icon = Icon::None;
    std::chrono::milliseconds closesAfter{0};  ///< Zero: the box waits for the user.
};

/// Why a change is not made; nothing when it is.
using Refusal = std::optional<Message>;

/// What a file or folder dialog asks for.
struct FileRequest {
    QString title;
    QString start;   ///< The folder to begin in, or the path to propose.
    QString filter;  ///< Such as "Archives (*.zip)"; empty for all files.
};

/// The one way in which rules and windows address the user. Never call it inside a transaction.
class Prompter {
public:
    virtual ~Prompter() = default;

    virtual void Tell(const Message& message) = 0;
    /// `preset` is the button that Enter presses: the first one unless given.
    [[nodiscard]] virtual Answer Ask(const Message& message, Buttons buttons,
                                     std::optional<Answer> preset = {}) = 0;
    /// Shows a text that does not wait for the user, in place of the last one; an empty text removes it.
    /// It only paints, so it alone may be called inside a transaction.
    virtual void Progress(const QString& text) = 0;

    /// Each of these gives nothing when the user cancels.
    [[nodiscard]] virtual std::optional<QString> PickFile(const FileRequest& request) = 0;
    [[nodiscard]] virtual std::optional<QString> PickFileToSave(const FileRequest& request) = 0;
    [[nodiscard]] virtual std::optional<QString> PickFolder(const FileRequest& request) = 0;

    [[nodiscard]] bool Confirm(const Message& message, Answer preset = Answer::Yes) {
        return Ask(message, Buttons::YesNo, preset) == Answer::Yes;
    }
};

/// Shows a progress text for as long as it lives.
class ScopedProgress {
public:
    ScopedProgress(Prompter& prompter, const QString& text) : prompter(prompter) { Show(text); }
    ~ScopedProgress() { Show({}); }
    ScopedProgress(const ScopedProgress&) = delete;
    ScopedProgress& operator=(const ScopedProgress&) = delete;

    void Show(const QString& text) const { prompter.Progress(text); }

private:
    Prompter& prompter;
};

}  // namespace zq
