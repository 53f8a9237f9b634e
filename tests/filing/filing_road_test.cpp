#include "filing/attachments.h"
#include "filing/package.h"
#include "filing/proposals.h"
#include "filing/status_check.h"
#include "filing/submission.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/faults.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"
#include "tariff/filing_types.h"
#include "tariff/in_force.h"
#include "tariff/tariffs.h"

namespace zq {

using enum StatusCode;

/// Filings on their way to the stand-in and back.
class FilingRoad : public SharedTariff {
protected:
    // The sections are added without a baseline, because some tests send the baseline itself. The
    // others call Baseline() first.
    FilingRoad() {
        server.Connect(mine.app);
        server.Connect(colleague.app);
        AddSections({"1.", "1.1.", "2."});
    }

    /// Gives a filing the contacts and the letter without which none is sent.
    FilingKey Prepare(FilingKey filing, const QString& tags = {}) {
        // This overwrites any tags the filing already had, so a filing that needs some has to pass
        // them in here.
        Record fields{{"misc_other", tags}};
        for (const char* contact :
             {"poc_name", "poc_phone", "poc_email", "auth_name", "auth_title", "signer_email"}) {
            fields.Set(contact, "given");
        }
        Set(FilingRow::kTable, Of(filing), fields);
        // Setting the type to what it already is creates the attachment slots, and the letter goes
        // into the first of them. It therefore has to come before AttachFile.
        EXPECT_TRUE(ChangeSubType(Database(), filing, Filing(filing).submission_type));
        WriteFile(folder.Path("letter.pdf"), letter);
        prompter.WillPick(folder.Path("letter.pdf"));
        EXPECT_TRUE(AttachFile(mine, ListAttachments(Database(), filing).front().Key()));
        return filing;
    }

    FilingKey Revision() { return Prepare(Propose(OpenFiling(), "2.", june).Filing()); }

    /// A filing that takes up the section of an earlier one.
    FilingKey FollowUp(int type, FilingKey earlier, QDate effective) {
        const ProposedRow row = Propose(OpenFiling(type), "2.", effective);
        Set(ProposedRow::kTable, AtRow(row.recno),
            {{"linked_rev", earlier.revision_id}, {"linked_sect", row.sect_id}, {"linked_opt", "A"}});
        // The link is kept in three places: on the section, in this field and in a tag of the
        // filing. The tag goes through Prepare, which would erase it if it were set earlier.
        Set(FilingRow::kTable, Of(row.Filing()), {{"assoc_rev", earlier.revision_id}});
        return Prepare(row.Filing(), TagAdd("ASSOC REV ID", QString::number(earlier.revision_id), {}));
    }

    // Queues agreement to one question and returns the outcome, so tests of failures can use it
    // too; Send is the variant that insists on success.
    bool Submit(FilingKey filing) {
        prompter.WillAnswer(Answer::Ok);
        return SubmitFiling(mine, filing);
    }
    FilingKey Send(FilingKey filing) {
        EXPECT_TRUE(Submit(filing)) << qPrintable(prompter.LastText());
        return filing;
    }
    // The decision has to be on the server first, since the check returns false when there is no
    // news.
    void Hear(const QString& decision, FilingKey filing) {
        server.Decide(decision, filing);
        EXPECT_TRUE(CheckFilingStatus(mine, filing)) << qPrintable(prompter.LastText());
    }

    /// The filing whose version of section 2 is in force; -1 for none.
    int InForce(QDate day) {
        const auto version = SectGetEffRec(Database(), Section("2."), day);
        return version ? version->rev_id : -1;
    }
    // Gives the first section only, and throws if the filing has none, as with a report.
    ProposedRow Proposal(FilingKey filing) { return Database().First<ProposedRow>(Of(filing)).value(); }

    // Looks at the four traces a submission leaves: the filing's status, its time of sending, the
    // section's status and the tag with the original date.
    void ExpectUnsent(FilingKey filing) {
        EXPECT_EQ(Filing(filing).revision_status, Open);
        EXPECT_TRUE(Filing(filing).submitted.isNull());
        EXPECT_EQ(Proposal(filing).sect_status, Open);
        EXPECT_EQ(TagGet("ORIG EFF", Proposal(filing).misc_other), "");
    }

