#pragma once

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "framework/prompter.h"

namespace zq {

/// Plays the user: gives the answers it was handed, and keeps what it was shown.
/// A question without an answer, or an answer that is never asked for, fails the test.
class ScriptedPrompter final : public Prompter {
public:
    ~ScriptedPrompter() override;

    void WillAnswer(Answer answer) { answers.push_back(answer); }
    /// The next file or folder dialog gives this path, or is cancelled.
    void WillPick(std::optional<QString> path) { picks.push_back(std::move(path)); }

    [[nodiscard]] QStringList Titles() const;
    [[nodiscard]] QString LastText() const { return shown.empty() ? QString() : shown.back().text; }

    void Tell(const Message& message) override {
        Prompting(message.title);
        shown.push_back(message);
    }
    Answer Ask(const Message& message, Buttons buttons, std::optional<Answer> preset) override;
    void Progress(const QString& text) override {
        progress << text;
        if (progressing) {
            progressing(text);
        }
    }
    std::optional<QString> PickFile(const FileRequest& request) override;
    std::optional<QString> PickFileToSave(const FileRequest& request) override { return PickFile(request); }
    std::optional<QString> PickFolder(const FileRequest& request) override { return PickFile(request); }

    /// Told of every message, question and dialog before it is shown.
    std::function<void(const QString& title)> prompting;
    /// Told of every progress text once it is shown: the moment to play what happens meanwhile.
    std::function<void(const QString& text)> progressing;
    std::vector<Message> shown;
    std::optional<Answer> lastPreset;
    /// The button that Enter pressed in the last question of each title.
    std::map<QString, std::optional<Answer>> presets;
    std::vector<FileRequest> requests;
    QStringList progress;

private:
    void Prompting(const QString& title) const {
        if (prompting) {
            prompting(title);
        }
    }

    std::deque<Answer> answers;
    std::deque<std::optional<QString>> picks;
};

}  // namespace zq
