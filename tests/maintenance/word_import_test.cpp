/*
 * Tests the import of a tariff from a folder that holds a table, list.dbf, and the documents its
 * rows name. Each test first writes the documents and the table into the fixture's source folder,
 * then runs the import, which gives the new tariff's key or nothing. Success is checked by reading
 * sections, contacts and counters back from the database, refusal by the text of the last prompt.
 */
#include "maintenance/word_import.h"

#include "platform/os/files.h"
#include "platform/richtext/formats.h"
#include "support/faults.h"
#include "support/foreign_table.h"
#include "support/shared_tariff.h"
#include "support/word_six.h"
#include "tariff/id_counters.h"

namespace zq {
namespace {

class WordImport : public SharedTariff {
protected:
    std::optional<TariffKey> Import() {
        // The contact name is padded with spaces on purpose: the first test expects it stored as
        // "Ann".
        return ImportWordTariff(mine, {kCompany, "From Word", false}, {.pocName = " Ann "},
                                source + "/list.dbf");
    }

    void SaveWithOffice(const QStringList& arguments) {
        // The office suite gets a user profile inside the test's folder, so it neither uses nor
        // changes the profile of whoever runs the tests.
        RunTool(
            "soffice",
            QStringList{"--headless", "-env:UserInstallation=file://" + folder.Path("profile")} + arguments,
            source);
    }

