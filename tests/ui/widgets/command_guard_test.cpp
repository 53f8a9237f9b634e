/*
 * Checks where a fault raised inside a command ends up. One that the user can mend is told at the
 * window and the program goes on, while a damaged database or a program error goes to the
 * application's global handler together with the command's name. The faults are real: a folder
 * where a file should go, overwritten database pages, or a database closed too early. Tests start
 * commands by button, menu, column header, key or RunCommand, then compare what the prompter
 * showed with what the collecting handler received.
 */
#include <QFile>

#include "framework/error_handlers.h"
#include "maintenance/structure_check.h"
#include "maintenance/tariff_export.h"
#include "maintenance/tariff_import.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/foreign_table.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "ui/contents/contents_window.h"
#include "ui/editor/section_editor.h"
#include "ui/maintenance/export_dialog.h"
#include "ui/maintenance/import_dialog.h"
#include "ui/maintenance/report_database_dialog.h"
#include "ui/maintenance/word_import_dialog.h"
#include "ui/shell/new_tariff_dialog.h"
#include "ui/widgets/application.h"
#include "ui/widgets/command.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/pop_menu.h"

namespace zq {
namespace {

/// A window whose commands meet real faults: a file that cannot be written, and the database's own table.
class Chores final : public form_entry {
public:
    Chores(Workspace& workspace, TariffKey tariff, QString target)
        : form_entry(workspace, tariff, "CHORES", "Chores"), target(std::move(target)) {
        // A command takes its name from its caption without the mark and the dots: "&Write the
        // List..." runs as "Write the List". The menu entry "Write the &List" comes to the same
        // name.
        Arrange(Down({txtNote, Grow(grdCounts)}),
                {MakeButton("btnWrite", "&Write the List...", [this] { Write(); }),
                 MakeButton("btnAppend", "&Add to the List", [this] { Append(); }),
                 MakeButton("btnCount", "&Count Sections", [this] { Count(); }), MakeCloseButton()});
        SetPopMenu(txtNote, [this](PopMenu& menu) { menu.Bar("Write the &List", [this] { Write(); }); });
        grdCounts->SetRows({1, 2});
    }

    QLineEdit* const txtNote = MakeTextBox("txtNote");
    /// Sorting by its column reads the database.
    Grid<int>* const grdCounts =
        new Grid<int>("grdCounts", {{.heading = "Sections",
                                     .value = [](const int& row) { return row; },
                                     .sortKey = [this](const int&) -> QVariant {
                                         // The key is the same for both rows, so their order does
                                         // not matter; what counts is that sorting reads a table
                                         // and can fail there.
                                         return desktop.Database().Count(ApprovedRow::kTable);
                                     }}});
    // Stays at -1 until a count has succeeded, so that a count of 0 can be told from none.
    int counted = -1;

private:
    // None of the three commands handles a fault itself: it passes out to whatever runs the
    // command, which is the part under test.
    void Write() { WriteFile(target, txtNote->text().toUtf8()); }
    void Append() { AppendToFile(target, txtNote->text().toUtf8()); }
    void Count() { counted = desktop.Database().Count(ApprovedRow::kTable); }

    QString target;
};

/// Catches what reaches the global error handler, in place of ending the program.
class GlobalHandler {
public:
    // Puts a collector in place of the handler and keeps the former one in the same step. The
    // collector holds this, so the object must stay where it is until the destructor has put the
    // former one back. The cast is unchecked and needs the running application object to be an
    // Application.
    GlobalHandler()
        : application(static_cast<Application&>(*qApp)),
          usual(
              std::exchange(application.onError, [this](const Error& error) { reached.push_back(error); })) {}
    ~GlobalHandler() { application.onError = usual; }

    // The order matters: members are initialised as declared, and usual is set through
    // application.
    Application& application;
    decltype(Application::onError) usual;
    std::vector<Error> reached;
};

class CommandGuard : public WithWindows<SharedTariff> {
protected:
    Chores& Open(const QString& target) { return *workspace.Open<Chores>(tariff, target); }

