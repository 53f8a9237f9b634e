/*
 * Carries a tariff out into a zip package and back in as a tariff of a second company, then goes
 * through ways in which either half can fail. The fixture exports to one destination folder and
 * imports under the other company. Sections on both sides are compared as plain records, with the
 * fields that name their owner removed. Success is judged by the rows and files left behind,
 * failure by what the prompter was last told. Obstacles are put in the way of files or tables, so
 * the order of staging, call, undoing and checking matters.
 */
#include "framework/server_link.h"
#include "maintenance/tariff_export.h"
#include "maintenance/tariff_import.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/zip/zip.h"
#include "support/faults.h"
#include "support/sample_company.h"
#include "support/stand_in.h"
#include "tariff/in_force.h"
#include "tariff/statuses.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

class TariffPackages : public SampleCompany {
protected:
    static constexpr int kOtherCompany = 77;

    TariffPackages() {
        // The program code matters: an imported tariff is expected to carry this "E".
        Add(CompanyRow{.respondent_id = kOtherCompany, .respondent_name = "Other", .prog_code = "E"});
    }

    // A gtest ASSERT cannot be used in a function that returns a value, so after a failed export
    // the path still comes back and the caller fails too. The name is spelled out, which pins how
    // packages are named: company 1201 and tariff 1 give 01201 and 00001.
    QString Export() {
        EXPECT_TRUE(ExportTariff(mine, kBaselinedTariff, destination));
        return destination + "/ZQEXPORT_0120100001.zip";
    }

    // The default title is padded on purpose: " Bought " must be stored as "Bought".
    std::optional<TariffKey> Import(const QString& package, const QString& title = " Bought ") {
        return ImportTariff(mine, {kOtherCompany, title, true}, package);
    }

    /// Every field of every section, but for whose they are and which filing and response brought them.
    std::vector<Record> Sections(TariffKey tariff, const Where& which = {}) {
        std::vector<Record> sections;
        // The row is taken by value so that fields can be struck from it. Whatever remains is
        // compared whole, and the order by tree_str makes two lists line up.
        Database().ForEachRecord(
            ApprovedRow::kTable, Of(tariff).And(which).OrderBy("tree_str"), [&](Record row) {
                for (const char* field :
                     {"respondent_id", "tariff_id", "rev_id", "option_letter", "fielddone"}) {
                    row.Remove(field);
                }
                sections.push_back(row);
            });
        return sections;
    }

    // The space in the folder name makes each path built from it prove that it survives one.
    const QString destination = folder.Make("shared data/exports");
};

TEST_F(TariffPackages, AnotherCompanyGetsTheTariffInForceSectionForSection) {
    // The ends that ZEMB's answers to this tariff set are not the other's.
    Set(TariffRow::kTable, Of(kBaselinedTariff),
        {{"misc_other",
          "</NOTE>kept<NOTE/></TARIFF ENDED>2026-05-01<TARIFF ENDED/></SECTIONS ENDED>3:2026-04-01<SECTIONS ENDED/>"}});
    Set(ApprovedRow::kTable, Where("retired_date = ''"), {{"retired_date", Value()}});
    const auto inForce = Sections(kBaselinedTariff, InForceOn(clock.Today()));
    // Without a section out of force, an export that copied everything would pass as well.
    ASSERT_LT(inForce.size(), Sections(kBaselinedTariff).size());
    const QString package = mine.app.Folder("temp") + "/zqexport_1.zip";
    // Moved into the program's own temp folder under another name, so the import can neither rely
    // on the exported name nor clear that folder wholesale.
    QFile::rename(Export(), package);

    const auto imported = Import(package);

    ASSERT_TRUE(imported);
    EXPECT_EQ(Sections(*imported), inForce);
    const TariffRow row = *Database().First<TariffRow>(Of(*imported));
    // The title is trimmed and the program code is the receiving company's. In misc_other the note
    // survives, while both ENDED entries keep their tags and lose their contents.
    EXPECT_THAT(
        (QStringList{row.tariff_title, row.prog_code, row.misc_other}),
        ElementsAre("Bought", "E",
                    "</NOTE>kept<NOTE/></TARIFF ENDED><TARIFF ENDED/></SECTIONS ENDED><SECTIONS ENDED/>"));
    EXPECT_EQ(GetTariffStatus(Database(), *imported), StatusCode::NotBaselined);
    EXPECT_EQ(mine.context.CurrentTariff(), kBaselinedTariff);
    // QDir lists the dot entries by default, so these three names mean that the import left its
    // package and no working file.
    EXPECT_THAT(QDir(mine.app.Path("temp")).entryList(), ElementsAre(".", "..", "zqexport_1.zip"));

    RunTool("7z", {"x", "-pHV5TZ9LB6WE_", package}, destination);
    ASSERT_THAT(FilesIn(destination), ElementsAre(destination + "/ZQExport.dbc"));
    Container exported = Container::OpenPackage(destination + "/ZQExport.dbc", clock);
    EXPECT_EQ(exported.Get("ZQ_APPROVED_EXPORT", "sect_num", {}).ToText(), "Title Page");
    // The status is decoded with the key of the exported tariff, not with that of the imported
    // one.
    EXPECT_EQ(DecodeStatus(kBaselinedTariff, exported.Get("ZQ_MISC", "nVal", {}).ToInt()),
              StatusCode::ExtractMarker);
}

