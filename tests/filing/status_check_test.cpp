/*
 * Drives the fetching and applying of filing decisions from end to end: a local Python web server
 * hands out a zipped package, a check fetches it, and the tests then look at the database, the
 * prompts, the log and the files left on disk. The fixtures build on one another: the first makes
 * and serves packages, the second adds a docketed revision whose reply can be spoilt, and the
 * third swaps in a server that removes the lock file. The rows to serve are chosen before the
 * package is made, and the package before the check is run. Times come from a test clock that is
 * moved by hand.
 */
#include "filing/status_check.h"

#include <QCryptographicHash>
#include <QDirIterator>

#include "filing/filing_tags.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/copying.h"
#include "platform/zip/zip.h"
#include "support/faults.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"
#include "tariff/in_force.h"
#include "tariff/tariffs.h"

namespace zq {

using enum StatusCode;

/// A web server that gives the same file in answer to every command.
class StatusReplies : public SharedTariff {
protected:
    StatusReplies() {
        TieToTestProgram(server);
        // Port 0 lets the system choose a free port, so test programs that run side by side do not
        // compete for one. Serve reads back which port it was.
        Serve({"-m", "http.server", "0", "-b", "127.0.0.1", "-d", folder.Path()});
        Set(FilingRow::kTable, {}, {{"revision_status", BaselinePending}});
    }

    /// Starts the server with Python's arguments; it says its port as Python's own server does.
    void Serve(const QStringList& arguments) {
        // QProcess::start does nothing but warn while a process runs, so an earlier server is
        // ended first; LosingReplies calls this a second time with its own script. On the first
        // call nothing runs, and there is nothing to wait for.
        server.kill();
        server.waitForFinished(-1);
        // With -u Python does not buffer its output. Into a pipe it would otherwise hold back the
        // line that names the port, and the loop below waits without a time limit.
        server.start("/usr/bin/python3", QStringList{"-u"} + arguments);
        // waitForReadyRead gives false once the process has ended, so a server that stops early
        // ends the loop too, with no line to read.
        while (!server.canReadLine() && server.waitForReadyRead(-1)) {
        }
        // The words of the line are Serving, HTTP, on, the address, port and then the number, so
        // index 5 is the port. The script in LosingReplies has to keep to the same word order. If
        // no line came, value(5) gives an empty string.
        mine.app.SetInfo("ZEMB SERVER", "127.0.0.1:" + server.readLine().split(' ').value(5));
    }
    ~StatusReplies() override {
        server.kill();
        // Waiting until the process has ended keeps the QProcess from being destroyed while it
        // still runs, and leaves no server reading the folder as the base class is taken down.
        server.waitForFinished(-1);
    }

    /// A reply that accepts every filing of the tariff, spoilt as a test wishes before it is served.
    void ServeAcceptance(bool withSections = true, StatusCode status = BaselineAccepted,
                         const std::function<void(Container&)>& spoil = {}) {
        // Each package is dated at least a minute after the one before, so of two made in a row
        // the later has the later response time. With equal times the second would count as
        // already taken.
        clock.Wait(std::chrono::minutes(1));
        const QString path = folder.Path("zqmsg.dbc");
        QFile::remove(path);
        Container package = Container::Create(path, clock);
        ASSERT_TRUE(package.Transact([&] {
            // The package begins as a copy of the rows that served names at this moment, so it
            // agrees with what was filed until something changes it. The updates have an empty
            // condition and reach every copied row: serving the whole tariff answers all its
            // filings at once.
            CopyTable(Database(), FilingRow::kTable, served, package, "ZQMSG_REV");
            package.Update("ZQMSG_REV", {},
                           {{"ZEMB_response", "ACCEPTED"},
                            {"ZEMB_response_date", clock.Now()},
                            {"revision_status", status}});
            // Without this step the package has filings but no table of sections, which a check
            // reports as a reply that could not be received.
            if (withSections) {
                CopyTable(Database(), ProposedRow::kTable, served, package, "ZQMSG_REVSECT");
                package.Update("ZQMSG_REVSECT", {}, {{"sect_status", status}});
            }
            // Spoiling comes last, so its values replace the ones written above. It runs inside
            // the transaction, and if that fails the method returns before anything is zipped.
            if (spoil) {
                spoil(package);
            }
        }));
        // The archive is begun anew, so that it holds this one package and nothing of the last.
        QFile::remove(reply);
        AddToZip(reply, {package.Path()});
    }

