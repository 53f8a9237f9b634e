/*
 * Exercises the widgets and windows of the user interface on small samples of their own. The
 * window tests open forms through the workspace, send them keys and clicks, and read the result
 * from the widgets, the return value or the list of open forms. The tree tests need no workspace:
 * they load the tree from an in-memory outline that records each branch read and can be told to
 * fail. Modal boxes are answered by handlers registered before the call that opens them, since
 * that call returns only after the box has closed. The error handler is shared by the whole
 * application, so a test that replaces it puts the old one back.
 */
#include <QAbstractItemModelTester>
#include <QFileDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>

#include <random>

#include "framework/tags.h"
#include "platform/os/files.h"
#include "support/shared_tariff.h"
#include "support/windows.h"
#include "tariff/section_items.h"
#include "ui/widgets/anchor_layout.h"
#include "ui/widgets/application.h"
#include "ui/widgets/form_entry.h"
#include "ui/widgets/grid.h"
#include "ui/widgets/pop_menu.h"
#include "ui/widgets/section_tree.h"
#include "ui/widgets/tag_binding.h"
#include "ui/widgets/window_prompter.h"

namespace zq {
namespace {

struct Delivery {
    QString place;
    QDate day;
    bool done = false;
};

/// A modeless window under the reuse rule.
class Deliveries : public form_entry {
public:
    // The name is also the key: FormClose finds the window by it together with the tariff, and its
    // stored position stands under "CONTENTS DISP".
    static constexpr auto kName = "CONTENTS";

    Deliveries(Workspace& workspace, TariffKey tariff, const char* name = kName)
        : form_entry(workspace, tariff, name, "Deliveries") {
        lSavePosition = true;
        Arrange(Down({txtNote, grid}), {MakeCloseButton()}, {600, 400});
        MarkModifiedBy({txtNote});
        // The rows start in neither order of place nor of day, so either sort visibly moves them.
        // The capital in "North" and the December date tell a sort by value from a plain
        // comparison of characters.
        grid->SetRows(
            {{"west", Day("2026-01-05")}, {"North", Day("2025-12-31")}, {"east", Day("2026-02-01")}});
    }

    // The controls are made by member initializers, which run before the constructor's body, so
    // Arrange can already use them.
    QLineEdit* const txtNote = MakeTextBox("txtNote");
    // Of the three columns, "Done" alone has a function that writes a value back. The grid refuses
    // edits to the others.
    Grid<Delivery>* const grid =
        new Grid<Delivery>("grid", {{"Place", 0, &Delivery::place},
                                    {"Day", 10, &Delivery::day},
                                    {"Done", 5, &Delivery::done, {}, [](Delivery& row, const QVariant& done) {
                                         row.done = done.toBool();
                                     }}});
    // Counts the calls of Destroy, so that a test can tell one closing from two.
    int closings = 0;

private:
    void Destroy() override { ++closings; }
};

/// The same under the replace rule.
struct ReplacedDeliveries final : Deliveries {
    static constexpr auto kName = "ZQSEARCH";
    // The name has to be passed on, because the default argument of the base constructor is the
    // base's own kName.
    ReplacedDeliveries(Workspace& workspace, TariffKey tariff) : Deliveries(workspace, tariff, kName) {}
};

class NameQuestion final : public base_form {
public:
    static constexpr auto kName = "POPJUMP2SECTION";

    // With opens false, Init refuses and DoForm returns no result without showing the dialog.
    NameQuestion(Workspace& workspace, bool opens) : base_form(workspace, kName, "Name"), opens(opens) {
        lAtPointer = true;
        Arrange(txtName, {MakeDefaultButton("btnOK", "OK", [this] { Accept(); })});
    }
    // What DoForm returns once the dialog has been accepted; a dialog left by Esc gives nullopt
    // instead.
    [[nodiscard]] QString Result() const { return txtName->text(); }

private:
    bool Init() override { return opens; }

    QLineEdit* const txtName = MakeTextBox("txtName");
    bool opens;
};

/// Leaves a control out of its layout.
class Careless final : public baseform {
public:
    explicit Careless(AppMisc& app) : baseform(app, "CARELESS", "Careless") {
        // The placed controls sit inside a page and a pane, so the check for forgotten controls
        // has to look into nested containers to find them.
        Arrange(Panes(Qt::Horizontal, {Pages("pgfPages", {{"&One", Down({txtPlaced})}}), lblPane}),
                {MakeCloseButton()});
    }

private:
    QLineEdit* const txtPlaced = MakeTextBox("txtPlaced");
    QLabel* const lblPane = MakeLabel("In a pane of its own");
    // Held by a smart pointer because no layout takes it over. It is freed even when the
    // constructor throws, since members already built are destroyed then.
    const std::unique_ptr<QLineEdit> forgotten{MakeTextBox("txtForgotten")};
};

class Unreachable final : public baseform {
public:
    Unreachable(AppMisc& app, const QString& close) : baseform(app, "UNREACHABLE", "Unreachable") {
        Arrange(MakeLabel("Nothing to do"), {MakeCloseButton(close)});
    }
};

/// Turns every complaint of Qt's model tester into a failure of the test.
class ModelChecks {
public:
    explicit ModelChecks(std::initializer_list<QAbstractItemModel*> models) {
        // The handler goes in before the testers are made, because a tester examines its model as
        // soon as it is constructed.
        usual = qInstallMessageHandler(&Complain);
        for (QAbstractItemModel* model : models) {
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Warning));
        }
    }
    ModelChecks(const ModelChecks&) = delete;
    ModelChecks& operator=(const ModelChecks&) = delete;
    ~ModelChecks() {
        // The testers go first, while their complaints still reach Complain; then the earlier
        // handler comes back.
        testers.clear();
        qInstallMessageHandler(usual);
    }

private:
    static void Complain(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // The testers run in warning mode and log under the category "qt.modeltest". Other
        // messages, and plain debug or info output, pass to the handler that was there before.
        if (type != QtDebugMsg && type != QtInfoMsg && qstrcmp(context.category, "qt.modeltest") == 0) {
            ADD_FAILURE() << qPrintable(text);
        } else if (usual) {
            usual(type, context, text);
        }
    }