TEST_F(TariffPackages, AnExportLeavesOutWhatStandsBelowASectionOutOfForce) {
    // Finds a section in force that has a parent and fewer than four backslashes in tree_str: SQL
    // receives the pattern %\%\%\%\%, and SQLite gives a backslash no special meaning there.
    const auto below =
        Database().First<ApprovedRow>(Of(kBaselinedTariff)
                                          .And(InForceOn(clock.Today()))
                                          .And("parent_id <> 0 AND tree_str NOT LIKE '%\\%\\%\\%\\%'"));
    ASSERT_TRUE(below);
    // Only the parent is retired, as of yesterday. The section below keeps its own dates, so
    // nothing but its place in the tree can leave it out.
    Set(ApprovedRow::kTable, Of(SectionKey{kBaselinedTariff, below->parent_id}),
        {{"retired_date", clock.Today().addDays(-1)}});

    const auto imported = Import(Export());

    ASSERT_TRUE(imported);
    // The lookup relies on sect_id being carried over unchanged, which the section-for-section
    // comparison above also demands.
    EXPECT_FALSE(Database().Exists(ApprovedRow::kTable, Of(*imported).And("sect_id = ?", below->sect_id)));
    EXPECT_EQ(
        Database().Count(ApprovedRow::kTable, Of(*imported)),
        BuildTariffData(mine, kBaselinedTariff, clock.Today(), SectionOrder::Number, TitlePage::With).size());
}

TEST_F(TariffPackages, ImportedSectionsBelongToNoFilingFileOrEditorOfTheirOrigin) {
    // Each value differs from the 0 or blank expected later, so one that came through would show.
    const Record ties{{"rev_id", 2},
                      {"option_letter", "A"},
                      {"image_id", 1},
                      {"locked_by", "stranger"},
                      {"t_stamp", clock.Now()}};
    Set(ApprovedRow::kTable, Of(kBaselinedTariff), ties);

    const auto imported = Import(Export());

    ASSERT_TRUE(imported);
    // In SQL a null equals neither 0 nor '', so the fields must really hold a blank or zero to be
    // counted.
    const Where untied(
        "rev_id = 0 AND option_letter = '' AND image_id = 0 AND locked_by = '' AND t_stamp = ''");
    // Comparing counts catches both a tie that came through and a section that was lost.
    EXPECT_THAT(Sections(*imported, untied),
                SizeIs(Sections(kBaselinedTariff, InForceOn(clock.Today())).size()));
}