    QProcess server;
    // Python's handler drops what follows a question mark before it looks for the file, so
    // requests to this path get the same bytes whatever they ask. While the file is missing, the
    // server answers with an error.
    const QString reply = folder.Make("Vorpash") + "/wc.dll";
    Where served = Of(tariff);  ///< The filings that the server speaks of.
    const FilingKey filing{tariff, 1};
};

// The server cannot tell the two questions apart and sends the first tariff's rows both times. The
// second check thus gets a well-formed reply with nothing on the tariff it asked about, and must
// leave that tariff as it was.
TEST_F(StatusReplies, OnlyTheTariffAskedAboutIsChanged) {
    const TariffKey other = AddTariff("Other");
    ServeAcceptance();

    EXPECT_TRUE(CheckFilingStatus(mine, filing));
    EXPECT_FALSE(CheckFilingStatus(mine, {other, 1}));

    EXPECT_EQ(GetTariffStatus(Database(), tariff), BaselineAccepted);
    EXPECT_EQ(GetTariffStatus(Database(), other), NotBaselined);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received", "No Status"));
    // The unpacked package must not stay behind in the temp folder after either outcome.
    EXPECT_THAT(QDir(mine.app.Path("temp")).entryList({"ZQMSG*"}), IsEmpty());
}

TEST_F(StatusReplies, AnUnusableReplyIsReportedAndAnOldOneIsNeverTaken) {
    const auto expectFailure = [&](const char* text) {
        // Prompts pile up in the prompter, so the list is emptied before each check; the exact
        // match below then sees the titles of one check alone.
        prompter.shown.clear();
        EXPECT_FALSE(CheckFilingStatus(mine, filing));
        EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Retrieved"));
        EXPECT_THAT(prompter.LastText(), HasText(text));
    };

    // Three replies arrive but cannot be used: a refusal in plain text, a page that is no zip
    // archive, and an archive whose package lacks the table of sections. The second is told as a
    // decompression error, the others as not received.
    WriteFile(reply, "Fail: unknown company");
    expectFailure("could not be recieved");
    WriteFile(reply, "<html>Please log on to the proxy</html>");
    expectFailure("A decompression error");
    ServeAcceptance(false);
    expectFailure("could not be recieved");

    ServeAcceptance();
    // A good package is moved to the place where a fetched reply is stored, which leaves nothing
    // at the server's path. A check that read whatever lay there after a failed download would
    // apply it and succeed.
    MoveOver(reply, mine.app.Path("ZQMSG.ZIP"));
    expectFailure("could not be recieved");

    prompter.shown.clear();
    clock.now = clock.now.addDays(1);
    // RevisionStatusCheck stays silent here where CheckFilingStatus prompts, yet it still notes
    // the day of the attempt under REV CHECK.
    EXPECT_FALSE(RevisionStatusCheck(mine, tariff));
    EXPECT_THAT(prompter.shown, IsEmpty());
    EXPECT_THAT(mine.app.Info("REV CHECK"), HasText("03/10/2026 "));
    EXPECT_EQ(Filing(filing).revision_status, BaselinePending);
}

TEST_F(StatusReplies, AReplyOnlyOfFilingsNotHeldHereSaysAllIsUpToDate) {
    // Both tables get the same filing number, so the package agrees with itself and is simply
    // about a filing that this database does not hold. Nothing is applied, so no ZQMSG.txt is
    // written either.
    ServeAcceptance(true, BaselineAccepted, [](Container& package) {
        for (const char* table : {"ZQMSG_REV", "ZQMSG_REVSECT"}) {
            package.Update(table, {}, {{"revision_id", 99}});
        }
    });
    clock.now = clock.now.addDays(1);

    EXPECT_FALSE(RevisionStatusCheck(mine, tariff));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_THAT(prompter.LastText(), HasText("up to date"));
    EXPECT_FALSE(QFile::exists(mine.app.Path("ZQMSG.txt")));
    EXPECT_EQ(Filing(filing).revision_status, BaselinePending);
}

/// 2^32, which a 32-bit read of an id drops.
constexpr qint64 kWide = qint64{1} << 32;

/// A revision of section 2. that ZEMB has docketed, and replies about it that must not be used.
class HostileReplies : public StatusReplies {
protected:
    // Filing 1 is the baseline and the revision becomes filing 2, with section 2. as its one
    // section. Narrowing served to the revision leaves one row in each table of a package, so an
    // update without a condition changes exactly that row.
    HostileReplies() {
        AddSections({"1.", "2."});
        Baseline();
        revision = Propose(OpenFiling(), "2.", Day("2026-06-01")).Filing();
        section = Section("2.").sect_id;
        served = Of(revision);
        Set(FilingRow::kTable, Of(revision), {{"revision_status", Pending}});
        Set(ProposedRow::kTable, Of(revision), {{"sect_status", Pending}});
    }

    /// Every file under the test's folder, but the server's.
    [[nodiscard]] QStringList Files() const {
        // Hidden files count and subfolders are searched, so a stray temporary file shows up
        // wherever it lies. The reply and its package are taken out because ServeAcceptance writes
        // both itself. Sorting gives a fixed order, which the directory walk does not promise.
        QStringList files;
        QDirIterator all(folder.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            files << QDir(folder.Path()).relativeFilePath(all.next());
        }
        files.removeAll(QDir(folder.Path()).relativeFilePath(reply));
        files.removeAll("zqmsg.dbc");
        files.sort();
        return files;
    }
    // A hash of the whole database file also tells of a write to a table that no expectation
    // reads.
    [[nodiscard]] QByteArray Digest() const {
        return QCryptographicHash::hash(ReadFile(containerPath), QCryptographicHash::Sha256);
    }
    // ZQMSG.txt appears once an applied answer has been acknowledged. It outlasts the check, so a
    // test that checks again removes it first, or the old file would pass for a new
    // acknowledgement.
    [[nodiscard]] bool Acknowledged() const { return QFile::exists(mine.app.Path("ZQMSG.txt")); }

