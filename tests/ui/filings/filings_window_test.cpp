/*
 * Tests the filings window by what a user can see of it and by what the database holds afterwards:
 * listed titles, enabled buttons and menu bars, prompts and stored rows. A typical test stores
 * filings in the status it needs, opens the window on one of them and acts through the fixture's
 * page helpers. Dialog steps, answers and files to pick are registered before the click that asks
 * for them. Some tests change the database behind the open window, or move its folder away, to see
 * that the window goes by what is stored and tells a refusal once.
 */
#include "filing/attachments.h"
#include "filing/filing_fee.h"
#include "filing/filing_lists.h"
#include "framework/tags.h"
#include "platform/tables/connection.h"
#include "support/sample_company.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "ui/editor/section_editor.h"
#include "ui/filings/filing_picker.h"
#include "ui/filings/filings_fixture.h"
#include "ui/filings/list_page.h"
#include "ui/outputs/comparison_window.h"

namespace zq {
namespace {

using enum StatusCode;

class FilingsWindow : public AtFilingsWindow {
protected:
    // The title is written by tariff, not by filing, so it has to happen here, while the baseline
    // is the tariff's one filing. Later it would rename a test's own filings too. Title lists
    // below start with this fixed word.
    FilingsWindow() {
        Baseline();
        Set(FilingRow::kTable, Of(tariff), {{"revision_title", "Baseline"}});
    }

    // Opens the filing in the ordinary way and then overwrites its status alone, so a test can
    // begin with a Pending or Rejected filing without sending anything. No submission or docket
    // date is written here.
    FilingKey FilingAt(StatusCode status, int type = kNormalType, const QString& title = "Rate Change") {
        const FilingKey filing = OpenFiling(type, title);
        Set(FilingRow::kTable, Of(filing), {{"revision_status", status}});
        return filing;
    }

    // The jump needs the window, so opening comes first. Since OpenWindow stores the form again, a
    // test may call this in a loop and the page helpers follow the latest one.
    void OpenOn(FilingKey filing) {
        OpenWindow();
        window->Jump2Filing(filing.revision_id);
    }

    // Returns the texts of the marked sections, read from the grid's model: column 5 carries the
    // check state and column 0 the text. The result is in the model's row order, and is empty when
    // nothing is marked.
    QStringList Marks() {
        const QAbstractItemModel& model = *Find<QTableView>(*window, "gridSections").model();
        QStringList marked;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, 5).data(Qt::CheckStateRole) == Qt::Checked) {
                marked << model.index(row, 0).data().toString();
            }
        }
        return marked;
    }
};

// On a share each read transaction costs round trips before its first page, and a colleague's commit between
// two of them could show the list of one state and the page of another.
TEST_F(FilingsWindow, OpensFromOneReadOfTheDatabase) {
    // The draft is stored before the counter is read, so the difference covers the opening alone,
    // with whatever Settle lets follow it. Writing the draft later would blur the count.
    Propose(OpenFiling(kNormalType, "Draft"), "1.1.");
    const qint64 before = Database().ReadTransactions();

    OpenWindow();
    Settle();

    EXPECT_EQ(Database().ReadTransactions() - before, 1);
    EXPECT_THAT(Titles(), ElementsAre("Baseline", "Draft"));
}

TEST_F(FilingsWindow, FiltersByStatusAndSectionAndActsOnlyOnWhatItShows) {
    Propose(FilingAt(Pending, kNormalType, "Sent"), "2.");
    const FilingKey draft = Propose(OpenFiling(kNormalType, "Draft"), "1.1.").Filing();
    OpenWindow();
    EXPECT_EQ(window->windowTitle(), "Tariff Filings - Gas Tariff");
    EXPECT_FALSE(Find(*window, "Page3").isEnabled());

    // Of the three filings only Sent is Pending, so it also becomes the current one without a
    // click.
    Pick(*window, "cboRevShow", "Pending");
    EXPECT_THAT(Titles(), ElementsAre("Sent"));
    EXPECT_EQ(CurrentTitle(), "Sent");
    // The draft is still Open and therefore filtered out. A jump to a filing the list does not
    // show has to leave the current one where it is, not change the filter or point at a hidden
    // filing.
    window->Jump2Filing(draft.revision_id);
    EXPECT_EQ(CurrentTitle(), "Sent");

    // The number is completed to "1.1." and joins the status filter instead of replacing it. Sent
    // is Pending but proposes only section 2., and Draft proposes 1.1. but is Open, so nothing
    // passes both. With no current filing the Submit page is off and the menu can only create.
    Type(*window, "txtSectNum", "1.1");
    EXPECT_EQ(TextOf(*window, "txtSectNum"), "1.1.");
    EXPECT_THAT(Titles(), IsEmpty());
    EXPECT_FALSE(Find(*window, "Page4").isEnabled());
    EXPECT_THAT(EnabledBars(RightClick(*window, "gridFilings")), ElementsAre("Create New Filing"));

    // Lifting the status filter leaves the section filter in force, so Draft is the only row and
    // the new option goes to it. Its options become "A,B", and it has to be the user's working
    // filing as well.
    Pick(*window, "cboRevShow", "All");
    Click(*window, "btnAddOption");
    EXPECT_THAT(Titles(), ElementsAre("Draft"));
    EXPECT_EQ(TextOf(*window, "txtOptions"), "A,B");
    EXPECT_EQ(WorkingRevGet(mine.context, tariff), draft.revision_id);

    // Draft was the only filing that passed the section filter. After its deletion both others
    // appear although neither passed before, so the window must not stay on an empty filtered
    // list.
    prompter.WillAnswer(Answer::Yes);
    Click(List(), "btnDelete");
    EXPECT_THAT(Titles(), ElementsAre("Baseline", "Sent"));
    EXPECT_EQ(CurrentTitle(), "Baseline");
}

