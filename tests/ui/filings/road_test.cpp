#include <QTimer>

#include "filing/filing_lists.h"
#include "framework/tags.h"
#include "support/faults.h"
#include "support/stand_in.h"
#include "tariff/tariff_options.h"
#include "ui/contents/contents_window.h"
#include "ui/editor/section_editor.h"
#include "ui/filings/filings_fixture.h"
#include "ui/widgets/rich_text/text_sheet.h"

namespace zq {
namespace {

using enum StatusCode;

/// Filings on their way to the stand-in and back, with nothing but the windows.
class RoadThroughWindows : public AtFilingsWindow {
protected:
    RoadThroughWindows() {
        // Both stations talk to the same server, so a colleague can receive the answer to a filing
        // this user sent.
        server.Connect(mine.app);
        server.Connect(colleague.app);
        // A failed setup is reported with EXPECT, because the fatal ASSERT macros return from
        // their function and do not compile in a constructor.
        EXPECT_TRUE(WriteDefaultContacts(
            Database(), tariff,
            {"Ann Lee", "555-0100", "ann@example.com", "Bo Chan", "President", "bo@example.com"}));
    }

    /// Creates a filing, makes it the current one and attaches its letter.
    FilingKey Create(const QString& type, const QString& title, const DialogScript::Steps& more = {}) {
        dialogs.Expect("NEWREVISION", [&](QWidget& dialog) {
            Pick(dialog, "cboRevType1", type);
            Type(dialog, "txtDesc", title);
            if (more) {
                more(dialog);
            }
            Screenshot(dialog, "NEWREVISION " + type);
            Click(dialog, "btnCreate");
        });
        Click(List(), "btnNew");
        // The letter goes to the current filing, so the new one is selected before it is attached.
        GoTo(title);
        AttachLetter();
        // Takes the last filing of the tariff as the one just created, so nothing else may add a
        // filing in between.
        return FilingsOf(Database(), tariff).back().Filing();
    }

    void AttachLetter() {
        WillPickFile("letter.pdf", letter);
        Click(Attachments(), "btnAttach");
    }

    // Confirms the picker without choosing a row, so the section goes into the filing the picker
    // opens on. A test with several fitting filings would have to choose one here.
    void PutIntoFiling(const QString& node, const QString& bar) {
        CONTENTS& contents = *workspace.DoForm<CONTENTS>(tariff);
        ClickRow(contents, "oTree1", node);
        dialogs.Expect("SELECTREVISION", [](QWidget& picker) { Click(picker, "btnselect"); });
        Choose(RightClick(contents, "oTree1"), bar);
    }

    // Expects the editor to be open already and takes the first one. The keys are typed into the
    // existing text at its start, so "New " before "Text of 2." gives "New Text of 2.".
    void WriteInEditor(const QString& number, const QString& text) {
        EDSECTION& editor = *workspace.Forms<EDSECTION>().at(0);
        Type(editor, "txtSectNum", number);
        QTest::keyClicks(&Find<TextSheet>(editor, "oTx"), text);
        Click(editor, "btnSaveClose");
    }

    // The answer is for the prompt that comes before a filing goes out, and must be registered
    // before the click.
    void Send() {
        prompter.WillAnswer(Answer::Ok);
        Click(Submit(), "btnSubmit");
    }

    // The decision has to be on the server before the click, which fetches what is there at that
    // moment.
    void Hear(const QString& decision, FilingKey filing) {
        server.Decide(decision, filing);
        Click(Status(), "Basebtn1");
    }

    /// An open filing that revises section 2 and can be sent.
    FilingKey Revision() {
        // The steps build on each other: the baseline supplies a section in force to revise, and
        // the date comes last because it reaches only the sections already in the filing.
        Baseline();
        OpenWindow();
        const FilingKey filing = Create("Normal", "Rate Change");
        PutIntoFiling("Section 2.", "Revise Section (current effective)");
        WriteInEditor("2.", "New ");
        SetDates("06/01/2026");
        return filing;
    }

