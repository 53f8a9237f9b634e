/*
 * Checks how output reaches a folder: CSV quoting, file names that stay apart, and the emptying of
 * the folder beforehand. The folder tests use a scratch folder and a scripted prompter, so an
 * answer must be queued before the call that asks for it. The outcome is read from the result, the
 * titles shown and the files left.
 */
#include "outputs/csv.h"
#include "outputs/output_folder.h"
#include "platform/os/files.h"
#include "support/office.h"

namespace zq {
namespace {

using testing::ElementsAre;

TEST(Csv, QuotesCommasAndLineBreaksStayInsideTheirValue) {
    EXPECT_EQ(CsvHeader({"a", "b"}) + CsvRecord({" 5\" pipe, §2  ", "one\ntwo"}),
              "a,b\r\n\" 5\"\" pipe, §2\",\"one\ntwo\"\r\n");
}

TEST(DistinctNames, ArePlainAndNeverRepeat) {
    DistinctNames names;
    QStringList given;
    // The second name loses its folder part and differs from a.pdf only in case, so it becomes A
    // (2).PDF. /etc/a.pdf then finds both of these taken and becomes a (3).pdf.
    for (const char* wanted : {"a.pdf", "..\\A.PDF", "/etc/a.pdf", "a (2).pdf", "..", "notes", "notes"}) {
        given << names.Take(wanted);
    }
    EXPECT_THAT(given, ElementsAre("a.pdf", "A (2).PDF", "a (3).pdf", "a (2) (2).pdf", "unnamed", "notes",
                                   "notes (2)"));
}

using OutputFolder = Office;

TEST_F(OutputFolder, IsEmptiedOnlyWithTheUsersConsent) {
    const QString output = folder.Make("output");
    ASSERT_TRUE(QDir(output).mkdir("kept"));
    EXPECT_FALSE(EmptyOutputFolder(prompter, "", "Sure?"));
    // A subfolder alone counts as empty, so no question is asked; the one title comes from the
    // empty path.
    EXPECT_TRUE(EmptyOutputFolder(prompter, output, "Sure?"));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Selected directory not found"));

    WriteFile(output + "/old.htm", "old");
    prompter.WillAnswer(Answer::No);
    EXPECT_FALSE(EmptyOutputFolder(prompter, output, "Sure?"));
    EXPECT_TRUE(QFile::exists(output + "/old.htm"));

    prompter.WillAnswer(Answer::Yes);
    EXPECT_TRUE(EmptyOutputFolder(prompter, output, "Sure?"));
    EXPECT_THAT(QDir(output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), ElementsAre("kept"));
}

TEST_F(OutputFolder, AFileThatCannotGoToTheRecycleBinStaysAndStopsTheOutput) {
    const QString output = folder.Make("output");
    WriteFile(output + "/old.htm", "old");
    // The bin would lie below a regular file, where no folder can be made, so the move to it
    // fails.
    qputenv("XDG_DATA_HOME", QFile::encodeName(output + "/old.htm/no-folder"));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_DATA_HOME"); });
    prompter.WillAnswer(Answer::Yes);

    EXPECT_FALSE(EmptyOutputFolder(prompter, output, "Sure?"));

    EXPECT_TRUE(prompter.LastText().contains("old.htm"));
    EXPECT_TRUE(QFile::exists(output + "/old.htm"));
}

}  // namespace
}  // namespace zq
