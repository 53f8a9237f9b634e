#include "filing/status_check.h"

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/tables/copying.h"
#include "platform/zip/zip.h"
#include "support/shared_tariff.h"
#include "support/stand_in.h"
#include "tariff/tariffs.h"

namespace zq {

using enum StatusCode;

/// A web server that gives the same file in answer to every command.
class StatusReplies : public SharedTariff {
protected:
    StatusReplies() {
        TieToTestProgram(server);
        server.start("/usr/bin/python3",
                     {"-u", "-m", "http.server", "0", "-b", "127.0.0.1", "-d", folder.Path()});
        while (!server.canReadLine() && server.waitForReadyRead(-1)) {
        }
        mine.app.SetInfo("ZEMB SERVER", "127.0.0.1:" + server.readLine().split(' ').value(5));
        Set(FilingRow::kTable, {}, {{"revision_status", BaselinePending}});
    }
    ~StatusReplies() override {
        server.kill();
        server.waitForFinished(-1);
    }

    /// A reply that accepts every filing of every tariff.
    void ServeAcceptance(bool withSections = true) {
        Container package = Container::Create(folder.Path("zqmsg.dbc"), clock);
        ASSERT_TRUE(package.Transact([&] {
            CopyTable(Database(), FilingRow::kTable, {}, package, "ZQMSG_REV");
            package.Update("ZQMSG_REV", {},
                           {{"ZEMB_response", "ACCEPTED"},
                            {"ZEMB_response_date", clock.Now()},
                            {"revision_status", BaselineAccepted}});
            if (withSections) {
                CopyTable(Database(), ProposedRow::kTable, {}, package, "ZQMSG_REVSECT");
            }
        }));
        QFile::remove(reply);
        AddToZip(reply, {package.Path()});
    }

    QProcess server;
    const QString reply = folder.Make("Vorpash") + "/wc.dll";
    const FilingKey filing{tariff, 1};
};

TEST_F(StatusReplies, OnlyTheTariffAskedAboutIsChanged) {
    const TariffKey other = AddTariff("Other");
    ServeAcceptance();

    EXPECT_TRUE(CheckFilingStatus(mine, filing));
    EXPECT_FALSE(CheckFilingStatus(mine, {other, 1}));

    EXPECT_EQ(GetTariffStatus(Database(), tariff), BaselineAccepted);
    EXPECT_EQ(GetTariffStatus(Database(), other), NotBaselined);
    EXPECT_THAT(prompter.Titles(), ElementsAre("Status Received", "No Status"));
    EXPECT_THAT(QDir(mine.app.Path("temp")).entryList({"ZQMSG*"}), IsEmpty());
}

TEST_F(StatusReplies, AnUnusableReplyIsReportedAndAnOldOneIsNeverTaken) {
    const auto expectFailure = [&](const char* text) {
        prompter.shown.clear();
        EXPECT_FALSE(CheckFilingStatus(mine, filing));
        EXPECT_THAT(prompter.Titles(), ElementsAre("Status not Retrieved"));
        EXPECT_THAT(prompter.LastText(), HasText(text));
    };

    WriteFile(reply, "Fail: unknown company");
    expectFailure("could not be recieved");
    WriteFile(reply, "<html>Please log on to the proxy</html>");
    expectFailure("A decompression error");
    ServeAcceptance(false);
    expectFailure("could not be recieved");

    ServeAcceptance();
    MoveOver(reply, mine.app.Path("ZQMSG.ZIP"));
    expectFailure("could not be recieved");

    prompter.shown.clear();
    clock.now = clock.now.addDays(1);
    EXPECT_FALSE(RevisionStatusCheck(mine, tariff));
    EXPECT_THAT(prompter.shown, IsEmpty());
    EXPECT_THAT(mine.app.Info("REV CHECK"), HasText("03/10/2026 "));
    EXPECT_EQ(Filing(filing).revision_status, BaselinePending);
}

}  // namespace zq