    // Static because Qt takes a plain function as handler, which has no object to ask. For the
    // same reason one ModelChecks may live at a time: a second would store Complain itself here,
    // and passing a message on would then call it without end.
    static inline QtMessageHandler usual = nullptr;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

class WindowKit : public WithWindows<SharedTariff> {
protected:
    // Opens the window for the shared tariff or, while one is open, returns that same window.
    Deliveries& Open() { return *workspace.DoForm<Deliveries>(tariff); }
};

TEST_F(WindowKit, TheDispatcherReusesOrReplacesByTheKeysRule) {
    Deliveries& first = Open();
    first.parentWidget()->showMinimized();
    EXPECT_EQ(&Open(), &first);
    // Asking again for a minimized window has to bring it back, not merely return it.
    EXPECT_TRUE(first.isVisible());

    auto* other = workspace.DoForm<Deliveries>(AddTariff("Oil Tariff"));
    EXPECT_EQ(TextOf(*other, "infoEdit"), "Oil Tariff (Northern Pipeline)");
    // Another tariff gets a window of its own under the same key, set off from the first by 15
    // across and 21 down.
    EXPECT_EQ(other->parentWidget()->pos(), first.parentWidget()->pos() + QPoint(15, 21));
    Screenshot(myScreen.area, "kit");
    workspace.FormClose("CONTENTS", tariff);
    // Closing goes by name and tariff together, so the window of the other tariff stays.
    EXPECT_THAT(workspace.Forms(), ElementsAre(other));

    auto* old = workspace.DoForm<ReplacedDeliveries>(tariff);
    auto* fresh = workspace.DoForm<ReplacedDeliveries>(tariff);
    // The replaced window is still readable here, because a closed window is deleted later and no
    // events have been handled since.
    EXPECT_EQ(old->closings, 1);
    EXPECT_THAT(workspace.Forms(), ElementsAre(other, fresh));

    EXPECT_TRUE(workspace.CloseDataEntryScreens());
    EXPECT_FALSE(other->parentWidget()->isVisible());
}

TEST_F(WindowKit, ADialogGivesItsResultAndKeepsTheToolbarOffMeanwhile) {
    bool toolbar = true;
    QObject::connect(&workspace, &Workspace::ToolbarAvailable, [&](bool available) { toolbar = available; });
    dialogs.Expect(NameQuestion::kName, [&](QWidget& dialog) {
        EXPECT_FALSE(toolbar);
        EXPECT_FALSE(workspace.DataScreensExist());
        // The line break at the end presses Enter, which triggers the default button and so
        // accepts the dialog.
        Type(dialog, "txtName", "Zoë\n");
    });
    EXPECT_EQ(workspace.DoForm<NameQuestion>(true), "Zoë");
    EXPECT_TRUE(toolbar);

    dialogs.Expect(NameQuestion::kName, [](QWidget& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(workspace.DoForm<NameQuestion>(true), std::nullopt);
    // No handler is registered for this call, since the dialog must not appear at all.
    EXPECT_EQ(workspace.DoForm<NameQuestion>(false), std::nullopt);
    EXPECT_THAT(workspace.Forms(), IsEmpty());
}

TEST_F(WindowKit, APopUpStandsWhereItsMenuOpenedButInsideTheMainWindow) {
    const QRect main = myScreen.area.geometry();
    // The first point leaves room for the dialog below and to the right. The second lies 3 pixels
    // inside the far corner, where no dialog fits.
    const QPoint corners[] = {main.topLeft() + QPoint(40, 30), main.bottomRight() - QPoint(3, 3)};
    QRect shown[2];
    for (int which = 0; which < 2; ++which) {
        dialogs.Expect(NameQuestion::kName, [&](QWidget& dialog) { shown[which] = dialog.frameGeometry(); });
        PopMenu::Open(&myScreen.area, corners[which],
                      [&](PopMenu& menu) { menu.Bar("Ask", [&] { workspace.DoForm<NameQuestion>(true); }); });
        // Open returns while the menu is still showing, so the entry is chosen afterwards from the
        // active popup.
        Choose(*QApplication::activePopupWidget(), "Ask");
    }

    EXPECT_EQ(shown[0].topLeft(), corners[0]);
    // The dialog was pushed back until 5 pixels were left between it and the right and lower
    // edges.
    EXPECT_EQ(shown[1].bottomRight(), main.bottomRight() - QPoint(5, 5));
}

TEST_F(WindowKit, AModelessWindowMarksChangesSurvivesEscAndClosesOnceByItsFrame) {
    Deliveries& window = Open();
    // Text set by code leaves the window unmarked; typed keys mark it and add " *" to the title.
    window.txtNote->setText("set by code");
    EXPECT_FALSE(window.lMadeMod());
    Type(window, "txtNote", "ab");
    EXPECT_EQ(window.parentWidget()->windowTitle(), "Deliveries *");

    QTest::keyClick(window.txtNote, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());

    window.parentWidget()->showMinimized();
    // The parent is the frame that holds the form. Closing the frame, even minimized, has to run
    // the form's own closing exactly once and take it off the workspace's list.
    window.parentWidget()->close();
    EXPECT_EQ(window.closings, 1);
    EXPECT_FALSE(workspace.DataScreensExist());
}

TEST_F(WindowKit, AWindowClosedUnderItsOwnHandlerIsDeletedOnlyAfterwards) {
    const QPointer<Deliveries> window = &Open();
    // Runs a handler inside an event loop and keeps that loop going for another 50 ms, long enough
    // for a pending deletion to be carried out.
    const auto idle = [](const Handler& first) {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            first();
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
        });
        loop.exec();
    };

    // The window is closed in the inner loop while the outer handler is still running. Its
    // deletion has to wait until the outer handler has returned as well, since that could be the
    // window's own code; deleting at the level that asked would come too soon.
    idle([&] {
        idle([&] { workspace.FormClose("CONTENTS", tariff); });
        EXPECT_TRUE(window);
    });

    // The outer loop has now had its 50 ms with no handler on the stack, so the pointer has become
    // null.
    EXPECT_FALSE(window);
}

TEST_F(WindowKit, TheWaitWindowShowsTheLatestTextWithoutHandlingEvents) {
    colleagueScreen.area.hide();
    Settle();
    WindowPrompter boxes;
    bool handled = false;
    // This call waits in the event queue. Any handling of events by Progress would run it and set
    // the flag.
    QMetaObject::invokeMethod(
        &workspace, [&] { handled = true; }, Qt::QueuedConnection);

    boxes.Progress("Reading");
    boxes.Progress("Copying section 12 of 40");

    EXPECT_FALSE(handled);
    EXPECT_EQ(TextOf(myScreen.area, "WAITWINDOW"), "Copying section 12 of 40");
    Screenshot(myScreen.area, "wait_window");
    // An empty text takes the wait window away; the events handled next let it disappear before
    // the search.
    boxes.Progress({});
    Settle();
    EXPECT_FALSE(myScreen.area.findChild<QWidget*>("WAITWINDOW"));
}

TEST_F(WindowKit, APositionIsRememberedButNeverTooSmallOrOutOfSight) {
    const QString file = mine.app.Path(AppMisc::kDispFile);
    // Stores an entry, opens the window and measures its frame. The window is closed again each
    // time, since an open one would be reused and the next entry never read.
    const auto openedWith = [&](const QString& entry) {
        PutFileTagVal("CONTENTS DISP", entry, file);
        Deliveries& window = Open();
        const QRect place = window.parentWidget()->geometry();
        Click(window, "btnClose");
        return place;
    };
    // Three numbers are no complete entry, so the window opens at its design size, which serves as
    // the measure for the next check.
    const QRect design = openedWith("10,20,900");

    // The entry runs top, left, height, width: "10,20,..." puts the window at x 20, y 10. A size
    // of 100 by 100 is below the design and is raised to it.
    EXPECT_EQ(openedWith("10,20,100,100"), QRect({20, 10}, design.size()));
    // A top of -500 becomes 0, and a left of 9000 is drawn in until the width of 700 just fits the
    // area.
    EXPECT_EQ(openedWith("-500,9000,500,700"), QRect(myScreen.area.width() - 700, 0, 700, 500));
    EXPECT_EQ(openedWith("30,40,500,700"), QRect(40, 30, 700, 500));
    // Closing wrote the place back in the same order of numbers.
    EXPECT_EQ(GetFileTagVal("CONTENTS DISP", file), "30,40,500,700");
}

TEST_F(WindowKit, AGridSortsByValueAndKeepsItsCurrentRow) {
    Deliveries& window = Open();
    QString chosen;
    SetPopMenu(window.grid, [&](PopMenu& menu) {
        menu.Bar("&Take", [&] { chosen = window.grid->Current()->place; });
        menu.Bar(
            "Never", [] {}, false);
    });
    ClickRow(window, "grid", "east");

    ClickHeader(window, "grid", "Day");
    // As text, "01/05/2026" would come before "12/31/2025"; sorting by the date puts December
    // first.
    EXPECT_THAT(Entries(window, "grid", 1), ElementsAre("12/31/2025", "01/05/2026", "02/01/2026"));
    ClickHeader(window, "grid", "Place");
    // Case is ignored, or the capital in "North" would put it first.
    EXPECT_THAT(Entries(window, "grid"), ElementsAre("east", "North", "west"));
    Screenshot(window, "kit_sorted");

    EXPECT_THAT(EnabledBars(RightClick(window, "grid")), ElementsAre("Take"));
    Choose(RightClick(window, "grid"), "Take");
    // The row chosen before the two sorts is still the current one, although it has moved.
    EXPECT_EQ(chosen, "east");
    window.grid->ResetHeaderBackground();
    // The reset takes back the sorting as well as the mark in the header: the rows stand as they
    // were loaded.
    EXPECT_THAT(Entries(window, "grid"), ElementsAre("west", "North", "east"));
}

TEST_F(WindowKit, AGridTellsItsViewsOfEveryChangeAndSortsWithoutAReset) {
    Deliveries& window = Open();
    QAbstractItemModel& model = *window.grid->model();
    const ModelChecks checks{&model};
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);