    FilingKey revision;
    int section = 0;
};

// Each case takes a reply that would be accepted and spoils it in one way, so the reason reported
// must come from that. The refusal covers the whole reply: the database stays the same byte for
// byte, nothing is acknowledged, and the prompt and the log both give the reason.
TEST_F(HostileReplies, AReplyThatFailsACheckIsUsedForNothing) {
    const auto set = [](const char* table, const char* field, Value value) {
        // The arguments are captured by value because the change is made later, when
        // ServeAcceptance calls it and set has long returned. The table and field names are string
        // literals, so the copied pointers stay valid.
        return [=](Container& package) { package.Update(table, {}, {{field, value}}); };
    };
    const struct {
        const char* name;
        std::function<void(Container&)> spoil;
        // A part of the message that must appear, not all of it; the longer ones also pin the row
        // that is named in front of the reason.
        const char* reason;
    } cases[] = {
        {"a status in words", set("ZQMSG_REV", "revision_status", "accepted"),
         "revision_status is not a whole number"},
        {"no status", set("ZQMSG_REV", "revision_status", Value()), "revision_status is missing"},
        {"an unknown status", set("ZQMSG_REV", "revision_status", 777), "revision_status 777 is unknown"},
        {"an unknown section status", set("ZQMSG_REVSECT", "sect_status", 777), "sect_status 777 is unknown"},
        {"a day that no month has", set("ZQMSG_REVSECT", "effective_date", "31/31/2026"),
         "effective_date is not a date"},
        {"an answer from the year 9999",
         set("ZQMSG_REV", "ZEMB_response_date", QDateTime(Day("9999-12-31"), {})),
         "response time lies more than two days ahead of this desktop's clock"},
        {"no row for the filing", [](Container& package) { package.Delete("ZQMSG_REV", {}); },
         "no row for the filing"},
        {"a row of another company", set("ZQMSG_REVSECT", "respondent_id", kCompany + 1), "another company"},
        {"a row of another filing", set("ZQMSG_REVSECT", "revision_id", 1),
         "another company, tariff or filing"},
        {"a section that is its own parent", set("ZQMSG_REVSECT", "parent_id", section), "its own parent"},
        {"a text wider than its field", set("ZQMSG_REVSECT", "user_text", "eleven char"),
         "user_text is longer than 10 characters"},
        {"a row of another tariff", set("ZQMSG_REV", "tariff_id", 2), "another company, tariff or filing"},
        {"another type of filing", set("ZQMSG_REV", "submission_type", kNewType),
         "submission_type 1 is not that of the filing, 3"},
        {"a revision made a cancellation", set("ZQMSG_REVSECT", "sect_rev_type", "CANCEL SECT"),
         "sect_rev_type is not what was filed"},
        {"a revision made an added section",
         set("ZQMSG_REVSECT", "misc_other", TagAdd(kOperationTag, kAddedSection, {})),
         "misc_other is not what was filed"},
        {"a section moved", set("ZQMSG_REVSECT", "parent_id", 9), "parent_id is not what was filed"},
        // ZEMB decides on what was filed; its copy is never what comes into force.
        {"another text", set("ZQMSG_REVSECT", "sect_text", QByteArray("{\\rtf1 Nobody filed this.}")),
         "the row of section 2. (id 2, option A): its sect_text is not what was filed"},
        {"another plain text", set("ZQMSG_REVSECT", "sect_plain", "Nobody filed this."),
         "sect_plain is not what was filed"},
        {"another title", set("ZQMSG_REVSECT", "sect_title", "Free service"),
         "sect_title is not what was filed"},
        {"another number", set("ZQMSG_REVSECT", "sect_num", "9."), "sect_num is not what was filed"},
        {"another level", set("ZQMSG_REVSECT", "sect_level", 4), "sect_level is not what was filed"},
        {"another path", set("ZQMSG_REVSECT", "tree_str", "00009\\"), "tree_str is not what was filed"},
        {"another picture", set("ZQMSG_REVSECT", "image_id", 77), "image_id is not what was filed"},
        {"another priority", set("ZQMSG_REVSECT", "apply_ord", 9999), "apply_ord is not what was filed"},
        {"a retirement", set("ZQMSG_REVSECT", "retired_date", "2026-07-01"),
         "retired_date is not what was filed"},
        // A version in force needs its first day.
        {"an acceptance without an effective date", set("ZQMSG_REVSECT", "effective_date", ""),
         "the row of section 2. (id 2, option A): it is accepted without an effective date"},
        {"an acceptance whose effective date is null", set("ZQMSG_REVSECT", "effective_date", Value()),
         "it is accepted without an effective date"},
        {"a conditional acceptance without an effective date",
         [](Container& package) {
             package.Update("ZQMSG_REVSECT", {},
                            {{"sect_status", ConditionallyAccepted}, {"effective_date", ""}});
         },
         "it is accepted without an effective date"},
        // Every id is read at its full width: cut to 32 bits, these would be section 2.
        {"our section's id plus 2^32", set("ZQMSG_REVSECT", "sect_id", kWide + section),
         "the row of section 4294967298: its sect_id is not the id of a section"},
        {"our section's id plus 2^32, cancelled",
         [&](Container& package) {
             package.Update("ZQMSG_REVSECT", {},
                            {{"sect_id", kWide + section}, {"sect_rev_type", "CANCEL SECT"}});
         },
         "its sect_id is not the id of a section"},
        {"a parent's id plus 2^32", set("ZQMSG_REVSECT", "parent_id", kWide),
         "parent_id does not fit its field"},
        {"a filing's id plus 2^32",
         [](Container& package) {
             // Both tables are changed alike, so their rows still agree with each other. Cut to 32
             // bits, 4294967298 would be 2, the revision itself, and the reply would pass for its
             // answer.
             for (const char* table : {"ZQMSG_REV", "ZQMSG_REVSECT"}) {
                 package.Update(table, {}, {{"revision_id", kWide + 2}});
             }
         },
         "its revision_id 4294967298 is not the id of a company, tariff or filing"},
        {"a status beyond 32 bits", set("ZQMSG_REV", "revision_status", kWide + 560),
         "revision_status does not fit its field"},
        // A decision covers every section of the filing, each once.
        {"no row for the section", [](Container& package) { package.Delete("ZQMSG_REVSECT", {}); },
         "it has no row for section 2. (id 2, option A)"},
        {"the row under a negative id", set("ZQMSG_REVSECT", "sect_id", -section),
         "it has no row for section 2."},
        {"the row of a section not in the filing", set("ZQMSG_REVSECT", "sect_id", Section("1.").sect_id),
         "it has no row for section 2."},
        {"the row marked deleted",
         [](Container& package) {
             package.ChangeStructure("ZQMSG_REVSECT",
                                     "ALTER TABLE main.ZQMSG_REVSECT ADD COLUMN deleted LOGICAL DEFAULT 1");
         },
         "it has no row for section 2."},
        {"a section twice",
         [](Container& package) {
             // The rows are copied out first and one is inserted after the reading has ended, so
             // the table does not change while it is being walked.
             std::vector<Record> rows;
             package.ForEachRecord("ZQMSG_REVSECT", {}, [&](const Record& row) { rows.push_back(row); });
             package.Insert("ZQMSG_REVSECT", rows.front());
         },
         "comes twice"},
    };
    // Both are taken once, before the first case, so a lasting change made by one case fails the
    // cases after it as well.
    const QByteArray digest = Digest();
    const QStringList files = Files();
    for (const auto& [name, spoil, reason] : cases) {
        SCOPED_TRACE(name);
        prompter.shown.clear();
        // Accepted would bring the section into force, so a spoilt reply that slipped through
        // would show in the database.
        ServeAcceptance(true, Accepted, spoil);

        EXPECT_FALSE(CheckFilingStatus(mine, revision));

        EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Used"));
        EXPECT_THAT(prompter.LastText(), HasText("could not be used"));
        EXPECT_THAT(prompter.LastText(), HasText(reason));
        EXPECT_THAT(myStation.Log(), HasText(reason));
        EXPECT_EQ(Digest(), digest);
        EXPECT_FALSE(Acknowledged());
        // Each file known from before is struck off the list, and one that has vanished is named
        // in the failure. What is left was added by the checks: the log and the fetched archive
        // may be there, an unpacked package may not.
        QStringList added = Files();
        for (const QString& file : files) {
            EXPECT_TRUE(added.removeOne(file)) << qPrintable(file);
        }
        EXPECT_THAT(added, testing::IsSubsetOf(
                               {QString("my programs/ZEMBTARIFF.log"), QString("my programs/ZQMSG.ZIP")}));
    }

    // Unpacked, it would fill the disk.
    prompter.shown.clear();
    QFile::remove(reply);
    // 1536 times 2^20 is 1610612736 bytes, half as much again as the limit of 1073741824. The
    // archive is refused in the unpacking, before there is a package to judge, so the prompt says
    // not Retrieved where the cases above say not Used.
    WriteZipBomb(reply, "ZQMSG.DBC", qint64{1536} << 20);
    EXPECT_FALSE(CheckFilingStatus(mine, revision));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Retrieved"));
    EXPECT_THAT(myStation.Log(), HasText("more than the 1073741824 that it may"));
    EXPECT_EQ(Digest(), digest);
    EXPECT_FALSE(Acknowledged());

    // None of them counts as the latest answer.
    ServeAcceptance(true, Accepted);
    // A refused reply must not enter the comparison of response times: had the one dated 9999 been
    // remembered, this answer would look older and be passed over.
    EXPECT_TRUE(CheckFilingStatus(mine, revision));
    EXPECT_EQ(SectGetEffRec(Database(), {tariff, section}, Day("2026-06-01"))->rev_id, revision.revision_id);
    EXPECT_TRUE(Acknowledged());
}

TEST_F(HostileReplies, ADecisionTakesWhatZembDecidesAndNothingElse) {
    // The row is read before the check, to show afterwards that the decision left its lock alone.
    const ProposedRow filed = *Database().First<ProposedRow>(Of(revision));
    ServeAcceptance(true, Accepted, [](Container& package) {
        package.ChangeStructure("ZQMSG_REVSECT", "ALTER TABLE main.ZQMSG_REVSECT ADD COLUMN sect_fee TEXT");
        package.Update("ZQMSG_REVSECT", {},
                       {{"ZEMB_order", "Order 7"},
                        {"issuance_date", "2026-05-20"},
                        {"sect_fee", "a field that only ZEMB has"},
                        {"locked_by", "MALLORY"},
                        {"fielddone", "2027-01-01 00:00:00"}});
        package.Update("ZQMSG_REV", {}, {{"ZEMB_docket", "TF26-7"}, {"poc_name", "Mallory"}});
    });

    EXPECT_TRUE(CheckFilingStatus(mine, revision));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    const ProposedRow decided = *Database().First<ProposedRow>(Of(revision));
    // What ZEMB decides is taken from the package: status, order, issuance date and docket. The
    // lock and the contact name keep the values held here, and the unknown column sect_fee does
    // not stop the reply.
    EXPECT_EQ(decided.sect_status, Accepted);
    EXPECT_EQ(decided.ZEMB_order, "Order 7");
    EXPECT_EQ(decided.issuance_date, Day("2026-05-20"));
    EXPECT_EQ(decided.locked_by, filed.locked_by);
    // The section's fielddone becomes the filing's response time, not the 2027 value that the
    // package carries in that field.
    EXPECT_EQ(decided.fielddone, Filing(revision).ZEMB_response_date);
    EXPECT_EQ(Filing(revision).ZEMB_docket, "TF26-7");
    EXPECT_NE(Filing(revision).poc_name, "Mallory");
    EXPECT_EQ(SectGetEffRec(Database(), {tariff, section}, Day("2026-06-01"))->rev_id, revision.revision_id);
}

TEST_F(HostileReplies, AnAnswerDatedAheadOfOurClockHidesNoLaterOne) {
    // ZEMB's real answer comes an hour after one dated ahead of our clock, and is fetched before or after our
    // clock has passed the time of the first.
    const struct {
        const char* name;
        // Both 23 and 26 hours lie within the two days beyond which a response time is refused.
        int hoursAhead;
        std::chrono::hours fetchedAfter;
        bool momentKept;  ///< Whether the filing kept the moment at which its answer was applied.
    } cases[] = {
        {"fetched at once", 23, std::chrono::hours(0), true},
        {"fetched the next day", 23, std::chrono::hours(24), true},
        {"fetched the next day by a filing that kept no moment", 23, std::chrono::hours(24), false},
        {"dated in a zone across the date line", 26, std::chrono::hours(24), true},
    };
    // One fetch with its expected outcome: the result, the wording and the acknowledgement have to
    // agree. The acknowledgement file is removed first, as it would remain from the fetch before.
    const auto fetch = [&](bool applied) {
        prompter.shown.clear();
        QFile::remove(mine.app.Path("ZQMSG.txt"));
        EXPECT_EQ(CheckFilingStatus(mine, revision), applied);
        EXPECT_THAT(prompter.LastText(), HasText(applied ? "retrieved and applied" : "up to date"));
        EXPECT_EQ(Acknowledged(), applied);
    };
    for (const auto& [name, hoursAhead, fetchedAfter, momentKept] : cases) {
        SCOPED_TRACE(name);
        ServeAcceptance(true, Accepted, [&](Container& package) {
            package.Update("ZQMSG_REV", {}, {{"ZEMB_response_date", clock.Now().addSecs(hoursAhead * 3600)}});
        });
        fetch(true);
        // The filing keeps our own moment of applying, apart from the response time that ZEMB
        // gave. Equality holds because the test clock stands still during a check.
        EXPECT_EQ(Filing(revision).fielddone, clock.Now());
        // The same answer fetched again must count as known, although its date still lies ahead of
        // the clock.
        fetch(false);
        if (!momentKept) {
            Set(FilingRow::kTable, Of(revision), {{"fielddone", ""}});
        }
        // Say the first answer is fetched at T and dated T plus 23 hours. The real one is dated T
        // plus 1 hour and 1 minute, the minute coming from ServeAcceptance, so by date alone it
        // looks older. Waiting 24 hours more puts the clock at T plus 25 hours and 1 minute: past
        // the 23 hours, but still short of the 26 in the last case.
        clock.Wait(std::chrono::hours(1));
        ServeAcceptance(true, Rejected);
        clock.Wait(fetchedAfter);

        fetch(true);

        EXPECT_EQ(Filing(revision).revision_status, Rejected);
        // The rejection takes back what the first answer brought into force: the version found for
        // that day no longer carries the revision's number.
        EXPECT_EQ(SectGetEffRec(Database(), {tariff, section}, Day("2026-06-01"))->rev_id, 0);
        // Once our clock has passed the first answer's time, the real one is still the latest.
        clock.Wait(std::chrono::hours(48));
        fetch(false);
    }
}

TEST_F(HostileReplies, AnOlderAnswerFetchedLateReplacesNoNewerOne) {
    const QString older = folder.Path("older.zip");
    for (const int hoursAhead : {0, 23}) {
        SCOPED_TRACE(QString("the newer answer dated %1 hours ahead").arg(hoursAhead).toStdString());
        // The rejection is made first but not fetched, only set aside. It is one minute older than
        // the acceptance, and 23 hours and 1 minute older in the second pass.
        ServeAcceptance(true, Rejected);
        // QFile::copy does not write over an existing file, so the target is removed before each
        // copy, here and below.
        QFile::remove(older);
        ASSERT_TRUE(QFile::copy(reply, older));
        ServeAcceptance(true, Accepted, [&](Container& package) {
            package.Update("ZQMSG_REV", {}, {{"ZEMB_response_date", clock.Now().addSecs(hoursAhead * 3600)}});
        });
        ASSERT_TRUE(CheckFilingStatus(mine, revision));
        // The server now offers the rejection late. Unlike the second answer in the test above, it
        // is dated before the moment at which the other one was applied, so it must not undo it.
        QFile::remove(reply);
        ASSERT_TRUE(QFile::copy(older, reply));
        QFile::remove(mine.app.Path("ZQMSG.txt"));
        prompter.shown.clear();

        EXPECT_FALSE(CheckFilingStatus(mine, revision));

        EXPECT_THAT(prompter.LastText(), HasText("up to date"));
        EXPECT_FALSE(Acknowledged());
        EXPECT_EQ(Filing(revision).revision_status, Accepted);
        EXPECT_EQ(SectGetEffRec(Database(), {tariff, section}, Day("2026-06-01"))->rev_id,
                  revision.revision_id);
    }
}

TEST_F(HostileReplies, AnswersAreComparedToTheSecondAsTheyAreStored) {
    // ServeAcceptance moves the clock on by a minute, so this is the moment at which the first
    // package is served. The later packages carry the same second, since it is fixed here while
    // the clock goes on.
    const QString second = clock.Now().addSecs(60).toString("yyyy-MM-dd HH:mm:ss");
    const auto at = [&](const char* fraction) {
        return [time = second + fraction](Container& package) {
            package.Update("ZQMSG_REV", {}, {{"ZEMB_response_date", time}});
        };
    };
    // The stored time has no fraction. Compared in full, .700 would lie after the stored second
    // and the same answer would look new at each poll; cut to the second, .700 and .200 both equal
    // what is stored.
    ServeAcceptance(true, Accepted, at(".700"));
    ASSERT_TRUE(CheckFilingStatus(mine, revision));

    // The same answer polled again, and one that ZEMB gave earlier in the same second.
    for (const auto& [status, fraction] : {std::pair(Accepted, ".700"), std::pair(Rejected, ".200")}) {
        SCOPED_TRACE(fraction);
        prompter.shown.clear();
        QFile::remove(mine.app.Path("ZQMSG.txt"));
        ServeAcceptance(true, status, at(fraction));

        EXPECT_FALSE(CheckFilingStatus(mine, revision));

        EXPECT_THAT(prompter.LastText(), HasText("up to date"));
        EXPECT_FALSE(Acknowledged());
    }
    EXPECT_EQ(Filing(revision).revision_status, Accepted);
}

TEST_F(HostileReplies, AnAnswerTakenIsNotHeldAgainToWhatWasFiledSince) {
    ServeAcceptance(true, Accepted);
    ASSERT_TRUE(CheckFilingStatus(mine, revision));
    // As an upgrade renames an old cover page; ZEMB keeps the name that was filed.
    Set(ProposedRow::kTable, Of(revision), {{"sect_title", "Renamed since"}});
    QFile::remove(mine.app.Path("ZQMSG.txt"));
    prompter.shown.clear();

    // The package was made before the renaming and still has the filed title, which now differs
    // from the database. An answer already taken must be passed over before its rows are held to
    // the filing, or this one would be refused with a prompt.
    EXPECT_FALSE(CheckFilingStatus(mine, revision));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_THAT(prompter.LastText(), HasText("up to date"));
    EXPECT_THAT(myStation.Log(), Not(HasText("not used")));
    EXPECT_FALSE(Acknowledged());
}

TEST_F(HostileReplies, AReplysFilingsAreAppliedInTheOrderZembAnsweredThem) {
    // A second revision of section 2. for the same day, so that the order of acceptance decides
    // which of the two stands.
    const FilingKey answeredFirst = Propose(OpenFiling(), "2.", Day("2026-06-01")).Filing();
    Set(FilingRow::kTable, Of(answeredFirst), {{"revision_status", Pending}});
    Set(ProposedRow::kTable, Of(answeredFirst), {{"sect_status", Pending}});
    // The constructor narrowed this to one filing. It is widened before the package is made, so
    // the reply speaks of the baseline and both revisions.
    served = Of(tariff);
    // Filing 2 is dated 60 seconds after filing 3, the reverse of their numbers, so applying by
    // number and applying by time give different results.
    ServeAcceptance(true, Accepted, [&](Container& package) {
        package.Update("ZQMSG_REV", Of(revision), {{"ZEMB_response_date", clock.Now().addSecs(60)}});
    });
    clock.now = clock.now.addDays(1);

    EXPECT_TRUE(RevisionStatusCheck(mine, tariff));

    // Of two versions from one day, the one accepted first stands; in the package's order it would be the
    // other.
    EXPECT_EQ(SectGetEffRec(Database(), {tariff, section}, Day("2026-06-01"))->rev_id,
              answeredFirst.revision_id);
}

TEST_F(HostileReplies, RowsOfWhatWeDoNotHoldAreIgnoredWhateverTheyHold) {
    served = Of(tariff);
    ServeAcceptance(true, Accepted, [&](Container& package) {
        std::vector<Record> rows;
        package.ForEachRecord("ZQMSG_REVSECT", Of(revision), [&](const Record& row) { rows.push_back(row); });
        // This becomes section 52 of filing 2, which that filing does not have. Its status and
        // date would have the reply refused if they stood in the row of section 2.; that row stays
        // in the package untouched, so the filing is still fully covered.
        Record stranger = rows.front();
        stranger.Set("sect_id", section + 50);
        stranger.Set("sect_status", 777);
        stranger.Set("effective_date", "31/31/2026");
        package.Insert("ZQMSG_REVSECT", stranger);  // twice, too
        package.Insert("ZQMSG_REVSECT", stranger);
        // Filing 99 is not held here. Its row comes twice, with a status in words and a response
        // time far ahead, and none of this may count against the filings that are held.
        Record unknown;
        package.ForEachRecord("ZQMSG_REV", Of(revision), [&](const Record& row) { unknown = row; });
        unknown.Set("revision_id", 99);
        unknown.Set("revision_status", "accepted");
        unknown.Set("ZEMB_response_date", QDateTime(Day("9999-12-31"), {}));
        package.Insert("ZQMSG_REV", unknown);
        package.Insert("ZQMSG_REV", unknown);
        stranger.Set("revision_id", 99);
        package.Insert("ZQMSG_REVSECT", stranger);
    });
    // One sum over approved versions, proposed versions and filings, so a stray row added to one
    // of the three tables shows.
    const auto count = [&] {
        return Database().Count(ApprovedRow::kTable) + Database().Count(ProposedRow::kTable) +
               Database().Count(FilingRow::kTable);
    };
    const auto rows = count();
    clock.now = clock.now.addDays(1);

    EXPECT_TRUE(RevisionStatusCheck(mine, tariff));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_THAT(prompter.LastText(), HasText("retrieved and applied"));
    EXPECT_THAT(myStation.Log(), Not(HasText("not used")));
    EXPECT_EQ(SectGetEffRec(Database(), {tariff, section}, Day("2026-06-01"))->rev_id, revision.revision_id);
    EXPECT_EQ(count(), rows + 1) << "the accepted version, and nothing of filing 99 or section "
                                 << section + 50;
    EXPECT_TRUE(Acknowledged());
}

TEST_F(HostileReplies, ARefusedFilingIsNeverCalledUpToDate) {
    served = Of(tariff);
    // The revision's answer is unusable in both passes. In the first, the baseline's row has no
    // response time and brings nothing new, so the refusal must be the only prompt and not be
    // followed by word that all is up to date. The pass that applies the baseline comes second,
    // since it changes the database that the other relies on.
    for (const bool baselineIsNew : {false, true}) {
        SCOPED_TRACE(baselineIsNew ? "the baseline's answer is new" : "the baseline's answer is old");
        prompter.shown.clear();
        ServeAcceptance(true, Accepted, [&](Container& package) {
            package.Update("ZQMSG_REVSECT", Of(revision), {{"sect_status", 777}});
            if (!baselineIsNew) {
                package.Update("ZQMSG_REV", Of(filing), {{"ZEMB_response_date", Value()}});
            }
        });
        clock.now = clock.now.addDays(1);

        EXPECT_EQ(RevisionStatusCheck(mine, tariff), baselineIsNew);

        if (baselineIsNew) {
            EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Used", "Status Received"));
            EXPECT_THAT(prompter.LastText(), HasText("retrieved and applied"));
        } else {
            EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Used"));
        }
        EXPECT_EQ(Filing(revision).revision_status, Pending);
    }
}

TEST_F(HostileReplies, AFilingThatCouldNotBeAppliedIsToldApartFromTheRest) {
    served = Of(tariff);
    ServeAcceptance(true, Accepted);
    // The lock lasts as long as this object, so it is kept in a variable until the check is done.
    // It holds the section's row of filing 2 and so stops that filing alone.
    const Lock editing = ColleagueLocks(*Database().First<ProposedRow>(Of(revision)));

    // The result is true because something was applied, here the baseline, though filing 2 was
    // not.
    EXPECT_TRUE(RevisionStatusCheck(mine, tariff));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Applied"));
    EXPECT_THAT(prompter.LastText(), HasText("filing 2 could not be applied"));
    EXPECT_THAT(prompter.LastText(), HasText("The other revision status updates have been applied"));
    EXPECT_EQ(Filing(filing).revision_status, Accepted);
    EXPECT_EQ(Filing(revision).revision_status, Pending);
}

/// A server that removes the database's lock file as it hears, the first time, that an answer was applied,
/// and that notes which filings it heard of.
class LosingReplies : public HostileReplies {
protected:
    LosingReplies() {
        // This ends the plain server that the base class started. Under -c the arguments begin at
        // sys.argv[1]: the folder to serve, the lock file to remove and the file for the notes.
        // The filing's number is what follows the last tilde of the request. The lock file goes
        // before that request is answered, so it is missing by the time the check turns to the
        // next filing.
        Serve({"-c", R"(
import http.server, os, sys
removed = False
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        global removed
        if 'FieldRevStatusDone' in self.path:
            with open(sys.argv[3], 'a') as heard:
                print(self.path.rsplit('~', 1)[1], file=heard)
            if not removed:
                os.remove(sys.argv[2])
                removed = True
        super().do_GET()
server = http.server.HTTPServer(('127.0.0.1', 0), lambda *a: Handler(*a, directory=sys.argv[1]))
print('Serving HTTP on 127.0.0.1 port', server.server_port, '(with a file to remove)', flush=True)
server.serve_forever()
)",
               folder.Path(), containerPath + LockFile::kSuffix, heard});
    }

