#include "starter/downloads.h"

#include "framework/installation.h"
#include "framework/tags.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/zip/zip.h"
#include "starter/merge.h"
#include "support/new_desktop.h"
#include "support/sample_company.h"
#include "support/stand_in.h"
#include "tariff/schema.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr TariffKey kTariff = SampleCompany::kBaselinedTariff;

class CompanyDownload : public NewDesktop {
protected:
    CompanyDownload() { server.Connect(app); }

    bool Download(const QString& pin = SampleCompany::kPin, int company = SampleCompany::kCompany) {
        return downloads.BeginDownload(ListedCompany{company, "The Company"}, pin, dataFolder);
    }
    // The answer is queued before the download starts, because a company that is already in the
    // container makes the download ask whether to go on. Answered with No, it returns false.
    bool DownloadAgain() {
        prompter.WillAnswer(Answer::Yes);
        return Download();
    }
    Container Local() { return Container::Open(PathIn(dataFolder, kContainerFile), clock); }

    std::map<QString, int> RowCounts() {
        Container database = Local();
        std::map<QString, int> counts;
        for (const QString& table : database.Tables()) {
            counts[table] = database.Count(table);
        }
        return counts;
    }

    StandIn server;
    QStringList statuses;
    /// Told of every status once it is shown: the moment to play what happens meanwhile.
    std::function<void(const QString&)> posted;
    Downloads downloads{app, [this](const QString& text) {
                            statuses << text;
                            // Calling an empty std::function throws std::bad_function_call, and
                            // posted stays empty unless a test sets it.
                            if (posted) {
                                posted(text);
                            }
                        }};
};

TEST_F(CompanyDownload, ThePinSetsADesktopUpAndLeavesNoTrace) {
    // Ten minutes after 12:55 is 13:05, which the status gives on a twelve-hour clock as 01:05.
    // This time shows both the carry into the next hour and the change from 13 to 1.
    clock.now.setTime(QTime(12, 55));

    EXPECT_TRUE(Download());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Download Complete"));
    EXPECT_EQ(app.Info("DB LOC"), dataFolder);
    EXPECT_EQ(Local().Count(TariffRow::kTable), 2);
    EXPECT_THAT(statuses, Contains(HasText("check back at 01:05")));
    EXPECT_THAT(Log(), HasText("SendZQdata~01201~-1~tmp_"));
    // The PIN is looked for as typed, as scrambled with the installation's key and as
    // percent-encoded, since a logged request could hold it in any of these forms.
    const QByteArray scrambled = PINEncrypt(SampleCompany::kPin, Installation(app).PinKey(), kPinLength);
    const QString written = Log() + ReadFile(app.Path(AppMisc::kInfoFile));
    for (const QByteArray& secret :
         {QByteArray(SampleCompany::kPin), scrambled, scrambled.toPercentEncoding(),
          Installation(app).AnonymousFtpPassword().toUtf8()}) {
        EXPECT_THAT(written, Not(HasText(secret)));
    }
}

TEST_F(CompanyDownload, AWrongPinOrADeadServerBringsNothing) {
    // Six characters from the scrambled form of eight tildes are put between two x to make a PIN.
    // Scrambled in their turn they are meant to give tildes, the character that separates the
    // fields of the request, and must still be answered as a wrong PIN.
    const QByteArray scramblesToSeparators = PINEncrypt("~~~~~~~~", Installation(app).PinKey(), kPinLength);
    EXPECT_FALSE(Download("x" + scramblesToSeparators.mid(1, 6) + "x"));
    EXPECT_THAT(ReadFile(app.Path("srvresp.txt")), HasText("the PIN is not"));
    server.Stop();
    EXPECT_FALSE(Download());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Download Error", " ", "Download Error"));
    EXPECT_THAT(FilesIn(dataFolder), IsEmpty());
    EXPECT_THAT(statuses, Contains("A Problem occurred. Please send the ZEMBTARIFF.log file to ZEMB."));
    EXPECT_THAT(QDir(app.cStartDir).entryList(QDir::Files), Contains("ZEMBTARIFF.log"));
}

