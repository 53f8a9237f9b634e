/*
 * Builds the menu bar from one constant table of menus and their entries. Small function templates
 * turn a form, a command or a message into the plain function pointer that an entry holds, so that
 * adding an entry normally means adding a row. Menu titles and entries are enabled by the same
 * rule, from the program's run flag and the row's availability, but at different moments: titles
 * when the tariff list changes, entries each time their menu opens.
 */
#include "ui/shell/main_menu.h"

#include <QMenuBar>

#include "ui/maintenance/export_dialog.h"
#include "ui/maintenance/import_dialog.h"
#include "ui/maintenance/report_database_dialog.h"
#include "ui/maintenance/word_import_dialog.h"
#include "ui/outputs/filing_status_dialog.h"
#include "ui/outputs/report_commands.h"
#include "ui/search/search_window.h"
#include "ui/shell/database_commands.h"
#include "ui/shell/delete_tariff_dialog.h"
#include "ui/shell/general_options_dialog.h"
#include "ui/shell/main_window.h"
#include "ui/shell/new_tariff_dialog.h"
#include "ui/shell/release_notes_dialog.h"
#include "ui/widgets/internet_setup_dialog.h"
#include "ui/widgets/rich_text/printing.h"

namespace zq {
namespace {

// FullMode rows need lAppOK2Run to be set; Always rows stay usable without it, as restoring and
// troubleshooting do.
enum class Availability { Always, FullMode };
using enum Availability;

// One row of a menu. The action is a bare function pointer, so a lambda used in the table cannot
// capture anything and gets what it needs from the window. A row with a caption must also have an
// action, because AddBar calls it unchecked.
struct Bar {
    const char* caption = nullptr;
    Availability availability = Always;
    void (*action)(MainWindow&) = nullptr;
};

// Its null caption is what marks a separator; BuildMainMenu tests for it and never looks at the
// action.
constexpr Bar kSeparator;

struct Pad {
    const char* caption;
    Availability availability;
    std::vector<Bar> bars;
};

const Message kNoDocumentation{"Not implemented", "Feature not yet implemented", Icon::Information};

const Message kAbout{"About the software",
                     "              ZEMB Tariff Submission Software\n\n"
                     "This application was created for the purpose of simplifying\n"
                     "ZEMB Tariff filings. It contains many features to ease data\n"
                     "entry requirements and reduce application learning curves\n"
                     "while enhancing data integrity and correctness.\n\n",
                     Icon::Information};

// For forms that need no tariff.
template <class Form>
void Open(MainWindow& window) {
    window.workspace.DoForm<Form>();
}

// The current tariff is read when the entry is chosen, not when the menu is built, so the form
// gets the tariff selected at that moment. Further template arguments go to the constructor after
// the key, as with NEWTARIFF::Mode::Create.
template <class Form, auto... kArguments>
void OpenForTariff(MainWindow& window) {
    window.workspace.DoForm<Form>(window.CurrentTariff(), kArguments...);
}

// Adapts a command that takes a workspace. The command is a template argument, so each one yields
// a separate function that fits Bar::action.
template <auto kCommand>
void Run(MainWindow& window) {
    kCommand(window.workspace);
}

// The message is bound by reference as a template argument, which requires an object with static
// storage such as the constants above.
template <const Message& kMessage>
void Tell(MainWindow& window) {
    window.desktop.prompter.Tell(kMessage);
}

// clang-format off
const Pad kMainMenu[] = {
    {"&File", Always, {
        {"Printer Set&up...", Always, Run<PrinterSetup>},
        kSeparator,
        {"&Export Tariff", FullMode, OpenForTariff<EXPORTEFFTARIFF>},
        {"&Import Tariff", FullMode, OpenForTariff<IMPORTTARIFF>},
        kSeparator,
        {"Backup (Archive) Database", FullMode, Run<BackUpDatabase>},
        {"Restore from Archive", Always, Run<RestoreDatabase>},
        kSeparator,
        {"MS Word Interface Import", Always, OpenForTariff<WORDIMPORT>},
        kSeparator,
        {"Create &Report Database", Always, Open<MAKEREPORTDB>},
        kSeparator,
        {"E&xit", Always, [](MainWindow& window) { window.close(); }},
    }},
    {"&Tariff", Always, {
        {"&Contents", Always, [](MainWindow& window) { window.Toolbar().ShowContents(); }},
        {"&Filings", Always, [](MainWindow& window) { window.Toolbar().ShowFilings(); }},
    }},
    {"&Reports", FullMode, {
        {"&Search", FullMode, OpenForTariff<ZQSEARCH>},
        kSeparator,
        {"&Filing Status Report", FullMode, Run<RPTFILINGSTAT::Open>},
        kSeparator,
        {"Filing &Rules Listing (all filings)", FullMode, Run<ShowFilingRules>},
    }},
    {"&Options", Always, {
        {"Create New &Tariff", FullMode, OpenForTariff<NEWTARIFF, NEWTARIFF::Mode::Create>},
        {"Change Tariff &Name", FullMode, OpenForTariff<NEWTARIFF, NEWTARIFF::Mode::Rename>},
        {"&Delete Current Tariff", FullMode, OpenForTariff<DELTARIFF>},
        kSeparator,
        {"General &Options", FullMode, OpenForTariff<GENOPTIONS>},
        kSeparator,
        {"Set &ZEMB TARIFF DB Location", FullMode, Run<SetDatabaseLocation>},
        kSeparator,
        {"ZEMB &Communications Setup", Always, Open<INETSETUP>},
        {"T&roubleshooting - send DB to ZEMB", Always, Run<Troubleshoot>},
    }},
    {"&Help", Always, {
        {"&Help\tF1", Always, [](MainWindow& window) { window.ShowHelp("CONTENTS"); }},
        kSeparator,
        {"&Documentation", Always, Tell<kNoDocumentation>},
        kSeparator,
        {"&About the ZEMB Tariff Software", Always, Tell<kAbout>},
        {"&Version Release Notes", Always, Open<DISPVERINFO>},
    }},
};
// clang-format on

void AddBar(MainWindow& window, QMenu* menu, const Bar& bar) {
    const AppMisc& app = window.desktop.app;
    // The caption may carry a tab, as in "&Help\tF1": Qt shows the part after it in the shortcut
    // column but binds no key. The main window's event filter handles F1.
    QAction* action = menu->addAction(bar.caption);
    // Checked at each opening, as the flag can change while the program runs. When it is false,
    // Backup is greyed and Restore can still be chosen. The handlers keep references to the row,
    // which is valid because the table is static.
    QObject::connect(menu, &QMenu::aboutToShow, action, [action, &bar, &app] {
        action->setEnabled(app.lAppOK2Run || bar.availability == Always);
    });
    QObject::connect(action, &QAction::triggered, &window, [&window, &bar] {
        RunCommand(&window, CommandName(bar.caption), [&] { bar.action(window); });
    });
}

}  // namespace

void BuildMainMenu(MainWindow& window) {
    for (const Pad& pad : kMainMenu) {
        QMenu* menu = window.menuBar()->addMenu(pad.caption);
        for (const Bar& bar : pad.bars) {
            if (bar.caption) {
                AddBar(window, menu, bar);
            } else {
                menu->addSeparator();
            }
        }
        // A title is visible without being opened, so its state cannot wait for aboutToShow. It is
        // worked out once now and again at each TariffListChanged; code that changes the run flag
        // must emit that signal for the titles to follow.
        const auto offer = [menu, &pad, &app = window.desktop.app] {
            menu->menuAction()->setEnabled(app.lAppOK2Run || pad.availability == Always);
        };
        offer();
        QObject::connect(&window.workspace, &Workspace::TariffListChanged, menu, offer);
    }
    window.menuBar()->show();
}

}  // namespace zq