    // The place column has no writing function, so the edit is refused and no signal is sent.
    EXPECT_FALSE(model.setData(model.index(1, 0), "south", Qt::EditRole));
    EXPECT_TRUE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    ASSERT_EQ(changed.count(), 1);
    // The signal covers the row from its first column to its last, although a single cell was set,
    // because other cells may be computed from the same record.
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(1, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(1, 2));
    EXPECT_TRUE(window.grid->Rows()[1].done);
    window.grid->ChangeRows([](Delivery& row) { row.place = row.place.toUpper(); });
    // One signal serves for the change of all three rows.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_THAT(Entries(window, "grid"), ElementsAre("WEST", "NORTH", "EAST"));

    ClickRow(window, "grid", "EAST");
    // A persistent index follows its row through a layout change but would become invalid in a
    // reset. It shows that sorting moves the rows properly: "EAST" has the latest day and ends in
    // row 2.
    const QPersistentModelIndex held = window.grid->currentIndex();
    ClickHeader(window, "grid", "Place");
    ClickHeader(window, "grid", "Day");
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(held.row(), 2);
    EXPECT_EQ(window.grid->currentIndex(), held);
    EXPECT_EQ(window.grid->selectionModel()->selectedRows(),
              QModelIndexList{QModelIndex(held).siblingAtColumn(0)});
    EXPECT_EQ(window.grid->Current()->place, "EAST");