// The age limits are tried on both sides: 14 days is white and 15 yellow, 24 is still yellow and
// 25 red. BaselinePending warns like Pending. A docket date takes the colour away at 25 days, and
// an Open filing has none at that age.
TEST(FilingColour, WarnsOfAFilingThatGetsNoDocket) {
    const QDate today = Day("2026-03-31");
    const struct {
        StatusCode status;
        int daysAgo;
        bool docketed;
        QColor colour;
    } cases[] = {{Pending, 14, false, Qt::white},       {Pending, 15, false, Qt::yellow},
                 {Pending, 24, false, Qt::yellow},      {Pending, 25, false, Qt::red},
                 {BaselinePending, 25, false, Qt::red}, {Pending, 25, true, Qt::white},
                 {Open, 25, false, Qt::white}};
    for (const auto& [status, daysAgo, docketed, colour] : cases) {
        SCOPED_TRACE(testing::Message()
                     << static_cast<int>(status) << ", " << daysAgo << " days, docketed " << docketed);
        FilingRow filing;
        filing.revision_status = status;
        // The last moment of the day makes the age depend on calendar dates. With 15 days the
        // filing was submitted late on 2026-03-16; counting whole elapsed days up to the start of
        // 2026-03-31 would give 14 and the wrong colour.
        filing.submitted = today.addDays(-daysAgo).endOfDay();
        filing.ZEMB_docket_date = docketed ? filing.submitted : QDateTime();
        EXPECT_EQ(ColorCodeRevStatus(filing, today), colour) << daysAgo;
    }
}

