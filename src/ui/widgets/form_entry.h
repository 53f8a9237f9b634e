#pragma once

#include "tariff/desktop.h"
#include "ui/widgets/base_form.h"
#include "ui/widgets/workspace.h"

namespace zq {

/// A window of the main program. It stays open when the data-entry windows are closed.
class base_form : public baseform {
protected:
    base_form(Workspace& workspace, const QString& name, const QString& caption);

    [[nodiscard]] QWidget* MainWindow() const override { return workspace.MainWindow(); }
    void BeginCommand() const override;

    Workspace& workspace;
    Desktop& desktop;
};

/// A data-entry window. It works on one tariff, which its banner names, whatever the toolbar shows later.
class form_entry : public base_form {
    Q_OBJECT

public:
    /// The dispatcher's test for a window that is opened with nothing but its tariff.
    [[nodiscard]] bool Shows(TariffKey other) const { return other == tariff; }

    /// Whether the window holds unsaved changes; its caption then ends in " *".
    [[nodiscard]] bool lMadeMod() const { return modified; }
    void SetMadeMod(bool madeMod);

    const TariffKey tariff;

protected:
    form_entry(Workspace& workspace, TariffKey tariff, const QString& name,
               const QString& caption = "ZEMB Tariff");

    void SetCaption(const QString& text);
    /// Lets every change that the user makes in these boxes mark the window as modified.
    void MarkModifiedBy(const std::vector<QWidget*>& controls);
    /// Reads the tariff's title and status anew. The window does so itself when the tariff list changes.
    void RefreshBanner();
    void HideBanner() { infoEdit->hide(); }

    QString cCompName;
    QString cTariffName;
    StatusCode nTariffStatus = StatusCode::NotBaselined;
    QLineEdit* const infoEdit;

private:
    QString caption;
    bool modified = false;
};

}  // namespace zq