    // The new rows are sorted by day at once, as the last header click asked: March before April.
    // The second argument picks the row that becomes current.
    window.grid->RefreshRows({{"here", Day("2026-04-01")}, {"there", Day("2026-03-01")}},
                             [](const Delivery& row) { return row.place == "here"; });
    EXPECT_THAT(Entries(window, "grid"), ElementsAre("there", "here"));
    EXPECT_EQ(window.grid->Current()->place, "here");
    window.grid->SetRows({});
    EXPECT_EQ(model.rowCount(), 0);
}

/// A tariff's outline as a tree that reads its branches as they are opened finds it, counting the reads.
class Outline {
public:
    // Each test declares its outline before the tree, so that it outlives the tree, whose branch
    // functions hold a pointer to it.
    explicit Outline(std::vector<ApprovedRow> versions) : versions(std::move(versions)) {}

    // The title is the same for all, so a node's text is its number followed by " T", as in "1.1.
    // T".
    static ApprovedRow Version(RecNo recno, int id, int parent, const char* number) {
        ApprovedRow row;
        row.recno = recno;
        row.sect_id = id;
        row.parent_id = parent;
        row.sect_num = number;
        row.sect_title = "T";
        row.tree_str = QString::number(id);
        return row;
    }
    // Gives the shape alone, without numbers or titles. The tree has to answer questions about
    // levels and counts from this before it reads a branch.
    [[nodiscard]] std::vector<SectionPlace> Places() const {
        std::vector<SectionPlace> places;
        for (const ApprovedRow& version : versions) {
            SectionPlace& place = places.emplace_back();
            place.recno = version.recno;
            place.sect_id = version.sect_id;
            place.parent_id = version.parent_id;
        }
        return places;
    }
    [[nodiscard]] ocxtree::Branches Branches() {
        return {
            .below =
                [this](const std::set<int>& parents) {
                    // Recorded before a failure is thrown, so failed attempts count as reads too.
                    reads.push_back(parents);
                    if (failures > 0) {
                        --failures;
                        throw Error(ErrorKind::Outside, ErrorNumber::DatabaseBusy, "The database is held.");
                    }
                    std::vector<ApprovedRow> found;
                    std::ranges::copy_if(versions, std::back_inserter(found), [&](const ApprovedRow& row) {
                        // A changed version is left out here, as if its stored parent no longer
                        // matched. The tree then has to ask for it by record number through the
                        // function "stored".
                        return parents.contains(row.parent_id) && !changed.contains(row.recno);
                    });
                    return found;
                },
            .all =
                [this] {
                    ++wholeReads;
                    return versions;
                },
            .stored =
                [this](const std::vector<RecNo>& wanted) {
                    std::vector<ApprovedRow> found;
                    for (const RecNo recno : wanted) {
                        // A record that is not among the changed ones is left out of the answer,
                        // which tells the tree that it is gone.
                        if (const auto version = changed.find(recno); version != changed.end()) {
                            found.push_back(version->second);
                        }
                    }
                    return found;
                }};
    }

    std::vector<ApprovedRow> versions;
    /// Versions that a colleague changed after the places were read, as they are stored now.
    std::map<RecNo, ApprovedRow> changed;
    // One entry for each read, holding the parents asked for together.
    std::vector<std::set<int>> reads;
    int wholeReads = 0;
    // How many of the next branch reads are to fail; each failure uses up one.
    int failures = 0;
};

// Lists the direct children that the model holds now, without opening anything. An invalid parent
// means the top level.
QStringList Shown(const ocxtree& tree, const QModelIndex& parent = {}) {
    QStringList shown;
    for (int row = 0; row < tree.model()->rowCount(parent); ++row) {
        shown << tree.model()->index(row, 0, parent).data().toString();
    }
    return shown;
}