    /// The filings that the server heard were applied, in the order it heard of them.
    [[nodiscard]] QStringList Acknowledged() const {
        // The notes end in a line break, which would leave an empty piece after the split. This
        // method hides the one of the same name in the base class, which tells only whether there
        // was an acknowledgement.
        return QString::fromUtf8(ReadFile(heard)).split('\n', Qt::SkipEmptyParts);
    }

    /// The next check, once the database is opened anew.
    bool CheckAgain() {
        colleague.CloseDatabase();
        mine.OpenDatabase(containerPath);
        // Cleared after the opening, so that a prompt from it would not be counted as one from the
        // check.
        prompter.shown.clear();
        clock.now = clock.now.addDays(1);
        return RevisionStatusCheck(mine, tariff);
    }

    // Being a member with an initializer, it is set before the constructor's body hands the path
    // to the script.
    const QString heard = folder.Path("heard.txt");
};

// A lock file lost midway through a reply, here as the server hears that the first answer was applied,
// refuses the answers left. The loss is told once, and then which answer was applied and which waits for the
// next check; the one applied stays applied and acknowledged, and the next check, once the database is opened
// anew, applies and acknowledges only the one left.
TEST_F(LosingReplies, ALockFileLostMidwaySaysWhichAnswersWereAppliedBefore) {
    served = Of(tariff);
    // The minute's difference fixes the order: filing 1 is applied first, its acknowledgement
    // costs the lock file, and filing 2 is the one left over.
    ServeAcceptance(true, Accepted, [&](Container& package) {
        package.Update("ZQMSG_REV", Of(revision), {{"ZEMB_response_date", clock.Now().addSecs(60)}});
    });
    clock.now = clock.now.addDays(1);

    EXPECT_TRUE(RevisionStatusCheck(mine, tariff));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost", "Status not Applied"));
    EXPECT_THAT(prompter.LastText(), HasText("filing 2 could not be applied"));
    EXPECT_THAT(prompter.LastText(), HasText("The response to filing 1 has been applied"));
    // That wording belongs to a record that a colleague has locked, which is not what stopped
    // filing 2.
    EXPECT_THAT(prompter.LastText(), Not(HasText("Someone may be")));
    EXPECT_EQ(Filing(filing).revision_status, Accepted);
    EXPECT_EQ(Filing(revision).revision_status, Pending);
    EXPECT_THAT(Acknowledged(), ElementsAre("1"));

    EXPECT_TRUE(CheckAgain());
    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_EQ(Filing(revision).revision_status, Accepted);
    EXPECT_THAT(Acknowledged(), ElementsAre("1", "2"));
}