TEST_F(CompanyDownload, ASecondDownloadReplacesWhatZembKnowsAndKeepsTheRest) {
    ASSERT_TRUE(Download());
    ASSERT_TRUE(Download("4711", 1388));
    Container local = Local();
    ASSERT_TRUE(local.Transact([&] {
        // These rows stand for work that the server's copy does not have, while the two updates
        // damage rows that it does have. The download must keep the former and restore the latter.
        const Record unsent{{"respondent_id", kTariff.respondent_id}, {"tariff_id", 1}, {"revision_id", 7}};
        local.Insert(FilingRow::kTable, unsent);
        local.Insert(ProposedRow::kTable, unsent);
        local.Update(ApprovedRow::kTable, Of(kTariff), {{"sect_title", "damaged"}});
        local.Update(CompanyRow::kTable, {}, {{"respondent_name", "damaged"}});
    }));
    const auto before = RowCounts();

    prompter.WillAnswer(Answer::No);
    EXPECT_FALSE(Download());
    EXPECT_EQ(prompter.presets["Company already exists"], Answer::No);
    EXPECT_TRUE(DownloadAgain());

    EXPECT_EQ(RowCounts(), before);
    // Two tariffs came with the first company and company 1388 brought one more, which replacing
    // the first company must leave alone.
    EXPECT_EQ(before.at(TariffRow::kTable), 3);
    EXPECT_FALSE(local.Exists(ApprovedRow::kTable, Where("sect_title = 'damaged'")));
    EXPECT_EQ(local.First<CompanyRow>()->respondent_name, SampleCompany::kCompanyName);
}

TEST_F(CompanyDownload, AMergeThatCannotFinishChangesNothing) {
    ASSERT_TRUE(Download());
    Container colleague = Local();
    // Row numbers are kept besides the counts, because rows deleted and inserted again could leave
    // the counts the same.
    const std::vector<RecNo> versions = colleague.RecNos(ApprovedRow::kTable);
    const auto before = RowCounts();
    {
        const auto editing = colleague.LockRow(ApprovedRow::kTable, versions.back());
        EXPECT_FALSE(DownloadAgain());
    }
    EXPECT_EQ(prompter.Titles().last(), "Download Error");

    // The refused download has left its package in tmpdown. Without this table MergeData throws,
    // and the comparisons below show that nothing of the attempt stays in the local container.
    // Python's sqlite3 opens no implicit transaction for DROP TABLE, so no commit is needed.
    RunTool("/usr/bin/python3",
            {"-c", "import sqlite3; sqlite3.connect('ZEMBTARIFF.DBC').execute('DROP TABLE ZQ_GEN_OPTIONS')"},
            app.Folder("tmpdown"));
    Container incomplete = Container::OpenPackage(PathIn(app.Folder("tmpdown"), kContainerFile), clock);
    EXPECT_THROW(std::ignore = MergeData(colleague, incomplete, StatusLine(app, [](const QString&) {})),
                 Error);

    EXPECT_EQ(colleague.RecNos(ApprovedRow::kTable), versions);
    EXPECT_EQ(RowCounts(), before);
}

// Whatever refuses a merge, it is refused whole, and its status says what stood in the way: a colleague's
// row, or this desktop's lock file, lost as the merge begins, which no colleague need have caused.
TEST_F(CompanyDownload, AMergeRefusedSaysWhatStoodInTheWay) {
    ASSERT_TRUE(Download());
    const QString lockFile = PathIn(dataFolder, kContainerFile) + LockFile::kSuffix;
    const auto before = RowCounts();
    const struct {
        const char* obstacle;
        bool lockFileLost;
        QString status;
    } cases[] = {
        {"a colleague's row", false, "Nothing was merged, because the data is in use on another desktop."},
        {"a lost lock file", true,
         "Nothing was merged, because the database's lock file was removed or replaced: " +
             QDir::toNativeSeparators(lockFile)},
    };
    for (const auto& [obstacle, lockFileLost, status] : cases) {
        SCOPED_TRACE(obstacle);
        statuses.clear();
        // Optionals, because the case of the lost lock file must not have a colleague's row
        // locked. The lock is given up before the container through which it was taken.
        std::optional<Container> colleague;
        std::optional<Lock> editing;
        if (!lockFileLost) {
            colleague.emplace(Local());
            editing = colleague->LockRow(ApprovedRow::kTable, colleague->RecNos(ApprovedRow::kTable).back());
        } else {
            posted = [&](const QString& text) {
                if (text.startsWith("Checking for existing data")) {
                    QFile::remove(lockFile);
                }
            };
        }

        EXPECT_FALSE(DownloadAgain());

        posted = {};
        EXPECT_EQ(prompter.Titles().last(), "Download Error");
        EXPECT_THAT(statuses, Contains(status));
        EXPECT_EQ(statuses.filter("Nothing was merged").size(), 1);
        editing.reset();
        colleague.reset();
        EXPECT_EQ(RowCounts(), before);
    }
}