    // Reads the same rows from the server's register and from the local database and compares them
    // field by field, without the fields that each side keeps for itself.
    void ExpectServerHolds(const QString& table, const Where& rows, const QStringList& itsOwnFields = {}) {
        const auto read = [&](Container& container) {
            std::vector<Record> records;
            container.ForEachRecord(table, rows, [&](Record record) {
                for (const QString& field : itsOwnFields) {
                    record.Remove(field);
                }
                records.push_back(record);
            });
            return records;
        };
        Container theirs = server.Register(clock);
        // Two empty lists would be equal, so the comparison means something only if the server
        // holds rows at all.
        EXPECT_FALSE(read(theirs).empty()) << qPrintable(table);
        EXPECT_TRUE(read(theirs) == read(Database())) << qPrintable(table);
    }

    StandIn server;
    // Set once from the first tariff, so it still names that tariff's baseline after a test
    // switches `tariff`.
    const FilingKey baseline{tariff, 1};
    const QDate june = Day("2026-06-01");
    const QDate july = Day("2026-07-01");
    // Long enough that an upload which breaks off leaves less on the server than the letter alone
    // would take.
    const QByteArray letter = Noise(300'000);
};

TEST_F(FilingRoad, ATariffIsBaselinedAndThenRevised) {
    Set(ApprovedRow::kTable, Of(tariff), {{"effective_date", Day("2026-01-01")}});
    Send(Prepare(baseline));
    EXPECT_EQ(mine.context.nTariffStatus, BaselinePending);
    EXPECT_EQ(Version("2.").sect_status, BaselinePending);
    for (const char* table :
         {ApprovedRow::kTable, TariffRow::kTable, IdCounterRow::kTable, AttachmentRow::kTable}) {
        ExpectServerHolds(table, Of(tariff));
    }
    Hear("accept", baseline);
    EXPECT_EQ(mine.context.nTariffStatus, BaselineAccepted);

    const FilingKey filing = Prepare(OpenFiling());
    const RecNo revised = RevSectRevise(mine, filing, "A", Version("2.")).value();
    const RecNo added = RevSectAdd(mine, NewSection::Section, filing, "A", {}).value();
    const RecNo sketch = RevSectRevise(mine, filing, "A", Version("1.")).value();
    ASSERT_TRUE(RevSectCancel(mine, filing, "A", Version("1.1.")));
    // Written to all rows of the filing at once, so it has to come after the four sections were
    // put in it.
    Set(ProposedRow::kTable, Of(filing), {{"effective_date", june}});
    Set(ProposedRow::kTable, AtRow(revised), {{"sect_text", Rtf("Higher rates")}});
    Set(ProposedRow::kTable, AtRow(added), {{"sect_num", "3."}});
    Set(ProposedRow::kTable, AtRow(sketch), {{"sect_status", ProForma}});
    QStringList status;
    prompter.WillAnswer(Answer::Ok);
    ASSERT_TRUE(SubmitFiling(mine, filing, [&](const QString& text) { status << text; }));

    EXPECT_EQ(status.front(), "Compressing Data");
    EXPECT_THAT(status.last(2), ElementsAre("File Sent", ""));
    // The name holds the company in six digits, the tariff in four and the filing in four: 41, 1
    // and 2 give 000041, 0001 and 0002.
    EXPECT_THAT(FilesIn(mine.app.Path("sending")), ElementsAre(HasText("ZQ_00004100010002_rev.zip")));
    EXPECT_EQ(TagGet("ORIG EFF", Proposal(filing).misc_other), "06/01/2026");
    // The two named fields may differ between server and desktop, so they are left out on both
    // sides.
    ExpectServerHolds(ProposedRow::kTable, Of(filing), {"stat_done", "updated_sect"});
    EXPECT_EQ(server.Register(clock).First<AttachmentWithData>(Of(filing))->inc_rawdata, letter);

    Hear("accept", filing);

    // Nothing changes until the day before. From June on 1.1. is cancelled, 3. is new and 2. has
    // its new text, while 1. stays with the baseline because its revision was only pro forma.
    EXPECT_THAT(Numbers(june.addDays(-1)), ElementsAre("1.", "1.1.", "2."));
    EXPECT_THAT(Numbers(june), ElementsAre("1.", "2.", "3."));
    EXPECT_EQ(Version("2.").sect_text, Rtf("Higher rates"));
    EXPECT_EQ(Version("1.").rev_id, 0);
    EXPECT_THAT(Filing(filing).ZEMB_docket, HasText("TF"));
    EXPECT_EQ(prompter.LastText(), "Revision status updates have been retrieved and applied");

    // The answer has been applied already, so a second check finds no news and does not
    // acknowledge it again.
    EXPECT_FALSE(CheckFilingStatus(mine, filing));
    EXPECT_EQ(prompter.LastText(), "Revision status is up to date");
    EXPECT_EQ(server.Log().count("FieldRevStatusDone~41~1~2"), 1);
}

TEST_F(FilingRoad, PackagesHoldOnlyWhatBelongsToTheFiling) {
    const TariffKey other = AddTariff("Other");
    // One option and one file are added for each of three owners, so that rows of another owner
    // could slip into the package and be counted.
    for (const TariffKey owner : {tariff, other, TariffKey{0, 0}}) {
        GenOptionRow option;
        SectFileRow file;
        option.SetTariff(owner);
        file.SetTariff(owner);
        Add(option);
        Add(file);
    }
    const FilingKey filing = Propose(OpenFiling(), "1.").Filing();
    // A second open filing of the same tariff, whose rows must not get into the package of the
    // first.
    Propose(OpenFiling(), "2.");
    const auto contents = [&](const QString& name) {
        Container package = Container::OpenPackage(folder.Path(name), clock);
        QStringList tables;
        for (const QString& table : package.Tables()) {
            tables << table + " " + QString::number(package.Count(table));
        }
        return tables.join(", ");
    };

    InitialFilingExtract(mine, folder.Path(), baseline);
    RevisionFilingExtract(mine, folder.Path(), filing);

    // Of the three options added above one goes in, and of the three section files two. The
    // revision package has neither approved sections nor files, and lists its attachment table
    // even though that is empty.
    EXPECT_EQ(contents("ZEMBINITIAL.DBC"),
              "ZQ_APPROVED 3, ZQ_REVISIONS 1, ZQ_GEN_OPTIONS 1, ZQ_REVISION_ATTACH 2, ZQ_S0_ID_ASSIGN 2, "
              "ZQ_TARIFFS 1, ZQ_S0_RESPONDENT_ID 1, ZQ_SECT_FILES 2");
    EXPECT_EQ(
        contents("ZEMBREVISION.DBC"),
        "ZQ_REVISIONS 1, ZQ_UNDER_REVISION 1, ZQ_GEN_OPTIONS 1, ZQ_REVISION_ATTACH 0, ZQ_S0_ID_ASSIGN 2, "
        "ZQ_TARIFFS 1, ZQ_S0_RESPONDENT_ID 1");
    EXPECT_EQ(PackageName({{1234, 5}, 12}, true), "ZQ_00123400050012_init.zip");
    // Filing 10000 does not fit into four digits, so there is no name for it.
    EXPECT_FALSE(PackageName({{1234, 5}, 10000}, false));
}

TEST_F(FilingRoad, EachDecisionOnAFilingAndItsFollowUpShowsInTheTariff) {
    constexpr int kNone = 0;
    const struct {
        const char* name;
        QStringList decisions;
        int followUp;  ///< Its type; it is dated July, and accepted.
        StatusCode firstProposal;
        // The filing in force on the first of each month: 0 is the baseline, 2 the first filing
        // and 3 its follow-up. For compliance {2, 3} means that the first filing holds June until
        // the follow-up takes over in July.
        std::pair<int, int> inJuneAndJuly;
    } cases[] = {
        {"rejection", {"reject"}, kNone, Rejected, {0, 0}},
        {"conditional acceptance made final", {"conditionally-accept", "accept"}, kNone, Accepted, {2, 2}},
        {"conditional acceptance revoked", {"conditionally-accept", "reject"}, kNone, Rejected, {0, 0}},
        {"suspension and motion", {"suspend"}, kMotionType, Suspended, {0, 3}},
        {"compliance", {"conditionally-accept"}, kComplianceType, ConditionallyAccepted, {2, 3}},
        {"amendment", {}, kAmendmentType, Pending, {0, 3}},
        {"withdrawal", {}, kWithdrawalType, Withdrawn, {0, 0}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A tariff for each case starts the numbering afresh, so the first filing is always 2 and
        // the follow-up 3.
        tariff = AddTariff(each.name);
        AddSection("2.");
        Baseline();
        const FilingKey first = Send(Revision());
        for (const QString& decision : each.decisions) {
            Hear(decision, first);
        }
        if (each.followUp != kNone) {
            Hear("accept", Send(FollowUp(each.followUp, first, july)));
        }
        // The follow-up may change the first filing's section as well: a withdrawal makes it
        // Withdrawn, whereas an amendment leaves it Pending.
        EXPECT_EQ(Proposal(first).sect_status, each.firstProposal);
        EXPECT_EQ(std::pair(InForce(june), InForce(july)), each.inJuneAndJuly);
    }
}

TEST_F(FilingRoad, AReportChangesNoSectionAndACancellationEndsThemAll) {
    Baseline();
    // A report is sent without any section, and its acceptance has nothing to change but the
    // filing itself.
    const FilingKey report = Send(Prepare(OpenFiling(kReportType)));
    Hear("accept", report);
    EXPECT_EQ(Filing(report).revision_status, Accepted);

    const FilingKey ending = Prepare(OpenFiling(kCancellationType), "</CANCEL DATE>06/01/2026<CANCEL DATE/>");
    // A cancellation asks twice. The first pass agrees and then backs out, which must send nothing
    // and leave the filing ready for the second pass.
    for (const Answer second : {Answer::Cancel, Answer::Ok}) {
        prompter.WillAnswer(Answer::Ok);
        prompter.WillAnswer(second);
        EXPECT_EQ(SubmitFiling(mine, ending), second == Answer::Ok);
    }
    // Reads the message before the last one, which names the day the tariff ends.
    EXPECT_THAT(prompter.shown.rbegin()[1].text, HasText("\"cancelled\" as\nof 06/01/2026\n"));
    Hear("accept", ending);

    EXPECT_THAT(Numbers(june.addDays(-1)), SizeIs(3));
    EXPECT_THAT(Numbers(june), IsEmpty());
}

TEST_F(FilingRoad, AnOpenEditorOnAnyDesktopStopsTheSubmission) {
    Baseline();
    const FilingKey filing = Revision();
    // My own open editor stops the submission just as a colleague's does. The lock lasts for one
    // pass, so each desktop is tried alone.
    for (Desktop* editor : {&mine, &colleague}) {
        const auto editing = editor->Database().LockRow(ProposedRow::kTable, Proposal(filing).recno);

        EXPECT_FALSE(Submit(filing));

        EXPECT_EQ(prompter.Titles().back(), "Could not Proceed with Filing");
        ExpectUnsent(filing);
    }
    EXPECT_THAT(FilesIn(server.FtpPath("ZQuploads")), IsEmpty());
}

/// A user who lets something happen before agreeing.
class SlowUser final : public Prompter {
public:
    explicit SlowUser(std::function<void()> meanwhile) : meanwhile(std::move(meanwhile)) {}

    // Whatever was prepared runs while the question is still open, and then every question is
    // answered with Ok.
    Answer Ask(const Message&, Buttons, std::optional<Answer>) override {
        meanwhile();
        return Answer::Ok;
    }
    // Keeps the latest message, from which the test reads why the submission was refused.
    void Tell(const Message& message) override { told = message; }
    void Progress(const QString&) override {}
    std::optional<QString> PickFile(const FileRequest&) override { return {}; }
    std::optional<QString> PickFileToSave(const FileRequest&) override { return {}; }
    std::optional<QString> PickFolder(const FileRequest&) override { return {}; }

    std::function<void()> meanwhile;
    Message told;
};

TEST_F(FilingRoad, WhatHappensDuringTheQuestionCounts) {
    Baseline();
    const FilingKey filing = Revision();
    // Submits from a second desktop on the same database, with a user whose answer comes late.
    // Each such submission is expected to fail, and the last message is returned.
    const auto submitSlowly = [&](const std::function<void()>& meanwhile) {
        SlowUser user(meanwhile);
        AppMisc app(colleague.app.cStartDir, "bob", clock, user);
        Desktop desktop(app);
        desktop.OpenDatabase(containerPath);
        EXPECT_FALSE(SubmitFiling(desktop, filing));
        return user.told;
    };
    const auto setDate = [&](QDate day) { Set(ProposedRow::kTable, Of(filing), {{"effective_date", day}}); };

    // The date was there when the question was asked and is gone when it is answered, so the
    // filing has to be validated after the answer.
    EXPECT_EQ(submitSlowly([&] { setDate({}); }).title, "Filing Failed Validation");
    // The date has to be back, or the sending inside the next question would fail for want of it.
    setDate(june);
    EXPECT_THAT(submitSlowly([&] { Send(filing); }).text, HasText("already been sent"));

    // The marks belong to the sending from my desktop, so the refused second submission must not
    // take them back.
    EXPECT_EQ(Filing(filing).revision_status, Pending);
    EXPECT_EQ(Proposal(filing).sect_status, Pending);
    EXPECT_THAT(colleagueStation.Log(), Not(HasText("FTP Send")));
}

TEST_F(FilingRoad, AFailureOnTheWayLeavesTheFilingSendable) {
    Baseline();
    const FilingKey filing = Revision();
    const auto expectFailure = [&](const char* cause) {
        SCOPED_TRACE(cause);
        EXPECT_FALSE(Submit(filing));
        EXPECT_EQ(prompter.Titles().back(), "Filing not Sent");
        ExpectUnsent(filing);
    };

    // A folder with the name of the package file makes writing that file impossible. It is removed
    // afterwards so that the next attempts get further along the way.
    const QString obstacle = mine.app.Folder("temp") + "/ZEMBREVISION.DBC";
    ASSERT_TRUE(QDir().mkdir(obstacle));
    expectFailure("the package cannot be written");
    QDir().rmdir(obstacle);

    {
        // The disk has room again when the block ends, before the stored rows are checked.
        const FullDisk full(0);
        EXPECT_FALSE(Submit(filing));
    }
    EXPECT_EQ(prompter.Titles().back(), "Filing not Sent");
    ExpectUnsent(filing);

    // A second server that breaks uploads off takes the place of the good one until the end of the
    // test, where the first is connected again.
    StandIn badLine({"--drop-uploads"});
    badLine.Connect(mine.app);
    expectFailure("the upload breaks off");
    EXPECT_LT(QFileInfo(FilesIn(badLine.FtpPath("ZQuploads")).value(0)).size(), letter.size());

    badLine.Stop();
    expectFailure("the server is down");

    server.Connect(mine.app);
    // Redirects uploads to another folder. The same filing, after four failed attempts, now goes
    // out and arrives there.
    PutFileTagVal("UPLOAD", "/ZQMISCDATA/", mine.app.Path("AltSite.bin"));
    Send(filing);
    EXPECT_THAT(FilesIn(server.FtpPath("ZQMISCDATA")), SizeIs(1));
}

TEST_F(FilingRoad, AnUploadThatFailsAfterTheClocksWentBackLeavesTheFilingSendable) {
    const LocalTimeZone eastern("EST5EDT,M3.2.0,M11.1.0");
    // Converts by the zone set above, so that has to be in place first. On this day 05:50 UTC is
    // 1:50 in summer time, and 06:10 UTC is 1:10 in winter time.
    const auto utc = [](int hour, int minute) {
        return QDateTime(QDate(2026, 11, 1), QTime(hour, minute), Qt::UTC).toLocalTime();
    };
    Baseline();
    const FilingKey other = Prepare(Propose(OpenFiling(), "1.", Day("2026-12-01")).Filing());
    const FilingKey filing = Prepare(Propose(OpenFiling(), "2.", Day("2026-12-01")).Filing());
    clock.now = utc(5, 50);  // ten to two in summer time, which ten minutes later is one o'clock again
    ASSERT_EQ(clock.now.time(), QTime(1, 50));
    Send(other);  // in the same second, so that only the filing itself tells the two sendings apart
    server.Stop();

    prompter.WillAnswer(Answer::Ok);
    // The first progress text comes after the filing was marked as sent at 1:50, and moves the
    // clock to 1:10. By local time the failure seems to come before the sending, so comparing the
    // two would leave the marks in place.
    EXPECT_FALSE(SubmitFiling(mine, filing, [&](const QString&) { clock.now = utc(6, 10); }));

    EXPECT_EQ(prompter.Titles().back(), "Filing not Sent");
    ExpectUnsent(filing);
    // The other filing carries the same time of sending and must keep its marks when those of the
    // failed one are taken back.
    EXPECT_EQ(Filing(other).revision_status, Pending);
    EXPECT_EQ(Filing(other).submitted.time(), QTime(1, 50));
    EXPECT_EQ(Proposal(other).sect_status, Pending);
}

TEST_F(FilingRoad, AnUnsentBaselineLeavesTheTariffAsItWas) {
    Set(ApprovedRow::kTable, Of(tariff), {{"effective_date", june}});
    server.Stop();
    Prepare(baseline);
    // Declared outside the callback so that the colleague's lock is still held when the submission
    // fails and the marks are taken back.
    std::optional<Lock> editing;
    const auto colleagueOpensAnEditor = [&](const QString&) {
        // The section is locked only after it was marked, so it is the taking back that meets the
        // open editor. Its status must return to NotBaselined all the same.
        editing = colleague.Database().LockRow(ApprovedRow::kTable, Version("2.").recno);
    };

    prompter.WillAnswer(Answer::Ok);
    EXPECT_FALSE(SubmitFiling(mine, baseline, colleagueOpensAnEditor));

    EXPECT_EQ(Filing(baseline).revision_status, NotBaselined);
    EXPECT_EQ(GetTariffStatus(Database(), tariff), NotBaselined);
    EXPECT_EQ(Version("2.").sect_status, NotBaselined);
}

TEST_F(FilingRoad, MarksThatCannotBeTakenBackAreReportedAndYieldToTheReset) {
    Baseline();
    const FilingKey filing = Revision();
    // The disk fills at the first progress text, when the marks are already stored, so neither the
    // package nor the taking back can be written. The check for an empty value makes this happen
    // once.
    std::optional<FullDisk> full;
    prompter.WillAnswer(Answer::Ok);
    EXPECT_FALSE(SubmitFiling(mine, filing, [&](const QString&) {
        if (!full) {
            full.emplace(0);
        }
    }));
    // Room is made again before the reset below, which has to write.
    full.reset();

    // The first title reports the failed sending, the second that the filing still counts as sent.
    EXPECT_THAT(prompter.Titles().last(2), ElementsAre("Filing not Sent", "Filing Still Marked as Sent"));
    EXPECT_EQ(Proposal(filing).sect_status, Pending);
    EXPECT_THAT(FilesIn(server.FtpPath("ZQuploads")), IsEmpty());

    prompter.WillAnswer(Answer::Yes);
    EXPECT_TRUE(ResetSubmission(mine, filing));
    // After the reset the filing is open again and goes out in the ordinary way.
    Send(filing);
}

TEST_F(FilingRoad, TheResetAsksFirstAndOnlyABaselineTakesItsTariffAlong) {
    Baseline();
    const FilingKey filing = Send(Revision());
    const auto reset = [&](FilingKey which, Answer answer) {
        prompter.WillAnswer(answer);
        return ResetSubmission(mine, which);
    };

    // Answering No, which is also the preset, leaves the filing pending.
    EXPECT_FALSE(reset(filing, Answer::No));
    EXPECT_EQ(prompter.lastPreset, Answer::No);
    EXPECT_EQ(Filing(filing).revision_status, Pending);

    EXPECT_TRUE(reset(filing, Answer::Yes));
    ExpectUnsent(filing);
    // Resetting an ordinary filing does not touch the tariff's status, whereas resetting the
    // baseline below also sets the tariff back to NotBaselined.
    EXPECT_EQ(GetTariffStatus(Database(), tariff), BaselineAccepted);

    EXPECT_TRUE(reset(baseline, Answer::Yes));
    EXPECT_EQ(Filing(baseline).revision_status, NotBaselined);
    EXPECT_EQ(mine.context.nTariffStatus, NotBaselined);
}

TEST_F(FilingRoad, AnAnswerThatCannotBeAppliedIsNotAcknowledged) {
    Baseline();
    const FilingKey filing = Send(Revision());
    server.Decide("accept", filing);
    {
        // A colleague edits the approved section that the accepted version would supersede, so the
        // answer arrives but cannot be applied.
        const Lock editing = ColleagueEdits("2.");
        EXPECT_FALSE(RevisionStatusCheck(mine, tariff));
    }
    EXPECT_EQ(prompter.Titles().back(), "Status not Applied");
    EXPECT_EQ(Proposal(filing).sect_status, Pending);
    // Without an acknowledgement the server goes on offering the answer, so it can be fetched
    // again later.
    EXPECT_THAT(server.Log(), Not(HasText("FieldRevStatusDone")));

    // The failed attempt counts as the day's poll: the server is not asked again, although the
    // editor is closed by now.
    EXPECT_FALSE(RevisionStatusCheck(mine, tariff));
    EXPECT_EQ(server.Log().count("StatusRev~41~1~-1"), 1) << "the poll runs once a day";

    // On the next day the same answer is fetched once more, and this time it takes effect.
    clock.now = clock.now.addDays(1);
    EXPECT_TRUE(RevisionStatusCheck(mine, tariff));
    EXPECT_EQ(InForce(june), filing.revision_id);
}

}  // namespace zq