TEST_F(FilingsWindow, AFilterThatMeetsABusyDatabaseIsToldAndTheWindowStays) {
    FilingAt(Pending, kNormalType, "Sent");
    OpenWindow();
    {
        // The second connection holds its exclusive transaction across the pick, so the window's
        // read meets a locked database. The rollback changes no data, and the scope closes the
        // connection before the filter is tried again.
        Connection colleague(containerPath, Connection::Access::ReadWrite, clock);
        colleague.RunScript("BEGIN EXCLUSIVE");
        Pick(*window, "cboRevShow", "Pending");
        colleague.RunScript("ROLLBACK");
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Filter"));
    EXPECT_TRUE(window->isVisible());

    // The same entry is picked a second time. The refused attempt must not count as applied, or
    // this pick would be taken for no change and the list would stay as it was.
    Pick(*window, "cboRevShow", "Pending");
    EXPECT_THAT(Titles(), ElementsAre("Sent"));
}

TEST_F(FilingsWindow, ThePickerOffersFittingFilingsAndRemembersTheLastOne) {
    // Registers the picker's steps before opening it, since the call returns only with the
    // picker's result. That result is empty when nothing was selected, as in the first use, where
    // no filing fits and the select button is off.
    const auto pick = [&](const FilingChoice& choice, const DialogScript::Steps& steps) {
        dialogs.Expect("SELECTREVISION", steps);
        return workspace.DoForm<SELECTREVISION>(tariff, choice);
    };
    EXPECT_FALSE(pick(FilingChoice::OpenToSections(), [](QWidget& picker) {
        EXPECT_THAT(Entries(picker, "listrevisions1"), ElementsAre("No Revisions Available"));
        EXPECT_FALSE(IsEnabled(picker, "btnselect"));
    }));

    // Five filings that differ in what makes them fit. Only Normal and Amendment are expected as
    // targets for sections; the motion, the filing of type 99 and the one already sent must be
    // left out.
    OpenFiling(kNormalType, "Normal");
    OpenFiling(kMotionType, "Motion");
    OpenFiling(99, "Unknown");
    const FilingKey amendment = OpenFiling(kAmendmentType, "Amendment");
    const FilingKey sent = FilingAt(Pending, kNormalType, "Sent");
    // The options are stored with a blank after the comma. The letter box below must still offer a
    // plain "B".
    Set(FilingRow::kTable, Of(sent), {{"avail_options", "A, B"}});
    pick(FilingChoice::OpenToSections(), [](QWidget& picker) {
        EXPECT_THAT(Entries(picker, "listrevisions1"), ElementsAre("Normal", "Amendment"));
        EXPECT_TRUE(Find(picker, "cboOpt").isHidden());
        DoubleClickRow(picker, "listrevisions1", "Amendment");
    });
    // No row is clicked here, so the result shows where the picker opened. Normal comes first in
    // the list, and getting Amendment back proves that the last choice was remembered.
    const auto again =
        pick(FilingChoice::OpenToSections(), [](QWidget& picker) { Click(picker, "btnselect"); });
    EXPECT_EQ(again.value().filing, amendment);

    // This choice wants a filing already sent, so the remembered Amendment does not fit and the
    // picker has to open on Sent instead. The result carries the letter beside the filing.
    const auto earlier = pick(FilingChoice::Associable(), [](QWidget& picker) {
        Pick(picker, "cboOpt", "B");
        Click(picker, "btnselect");
    });
    EXPECT_EQ(earlier.value().filing, sent);
    EXPECT_EQ(earlier.value().letter, "B");
}

TEST_F(FilingsWindow, DecliningATypeChangeBringsBackTheStoredTypeWithItsValues) {
    const FilingKey earlier = FilingAt(Pending, kNormalType, "Earlier");
    const FilingKey motion = OpenFiling(kMotionType, "Motion");
    // The association is stored directly, which gives the motion a value that a change of type
    // would take away.
    Set(FilingRow::kTable, Of(motion), {{"assoc_rev", earlier.revision_id}});
    OpenOn(motion);

    dialogs.Expect("NEWREVISION", [&](QWidget& dialog) {
        EXPECT_THAT(Entries(dialog, "cboRevType1"), Not(Contains("New Tariff")));
        Pick(dialog, "cboRevType1", "Suspendable");
        EXPECT_FALSE(Find(dialog, "btnAssocRev").isVisible());
        // A description of blanks is refused, and the dialog stays open with Suspendable still
        // chosen. That is why the next click, with a real description, goes on to ask about the
        // type.
        Type(dialog, "txtDesc", "  ");
        Click(dialog, "btnCreate");
        Type(dialog, "txtDesc", "Renamed");
        // Declining brings back Motion and its associated filing but keeps the typed description.
        // The third click then saves without a question, because the type shown equals the stored
        // one again; only two prompts are expected in all.
        prompter.WillAnswer(Answer::No);
        Click(dialog, "btnCreate");
        EXPECT_EQ(TextOf(dialog, "txtFilingCategory"), "Motion");
        EXPECT_EQ(TextOf(dialog, "txtAssocRevTitle"), "Earlier");
        Click(dialog, "btnCreate");
    });
    Click(List(), "btnEdit");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot Save Filing", "Attempt to Change Submission Type"));
    EXPECT_EQ(CurrentTitle(), "Renamed");
    EXPECT_EQ(Filing(motion).assoc_rev, earlier.revision_id);

    dialogs.Expect("NEWREVISION", [&](QWidget& dialog) {
        Pick(dialog, "cboRevType1", "Suspendable");
        Pick(dialog, "cboSpecialSuspend", "No");
        Screenshot(dialog, "NEWREVISION suspendable");
        // With the user's agreement the new type is stored and the association, which belonged to
        // the motion, goes back to 0.
        prompter.WillAnswer(Answer::Yes);
        Click(dialog, "btnCreate");
    });
    Click(List(), "btnEdit");
    EXPECT_EQ(Filing(motion).assoc_rev, 0);
    // The choice "No" is stored with a trailing blank. The dialog opened next has to show exactly
    // this stored form, so a trimmed comparison would hide a difference.
    EXPECT_EQ(TagGet("SSPND AUTO EFF", Filing(motion).misc_other), "No ");
    dialogs.Expect("NEWREVISION",
                   [](QWidget& dialog) { EXPECT_EQ(TextOf(dialog, "cboSpecialSuspend"), "No "); });
    Click(List(), "btnEdit");
}

TEST_F(FilingsWindow, ACopyBecomesTheCurrentFiling) {
    const FilingKey original = FilingAt(Rejected);
    OpenWindow();
    // No jump has been made yet, so this acts on the filing the window opened with. It is refused
    // by a prompt before any copy dialog appears, which is why none is registered here.
    Choose(RightClick(*window, "gridFilings"), "Copy Filing");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot Copy Revision"));

    window->Jump2Filing(original.revision_id);
    dialogs.Expect("POPCOPYREV", [](QWidget& dialog) {
        Screenshot(dialog, "POPCOPYREV");
        Click(dialog, "btnCopy");
    });
    Choose(RightClick(*window, "gridFilings"), "Copy Filing");
    EXPECT_EQ(CurrentTitle(), "Copy of Rate Change");
}

TEST_F(FilingsWindow, ACopyIntoAnotherTariffAsksBeforeItTakesASectionsPlaceAndClosesThatTariffsWindow) {
    const FilingKey original = OpenFiling();
    const ProposedRow proposal = Propose(original, "2.");
    tariff = AddTariff("Storage Tariff");
    // Gives the other tariff's section 2. the identity of the proposed one. The two then count as
    // the same section, and a copy would replace Penalties.
    Set(ApprovedRow::kTable, AtRow(AddSection("2.", "Penalties").recno), {{"sect_id", proposal.sect_id}});
    Baseline();
    // This first window belongs to Storage Tariff. The exchange then keeps that tariff as the
    // target and puts the original back into the fixture, so the next opening yields a second
    // window and the helpers act on that one.
    OpenWindow();
    const TariffKey target = std::exchange(tariff, original.tariff);
    OpenOn(original);

    dialogs.Expect("POPCOPYREV", [&](QWidget& dialog) {
        ClickRow(dialog, "basegrid1", "Storage Tariff");
        // Declining leaves the target with its baseline alone and keeps the dialog open, so the
        // user can still change the choice. The preset shows that No is the offered default. The
        // second click, answered with Yes, makes the copy from the same dialog.
        prompter.WillAnswer(Answer::No);
        Click(dialog, "btnCopy");
        EXPECT_THAT(prompter.LastText(), HasText("would take the place of 2. Penalties"));
        EXPECT_EQ(prompter.presets["Copying to Another Tariff"], Answer::No);
        EXPECT_THAT(FilingsOf(Database(), target), SizeIs(1));
        EXPECT_TRUE(dialog.isVisible());
        prompter.WillAnswer(Answer::Yes);
        Click(dialog, "btnCopy");
    });
    Choose(RightClick(*window, "gridFilings"), "Copy Filing");

    // The target's window is gone and the source's is the one left. The source list does not gain
    // a row, because the copy was stored under the other tariff.
    EXPECT_THAT(workspace.Forms<REVISIONS>(), ElementsAre(window));
    EXPECT_THAT(Titles(), ElementsAre("Baseline", "Rate Change"));
    EXPECT_EQ(FilingsOf(Database(), target).back().revision_title, "Copy of Rate Change");
}

TEST_F(FilingsWindow, AnotherAssociatedFilingCostsTheSectionsOnlyWhenTheUserAgrees) {
    FilingAt(Pending, kNormalType, "Earlier");
    const FilingKey amendment = Propose(OpenFiling(kAmendmentType), "2.").Filing();
    OpenOn(amendment);

    dialogs.Expect("NEWREVISION", [&](QWidget& dialog) {
        // Both answers are given inside one open dialog. After No the association stays empty and
        // section 2. stays; after Yes the title is Earlier and the filing has no sections. The
        // picker is registered anew in each round because each click opens another one.
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            dialogs.Expect("SELECTREVISION", [](QWidget& picker) { Click(picker, "btnselect"); });
            prompter.WillAnswer(answer);
            Click(dialog, "btnAssocRev");
            EXPECT_EQ(TextOf(dialog, "txtAssocRevTitle"), answer == Answer::Yes ? "Earlier" : "");
            EXPECT_EQ(SectionsOf(Database(), amendment).empty(), answer == Answer::Yes);
        }
    });
    Click(List(), "btnEdit");
}