    /// Overwrites the pages of a table and of its indexes, as a failing disk or a torn copy would.
    void DamageTable(const QString& table) {
        // Both queries come before anything is overwritten. In sqlite_master, tbl_name matches the
        // table's own row and those of its indexes, so their root pages are found together.
        const int pageSize = Database().Query("PRAGMA page_size").at(0).at(0).ToInt();
        std::vector<qint64> roots;
        for (const auto& row :
             Database().Query("SELECT rootpage FROM sqlite_master WHERE tbl_name = ?", {table})) {
            roots.push_back(row.at(0).ToInt64());
        }
        // The file is closed and its buffer written out when it goes out of scope, so the damage
        // is on disk when the method returns.
        QFile file(containerPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        for (const qint64 root : roots) {
            // SQLite counts pages from 1, so with pages of 4096 bytes page 3 starts at 8192. Such
            // a page begins with a byte for its kind, and 0x5a is none of the known ones, so
            // reading it reports a damaged file.
            file.seek((root - 1) * pageSize);
            file.write(QByteArray(pageSize, '\x5a'));
        }
        // A changed counter tells every connection that its cached pages are stale.
        file.seek(24);
        file.write("\x7f\x7f\x7f\x7f");
    }

    // As a member it takes the handler over once the base fixture is built, and gives it back
    // before that is torn down.
    GlobalHandler handler;
};

TEST_F(CommandGuard, AFaultTheUserCanMendIsToldAtTheWindowAndTheProgramGoesOn) {
    const QString taken = folder.Make("list.txt");  // a folder where the file should go
    Chores& window = Open(taken);
    Type(window, "txtNote", "kept");

    // Button and menu run the same method, and both must tell the fault under the same name.
    const std::function<void()> commands[] = {
        [&] { Click(window, "btnWrite"); },
        [&] { Choose(RightClick(window, "txtNote"), "Write the List"); },
    };
    for (const auto& command : commands) {
        prompter.shown.clear();
        command();
        EXPECT_THAT(prompter.Titles(), ElementsAre("Write the List"));
        EXPECT_THAT(prompter.LastText(), HasText("\"Write the List\" could not be done."));
        EXPECT_THAT(prompter.LastText(), HasText(taken));
        EXPECT_THAT(prompter.LastText(), HasText("A file that was there before was left as it was."));
    }
    // What an addition to a file leaves is not known, so nothing is claimed of it.
    prompter.shown.clear();
    Click(window, "btnAppend");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Add to the List"));
    EXPECT_THAT(prompter.LastText(), HasText(taken));
    EXPECT_THAT(prompter.LastText(), Not(HasText("left as it was")));
    EXPECT_THAT(handler.reached, IsEmpty());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(TextOf(window, "txtNote"), "kept");
    EXPECT_THAT(myStation.Log(), HasText("Write the List failed: Could not write " + taken));
}

TEST_F(CommandGuard, ADamagedDatabaseEndsTheProgramNamingTheCommandAndTheTable) {
    AddSections({"1.", "2."});
    Chores& window = Open(folder.Path("list.txt"));
    // Counted once while the file is whole, so that the fault below can be put down to the damage.
    Click(window, "btnCount");
    EXPECT_EQ(window.counted, 2);
    DamageTable(ApprovedRow::kTable);

    Click(window, "btnCount");

    ASSERT_THAT(handler.reached, SizeIs(1));
    const Error& fault = handler.reached.front();
    EXPECT_EQ(fault.kind, ErrorKind::DatabaseFile);
    EXPECT_THAT(prompter.shown, IsEmpty());
    // The collector did not act on the fault, so the real handling is called by hand with a way to
    // close the database; the next check shows that it was used.
    errhand(mine.app, fault, window.windowTitle(), [&] { mine.CloseDatabase(); });
    EXPECT_FALSE(mine.HasDatabase());
    EXPECT_THAT(prompter.LastText(), HasText("A file problem (possibly an Index file) has been detected."));
    EXPECT_THAT(myStation.Log(),
                HasText("\r\nChores\r\nTable: ZQ_APPROVED\r\nProgram: Count Sections\r\nLine: "));
    // The record's items: number, message, the file, and the table.
    const QString log = myStation.Log();
    // The log may hold more than this record, so the last one is cut out. Item 0 is the heading,
    // which puts the number at 1, the message at 2, the file at 3 and the table at 4.
    const QStringList record = log.mid(log.lastIndexOf("AERROR Contents:")).split("\r\n");
    EXPECT_EQ(record.value(1), "114");
    EXPECT_EQ(record.value(3), containerPath);
    EXPECT_EQ(record.value(4), "ZQ_APPROVED");
}

TEST_F(CommandGuard, AProgramErrorGoesOnToTheGlobalHandlerWithTheCommand) {
    Chores& window = Open(folder.Path("list.txt"));
    mine.CloseDatabase();  // which no window expects

    // A header's command is named after its column: a click on "Sections" runs as "Sort by
    // Sections".
    const struct {
        const char* control;
        std::function<void()> use;
        const char* command;
    } cases[] = {
        {"a button", [&] { Click(window, "btnCount"); }, "Count Sections"},
        {"a column's header", [&] { ClickHeader(window, "grdCounts", "Sections"); }, "Sort by Sections"},
    };
    for (const auto& [control, use, command] : cases) {
        SCOPED_TRACE(control);
        handler.reached.clear();
        use();
        ASSERT_THAT(handler.reached, SizeIs(1));
        EXPECT_EQ(handler.reached.front().kind, ErrorKind::Program);
        EXPECT_EQ(handler.reached.front().command, command);
    }
    EXPECT_THAT(prompter.shown, IsEmpty());
    mine.OpenDatabase(containerPath);
}

// A dialog's button is named as the menu names the command where its caption alone does not say it, so that
// a fault is told, and logged, under the name the user knows.
TEST_F(CommandGuard, ADialogsButtonRunsUnderTheNameTheMenuGivesItsCommand) {
    const QString destination = folder.Make("reports");
    AddSection("1.");
    ASSERT_TRUE(ExportTariff(mine, tariff, folder.Make("package")));
    // Made while the database is open, for the import row below. value(0) gives an empty string if
    // the folder holds no file.
    const QString package = FilesIn(folder.Path("package")).value(0);
    WriteFile(folder.Path("one.doc"), "{\\rtf1 Text\\par}");
    // The values follow the columns in order: section 1 under parent 0, numbered 8., titled Eight,
    // with its text in one.doc, the file written above.
    WriteForeignTable(folder.Path("list.dbf"),
                      "sect_id I; parent_id I; sect_num C(9); sect_title C(9); assoc_file C(9)",
                      "(1, 0, '8.', 'Eight', 'one.doc'),");
    // fill brings each dialog to the point where its button would go through, so that the closed
    // database is what stops it. NEWTARIFF appears twice since its two modes give the command two
    // names. Both rows can use the same title because neither gets to store it.
    const struct {
        const char* dialog;
        std::function<void()> open;
        std::function<void(QWidget&)> fill;
        const char* button;
        const char* command;
    } cases[] = {
        {"MAKEREPORTDB", [&] { workspace.DoForm<MAKEREPORTDB>(); },
         [&](QWidget& dialog) {
             prompter.WillPick(destination);
             Click(dialog, "btnSelectFolder");
         },
         "btnExport", "Create Report Database"},
        {"EXPORTEFFTARIFF", [&] { workspace.DoForm<EXPORTEFFTARIFF>(tariff); },
         [&](QWidget& dialog) {
             prompter.WillPick(destination);
             Click(dialog, "btnSelectFolder");
         },
         "btnExport", "Export Tariff"},
        {"NEWTARIFF", [&] { workspace.DoForm<NEWTARIFF>(tariff, NEWTARIFF::Mode::Create); },
         [&](QWidget& dialog) {
             Type(dialog, "txtTitle", "Storage Tariff");
             Pick(dialog, "ogPrevTariff", "previously been on file");
         },
         "btnCreate", "Create New Tariff"},
        {"NEWTARIFF", [&] { workspace.DoForm<NEWTARIFF>(tariff, NEWTARIFF::Mode::Rename); },
         [&](QWidget& dialog) { Type(dialog, "txtTitle", "Storage Tariff"); }, "btnSave",
         "Change Tariff Name"},
        {"IMPORTTARIFF", [&] { workspace.DoForm<IMPORTTARIFF>(tariff); },
         [&](QWidget& dialog) {
             prompter.WillPick(package);
             Click(dialog, "btnSelectFolder");
             Type(dialog, "txtTariffTitle", "Imported");
             Pick(dialog, "ogPrevTariff", "previously been on file");
         },
         "btnImport", "Import Tariff"},
        {"WORDIMPORT", [&] { workspace.DoForm<WORDIMPORT>(tariff); },
         [&](QWidget& dialog) {
             Type(dialog, "txtTitle", "From Word");
             Pick(dialog, "ogPrevTariff", "New Tariff");
             prompter.WillPick(folder.Path("list.dbf"));
             Click(dialog, "btnSelectFile");
         },
         "btnCreate", "MS Word Interface Import"},
    };
    for (const auto& [dialog, open, fill, button, command] : cases) {
        SCOPED_TRACE(command);
        handler.reached.clear();
        dialogs.Expect(dialog, [&](QWidget& shown) {
            fill(shown);
            // Closed after filling and opened again before the dialog closes, so that the press
            // alone runs without a database. The next row needs it open too.
            mine.CloseDatabase();  // which no dialog expects
            Click(shown, button);
            mine.OpenDatabase(containerPath);
            shown.close();
        });
        open();

        ASSERT_THAT(handler.reached, SizeIs(1));
        EXPECT_EQ(handler.reached.front().kind, ErrorKind::Program);
        EXPECT_EQ(handler.reached.front().command, command);
    }
}

// Each of these goes on after a fault the user can mend; a damaged database is none, whatever the command.
TEST_F(CommandGuard, ACommandThatGoesOnAfterTheUsersFaultsHandsADamagedDatabaseOn) {
    AddSections({"1.", "2."});
    const QString destination = folder.Make("export");
    // The export, like the opening of the editor below, has to come before the damage, as both
    // work on the sections.
    ASSERT_TRUE(ExportTariff(mine, tariff, folder.Make("package")));
    const QString package = FilesIn(folder.Path("package")).value(0);
    // Its close clears the stamp on its row.
    EDSECTION& editor =
        *workspace.DoForm<EDSECTION>(AddSection("3.").recno, ApprovedRow::kTable, EditorMode::Edit);
    const struct {
        const char* command;
        std::function<void()> run;
    } cases[] = {
        {"Export Tariff", [&] { std::ignore = ExportTariff(mine, tariff, destination); }},
        {"Check Structure", [&] { DoStructCheck(mine.app, Database()); }},
        {"Import Tariff",
         [&] {
             std::ignore = ImportTariff(mine, {kCompany, "Imported", true}, package);
         }},
        {"Close", [&] { editor.Close(); }},
    };
    for (const auto& [command, run] : cases) {
        SCOPED_TRACE(command);
        handler.reached.clear();
        prompter.shown.clear();
        // Done anew in each round, so that none depends on what the one before left. It still
        // works on a damaged file because page_size and sqlite_master are not read from the
        // overwritten pages.
        DamageTable(ApprovedRow::kTable);

        RunCommand(mine.app, command, run);

        ASSERT_THAT(handler.reached, SizeIs(1));
        EXPECT_EQ(handler.reached.front().kind, ErrorKind::DatabaseFile);
        EXPECT_EQ(handler.reached.front().command, command);
        // Messages with other titles are allowed; what must not appear is one that tells the fault
        // under the command's own name.
        EXPECT_THAT(prompter.Titles(), Not(Contains(command)));
    }
}

TEST_F(CommandGuard, TheGlobalHandlerRunsOnceWhileItsMessageIsOpen) {
    int told = 0;
    std::function<void(const Error&)> onError;
    // The inner call arrives while the outer one is still running and must be dropped, which
    // leaves told at 1. Without that the function would call itself without end.
    onError = ForTheFirstFault([&](const Error& error) {
        ++told;
        onError(error);  // as an event that its message box handles meets the same fault
    });
    onError(Error(ErrorKind::Program, ErrorNumber::Internal, "Broken."));
    EXPECT_EQ(told, 1);
}

TEST_F(CommandGuard, EnterInJumpToSectionRunsAsACommand) {
    AddSections({"1.", "2."});
    CONTENTS& contents = *workspace.DoForm<CONTENTS>(tariff);
    ClickRow(contents, "oTree1", "1. Section 1.");
    dialogs.Expect("POPJUMP2SECTION", [&](QWidget& dialog) {
        // Damaged from within the dialog, so that the window, its tree and the dialog itself open
        // on a whole file.
        DamageTable(ApprovedRow::kTable);
        Type(dialog, "txtNumber", "2");
        QTest::keyClick(&Find<QLineEdit>(dialog, "txtNumber"), Qt::Key_Return);
    });
    Choose(RightClick(contents, "oTree1"), "Jump to Section");

    // More than one fault may arrive here, so the first is the one checked.
    ASSERT_THAT(handler.reached, Not(IsEmpty()));
    EXPECT_EQ(handler.reached.front().kind, ErrorKind::DatabaseFile);
    EXPECT_EQ(handler.reached.front().command, "Jump to Section");
}

}  // namespace
}  // namespace zq
