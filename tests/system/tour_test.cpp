#include <iostream>

#include "framework/date_text.h"
#include "platform/os/files.h"
#include "support/display.h"
#include "support/pdf_text.h"
#include "support/project_paths.h"
#include "support/sample_company.h"
#include "support/stand_in.h"
#include "tariff/lookups.h"
#include "tariff/schema.h"

namespace zq {
namespace {

// A pattern rather than a fixed text, so that another version number in the title does not break
// the tour.
constexpr auto kMainWindow = "^ZEMB Tariff System v[0-9.]+$";
constexpr auto kDownloadWindow = "Data Download$";
constexpr auto kNewFilingWindow = "Creating a New Filing";

// The filing made in CreateAFiling must come out with revision id 7 in this tariff. With another
// id FilingIn finds nothing, and the value() calls on its result throw.
constexpr FilingKey kFiling{SampleCompany::kBaselinedTariff, 7};
constexpr auto kFilingTitle = "Surcharge Exemption";
constexpr auto kSection = "2.4.";
constexpr auto kNewSentence = "Gas that is parked or loaned bears no surcharge.";
constexpr auto kLetter = "Please accept the enclosed revision of Section 2.4.\n";

/// A new user's first filing, played by keyboard on the installed programs. It leaves a picture of each step
/// and the printed tariff in the folder that ZQ_TOUR_FOLDER names, or else in "tour" of the build tree.
class Tour : public testing::Test {
protected:
    // Runs before the first program is launched, since a process takes over its environment when
    // it starts. EXPECT is used because googletest's ASSERT macros cannot stand in a constructor.
    Tour() {
        EXPECT_TRUE(QDir().mkpath(results.path()));
        // A tour that ends early would otherwise leave later pictures of an earlier run among its
        // own. The old PDF must go too, because QFile::copy in PrintTheTariff does not overwrite.
        for (const QString& earlier : results.entryList({"*.png", "*.pdf"})) {
            QFile::remove(results.filePath(earlier));
        }
        RunTool("cmake", {"--install", BuildPath("."), "--prefix", app.cStartDir});
        zemb.Connect(app);
        // The starter proposes a folder in the user's home for the download, which must be new at every tour.
        display.SetEnvironment("HOME", folder.Make("home"));
    }

    // The members are still alive here, so the picture shows the windows as they stood when the
    // test body ended.
    void TearDown() override {
        if (HasFailure()) {
            Show("failure", "This is where the tour ended.");
            std::cout << Log().toStdString();
        }
    }

    void DownloadTheCompany();
    void StartTheMainProgram();
    void CreateAFiling();
    void ReviseASection();
    void AttachTheLetter();
    void Submit();
    void FetchTheAnswer();
    void PrintTheTariff();
    void Exit();

private:
    // The counter is raised first and padded to two digits, so the first call with "starter" saves
    // 01-starter.png and the files sort in the order of the steps. std::endl flushes, so the last
    // finished step is visible even if the next one hangs.
    void Show(const QString& name, const QString& step) {
        const QString file = QString("%1-%2.png").arg(++pictures, 2, 10, QChar('0')).arg(name);
        EXPECT_TRUE(display.Picture().save(results.filePath(file)));
        std::cout << (file.leftJustified(20) + step).toStdString() << std::endl;
    }

    // Selecting the whole name field first makes the typed path replace whatever the dialog
    // proposes.
    void ChooseFile(const QString& dialog, const QString& path) const {
        display.TurnTo(dialog);
        display.Press({"ctrl+a"});
        display.Type(path);
        display.Close(dialog);
    }

    // Reads the file afresh at each call, which lets the conditions given to Await see what the
    // programs have written since the last look.
    [[nodiscard]] QString Log() const { return QString::fromUtf8(ReadFile(app.Path(AppMisc::kLogFile))); }

    // Opens the container anew at each call, in the folder noted under DB LOC, so the tour keeps
    // no handle of its own open between the steps.
    [[nodiscard]] Container Database() {
        return Container::OpenPackage(PathIn(app.Info("DB LOC"), kContainerFile), clock);
    }

    // The container is taken by value, so a temporary from Database() or zemb.Register() can be
    // passed straight in and is gone by the end of the statement.
    [[nodiscard]] static std::optional<FilingRow> FilingIn(Container database) {
        return FindFiling(database, kFiling);
    }