TEST_F(FilingsWindow, TheCurrentSectionIsComparedToAnotherFilingAndKeepsItsMark) {
    // The other filing shares only section 2. with this one. Proposing section 1. here as well
    // gives the grid a row that would show up in the comparison if the window used the wrong
    // section.
    Propose(FilingAt(Rejected, kNormalType, "First Try"), "2.");
    const FilingKey filing = Propose(OpenFiling(), "1.").Filing();
    Propose(filing, "2.");
    OpenOn(filing);
    // The double click makes section 2. current and also marks it. The command must use the
    // current row and leave the mark alone, which the last check reads back.
    DoubleClickRow(Sections(), "gridSections", "2. Section");

    dialogs.Expect("SECTSELECT", [](QWidget& picker) { Click(picker, "btnSelect"); });
    SectionCommand("Compare to Other Filing");

    EXPECT_THAT(Find<QPlainTextEdit>(*workspace.Forms<SECTCOMP>().at(0), "edtDescription").toPlainText(),
                HasText("Revision: First Try\nSection: 2. Section 2."));
    EXPECT_THAT(Marks(), ElementsAre("2. Section 2."));
}

// Runs through pairs of type and status. Open filings differ by type in whether they may edit,
// select or add sections, while the Pending and Accepted cases leave viewing only.
TEST_F(FilingsWindow, TheSectionsPageOffersWhatTypeAndStatusAllow) {
    const struct {
        int type;
        StatusCode status;
        const char* offered;
    } cases[] = {
        {kNormalType, Open, "btnEdit btnAddSubSect btnDelete"},
        {kMotionType, Open, "btnView btnSelSection btnDelete"},
        {kWithdrawalType, Open, "btnView btnSelSection btnDelete"},
        {kComplianceType, Open, "btnEdit btnSelSection btnAddSubSect btnDelete"},
        {kAmendmentType, Open, "btnEdit btnSelSection btnAddSubSect btnDelete"},
        {kNormalType, Pending, "btnView"},
        {kComplianceType, Accepted, "btnView"},
    };
    for (const auto& [type, status, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "type " << type << ", status " << static_cast<int>(status));
        // The section is proposed after the status has been overwritten, so even a sent or
        // accepted filing has a row for the buttons to act on.
        OpenOn(Propose(FilingAt(status, type), "2.").Filing());
        QStringList offered;
        // The names are collected in this order and joined with blanks, so the expected texts must
        // list them in the same order. A button counts only when it is both visible and enabled;
        // hiding it and disabling it are equally good ways of not offering it.
        for (const char* name : {"btnView", "btnEdit", "btnSelSection", "btnAddSubSect", "btnDelete"}) {
            if (const QWidget& button = Find(Sections(), name); button.isVisible() && button.isEnabled()) {
                offered << name;
            }
        }
        EXPECT_EQ(offered.join(' '), expected) << type;
    }
    // The menu is read once, for the last case, an accepted compliance filing. Marking and
    // comparing remain, and none of the bars that change a section is enabled.
    EXPECT_THAT(EnabledBars(RightClick(Sections(), "gridSections")),
                ElementsAre("Select All Sections of Filing", "Select All in Option", "Clear All Selections",
                            "Baseline Compare", "Compare to Other Filing"));
}