// The ends that ZEMB's accepted cancellations set are kept on the tariff's row as answers are applied here; a
// download, whatever its copy of the row says, neither clears, moves nor adds one.
TEST_F(CompanyDownload, ADownloadKeepsTheEndsThatThisDatabaseKept) {
    ASSERT_TRUE(Download());
    const QString ends = TagAdd(kSectionsEndedTag, "3:2026-04-01", TagAdd(kTariffEndedTag, "2026-05-01", {}));
    {
        Container local = Local();
        ASSERT_TRUE(local.Transact([&] {
            local.Update(TariffRow::kTable, Of(kTariff), {{"misc_other", ends}});
        }));
    }
    EXPECT_TRUE(DownloadAgain());
    EXPECT_EQ(Local().First<TariffRow>(Of(kTariff))->misc_other, ends);

    // Without a WHERE clause the update reaches every tariff of the package, including those for
    // which no end was kept here. An UPDATE does open a transaction in Python's sqlite3, so the
    // change would be lost without the commit.
    RunTool(
        "/usr/bin/python3",
        {"-c",
         "import sqlite3; c = sqlite3.connect('ZEMBTARIFF.DBC'); c.execute(\"UPDATE ZQ_TARIFFS SET misc_other = "
         "'</NOTE>theirs<NOTE/></SECTIONS ENDED>7:2026-02-01<SECTIONS ENDED/>'\"); c.commit()"},
        app.Folder("tmpdown"));
    Container local = Local();
    Container altered = Container::OpenPackage(PathIn(app.Folder("tmpdown"), kContainerFile), clock);
    ASSERT_TRUE(MergeData(local, altered, StatusLine(app, [](const QString&) {})));

    const auto tags = [&](TariffKey tariff) { return local.First<TariffRow>(Of(tariff))->misc_other; };
    // The field is merged tag by tag: NOTE arrives from the package, while its 7:2026-02-01 gives
    // way to the local 3:2026-04-01.
    EXPECT_EQ(TagGet("NOTE", tags(kTariff)), "theirs");
    EXPECT_EQ(TagGet(kTariffEndedTag, tags(kTariff)), "2026-05-01");
    EXPECT_EQ(TagGet(kSectionsEndedTag, tags(kTariff)), "3:2026-04-01");
    for (const TariffRow& other : local.Select<TariffRow>(OfCompany(kTariff.respondent_id))) {
        if (other.Tariff() != kTariff) {
            EXPECT_EQ(TagGet(kSectionsEndedTag, other.misc_other), "");
        }
    }
}

TEST_F(CompanyDownload, PassiveModeFailsBeforeNormalModeSucceeds) {
    const StandIn behindFirewall({"--refuse-passive"});
    behindFirewall.Connect(app);

    EXPECT_TRUE(Download());

    EXPECT_THAT(Log(), HasText("FTP Retry - normal mode - was successful"));
    EXPECT_THAT(Log(), HasText("Client: RETR \\ZQDATA\\tmp_"));
}

TEST_F(CompanyDownload, OnlyAZipCountsAsATariffCopy) {
    EXPECT_TRUE(downloads.DoTariffGet(kTariff));
    // The name joins company and tariff, each padded to five digits: 01201 and 00001 here, 01201
    // and 00009 for the tariff asked for below.
    const QString copy = app.Path("imports/ZQexport_0120100001.zip");
    const QStringList members = Unzip(copy, folder.Path(), "*", {Installation(app).ExportPassword()});
    EXPECT_GT(Container::OpenPackage(members.first(), clock).Count("ZQ_APPROVED_EXPORT"), 40);

    // A file already stands under the name that the second copy would take. It must survive, so an
    // answer that is no zip has to be recognised before anything is replaced.
    const QString earlier = app.Path("imports/ZQexport_0120100009.zip");
    WriteFile(earlier, "earlier");
    EXPECT_FALSE(downloads.DoTariffGet({kTariff.respondent_id, 9}));

    EXPECT_EQ(ReadFile(earlier), "earlier");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Tariff Download Complete", "Data not Retrieved"));
}

}  // namespace
}  // namespace zq