    /// The version of the section that the filing proposes.
    [[nodiscard]] static WithText<ProposedRow> ProposalIn(Container database) {
        return database.First<WithText<ProposedRow>>(Of(kFiling)).value();
    }

    const QDir results{qEnvironmentVariable("ZQ_TOUR_FOLDER", BuildPath("tour"))};
    int pictures = 0;
    // Members are built in this order. The app takes folder, clock and unused in its initializer,
    // so these three must stay above it.
    ScratchFolder folder;
    SystemClock clock;
    ScriptedPrompter unused;
    AppMisc app{folder.Make("ZEMB Tariff"), "tourist", clock, unused};
    StandIn zemb;
    VirtualDisplay display;
    // Null until DownloadTheCompany has launched the process. StartTheMainProgram dereferences it,
    // so it cannot run first.
    QProcess* starter = nullptr;
};

// The wait looks just at the log after the first "CustListNew", so an earlier server response does
// not end it. While that word is missing, section() yields an empty text and the wait goes on.
void Tour::DownloadTheCompany() {
    starter = &display.Launch(app.Path("ZQSTART"));
    display.TurnTo(kDownloadWindow);
    display.Press({"alt+r"});
    // The starter drops what is typed while it waits for the server, and fills the list once the reply is in.
    Await("the list of companies",
          [&] { return Log().section("CustListNew", 1).contains("Server response received"); });
    display.Press({"Down", "alt+p"});
    display.Type(SampleCompany::kPin);
    Show("starter", "The starter finds no database, and offers ZEMB's companies.");

    display.Press({"alt+b"});
    display.Close("Download Complete");
    display.Close(kDownloadWindow, {"alt+f"});
}

void Tour::StartTheMainProgram() {
    Await("the main program", [&] { return Log().contains("initialzed successfully"); });
    // QProcess::exitCode() is valid only once the process has finished, hence the wait before the
    // check.
    Await("the end of the starter", [&] { return starter->state() == QProcess::NotRunning; });
    EXPECT_EQ(starter->exitCode(), 0);
    ASSERT_EQ(Database().First<CompanyRow>().value().respondent_name, SampleCompany::kCompanyName);

    display.TurnTo(kMainWindow);
    display.Press({"Down", "Right", "Down"});
    Show("contents", "The main program opens the downloaded tariff.");
}

void Tour::CreateAFiling() {
    display.Press({"alt+t", "f"});
    display.Close("Status Received");
    display.TurnTo(kMainWindow);
    display.Press({"alt+n"});
    display.Close("Default Information used");
    display.TurnTo(kNewFilingWindow);
    display.Press({"alt+y", "Down", "alt+t"});
    display.Type(kFilingTitle);
    Show("new-filing", "A new filing gets its type and title.");

    display.Close(kNewFilingWindow);
    // Checked in the database, because the picture proves just that the title was typed, not that
    // it was saved.
    ASSERT_EQ(FilingIn(Database()).value().revision_title, kFilingTitle);
}

void Tour::ReviseASection() {
    display.TurnTo(kMainWindow);
    // The arrow keys count rows, so they depend on the sections of the sample tariff. The check of
    // sect_num below tells whether they landed on Section 2.4.
    display.Press({"alt+t", "c", "Down", "Down", "Down", "Menu", "Down", "Down", "Return"});
    display.Close("Select Filing");
    display.Close("^Revise Section");
    display.TurnTo(kMainWindow);
    // The cursor goes to the end and a new paragraph is begun, so the new sentence is added to the
    // old text instead of replacing it.
    display.Press({"ctrl+End", "Return"});
    display.Type(kNewSentence);
    // From today, so that the printed tariff has it.
    const QDate effective = clock.Today();
    display.Press({"alt+e", "ctrl+a"});
    display.Type(DateText(effective));
    Show("revise", "Section 2.4. is revised in that filing.");

    display.PressAndWatch({"alt+s"});
    const auto proposal = ProposalIn(Database());
    EXPECT_EQ(proposal.sect_num, kSection);
    EXPECT_EQ(proposal.effective_date, effective);
    // Two texts are needed: the old words show that the section's text survived, the new sentence
    // that the edit was saved.
    ASSERT_THAT(proposal.sect_plain, testing::AllOf(HasText("safety surcharge"), HasText(kNewSentence)));
}

void Tour::AttachTheLetter() {
    const QString letter = folder.Path("transmittal letter.txt");
    WriteFile(letter, kLetter);
    display.Press({"alt+t", "f", "ctrl+End", "alt+m", "alt+a"});
    ChooseFile("Select File to Attach", letter);
    display.TurnTo(kMainWindow);
    Show("attach", "The transmittal letter is attached.");
}

void Tour::Submit() {
    display.Press({"alt+b", "alt+s"});
    display.Close("Preparing to Submit Filing");
    display.TurnTo("Filing Sent");
    Show("submit", "The filing is sent to the stand-in, which dockets it.");
    display.Close("Filing Sent");

    EXPECT_EQ(FilingIn(Database()).value().revision_status, StatusCode::Pending);
    EXPECT_EQ(zemb.Register(clock).First<AttachmentWithData>(Of(kFiling)).value().inc_rawdata, kLetter);
    ASSERT_THAT(ProposalIn(zemb.Register(clock)).sect_plain, HasText(kNewSentence));
}

void Tour::FetchTheAnswer() {
    // The decision must be in the register before the keys below ask for the status, or there
    // would be no answer to fetch.
    zemb.Decide("accept", kFiling);
    display.TurnTo(kMainWindow);
    display.Press({"alt+z", "alt+u"});
    display.Close("Status Received");
    display.TurnTo(kMainWindow);
    Show("status", "ZEMB accepts it, and the status check applies the answer.");

    // The docket number is not known beforehand, so it is read from the register. It must not be
    // empty, or two empty texts would pass as equal.
    const QString docket = FilingIn(zemb.Register(clock)).value().ZEMB_docket;
    EXPECT_NE(docket, "");
    EXPECT_EQ(FilingIn(Database()).value().ZEMB_docket, docket);
    // Looks among the approved versions for the one that came from this filing. The value() below
    // throws if the acceptance was not applied.
    const auto inForce = Database().First<WithText<ApprovedRow>>(Where("rev_id = ?", kFiling.revision_id));
    ASSERT_THAT(inForce.value().sect_plain, HasText(kNewSentence));

    display.PressAndWatch({"alt+c"});
    display.Press({"Up", "Down"});
    Show("history", "The new version is in force, and the old one is retired.");
}

void Tour::PrintTheTariff() {
    display.PressAndWatch({"alt+p"});
    display.Press({"alt+g"});
    Show("print", "The whole tariff is printed, with a table of contents.");
    display.PressAndWatch({"alt+p"});
    display.Press({"alt+d"});
    const QString pdf = folder.Path("tariff.pdf");
    ChooseFile("Save As", pdf);
    display.Close("Process Complete");
    Show("pdf", "The preview is saved as tariff.pdf.");

    // The pages are joined because the table of contents and the sentence need not share a page.
    EXPECT_THAT(PdfPages(pdf).join(' '), testing::AllOf(HasText("Table of Contents"), HasText(kNewSentence)));
    EXPECT_TRUE(QFile::copy(pdf, results.filePath("tariff.pdf")));
}

// Waits for the log's closing line before judging the log as a whole, so an AERROR written during
// an earlier step fails the tour here.
void Tour::Exit() {
    display.TurnTo(kMainWindow);
    display.Press({"alt+f", "x"});
    display.Close("Exiting Application", {"y"});
    Await("the exit", [&] { return Log().contains("Exiting ZEMBTARIFF"); });
    EXPECT_THAT(Log(), Not(HasText("AERROR")));
}

TEST_F(Tour, LeadsFromTheDownloadThroughAFilingToThePrintedTariff) {
    DownloadTheCompany();
    ASSERT_NO_FATAL_FAILURE(StartTheMainProgram());
    ASSERT_NO_FATAL_FAILURE(CreateAFiling());
    ASSERT_NO_FATAL_FAILURE(ReviseASection());
    AttachTheLetter();
    ASSERT_NO_FATAL_FAILURE(Submit());
    ASSERT_NO_FATAL_FAILURE(FetchTheAnswer());
    PrintTheTariff();
    Exit();
}

}  // namespace
}  // namespace zq
