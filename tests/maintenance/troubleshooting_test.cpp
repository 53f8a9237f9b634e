#include "maintenance/troubleshooting.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/faults.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"

namespace zq {
namespace {

class Troubleshooting : public SharedTariff {
protected:
    Troubleshooting() {
        server.Connect(mine.app);
        AddSection("1.");
    }

    bool Retrieve(int number) {
        // The answer is queued before the call, because the question comes up inside it.
        prompter.WillAnswer(Answer::Yes);
        return RetrieveCorrectedDatabase(mine, number, status);
    }

    StandIn server;
    // The stray blanks and bare line feeds are deliberate: the notes must come out trimmed and
    // with CR LF line ends.
    const TroubleReport report{" Ann ", "ann@example.com", "555", "It broke.\nTwice. "};
    QStringList lines;
    const StatusText status = [this](const QString& line) { lines << line; };
};

TEST_F(Troubleshooting, TheDatabaseGoesWithNotesAndLogAndComesBackCorrected) {
    mine.context.cCompanyName = "O'Neil, Smith Co";
    mine.app.Write2Log("a clue");
    mine.CloseDatabase();
    // Leftover with the same name that is not even a zip; the new package has to replace it.
    WriteFile(mine.app.Folder("dbsend") + "/ONeil__Smith_Co_DB.zip", "an earlier one");

    ASSERT_TRUE(SendDatabase(mine, report, status));

    const QString support = folder.Make("support");
    RunTool("unzip", {server.FtpPath("ZQMISCDATA/ONeil__Smith_Co_DB.zip")}, support);
    EXPECT_THAT(FilesIn(support), SizeIs(3));
    EXPECT_EQ(ReadFile(support + "/notes.txt"),
              "Name: Ann          Email: ann@example.com          Phone: 555\r\n\r\nIt broke.\r\nTwice.");
    EXPECT_THAT(ReadFile(support + "/ZEMBtariff.log"), HasText("a clue"));
    EXPECT_THAT(lines, Contains("100% complete"));

    {
        // The braces close this container before its file is handed to the server.
        Container theirs = Container::Open(support + "/ZEMBTARIFF.DBC", clock);
        ASSERT_TRUE(theirs.Transact([&] { theirs.Update(ApprovedRow::kTable, {}, {{"sect_num", "7."}}); }));
    }
    server.Run({"correct", "42", support + "/ZEMBTARIFF.DBC"});
    // The colleague still has the database open, so the first attempt must be refused and the same
    // number must work later.
    EXPECT_FALSE(Retrieve(42));
    EXPECT_THAT(prompter.LastText(), HasText("Someone else has"));
    colleague.CloseDatabase();
    ASSERT_TRUE(Retrieve(42));

    mine.OpenDatabase(containerPath);
    EXPECT_THAT(Numbers(), ElementsAre("7."));
    EXPECT_THAT(FilesIn(databaseFolder, "*.zip"), IsEmpty());
}

TEST_F(Troubleshooting, ThePackageIsNamedAfterTheCompanyBlankForBlank) {
    // Apostrophes and characters such as / and * are dropped, while commas and inner blanks each
    // become an underscore: the comma and blank in "O'Neil, Smith" give two. Outer blanks are
    // trimmed, and a name with nothing left falls back to numbers.
    const std::pair<const char*, const char*> names[] = {
        {"O'Neil, Smith Co", "ONeil__Smith_Co_DB.zip"},
        {"  Alder  Ridge   Gas ", "Alder__Ridge___Gas_DB.zip"},
        {"A/B\\C*D?\"E\"", "ABCDE_DB.zip"},
        {"   ", "000041_50700_DB.zip"},
    };
    for (const auto& [company, package] : names) {
        SCOPED_TRACE(company);
        mine.context.cCompanyName = company;
        EXPECT_EQ(TroubleshootingPackageName(mine), package);
    }
}

TEST_F(Troubleshooting, ADatabaseThatCannotBeOpenedIsSentAsItIs) {
    colleague.CloseDatabase();
    mine.CloseDatabase();
    mine.context.cCompanyName.clear();
    // Noise cannot be opened as a database, yet the same 3000 bytes must arrive.
    WriteFile(containerPath, Noise(3000));

    ASSERT_TRUE(SendDatabase(mine, report, status));

    RunTool("unzip", {server.FtpPath("ZQMISCDATA/000041_50700_DB.zip")}, folder.Path());
    EXPECT_EQ(ReadFile(folder.Path("ZEMBTARIFF.DBC")), Noise(3000));
}

TEST_F(Troubleshooting, WhatIsNotASoundDatabaseIsAnError) {
    colleague.CloseDatabase();
    // Number 1 is no zip at all, number 2 is a proper package around noise, and number 3 was never
    // supplied. The last is reported through the status lines instead of a prompt.
    WriteFile(server.FtpPath("TesselCorrected/ZQ_000001_DBNEW.zip"), "tiny");
    WriteFile(folder.Path("ZEMBTARIFF.DBC"), Noise(3000));
    server.Run({"correct", "2", folder.Path("ZEMBTARIFF.DBC")});

    for (const int number : {1, 2}) {
        EXPECT_FALSE(Retrieve(number));
        EXPECT_EQ(prompter.Titles().last(), "Error unzipping file");
    }
    EXPECT_FALSE(Retrieve(3));
    EXPECT_EQ(lines.last(), "Error: Updated file was NOT properly retreived");
    // Still "1.", so no failed retrieval touched the database in use.
    EXPECT_THAT(Numbers(), ElementsAre("1."));
}

}  // namespace
}  // namespace zq