TEST_F(FilingsWindow, MarksOutlastNewDatesButNotAToggle) {
    const FilingKey filing = OpenFiling();
    Propose(filing, "2.");
    // Section 1.1. is proposed after 2. and under option B. The click on the header then sorts by
    // section and brings it to the first row, which the row-by-row checks below rely on.
    Propose(filing, "1.1.", {}, "B");
    OpenOn(filing);
    ClickHeader(Sections(), "gridSections", "Section");
    DoubleClickRow(Sections(), "gridSections", "1.1. Section");
    dialogs.Expect("POPSETEFFDATE", [&](QWidget& dialog) {
        // The dialog survives both refusals, so three tries fit into one opening. A blank date and
        // "6/1/26x" get different texts under the same title.
        Click(dialog, "btnSet");
        EXPECT_THAT(prompter.LastText(), HasText("A blank date is not allowed"));
        Type(dialog, "txtEffDate", "6/1/26x");
        Click(dialog, "btnSet");
        EXPECT_EQ(prompter.LastText(), "Please enter the date as mm/dd/yyyy.");
        Type(dialog, "txtEffDate", "06/01/2026");
        Click(dialog, "btnSet");
    });
    SectionCommand("Set Effective Date of Selected");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Invalid Effective Date", "Invalid Effective Date"));
    // Only the marked row receives the date. Its mark is still there afterwards, so a further
    // command can go on with the same selection.
    EXPECT_THAT(Entries(Sections(), "gridSections", 2), ElementsAre("06/01/2026", ""));
    EXPECT_THAT(Marks(), ElementsAre("1.1. Section 1.1."));

    // Only the marked first row changes its status text. Unlike the date, the toggle clears the
    // mark, so repeating it does not silently turn the section back.
    SectionCommand("Toggle Pro Forma Status (Selected)");
    EXPECT_THAT(Entries(Sections(), "gridSections", 4),
                ElementsAre(HasText("Pro Forma"), Not(HasText("Pro Forma"))));
    EXPECT_THAT(Marks(), IsEmpty());

    Click(Sections(), "btnCompareEffective");
    EXPECT_EQ(prompter.Titles().last(), "Nothing to Compare");
    SectionCommand("Baseline Compare");
    EXPECT_THAT(workspace.Forms<SECTCOMP>(), SizeIs(1));

    Click(Sections(), "btnToggleView");
    // The tree shows the structure of the whole tariff, so section 1. appears although this filing
    // proposes nothing for it.
    EXPECT_THAT(Entries(Sections(), "oTree1"),
                ElementsAre("1. Section 1.", "1.1. Section 1.1.", "2. Section 2."));
    Screenshot(*window, "REVISIONS structure");
    // Going to the list and back must return to the grid, not to the tree that was showing when
    // the page was left.
    List();
    EXPECT_TRUE(Find(Sections(), "gridSections").isVisible());
}