// Searches the nodes already read, at every depth. The match is exact, so "1. T" does not find
// "1.1. T"; a text not found gives an invalid index, which Shown would take for the top level.
QModelIndex NodeShowing(const ocxtree& tree, const QString& text) {
    const QModelIndexList found = tree.model()->match(tree.model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                      Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.front();
}

TEST(SectionTree, ReadsEachBranchWhenItIsFirstOpenedAndKnowsItsShapeBefore) {
    Outline outline({Outline::Version(11, 1, 0, "1."), Outline::Version(12, 2, 1, "1.1."),
                     Outline::Version(13, 3, 2, "1.1.1."), Outline::Version(14, 4, 0, "10."),
                     Outline::Version(15, 5, 0, "2."), Outline::Version(16, 6, 9, "3."),
                     Outline::Version(17, 7, 1, "1.2.")});
    ocxtree tree("oTree1");
    tree.Load(outline.Places(), outline.Branches());

    // The top level only, with the arrows of what lies below; a parent without a place puts its section
    // there.
    EXPECT_THAT(outline.reads, ElementsAre(std::set<int>{0, 9}));
    // Numbers are ordered by value, so "10." comes after "3." and not after "1.".
    EXPECT_THAT(Shown(tree), ElementsAre("1. T", "2. T", "3. T", "10. T"));
    EXPECT_TRUE(tree.model()->hasChildren(NodeShowing(tree, "1. T")));
    EXPECT_FALSE(tree.model()->hasChildren(NodeShowing(tree, "2. T")));
    EXPECT_EQ(tree.Current()->sect_id, 1);
    // Sections 2, 3 and 7 lie below section 1, with 3 one level deeper under 2. The places alone
    // give this, as the unchanged number of reads shows below.
    EXPECT_EQ(tree.DescendantCount(1), 3);
    EXPECT_EQ(tree.LevelOf(3), 3);
    EXPECT_EQ(tree.ParentOf(3), 2);
    EXPECT_THAT(outline.reads, SizeIs(1));

    tree.expand(NodeShowing(tree, "1. T"));
    tree.collapse(NodeShowing(tree, "1. T"));
    tree.expand(NodeShowing(tree, "1. T"));
    // The second opening reads nothing, because the branch was kept when it was collapsed.
    EXPECT_THAT(outline.reads, ElementsAre(std::set<int>{0, 9}, std::set<int>{1}));
    EXPECT_THAT(Shown(tree, NodeShowing(tree, "1. T")), ElementsAre("1.1. T", "1.2. T"));

    // The jump must see every number, so it reads the outline once, whole.
    EXPECT_TRUE(tree.GoToSectionBySectNum("1.1.1"));
    EXPECT_EQ(tree.Current()->sect_id, 3);
    EXPECT_TRUE(tree.GoToSectionBySectNum("10"));
    EXPECT_EQ(tree.Current()->sect_id, 4);
    EXPECT_EQ(outline.wholeReads, 1);
    // The jumps went through the whole read and caused no further branch reads.
    EXPECT_THAT(outline.reads, SizeIs(2));

    // Reaching a section reads the branches down to it, and no other.
    outline.reads.clear();
    tree.Load(outline.Places(), outline.Branches());
    tree.Select(3);
    EXPECT_EQ(tree.Current()->sect_id, 3);
    EXPECT_THAT(outline.reads, ElementsAre(std::set<int>{0, 9}, std::set<int>{1}, std::set<int>{2}));
}

TEST(SectionTree, ShowsWhatAColleagueLeftOfAVersionAndMakesNoTwins) {
    Outline outline({Outline::Version(11, 1, 0, "1."), Outline::Version(12, 2, 1, "1.1."),
                     Outline::Version(13, 3, 1, "1.2."), Outline::Version(14, 4, 3, "1.2.1.")});
    ocxtree tree("oTree1");
    tree.Load(outline.Places(), outline.Branches());
    // Since the places were read, one version has been renumbered and another is gone with its branch.
    outline.changed[12] = Outline::Version(12, 2, 1, "1.5.");
    std::erase_if(outline.versions, [](const ApprovedRow& row) { return row.recno == 13; });

    tree.expand(NodeShowing(tree, "1. T"));
    EXPECT_THAT(Shown(tree, NodeShowing(tree, "1. T")), ElementsAre("1.5. T"));
    // The places promised three sections below, 2, 3 and 4. Section 3 is gone and took 4 with it,
    // so the count falls to 1 after reading.
    EXPECT_EQ(tree.DescendantCount(1), 1);

    // A section added where the branch already shows its stored version keeps one node.
    ApprovedRow added = Outline::Version(15, 5, 1, "1.6.");
    outline.versions.push_back(added);
    tree.AddSectID(added);
    tree.AddSectID(Outline::Version(16, 6, 0, "2."));
    EXPECT_THAT(Shown(tree, NodeShowing(tree, "1. T")), ElementsAre("1.5. T", "1.6. T"));
    EXPECT_THAT(Shown(tree), ElementsAre("1. T", "2. T"));
    // Removing a section takes its whole branch along. Afterwards the tree answers 0 for the level
    // and count of what it no longer holds.
    tree.Remove(1);
    EXPECT_THAT(Shown(tree), ElementsAre("2. T"));
    EXPECT_EQ(tree.DescendantCount(1), 0);
    EXPECT_EQ(tree.LevelOf(2), 0);
}

TEST(SectionTree, ACircleOfParentsIsBrokenWhereItIsFound) {
    Outline outline({Outline::Version(11, 1, 2, "1."), Outline::Version(12, 2, 3, "2."),
                     Outline::Version(13, 3, 1, "3."), Outline::Version(14, 4, 4, "4.")});
    ocxtree tree("oTree1");
    tree.Load(outline.Places(), outline.Branches());
    // Going up from section 1 leads to 2, then 3, then back to 1. The link from 3 to 1 is the one
    // dropped, so 3 stands on top with 2 below it and 1 below that. Section 4 names itself as
    // parent and also goes to the top.
    EXPECT_THAT(Shown(tree), ElementsAre("3. T", "4. T"));
    EXPECT_EQ(tree.DescendantCount(3), 2);
    EXPECT_EQ(tree.LevelOf(1), 3);
    tree.Select(1);
    EXPECT_EQ(tree.Current()->sect_id, 1);
    // Opening the branches down to the section must not break the circle at another place.
    EXPECT_EQ(tree.LevelOf(1), 3);
}

/// How many nodes lie below an index, and how deep it stands.
int NodesUnder(const QAbstractItemModel& model, const QModelIndex& parent) {
    int count = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        count += 1 + NodesUnder(model, model.index(row, 0, parent));
    }
    return count;
}

// A node at the top has depth 1 and an invalid index 0, which is the scale that LevelOf uses.
int Depth(QModelIndex index) {
    int depth = 0;
    for (; index.isValid(); index = index.parent()) {
        ++depth;
    }
    return depth;
}