// An answer refused for a reason of its own before the loss keeps that reason, and only the answer that the
// loss stopped is told under it; both are applied and acknowledged at the next check, the applied one not
// again.
TEST_F(LosingReplies, AnAnswerRefusedBeforeALostLockFileKeepsItsOwnReason) {
    // This becomes filing 3. It changes another section on another day than the revision does, so
    // the two do not touch each other.
    const FilingKey third = Propose(OpenFiling(), "1.", Day("2026-07-01")).Filing();
    Set(FilingRow::kTable, Of(third), {{"revision_status", Pending}});
    Set(ProposedRow::kTable, Of(third), {{"sect_status", Pending}});
    served = Of(tariff);
    ServeAcceptance(true, Accepted);
    // The optional lets the lock be released midway. Filing 1 is refused because of it, filing 2
    // is applied and its acknowledgement removes the lock file, and filing 3 meets the loss.
    std::optional<Lock> editing = ColleagueLocks(*Database().First<FilingRow>(Of(filing)));
    clock.now = clock.now.addDays(1);

    EXPECT_TRUE(RevisionStatusCheck(mine, tariff));

    EXPECT_THAT(prompter.Titles(), ElementsAre("Database Lock File Lost", "Status not Applied"));
    const QString told = prompter.LastText();
    EXPECT_THAT(told, HasText("filing 1 could not be applied. Someone may be"));
    EXPECT_THAT(told, HasText("filing 3 could not be applied; no change is saved"));
    EXPECT_THAT(told, HasText("The response to filing 2 has been applied"));
    // Each reason is told once, with the filing it belongs to, and not repeated for the other.
    EXPECT_EQ(told.count("Someone may be"), 1);
    EXPECT_EQ(told.count("opened anew"), 1);
    EXPECT_NE(Filing(filing).revision_status, Accepted);
    EXPECT_EQ(Filing(revision).revision_status, Accepted);
    EXPECT_EQ(Filing(third).revision_status, Pending);
    EXPECT_THAT(Acknowledged(), ElementsAre("2"));

    // The colleague lets go before CheckAgain closes that station's database and tries filing 1
    // once more.
    editing.reset();
    EXPECT_TRUE(CheckAgain());
    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received"));
    EXPECT_EQ(Filing(filing).revision_status, Accepted);
    EXPECT_EQ(Filing(third).revision_status, Accepted);
    EXPECT_THAT(Acknowledged(), ElementsAre("2", "1", "3"));
}

}  // namespace zq