TEST_F(FilingsWindow, APageDoesNotGoOnWithAnotherFilingWhenItsOwnIsDeleted) {
    OpenFiling(kNormalType, "Other");
    const FilingKey filing = Propose(OpenFiling(), "2.").Filing();
    OpenOn(filing);
    // The page is fetched while the filing still exists. The row is then deleted behind the
    // window, which goes on showing it until the click finds it missing.
    QWidget& page = Sections();
    ASSERT_TRUE(Database().Transact([&] { Database().Delete(FilingRow::kTable, Of(filing)); }));

    prompter.WillAnswer(Answer::Yes);
    Click(page, "btnDelete");

    EXPECT_EQ(prompter.Titles().last(), "Revision not Found");
    EXPECT_TRUE(Find(*window, "gridFilings").isVisible());
    // The other filing must still be there. When the current one vanishes another may take its
    // place in the list, and the confirmed deletion must not fall on that one.
    EXPECT_THAT(Titles(), ElementsAre("Baseline", "Other"));
}

TEST_F(FilingsWindow, AttachmentsAreManagedUntilTheFilingIsSent) {
    const FilingKey filing = OpenFiling();
    ASSERT_TRUE(ChangeSubType(Database(), filing, kNormalType));
    OpenOn(filing);
    // The menu depends on the current cell: column 0 gives the file commands and column 2 the
    // access levels. The cell is therefore set before each right click. Rows 0 and 1 are there
    // before this test adds anything.
    const auto menuAt = [&](int row, int column) -> QMenu& {
        auto& grid = Find<QTableView>(Attachments(), "gridAttach");
        grid.setCurrentIndex(grid.model()->index(row, column));
        return RightClick(Attachments(), "gridAttach");
    };
    // Row 0 is fixed: its access cannot be changed and it cannot be removed.
    EXPECT_THAT(EnabledBars(menuAt(0, 2)), IsEmpty());
    EXPECT_FALSE(IsEnabled(Attachments(), "btnRemove"));
    Choose(menuAt(1, 0), "Create Waiver Request");
    Choose(menuAt(1, 2), "CEII");

    dialogs.Expect("NEWATTACH", [&](QWidget& dialog) {
        Type(dialog, "txtComment", "Map");
        Pick(dialog, "cboAccess", "Privileged");
        Screenshot(dialog, "NEWATTACH");
        Click(dialog, "btnSave");
    });
    // One click on the add button asks for the description and for the file, so both the dialog's
    // steps and the path must be ready before it.
    WillPickFile("map.png", "pixels");
    Click(Attachments(), "btnAdd");
    // The row just added is the current one, so the edit needs no selection. The dialog opens with
    // the stored text, and "Map" becomes "Map of the line".
    dialogs.Expect("NEWATTACH", [&](QWidget& dialog) {
        Type(dialog, "txtComment", TextOf(dialog, "txtComment") + " of the line");
        Click(dialog, "btnSave");
    });
    Click(Attachments(), "btnEdit");
    EXPECT_THAT(Entries(*window, "gridAttach", 0), ElementsAre("", "Waiver_Request.txt", "map.png"));
    EXPECT_EQ(Entries(*window, "gridAttach", 1).last(), "Map of the line");
    EXPECT_THAT(Entries(*window, "gridAttach", 2), ElementsAre("Public", "CEII", "Privileged"));
    Screenshot(*window, "REVISIONS attachments");

    // The status changes in the database while the window still shows the filing as open, so the
    // menu still offers the change. The refusal has to come from the stored status, with the three
    // access levels untouched.
    Set(FilingRow::kTable, Of(filing), {{"revision_status", Pending}});
    Choose(menuAt(2, 2), "Set all Public");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Cannot Edit Revision"));
    EXPECT_THAT(Entries(*window, "gridAttach", 2), ElementsAre("Public", "CEII", "Privileged"));
    // After the refusal the window has caught up with the stored status, and opening the file is
    // all the menu still allows.
    EXPECT_THAT(EnabledBars(menuAt(2, 0)), ElementsAre("Open (View) File"));

    // The guard copies PATH before it is replaced and restores it however the test ends, since the
    // environment is shared by the whole process. The new value leaves no viewer to be found
    // through PATH; the file must still be written to the temp folder.
    const auto restore = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
    qputenv("PATH", qUtf8Printable(folder.Make("no viewers")));
    Click(Attachments(), "btnOpen");
    EXPECT_EQ(ReadFile(mine.app.Path("temp") + "/map.png"), "pixels");
}