// Whatever a damaged table holds (circles of parents, parents that have no place, two versions of a section
// in force, under one parent or two), what the tree says of a section before its branches are read is what it
// shows once they are, in whatever order the user opens them, with one node for each place.
TEST(SectionTree, WhatTheTreeSaysBeforeReadingIsWhatItShowsAfter) {
    const auto seed = std::random_device()();
    // A failure prints the seed, with which the same rounds can be produced again.
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::minstd_rand random(seed);
    // Gives a number from 0 to n - 1; n has to be above zero.
    const auto below = [&](int n) { return static_cast<int>(random() % n); };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int sections = 1 + below(12);
        std::vector<ApprovedRow> versions;
        RecNo recno = 100;
        for (int id = 1; id <= sections; ++id) {
            // The condition is drawn anew at each check, but the first pass always happens and a
            // third never does. A section so gets a second version one time in eight.
            for (int copy = 0; copy < (below(8) == 0 ? 2 : 1); ++copy) {
                // A third go straight to the top. The rest draw from 0 to sections + 2: with 5
                // sections, parents 6 and 7 have no place, and a section may draw itself or one
                // below it.
                const int parent = below(3) == 0 ? 0 : below(sections + 3);
                versions.push_back(Outline::Version(recno++, id, parent, qPrintable(QString("%1.").arg(id))));
            }
        }
        // The place of a version in the list must not matter to whether the tree's answers agree.
        std::ranges::shuffle(versions, random);
        Outline outline(versions);
        ocxtree tree("oTree1");
        tree.Load(outline.Places(), outline.Branches());
        // Level, parent and number of descendants, as told before any branch below the top was
        // opened.
        std::map<int, std::tuple<int, int, int>> said;
        for (int id = 1; id <= sections; ++id) {
            said[id] = {tree.LevelOf(id), tree.ParentOf(id), tree.DescendantCount(id)};
        }

        const QAbstractItemModel& model = *tree.model();
        for (int opened = 0;; ++opened) {
            // Each pass opens one branch, so more passes than versions would mean that the tree
            // never finishes; this stops the loop.
            ASSERT_LE(opened, std::ssize(versions));
            QModelIndexList unread;
            for (const QModelIndex& index : model.match(model.index(0, 0), Qt::DisplayRole, "*", -1,
                                                        Qt::MatchWildcard | Qt::MatchRecursive)) {
                // The node claims children but has no rows and is not open, so its branch is still
                // to be read.
                if (model.hasChildren(index) && model.rowCount(index) == 0 && !tree.isExpanded(index)) {
                    unread << index;
                }
            }
            if (unread.isEmpty()) {
                break;
            }
            // Opens one branch at random and then searches again, since the opening may have
            // brought new unread branches.
            tree.expand(unread.at(below(static_cast<int>(unread.size()))));
        }

        QStringList shown;
        for (const QModelIndex& index : model.match(model.index(0, 0), Qt::DisplayRole, "*", -1,
                                                    Qt::MatchWildcard | Qt::MatchRecursive)) {
            shown << index.data().toString();
        }
        QStringList placed;
        for (const ApprovedRow& version : versions) {
            placed << SectionLabel(version);
        }
        // Both lists are sorted, because the check is that each version has exactly one node,
        // wherever it stands.
        shown.sort();
        placed.sort();
        EXPECT_EQ(shown, placed);
        for (int id = 1; id <= sections; ++id) {
            SCOPED_TRACE(testing::Message() << "section " << id);
            tree.Select(id);
            ASSERT_EQ(tree.Current()->sect_id, id);
            // A section with two versions has two nodes. What was told beforehand must fit the one
            // that Select goes to.
            const auto [level, parent, count] = said[id];
            EXPECT_EQ(Depth(tree.currentIndex()), level);
            EXPECT_EQ(tree.LevelOf(id), level);
            EXPECT_EQ(tree.ParentOf(id), parent);
            EXPECT_EQ(NodesUnder(model, tree.currentIndex()), count);
            EXPECT_EQ(tree.DescendantCount(id), count);
        }

        const int removed = 1 + below(sections);
        tree.Remove(removed);
        EXPECT_FALSE(NodeShowing(tree, QString("%1. T").arg(removed)).isValid());
        EXPECT_EQ(tree.LevelOf(removed), 0);
        for (int id = 1; id <= sections; ++id) {
            SCOPED_TRACE(testing::Message() << "section " << id << " after " << removed << " went");
            // Sections that went with the removed branch report level 0 and have no node to
            // select.
            if (tree.LevelOf(id) > 0) {
                tree.Select(id);
                ASSERT_EQ(tree.Current()->sect_id, id);
                // The counts of the sections above must have gone down by the nodes removed.
                EXPECT_EQ(tree.DescendantCount(id), NodesUnder(model, tree.currentIndex()));
                EXPECT_EQ(tree.LevelOf(id), Depth(tree.currentIndex()));
            }
        }
    }
}

TEST(SectionTree, ABranchThatCouldNotBeReadIsReadAtTheNextOpening) {
    auto& application = static_cast<Application&>(*qApp);
    std::vector<Error> told;
    const auto usual = std::exchange(application.onError, [&](const Error& error) { told.push_back(error); });
    // Puts the handler back even when an assertion ends the test early. It is declared after the
    // list of errors, so the handler is gone before the list it writes to.
    const auto restore = qScopeGuard([&] { application.onError = usual; });
    Outline outline({Outline::Version(11, 1, 0, "1."), Outline::Version(12, 2, 1, "1.1.")});
    ocxtree tree("oTree1");
    tree.Load(outline.Places(), outline.Branches());

    // The message waits for the user in an event loop of its own, in which the view lays itself out
    // again and asks for the branch anew.
    application.onError = [&](const Error& error) {
        told.push_back(error);
        // The limit keeps a tree that reads again for each new layout from going on without end.
        if (told.size() < 3) {
            tree.doItemsLayout();
        }
    };
    outline.failures = 3;
    tree.expand(NodeShowing(tree, "1. T"));
    // Three reads could have failed, but one message came: the new layout asked for during the
    // message did not start another read.
    ASSERT_THAT(told, SizeIs(1));
    outline.failures = 0;
    EXPECT_EQ(told.front().command, "Show Subsections");
    EXPECT_THAT(Shown(tree, NodeShowing(tree, "1. T")), IsEmpty());
    // The node stays empty but keeps its arrow, so the user can open it again.
    EXPECT_TRUE(tree.model()->hasChildren(NodeShowing(tree, "1. T")));

    tree.collapse(NodeShowing(tree, "1. T"));
    tree.expand(NodeShowing(tree, "1. T"));
    EXPECT_THAT(Shown(tree, NodeShowing(tree, "1. T")), ElementsAre("1.1. T"));
    EXPECT_THAT(told, SizeIs(1));
}