TEST_F(TariffPackages, ATariffCopyFromTheServerIsImportedLikeAnyOther) {
    const StandIn server;
    server.Connect(mine.app);
    const QString package = folder.Path("ZQexport_copy.zip");
    ASSERT_TRUE(DoHTTPReq(mine.app, "TariffCopy~1201~1", package, kLargestTariffCopy));
    // Pins the premise: the server's package uses ZipCrypto, so the import has to read that
    // method.
    ASSERT_THAT(RunTool("7z", {"l", "-slt", package}), HasText("ZipCrypto"));

    const auto imported = Import(package);

    ASSERT_TRUE(imported);
    // StandIn is given no clock, so what is in force is taken at the machine's date and not at the
    // test clock's.
    EXPECT_EQ(Sections(*imported), Sections(kBaselinedTariff, InForceOn(QDate::currentDate())));
}

TEST_F(TariffPackages, AnExportThatFailsSaysSoAndLeavesNoPackage) {
    const std::pair<QString, QString> refusals[] = {
        {"", "Invalid Destination"},
        {mine.app.cStartDir, "Invalid Destination"},
        {mine.app.Folder("SENDING") + '/', "Invalid Destination"},
        {"/proc", "Invalid Destination Folder"},
        {destination + "/..", "Invalid Export Location"},
    };
    for (const auto& [place, title] : refusals) {
        SCOPED_TRACE(testing::PrintToString(place));
        EXPECT_FALSE(ExportTariff(mine, kBaselinedTariff, place));
        EXPECT_EQ(prompter.Titles().last(), title);
    }
    // The folder of the open database is refused as well; the last check below confirms that its
    // file is still there.
    EXPECT_FALSE(TariffExport(mine, databaseFolder, kBaselinedTariff));
    EXPECT_FALSE(ExportTariff(mine, {kCompany, 9}, destination));
    {
        // The braces end the limit before the checks that follow.
        const FullDisk full(20'000);
        EXPECT_FALSE(ExportTariff(mine, kBaselinedTariff, destination));
    }
    EXPECT_EQ(prompter.Titles().last(), "Tariff Export Creation Error");
    EXPECT_THAT(FilesIn(destination), IsEmpty());
    EXPECT_TRUE(QFile::exists(containerPath));
}

// The package is made in a working folder of the program's own before it reaches the destination: each
// step that fails says the system's reason, and names what it wrote where the user can find it.
TEST_F(TariffPackages, EachStepOfAFailedExportTellsTheSystemsReason) {
    const QString temporary = mine.app.Folder("temp");
    const QString target = destination + "/ZQEXPORT_0120100001.zip";
    struct Case {
        const char* fault;
        std::function<std::function<void()>()> make;  ///< Makes the fault, and returns what undoes it.
        const char* told;
        QString named;
        QString reason;
    };
    const Case cases[] = {
        {"the temporary folder is a file",
         [&] {
             // A plain file in place of the folder makes every path below it fail. The undo must
             // recreate the folder, because the later rows work in it.
             QDir(temporary).removeRecursively();
             WriteFile(temporary, "in the way");
             return [&] { QFile::remove(temporary), QDir().mkpath(temporary); };
         },
         "Tariff Export Creation Error", temporary, "Not a directory"},
        {"the working copy outgrows the largest file",
         [&] {
             // std::function needs a copyable callable, hence the shared pointer. The returned
             // closure is its last owner, so the limit holds through the export and ends when undo
             // resets it.
             auto full = std::make_shared<FullDisk>(20'000);
             return [full]() mutable { full.reset(); };
         },
         "Tariff Export Creation Error", temporary + "/ZQExport.dbc", "disk I/O error"},
        {"a folder stands at the destination's name",
         [&] {
             QDir().mkpath(target);
             return [&] { QDir(target).removeRecursively(); };
         },
         "Tariff Export Creation Error", target, "directory"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.fault);
        prompter.shown.clear();
        const auto undo = row.make();
        const bool exported = ExportTariff(mine, kBaselinedTariff, destination);
        // Undone before the expectations, since they list folders that the fault may have replaced
        // or filled.
        undo();

        EXPECT_FALSE(exported);
        EXPECT_THAT(prompter.Titles(), ElementsAre(row.told));
        EXPECT_THAT(prompter.LastText(), HasText(row.named));
        EXPECT_THAT(prompter.LastText(), HasText(row.reason));
        EXPECT_EQ(prompter.LastText().count(row.reason), 1) << "the reason once";
        EXPECT_THAT(prompter.LastText(), Not(HasText("scratch-")));
        EXPECT_THAT(FilesIn(destination), IsEmpty());
        EXPECT_THAT(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), IsEmpty());
    }
}

// A disk that is full where the package is made: first too small for the working copy, then, a page larger,
// for the zip beside it.
TEST_F(TariffPackages, AFullTemporaryFolderIsToldWithTheStepThatMetIt) {
    const QString temporary = mine.app.Folder("temp");
    std::vector<Message> told;  ///< The first message of each kind, from the smallest disk up.
    // Tries up to 240 sizes, 64 KiB upwards in steps of 4 KiB, until an export completes. The
    // bound of 1 MiB below ends the loop if none does.
    for (qint64 size = 64 * 1024; told.empty() || told.back().title != "Export Complete"; size += 4096) {
        ASSERT_LT(size, 1024 * 1024);
        // Declared inside the loop, so each size starts with a new disk and no leftovers.
        const SmallDisk disk(temporary, size);
        if (!disk.IsMounted()) {
            GTEST_SKIP() << "No file system can be mounted here.";
        }
        prompter.shown.clear();
        static_cast<void>(ExportTariff(mine, kBaselinedTariff, destination));
        ASSERT_THAT(prompter.shown, SizeIs(1));
        // Neighbouring sizes fail alike, so only a change of title is kept. That folds the run
        // into three messages: working copy, zip, completion.
        if (told.empty() || told.back().title != prompter.shown.back().title) {
            told.push_back(prompter.shown.back());
        }
    }
    ASSERT_THAT(told, SizeIs(3));
    EXPECT_EQ(told[0].title, "Tariff Export Creation Error");
    EXPECT_THAT(told[0].text, HasText(temporary + "/ZQExport.dbc: database or disk is full"));
    EXPECT_EQ(told[1].title, "Data Compression Failed");
    EXPECT_THAT(told[1].text, HasText(temporary + "/ZQEXPORT_0120100001.zip"));
    EXPECT_THAT(told[1].text, HasText("No space left on device"));
    for (const Message& message : told) {
        EXPECT_THAT(message.text, Not(HasText("scratch-")));
    }
}

TEST_F(TariffPackages, AnImportThatFailsSaysWhyAndCreatesNothing) {
    const QString sound = Export();
    const auto packageOf = [&](const QString& member, const QString& password = "HV5TZ9LB6WE_") {
        WriteFile(folder.Path(member), Noise(5000));
        AddToZip(folder.Path(member + ".zip"), {folder.Path(member)}, {password});
        return folder.Path(member + ".zip");
    };
    // Shared by the cases below: no key is returned, the two sample tariffs are still the only
    // ones, and the last title is handed back for comparison.
    const auto refusal = [&](const std::optional<TariffKey>& imported) {
        EXPECT_EQ(imported, std::nullopt);
        EXPECT_EQ(Database().Count(TariffRow::kTable), 2);
        return prompter.Titles().last();
    };

    // Title and package are both missing here; one message must list three reasons, not stop at
    // the first.
    EXPECT_EQ(refusal(ImportTariff(mine, {kOtherCompany}, "")), "Cannot Create Tariff");
    EXPECT_EQ(prompter.LastText().count("\n - "), 3);
    // The three packages fail at different depths: one cannot be unpacked, one holds no database
    // by name, and one has the name but noise for contents.
    EXPECT_EQ(refusal(Import(packageOf("locked", "another"))), "Data Compression Failed");
    EXPECT_EQ(refusal(Import(packageOf("readme.txt"))), "Bad Import Format File");
    EXPECT_EQ(refusal(Import(packageOf("ZQEXPORT.DBC"))), "Bad Import Format File");
    EXPECT_EQ(
        refusal(ImportTariff(mine, {kCompany, GetTariffTitle(Database(), kUnfiledTariff), false}, sound)),
        "Tariff Name Exists");
    // Held until the test ends, so this case has to stay last: any import after it would meet the
    // lock too.
    const auto renumbering = colleague.Database().LockTable(ApprovedRow::kTable);
    EXPECT_EQ(refusal(Import(sound)), "Tariff Not Created");
}

}  // namespace
}  // namespace zq