TEST_F(FilingsWindow, TheFeeBoxShowsWhatIsStored) {
    const FilingKey filing = OpenFiling(kFeeType);
    OpenOn(filing);
    Type(Submit(), "txtFilingFee", "Check 17");
    {
        // The lock lasts only for this scope. The refused entry must not stay in the box, which
        // goes back to the stored "Check 17".
        const Lock held = ColleagueLocks(Filing(filing));
        Type(Submit(), "txtFilingFee", "Check 18");
    }
    EXPECT_THAT(prompter.Titles(), ElementsAre("Revision in Use"));
    EXPECT_EQ(TextOf(*window, "txtFilingFee"), "Check 17");

    QWidget& box = Find(*window, "txtFilingFee");
    // Single keys leave the edit unfinished, so the text is not stored yet when the window closes,
    // and closing has to store it. The expected value is read from the box because the place where
    // the key lands depends on the cursor and selection.
    QTest::keyClicks(&box, "a");
    const QString typed = TextOf(*window, "txtFilingFee");
    window->Close();
    EXPECT_EQ(RevisionFilingFeeLoad(Filing(filing)), typed);
}

// A change of a filing refused for a lost lock file is told once, by the loss, not again as a colleague's
// work with the revision, and goes through once the folder is back.
TEST_F(FilingsWindow, AFilingChangedWhileTheFolderIsAwayIsToldOnlyByTheLoss) {
    const FilingKey filing = OpenFiling(kFeeType);
    OpenOn(filing);
    const QString away = databaseFolder + " moved";
    // Renaming the folder takes the lock file away while the window is open. It is asserted,
    // because with the folder still in place the rest would prove nothing.
    ASSERT_TRUE(QDir().rename(databaseFolder, away));
    Type(Submit(), "txtFilingFee", "Check 18");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
    ASSERT_TRUE(QDir().rename(away, databaseFolder));
    // Old prompts are dropped, so the empty list at the end shows that the second attempt raised
    // none at all.
    prompter.shown.clear();

    Type(Submit(), "txtFilingFee", "Check 19");

    EXPECT_THAT(prompter.shown, IsEmpty());
    EXPECT_EQ(RevisionFilingFeeLoad(Filing(filing)), "Check 19");
}