TEST(SectionTree, TellsItsViewsOfEveryChange) {
    QWidget holder;
    ocxtree& tree = *new ocxtree("oTree1");
    // The holder owns the tree and lets Entries find it by name. The checks are declared later and
    // so end before the tree and its model.
    tree.setParent(&holder);
    const ModelChecks checks{tree.model()};
    const auto version = [](int id, int parent, const char* number) {
        ApprovedRow row;
        row.sect_id = id;
        row.parent_id = parent;
        row.sect_num = number;
        row.sect_title = "T";
        row.sect_alt_num = QString("c-%1").arg(id);
        return row;
    };
    // Here the tree is given complete rows instead of places, so there is no branch left to read.
    tree.Load({version(1, 0, "2."), version(2, 0, "1."), version(3, 1, "2.1.")});
    QSignalSpy changed(tree.model(), &QAbstractItemModel::dataChanged);

    tree.ShowCompanyNumbers(true);
    EXPECT_EQ(changed.count(), 3);
    tree.ShowCompanyNumbers(false);
    tree.AddSectID(version(4, 1, "2.0."));
    tree.RefreshText({version(2, 0, "3.")});
    // Three for switching the numbers on, three for switching them off and one for the refreshed
    // text; the added section is an insertion and sends none.
    EXPECT_EQ(changed.count(), 7);
    // The section renumbered from "1." to "3." has moved behind "2.", and the added "2.0." stands
    // before "2.1.".
    EXPECT_THAT(Entries(holder, "oTree1"), ElementsAre("2. T", "2.0. T", "2.1. T", "3. T"));
    // Section 3 lies under section 1, so the removal takes away a node that is selected.
    tree.SetSelectedSections({3, 2});
    tree.Remove(1);
    EXPECT_THAT(Entries(holder, "oTree1"), ElementsAre("3. T"));
    tree.Clear();
}

TEST_F(WindowKit, AControlThatEndsInNoLayoutIsRefused) {
    try {
        const Careless careless(mine.app);
        ADD_FAILURE() << "The window was built";
    } catch (const Error& error) {
        EXPECT_THAT(error.Text(), HasText("txtForgotten"));
        // The message names the forgotten control but not the one nested in a page.
        EXPECT_THAT(error.Text(), Not(HasText("txtPlaced")));
    }
}

TEST_F(WindowKit, EveryCloseButtonHasAnAccessKey) {
    // A doubled ampersand shows as a plain one and gives no access key, so "Fish && Chips" is
    // refused like the bare words.
    for (const QString close : {"Close", "Cancel", "Fish && Chips"}) {
        SCOPED_TRACE(close.toStdString());
        try {
            const Unreachable window(mine.app, close);
            ADD_FAILURE() << "The window was built";
        } catch (const Error& error) {
            EXPECT_THAT(error.Text(), HasText("btnClose"));
        }
    }
    for (const QString close : {"&Close", "Ca&ncel", "Fish && &Chips"}) {
        SCOPED_TRACE(close.toStdString());
        EXPECT_NO_THROW(Unreachable(mine.app, close));
    }
}

TEST(Anchoring, EachFlagKeepsItsDistanceAndTheDesignSizeIsTheLeast) {
    // Each case lists how far the left, top, right and bottom edges move when the window grows by
    // 200 by 100. With no flags the control follows the bottom edge, hence 100 for top and bottom.
    // Centring takes half of the 200, and stretching moves the right and bottom edges alone.
    const std::pair<Anchoring, QMargins> cases[] = {
        {{}, {0, 100, 0, 100}},
        {{.lTopRef = true}, {0, 0, 0, 0}},
        {{.lTopRef = true, .lLeftRef = false}, {200, 0, 200, 0}},
        {{.lTopRef = true, .lLeftRef = false, .lCenterRef = true}, {100, 0, 100, 0}},
        {{.lStretchH = true, .lStretchV = true}, {0, 0, 200, 100}},
    };
    for (const auto& [anchoring, moved] : cases) {
        SCOPED_TRACE(testing::Message() << "moved by " << moved.left() << "," << moved.top() << ","
                                        << moved.right() << "," << moved.bottom());
        QWidget window;
        auto* control = new QLabel("Control");
        (new AnchorLayout(&window))->Add(control, anchoring);
        window.show();
        // Asks for far less than the layout allows, so the window must stop at its design size.
        window.resize(1, 1);
        Settle();
        EXPECT_EQ(window.size(), window.sizeHint());
        const QRect design = control->geometry();

        window.resize(window.size() + QSize(200, 100));
        Settle();

        EXPECT_EQ(control->geometry(),
                  design.adjusted(moved.left(), moved.top(), moved.right(), moved.bottom()));
    }
}