    const QString source = folder.Make("documents");
};

TEST_F(WordImport, MakesATariffOfWhatAnOfficeSuiteSaved) {
    // Children stand before their parents here (30 under 20, 20 under 10), and C.DOC differs in
    // case from the c.doc on disk, so the import must resolve parents listed later and match file
    // names whatever their case.
    WriteFile(source + "/list.csv",
              "sect_id,parent_id,sect_num,sect_title,assoc_file\n"
              "30,20,1.1.a.,Peak rates § 3,C.DOC\n10,0,I.,Général,a.doc\n20,10,1.1.b,Rates,b.doc\n");
    WriteFile(source + "/a.rtf", R"({\rtf1 Plain {\b bold}})");
    WriteFile(source + "/b.rtf", Rtf("Second"));
    WriteFile(source + "/c.rtf", Rtf("Third"));
    SaveWithOffice({"--convert-to", "doc", "a.rtf", "b.rtf", "c.rtf"});
    SaveWithOffice({"--infilter=CSV:44,34,76", "--convert-to", "dbf", "list.csv"});
    ASSERT_TRUE(ReadFile(source + "/a.doc").startsWith("\xD0\xCF"));

    const auto imported = Import();

    ASSERT_TRUE(imported) << qPrintable(prompter.LastText());
    QStringList sections;
    for (const auto& row : Database().Select<WithText<ApprovedRow>>(Of(*imported))) {
        sections << QStringList{row.tree_str, row.sect_num, row.sect_title, row.sect_plain}.join('|');
    }
    // The table's own IDs build the path, padded to five digits: section 30 lies under 20 and 10,
    // hence 00010, 00020, 00030 after the root. Rows are expected in the table's order, not the
    // tree's.
    EXPECT_THAT(sections, ElementsAre(R"(00000\00010\00020\00030\|1.1.a.|Peak rates § 3|Third)",
                                      R"(00000\00010\|I.|Général|Plain bold)",
                                      R"(00000\00010\00020\|1.1.b|Rates|Second)"));
    tariff = *imported;
    EXPECT_EQ(ReadDocument(Version("I.").sect_text).body->find("bold").charFormat().fontWeight(),
              QFont::Bold);
    // The next ID must lie above the highest imported one, 30, or a section added later would
    // collide with it.
    EXPECT_EQ(GetNewID(Database(), tariff, IdCounter::Section), 32);
    EXPECT_EQ(Filing({tariff, 1}).poc_name, "Ann");
    EXPECT_EQ(ReadDefaultContacts(Database(), tariff).pocName, "Ann");
    EXPECT_EQ(mine.context.CurrentTariff(), tariff);
}

TEST_F(WordImport, ReadsWordSixAmongTheOthersAndTellsOnceWhatWasLeftOut) {
    WriteFile(source + "/old.doc", WordSixFile("Rates of 1995"));
    // RTF under a .doc name must be recognised by its content. The hidden "draft " goes, leaving
    // "Rates of 2024".
    WriteFile(source + "/new.doc", R"({\rtf1 Rates {\v draft }of 2024})");
    WriteFile(source + "/notes.doc", R"({\rtf1 Notes{\v  on the side}{\revised  kept}})");
    WriteForeignTable(source + "/list.dbf",
                      "sect_id I; parent_id I; sect_num C(9); sect_title C(9); assoc_file C(20)",
                      "(1, 0, '1.', 'Old', 'old.doc'), (2, 0, '2.', 'New', 'new.doc'), "
                      "(3, 0, '3.', 'Notes', 'notes.doc')");

    const auto imported = Import();

    ASSERT_TRUE(imported) << qPrintable(prompter.LastText());
    QStringList texts;
    for (const auto& row : Database().Select<WithText<ApprovedRow>>(Of(*imported))) {
        texts << row.sect_plain.trimmed();
    }
    EXPECT_THAT(texts, UnorderedElementsAre("Rates of 1995", "Rates of 2024", "Notes kept"));
    // Two documents hold hidden text, yet one message is expected, naming each kind of loss once.
    EXPECT_THAT(prompter.Titles(), Contains("Documents Imported in Part").Times(1));
    EXPECT_EQ(prompter.LastText(),
              "Hidden text was left out.\nTracked changes that nobody had accepted "
              "came in as accepted: the deleted text is left out, the inserted text "
              "kept as ordinary text.");
}

TEST_F(WordImport, NamesWhatIsWrongAndCreatesNothing) {
    WriteFile(source + "/a.doc", Rtf("Sound"));
    WriteFile(source + "/broken.doc", Noise(300));
    WriteFile(source + "/locked.doc", WordSixFile("Secret", true));
    // This file does exist, one level above the source folder, so row 4 of the third case is
    // refused for leading out of the folder.
    WriteFile(folder.Path("outside.doc"), Rtf("Secret"));
    const QString first = "(1, 0, '1.', 'One', 'a.doc'), ";
    // Each case pairs the table's rows with a part of the expected complaint. Rows count from 1,
    // and the sound first row is row 1. In the case of circular parents, 2 and 3 point at each
    // other and 5 at itself; 4 merely hangs below 3, so it is not named.
    const std::pair<QString, QString> cases[] = {
        {"", "lists no sections"},
        {first + "(2, 9, '', '', 'a.doc')", "invalid parent ID\n      (row 2)"},
        {first + "(2, 1, '', '', 'none.doc'), (3, 1, '', '', ''), (4, 1, '', '', '../outside.doc')",
         "did not exist\n      (row 2, 3, 4)"},
        {first + "(0, 0, '', '', 'a.doc'), (100000, 0, '', '', 'a.doc'), (2.5, 0, '', '', 'a.doc')",
         "1 to 99999\n      (row 2, 3, 4)"},
        {first + first, "earlier section\n      (row 2)"},
        {first +
             "(2, 3, '', '', 'a.doc'), (3, 2, '', '', 'a.doc'), (4, 3, '', '', 'a.doc'), (5, 5, '', '', 'a.doc')",
         "parent IDs\n      (row 2, 3, 5)"},
        {first + "(2, 1, '', '', 'broken.doc')", "broken.doc"},
        {first + "(2, 1, '', '', 'locked.doc')", "protected by a password"},
    };
    for (const auto& [rows, complaint] : cases) {
        SCOPED_TRACE(testing::PrintToString(complaint));
        // The ID column has one decimal place so that 2.5 can be stored and then refused.
        WriteForeignTable(source + "/list.dbf",
                          "sect_id N(9,1); parent_id I; sect_num C(9); sect_title C(9); assoc_file C(20)",
                          rows);

        EXPECT_EQ(Import(), std::nullopt);
        EXPECT_THAT(prompter.LastText(), HasText(complaint));
    }
    // A sect_id of character type counts as a missing required field, even though its name is
    // right.
    WriteForeignTable(source + "/list.dbf",
                      "sect_id C(3); parent_id I; sect_num C(9); sect_title C(9); assoc_file C(20)", "");
    EXPECT_EQ(Import(), std::nullopt);
    EXPECT_THAT(prompter.LastText(), HasText("required fields"));
    // A single tariff after nine refused imports shows that none of them left a row behind.
    EXPECT_EQ(Database().Count(TariffRow::kTable), 1);
}

}  // namespace
}  // namespace zq
