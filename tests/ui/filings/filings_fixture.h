/*
 * Puts a test in front of one tariff's filings window and drives it through its tabs, menus and
 * dialogs. OpenWindow has to run first, because the page and title helpers dereference the window
 * pointer, which is null until then. A page helper picks its tab before it looks the page up, so
 * using one inside an expression also changes what is in front.
 */
#pragma once

#include "framework/date_text.h"
#include "platform/os/files.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "ui/filings/filings_window.h"

namespace zq {

/// A tariff of three sections and a user at its filings window.
class AtFilingsWindow : public WithWindows<SharedTariff> {
protected:
    AtFilingsWindow() {
        AddSections({"1.", "1.1.", "2."});
        mine.app.SetInfo("REV CHECK", DateTimeText(clock.Now()));
    }

    void OpenWindow() { window = workspace.DoForm<REVISIONS>(tariff); }

    /// Each turns to its page, unless that is in front already.
    QWidget& List() { return Page("Filing List", "Page1"); }
    QWidget& Sections() { return Page("Sections", "Page3"); }
    QWidget& Attachments() { return Page("Filing Attachments", "Page2"); }
    QWidget& Submit() { return Page("Submit", "Page4"); }
    QWidget& Status() { return Page("ZEMB Status", "Page5"); }

    void GoTo(const QString& title) { ClickRow(List(), "gridFilings", title); }
    QStringList Titles() { return Entries(*window, "gridFilings", 1); }
    QString CurrentTitle() { return TextOf(*window, "txtrevtitle"); }
    void SectionCommand(const QString& bar) { Choose(RightClick(Sections(), "gridSections"), bar); }

    // The menu commands act on marked rows, so all sections are marked before the date is set. The
    // dialog's steps are registered before the command that opens it.
    void SetDates(const QString& date) {
        SectionCommand("Select All Sections of Filing");
        dialogs.Expect("POPSETEFFDATE", [&](QWidget& dialog) {
            Type(dialog, "txtEffDate", date);
            Screenshot(dialog, "POPSETEFFDATE");
            Click(dialog, "btnSet");
        });
        SectionCommand("Set Effective Date of Selected");
    }

    // The file is written before its path is promised, so it exists when the window comes to read
    // it.
    void WillPickFile(const QString& name, const QByteArray& content) {
        WriteFile(folder.Path(name), content);
        prompter.WillPick(folder.Path(name));
    }

    REVISIONS* window = nullptr;

private:
    QWidget& Page(const QString& tab, const QString& name) {
        Pick(*window, "pageFrame", tab);
        return Find(*window, name);
    }
};

}  // namespace zq