TEST(TagBinding, ControlsShowTheirTagsAndWriteChangesBack) {
    // The tag string comes before the panel, so it outlives the controls that write into it. The
    // month 13 makes the stored date unreadable, and the check box has no tag yet.
    QString tags = "</OGWHERE>2<OGWHERE/></TXTFROM>13/45/2005<TXTFROM/>";
    auto* group = new OptionGroup("ogWhere", {"Here", "There"});
    auto* date = new DateBox("txtFrom");
    auto* flag = MakeCheckBox("chkAll", "All", true);
    const std::unique_ptr<QWidget> panel(Panel(Down({group, date, flag})));
    BindToTag(group, tags);
    BindToTag(date, tags);
    BindToTag(flag, tags);
    EXPECT_EQ(group->Value(), 2);
    // A date that cannot be read shows as empty, and a missing tag leaves the box unchecked.
    EXPECT_EQ(date->text(), "");
    EXPECT_FALSE(flag->isChecked());

    // February has no day 30, and the next entry is refused for its year of two digits.
    Type(*panel, "txtFrom", "2/30/2026");
    EXPECT_FALSE(date->IsReadable());
    Type(*panel, "txtFrom", "2/3/26");
    EXPECT_FALSE(date->IsReadable());
    Type(*panel, "txtFrom", "2/3/2026");
    Pick(*panel, "ogWhere", "Here");
    Click(*panel, "chkAll");

    // The date is written back with leading zeros, the choice as its position counted from 1, and
    // the missing tag is added.
    EXPECT_THAT((QStringList{TagGet("TXTFROM", tags), TagGet("OGWHERE", tags), TagGet("CHKALL", tags)}),
                ElementsAre("02/03/2026", "1", "1"));
}

TEST_F(WindowKit, MessageBoxesShowPlainTextAndClosingOneRefuses) {
    WindowPrompter boxes;
    const auto pressing = [&](Qt::Key key, Answer preset) {
        dialogs.Expect("QMessageBox", [key](QWidget& box) {
            // The question contains markup, which must appear as typed and not turn bold.
            EXPECT_EQ(dynamic_cast<QMessageBox&>(box).textFormat(), Qt::PlainText);
            QTest::keyClick(&box, key);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); }));
        });
        return boxes.Ask({"Title", "<b>Sure?</b>", Icon::Question}, Buttons::YesNo, preset);
    };
    // Enter takes the preset button, whichever it is. Esc gives No even where Yes is preset.
    EXPECT_EQ(pressing(Qt::Key_Return, Answer::Yes), Answer::Yes);
    EXPECT_EQ(pressing(Qt::Key_Return, Answer::No), Answer::No);
    EXPECT_EQ(pressing(Qt::Key_Escape, Answer::Yes), Answer::No);
}

TEST_F(WindowKit, AFileDialogBeginsWhereTheUserWasLastAndShowsItsColumnsWhole) {
    const QString program = folder.Make("program");
    const QString mineFolder = folder.Make("mine");
    // The folder is created if it is not there, since a start folder that does not exist would not
    // be used.
    const QString documents =
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
            : QString();
    WindowPrompter boxes(program);
    // The program's own folder, an empty start and a folder that is gone give way to the documents
    // folder, keeping the file name. An existing folder of the user's is left as it is.
    const std::pair<QString, QString> starts[] = {
        {"", documents},
        {program, documents},
        {program + "/Tariff.pdf", documents + "/Tariff.pdf"},
        {"Tariff.pdf", documents + "/Tariff.pdf"},
        {folder.Path("gone") + "/a.doc", documents + "/a.doc"},
        {mineFolder, mineFolder},
        {mineFolder + "/a.doc", mineFolder + "/a.doc"},
    };
    for (const auto& [start, begins] : starts) {
        SCOPED_TRACE(testing::PrintToString(start));
        EXPECT_EQ(boxes.StartOf(start), begins);
    }

    WriteFile(mineFolder + "/list.dbf", "x");
    dialogs.Expect("QFileDialog", [&](QWidget& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_EQ(files.directory().path(), documents);
        EXPECT_GE(files.width(), 800);
        files.selectFile(mineFolder + "/list.dbf");
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(&files, "accept");
    });
    EXPECT_EQ(boxes.PickFile({"Locate", program}), mineFolder + "/list.dbf");
    // After a pick, the folder of the picked file takes the place of the documents folder as the
    // fallback.
    EXPECT_EQ(boxes.StartOf(program), mineFolder);
    dialogs.Expect("QFileDialog", [&](QWidget& dialog) {
        EXPECT_EQ(dynamic_cast<QFileDialog&>(dialog).directory().path(), mineFolder);
        Screenshot(dialog, "file_dialog");
    });
    EXPECT_EQ(boxes.PickFolder({"Choose", {}}), std::nullopt);
}

TEST_F(WindowKit, ATimedMessageClosesByItself) {
    // The handler presses nothing. It waits up to the five seconds that qWaitFor allows by
    // default, well beyond the 300 ms of the message.
    dialogs.Expect("QMessageBox",
                   [](QWidget& box) { EXPECT_TRUE(QTest::qWaitFor([&] { return !box.isVisible(); })); });

    WindowPrompter().Tell({"Title", "Done", Icon::Information, std::chrono::milliseconds(300)});
}

TEST(EventGuard, TakesAFaultInAHandlerToTheErrorHandler) {
    auto& application = static_cast<Application&>(*qApp);
    QString reported;
    const auto usual =
        std::exchange(application.onError, [&](const Error& error) { reported = error.Text(); });
    QObject receiver;

    // The call is queued so that the error is thrown while the event loop delivers it, not in the
    // test's own code. Qt does not support exceptions passing through its loop, so it has to be
    // caught at the delivery.
    QMetaObject::invokeMethod(
        &receiver, [] { throw Error(ErrorKind::Outside, ErrorNumber::DiskFull, "Full."); },
        Qt::QueuedConnection);
    Settle();

    // The handler writes to a local variable, so it is taken out before the test ends.
    application.onError = usual;
    EXPECT_EQ(reported, "Full.");
}

}  // namespace
}  // namespace zq
