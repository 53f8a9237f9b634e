/*
 * Replies come from two queues, one for questions and one for file dialogs, each used from the
 * front. A call first tells the `prompting` hook, then records what was asked, and takes its reply
 * last.
 */
#include "support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace zq {
namespace {

template <class Reply>
Reply Next(std::deque<Reply>& script, const QString& title, const Reply& refusal) {
    // A missing reply fails the test but still returns a refusal, so that the calling code can run
    // on.
    if (script.empty()) {
        ADD_FAILURE() << "The user was not expecting: " << qPrintable(title);
        return refusal;
    }
    Reply reply = script.front();
    script.pop_front();
    return reply;
}

}  // namespace

ScriptedPrompter::~ScriptedPrompter() {
    EXPECT_TRUE(answers.empty() && picks.empty()) << "The user was expecting to be asked something more.";
}

QStringList ScriptedPrompter::Titles() const {
    QStringList titles;
    for (const Message& message : shown) {
        titles << message.title;
    }
    return titles;
}

Answer ScriptedPrompter::Ask(const Message& message, Buttons buttons, std::optional<Answer> preset) {
    Prompting(message.title);
    shown.push_back(message);
    lastPreset = preset;
    presets[message.title] = preset;
    return Next(answers, message.title, buttons == Buttons::YesNo ? Answer::No : Answer::Cancel);
}

std::optional<QString> ScriptedPrompter::PickFile(const FileRequest& request) {
    Prompting(request.title);
    requests.push_back(request);
    // The empty refusal is no path, as from a cancelled dialog.
    return Next(picks, request.title, {});
}

}  // namespace zq