// Every change of a filing window refused while the folder is away is told once, by the loss alone, and never
// as a colleague's work with the filing or its rows.
TEST_F(FilingsWindow, EveryChangeRefusedWhileTheFolderIsAwayIsToldByTheLossAlone) {
    // Prepares one filing that can serve all the cases: rows 0 and 1 of its attachments, an item
    // "Map" at row 2 and a proposed section 2. The rejected filing is there for the copy, which an
    // open one would refuse.
    const FilingKey filing = OpenFiling(kNormalType, "Rate Change");
    ASSERT_TRUE(ChangeSubType(Database(), filing, kNormalType));
    ASSERT_TRUE(AppendAttachment(mine, filing, "Map", ""));
    Propose(filing, "2.");
    FilingAt(Rejected, kNormalType, "Turned Down");
    OpenOn(filing);
    const QString away = databaseFolder + " moved";
    const auto attachmentMenu = [&](int row, int column) -> QMenu& {
        auto& grid = Find<QTableView>(Attachments(), "gridAttach");
        grid.setCurrentIndex(grid.model()->index(row, column));
        return RightClick(Attachments(), "gridAttach");
    };
    // Each case names the change, performs it, and lists the prompts the user still gets before
    // the change is tried. The loss itself is added in the loop, so an empty list means that it is
    // the only prompt.
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList asked;
    } cases[] = {
        {"a new filing",
         [&] {
             dialogs.Expect("NEWREVISION", [&](QWidget& dialog) {
                 Pick(dialog, "cboRevType1", "Normal");
                 Type(dialog, "txtDesc", "Summer Rates");
                 Click(dialog, "btnCreate");
             });
             Click(List(), "btnNew");
         },
         {}},
        {"a filing given another type",
         [&] {
             dialogs.Expect("NEWREVISION", [&](QWidget& dialog) {
                 Pick(dialog, "cboRevType1", "Filing with Fee");
                 prompter.WillAnswer(Answer::Yes);
                 Click(dialog, "btnCreate");
             });
             Click(List(), "btnEdit");
         },
         {"Attempt to Change Submission Type"}},
        {"an item appended",
         [&] {
             dialogs.Expect("NEWATTACH", [&](QWidget& dialog) {
                 Type(dialog, "txtComment", "Map");
                 Click(dialog, "btnSave");
             });
             Click(Attachments(), "btnAdd");
         },
         {}},
        {"a file attached",
         [&] {
             WillPickFile("map.png", "pixels");
             Click(Attachments(), "btnAttach");
         },
         {}},
        {"a waiver request", [&] { Choose(attachmentMenu(1, 0), "Create Waiver Request"); }, {}},
        {"an item's access", [&] { Choose(attachmentMenu(1, 2), "CEII"); }, {}},
        {"every item's access", [&] { Choose(attachmentMenu(1, 2), "Set all Public"); }, {}},
        {"an item's description",
         [&] {
             dialogs.Expect("NEWATTACH", [&](QWidget& dialog) {
                 Type(dialog, "txtComment", "Map of the line");
                 Click(dialog, "btnSave");
             });
             Choose(attachmentMenu(2, 0), "Edit Description");
         },
         {}},
        {"an item's file data",
         [&] {
             prompter.WillAnswer(Answer::Yes);
             Choose(attachmentMenu(1, 0), "Remove File Data");
         },
         {"Removing File Data"}},
        {"an item removed",
         [&] {
             prompter.WillAnswer(Answer::Yes);
             Choose(attachmentMenu(2, 0), "Remove Item");
         },
         {"Remove File"}},
        {"an effective date", [&] { SetDates("01/02/2027"); }, {}},
        {"a pro forma mark",
         [&] {
             SectionCommand("Select All Sections of Filing");
             SectionCommand("Toggle Pro Forma Status (Selected)");
         },
         {}},
        {"a subsection", [&] { Click(Sections(), "btnAddSubSect"); }, {}},
        {"a section removed",
         [&] {
             prompter.WillAnswer(Answer::Yes);
             Click(Sections(), "btnDelete");
         },
         {"Removing Revision Section"}},
        {"an option", [&] { Click(List(), "btnAddOption"); }, {}},
        {"a copy",
         [&] {
             // The copy needs the rejected filing as the current one. The case then returns to
             // Rate Change, because the deletion that follows acts on whatever is current.
             GoTo("Turned Down");
             dialogs.Expect("POPCOPYREV", [](QWidget& dialog) { Click(dialog, "btnCopy"); });
             Choose(RightClick(*window, "gridFilings"), "Copy Filing");
             GoTo("Rate Change");
         },
         {}},
        {"a filing deleted",
         [&] {
             prompter.WillAnswer(Answer::Yes);
             Click(List(), "btnDelete");
         },
         {"Deleting Revision"}},
    };
    // The folder goes away and comes back around each change. As each one is refused, the
    // attachments, the section and the filing are still there for the next case, even after the
    // cases that remove something.
    for (const auto& [name, change, asked] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(QDir().rename(databaseFolder, away));
        // Cleared in each round, so that the comparison sees the prompts of this change alone.
        // Their order counts too: questions first, then the loss.
        prompter.shown.clear();

        change();

        EXPECT_EQ(prompter.Titles(), asked + QStringList{"Database Lock File Lost"});
        ASSERT_TRUE(QDir().rename(away, databaseFolder));
    }
}

using SampleFilings = WithWindows<SampleCompany>;

TEST_F(SampleFilings, TheListMenuLeadsToTheReviewDocuments) {
    // This fixture does not derive from the one for the filings window, so the time of the last
    // check has to be set here as well.
    mine.app.SetInfo("REV CHECK", DateTimeText(clock.Now()));
    // The jump opens the window itself when none is there, so no OpenWindow is needed before the
    // form is looked up.
    RevisionJump2Filing(workspace, {mine.context.CurrentTariff(), 2});
    QWidget& window = *workspace.Forms<REVISIONS>().at(0);

    dialogs.Expect("POPREVIEWPACKAGE");
    Choose(RightClick(window, "gridFilings"), "Create Filing Review Package");
    Choose(RightClick(window, "gridFilings"), "Filing Summary Report");

    // The three forms are the filings window and one document for each of the two commands.
    EXPECT_THAT(workspace.Forms(), SizeIs(3));
}

}  // namespace
}  // namespace zq