    StandIn server;
    const QDate june = Day("2026-06-01");
    const QByteArray letter = Noise(50'000);
};

TEST_F(RoadThroughWindows, ATariffIsBaselinedAndThenRevised) {
    Set(ApprovedRow::kTable, Of(tariff), {{"effective_date", Day("2026-01-01")}});
    workspace.DoForm<CONTENTS>(tariff);
    OpenWindow();
    // The baseline filing has no letter or information yet, so validation stops it. The contents
    // window stays open, in contrast to the successful sending below, which closes it.
    Click(Submit(), "btnSubmit");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Filing Failed Validation"));
    EXPECT_THAT(workspace.Forms<CONTENTS>(), SizeIs(1));
    dialogs.Expect("NEWREVISION", [](QWidget& dialog) {
        // A baseline's type and description are not the user's to choose, so one is hidden and the
        // other disabled.
        EXPECT_TRUE(Find(dialog, "cboRevType1").isHidden());
        EXPECT_FALSE(IsEnabled(dialog, "txtDesc"));
        Screenshot(dialog, "NEWREVISION baseline");
        Click(dialog, "btnCreate");
    });
    Click(List(), "btnEdit");
    EXPECT_EQ(prompter.Titles().last(), "Default Information used");
    AttachLetter();
    Send();
    ASSERT_EQ(prompter.Titles().last(), "Filing Sent") << qPrintable(prompter.LastText());
    EXPECT_FALSE(IsEnabled(Submit(), "btnSubmit"));
    EXPECT_THAT(workspace.Forms<CONTENTS>(), IsEmpty());
    // Sending has closed the contents window, so it is opened again to show that the accepted
    // answer closes it too.
    workspace.DoForm<CONTENTS>(tariff);
    Hear("accept", {tariff, 1});
    EXPECT_THAT(workspace.Forms<CONTENTS>(), IsEmpty());
    EXPECT_THAT(Find(*window, "infoEdit").toolTip(), HasText("Status: Baselined"));

    // The second filing changes the tariff in three ways: section 2. is revised, 1.1. cancelled
    // and 2.1. added under the selected 2.
    const FilingKey filing = Create("Filing with Fee", "Summer Rates");
    PutIntoFiling("Section 2.", "Revise Section (current effective)");
    WriteInEditor("2.", "Higher. ");
    PutIntoFiling("Section 1.1.", "Cancel Section");
    ClickRow(Sections(), "gridSections", "Section 2.");
    Click(Sections(), "btnAddSubSect");
    WriteInEditor("2.1.", "A surcharge");
    SetDates("06/01/2026");
    EXPECT_THAT(Entries(Sections(), "gridSections", 2),
                ElementsAre("06/01/2026", "06/01/2026", "06/01/2026"));
    Screenshot(*window, "REVISIONS sections");
    // The blanks around the fee text are removed on entry. The trimmed text is later looked up in
    // the server's copy of the filing.
    Type(Submit(), "txtFilingFee", "  Check 17 ");
    EXPECT_EQ(TextOf(*window, "txtFilingFee"), "Check 17");
    Screenshot(*window, "REVISIONS submit");
    Send();

    ASSERT_EQ(prompter.Titles().last(), "Filing Sent") << qPrintable(prompter.LastText());
    EXPECT_EQ(server.Register(clock).First<AttachmentWithData>(Of(filing))->inc_rawdata, letter);
    EXPECT_EQ(TagGet("FILING FEE REF", server.Register(clock).First<FilingRow>(Of(filing))->misc_other),
              "Check 17");

    Hear("accept", filing);

    EXPECT_THAT(TextOf(Status(), "txtZEMBDocket"), HasText("TF"));
    Screenshot(*window, "REVISIONS status");
    // The day before the date still has the old sections. From June 1 on, 1.1. is gone and 2.1. is
    // there.
    EXPECT_THAT(Numbers(june.addDays(-1)), ElementsAre("1.", "1.1.", "2."));
    EXPECT_THAT(Numbers(june), ElementsAre("1.", "2.", "2.1."));
    EXPECT_EQ(Version("2.").sect_plain, "Higher. Text of 2.");

    // Moves the list to the baseline first, so that the jump from the contents window has to bring
    // Summer Rates back by itself.
    GoTo(Filing({tariff, 1}).revision_title);
    Screenshot(*window, "REVISIONS list");
    CONTENTS& contents = *workspace.DoForm<CONTENTS>(tariff);
    ClickRow(contents, "oTree1", "Section 2.");
    Find<QTableView>(contents, "gridSections").selectRow(1);
    Choose(RightClick(contents, "gridSections"), "Jump to Filing");
    EXPECT_EQ(CurrentTitle(), "Summer Rates");
}

TEST_F(RoadThroughWindows, AMotionPutsASuspendedSectionIntoForce) {
    const FilingKey suspended = Revision();
    Send();
    // Asks for the status before any decision exists. The filing is sent but not suspended, so the
    // section picker below has nothing to offer.
    Click(Status(), "Basebtn1");
    const FilingKey motion = Create("Motion", "Motion to Place in Effect", [&](QWidget& dialog) {
        // These steps run inside the dialog that creates the motion, so the picker is registered
        // there, just before the button that opens it.
        dialogs.Expect("SELECTREVISION", [](QWidget& picker) {
            Screenshot(picker, "SELECTREVISION");
            Click(picker, "btnselect");
        });
        Click(dialog, "btnAssocRev");
        EXPECT_EQ(TextOf(dialog, "txtAssocRevTitle"), "Rate Change");
    });
    dialogs.Expect("SELECTREVSECTS", [](QWidget& picker) {
        EXPECT_THAT(Entries(picker, "listsections1"), ElementsAre("No Suspended Sections Available"));
        EXPECT_FALSE(IsEnabled(picker, "btnselect"));
    });
    Click(Sections(), "btnSelSection");

    // The suspension is fetched on the suspended filing, then the list returns to the motion. Part
    // of the title is enough to find its row. Only now does the picker have a section.
    GoTo("Rate Change");
    Hear("suspend", suspended);
    GoTo("Motion to Place");
    dialogs.Expect("SELECTREVSECTS", [](QWidget& picker) {
        Screenshot(picker, "SELECTREVSECTS");
        Click(picker, "btnselect");
    });
    Click(Sections(), "btnSelSection");
    SetDates("07/01/2026");
    Send();
    Hear("accept", motion);

    // The version in force belongs to the motion and starts on the motion's date, July 1, not on
    // June 1. Its text still comes from the suspended filing.
    EXPECT_EQ(Version("2.").rev_id, motion.revision_id) << qPrintable(prompter.Titles().join('|'));
    EXPECT_EQ(Version("2.").effective_date, Day("2026-07-01"));
    EXPECT_EQ(Version("2.").sect_plain, "New Text of 2.");
}

TEST_F(RoadThroughWindows, ACancellationEndsTheTariffAndTheDailyPollBringsTheAnswer) {
    Baseline();
    OpenWindow();
    prompter.WillAnswer(Answer::Ok);
    const FilingKey filing = Create("Cancellation", "The End",
                                    [](QWidget& dialog) { Type(dialog, "txtCancelDate", "06/01/2026"); });
    // A cancellation ends the whole tariff by its one date, so there are no sections to choose and
    // their page is off.
    EXPECT_FALSE(Find(*window, "Page3").isEnabled());
    prompter.WillAnswer(Answer::Ok);
    Send();
    ASSERT_EQ(prompter.Titles().last(), "Filing Sent") << qPrintable(prompter.LastText());
    // The decision is set without pressing this user's status button. The colleague's window,
    // opened next, is therefore the first to fetch it, and does so without a click.
    server.Decide("accept", filing);

    QWidget& theirs = *colleagueWorkspace.DoForm<REVISIONS>(tariff);

    EXPECT_THAT(colleagueStation.prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_THAT(Entries(theirs, "gridFilings", 2).last(), HasText("Complete"));
    EXPECT_THAT(Numbers(june.addDays(-1)), SizeIs(3));
    EXPECT_THAT(Numbers(june), IsEmpty());
}

TEST_F(RoadThroughWindows, AColleaguesOldListCannotSendAFilingAgain) {
    const FilingKey filing = Revision();
    // The colleague's window opens before the filing is sent and keeps its old view of it, with
    // the submit button still on.
    RevisionJump2Filing(colleagueWorkspace, filing);
    QWidget& theirs = *colleagueWorkspace.Forms<REVISIONS>().at(0);
    Send();

    // The press has to be checked against the stored filing, not the old view. Nothing is sent,
    // and the button goes off as the window catches up.
    Click(theirs, "btnSubmit");

    EXPECT_FALSE(IsEnabled(theirs, "btnSubmit"));
    EXPECT_THAT(colleagueStation.prompter.Titles(), Not(Contains("Filing Sent")));
    EXPECT_EQ(Filing(filing).revision_status, Pending);
}

// A filing sent, or an answer heard, while the database's folder is away is refused by the loss alone, never
// as a colleague's work with the filing, and goes through once the folder is back.
TEST_F(RoadThroughWindows, AFilingSentOrAnsweredWhileTheFolderIsAwayIsToldOnlyByTheLoss) {
    const FilingKey filing = Revision();
    const QString away = databaseFolder + " moved";
    ASSERT_TRUE(QDir().rename(databaseFolder, away));
    prompter.shown.clear();
    Send();
    // The question before sending still comes, but the loss stops the filing before anything is
    // uploaded, as the server's log shows.
    EXPECT_THAT(prompter.Titles(), ElementsAre("Preparing to Submit Filing", "Database Lock File Lost"));
    EXPECT_EQ(server.Log().count("ZQuploads"), 0);
    ASSERT_TRUE(QDir().rename(away, databaseFolder));
    prompter.shown.clear();
    Send();
    EXPECT_THAT(prompter.Titles(), ElementsAre("Preparing to Submit Filing", "Filing Sent"));

    ASSERT_TRUE(QDir().rename(databaseFolder, away));
    prompter.shown.clear();
    // The server takes the decision although the database is away, and only storing the answer
    // fails. The filing stays Pending.
    Hear("accept", filing);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost"));
    EXPECT_EQ(Filing(filing).revision_status, Pending);
    ASSERT_TRUE(QDir().rename(away, databaseFolder));
    prompter.shown.clear();

    // The decision is still on the server, so asking again is enough and Hear is not needed.
    Click(Status(), "Basebtn1");

    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_EQ(Filing(filing).revision_status, Accepted);
}

TEST_F(RoadThroughWindows, ASecondPressOfSubmitWhileTheFilingGoesOutIsDropped) {
    const FilingKey filing = Revision();
    auto& button = Find<QPushButton>(Submit(), "btnSubmit");
    QString statusWhenPressed;
    // The first chance for events to come is while the package travels.
    QTimer::singleShot(0, &button, [&] {
        // The status text is noted at the moment of the second press. That it is not empty proves
        // that the press fell into the sending and not before or after it.
        statusWhenPressed = TextOf(Submit(), "txtStatus");
        QTest::mouseClick(&button, Qt::LeftButton);
    });

    Send();
    // Gives the second press its chance to take effect before the uploads are counted. One prompt
    // and one upload mean that it was dropped, not merely delayed.
    Settle();

    EXPECT_FALSE(statusWhenPressed.isEmpty());
    EXPECT_EQ(prompter.Titles().count("Filing Sent"), 1);
    EXPECT_EQ(Filing(filing).revision_status, Pending);
    EXPECT_EQ(server.Log().count("ZQuploads"), 1) << qPrintable(server.Log());
}

TEST_F(RoadThroughWindows, AFilingIsSendableAgainAfterAResetOrAFailedUpload) {
    const FilingKey filing = Revision();
    Send();
    prompter.WillAnswer(Answer::Yes);
    // The reset hangs on a right click on Shape1, so the event is sent to that widget directly.
    // The Yes registered above answers its question.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, {1, 1}, {1, 1});
    QCoreApplication::sendEvent(&Find(Submit(), "Shape1"), &rightClick);
    // With the server stopped the upload fails after the sending has begun. The filing has to
    // return to Open with its button on and the progress text hidden, so that it can be sent
    // again.
    server.Stop();

    Send();

    EXPECT_EQ(prompter.Titles().last(), "Filing not Sent");
    EXPECT_EQ(Filing(filing).revision_status, Open);
    EXPECT_TRUE(IsEnabled(*window, "btnSubmit"));
    EXPECT_TRUE(Find(*window, "txtStatus").isHidden());
}

}  // namespace
}  // namespace zq
