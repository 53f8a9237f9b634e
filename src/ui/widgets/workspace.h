#pragma once

#include <QMdiArea>

#include <memory>
#include <optional>
#include <vector>

#include "tariff/desktop.h"
#include "ui/widgets/base_form.h"
#include "ui/widgets/dispatch_table.h"

class QPrinter;

namespace zq {

/// The open windows of one desktop: it opens and closes them, and carries the news from one to the others.
class Workspace final : public QObject {
    Q_OBJECT

public:
    Workspace(Desktop& desktop, QMdiArea& area);
    ~Workspace() override;

    /// Opens `Form(workspace, arguments...)` by the rule that the dispatch table has for `Form::kName`.
    /// A modeless window is returned, or null when it refused to open. A dialog gives whether it was accepted
    /// or, if it has a `Result()`, that result as an optional.
    template <class Form, class... Arguments>
    auto DoForm(Arguments&&... arguments) {
        constexpr DispatchRule rule = RuleFor(Form::kName);
        Form* open = nullptr;
        for (Form* form : Forms<Form>()) {
            if constexpr (rule.instance == Instance::Replace) {
                form->Release();
            } else if constexpr (rule.instance == Instance::Reuse) {
                open = form->Shows(arguments...) ? form : open;
            } else if constexpr (rule.instance == Instance::Single) {
                open = form;
            }
        }
        if (open) {
            BringToFront(*open);
        }
        if constexpr (rule.modality == Modality::Modeless) {
            return open ? open : Open<Form>(std::forward<Arguments>(arguments)...);
        } else {
            using Outcome = decltype(Run<Form>(rule.modality, std::forward<Arguments>(arguments)...));
            return open ? Outcome{} : Run<Form>(rule.modality, std::forward<Arguments>(arguments)...);
        }
    }

    /// Opens a modeless window that has no key. Null when it refused to open.
    template <class Form, class... Arguments>
    Form* Open(Arguments&&... arguments) {
        return static_cast<Form*>(Show(std::make_unique<Form>(*this, std::forward<Arguments>(arguments)...)));
    }
    baseform* Show(std::unique_ptr<baseform> form);

    /// The open windows of a class, oldest first.
    template <class Form = baseform>
    [[nodiscard]] std::vector<Form*> Forms() const {
        std::vector<Form*> found;
        for (baseform* form : forms) {
            if (auto* wanted = dynamic_cast<Form*>(form)) {
                found.push_back(wanted);
            }
        }
        return found;
    }

    /// The dialog in front, or else the active modeless window, or null.
    [[nodiscard]] baseform* ActiveForm() const;
    /// Restores a window that is minimised or maximised, and activates it.
    void BringToFront(baseform& form);

    [[nodiscard]] bool DataScreensExist() const;
    /// Closes every data-entry window without a question; unsaved edits are dropped.
    void ReleaseDataEntryScreens();
    /// The same; true when none is left.
    [[nodiscard]] bool CloseDataEntryScreens();
    /// Closes the windows of every kind.
    void ReleaseAll();
    /// Closes the window of that name that works on that tariff, if there is one.
    void FormClose(const QString& name, TariffKey tariff);

    /// The window that holds the workspace's windows.
    [[nodiscard]] QWidget* MainWindow() const { return area.window(); }

    /// The printer that the user has set up in this run, or else the system's default.
    [[nodiscard]] QPrinter& Printer();

    Desktop& desktop;

Q_SIGNALS:
    // A window emits these once its change is stored.

    /// The text or the data of a version of this section.
    void SectionSaved(zq::SectionKey section);
    /// Sections were added, removed, renumbered or redated, or changed their status.
    void SectionsChanged(zq::TariffKey tariff);
    /// A filing was created or deleted, or its data, its status or its list of sections changed.
    void FilingChanged(zq::FilingKey filing);
    /// A tariff was created, renamed, imported or deleted, or the whole database is another. The toolbar
    /// lists companies and tariffs anew and shows those of the working context.
    void TariffListChanged();

    /// From the dispatcher, around the dialogs that switch the toolbar off.
    void ToolbarAvailable(bool available);

private:
    template <class Form, class... Arguments>
    auto Run(Modality modality, Arguments&&... arguments) {
        Form form(*this, std::forward<Arguments>(arguments)...);
        const bool accepted = RunDialog(form, modality);
        if constexpr (requires { form.Result(); }) {
            return accepted ? std::optional(form.Result()) : std::nullopt;
        } else {
            return accepted;
        }
    }

    bool RunDialog(baseform& form, Modality modality);
    void Enlist(baseform& form);
    void OffsetPosition(baseform& form);
    void DeleteClosedForms();

    QMdiArea& area;
    std::vector<baseform*> forms;
    std::vector<std::unique_ptr<QWidget>> closedFrames;
    int toolbarBlocks = 0;
    std::unique_ptr<QPrinter> printer;  ///< Made when first needed: finding the printers can take seconds.
};

}  // namespace zq
