/*
 * Creates review packages and comparison documents in scratch folders and reads them back, both
 * when all goes well and when a file cannot be written. SampleReview works on the sample company's
 * pending filing with attachments of its own, FilingReview on a small tariff whose sections and
 * dates each test arranges. The failure tests share one rule: a set of documents is written as a
 * whole or leaves the folder's files as they were. A folder that bears the name of an expected
 * file serves as the obstacle.
 */
#include "outputs/comparison_documents.h"
#include "outputs/filing_structure.h"
#include "outputs/review_documents.h"
#include "outputs/review_package.h"
#include "outputs/section_comparison.h"
#include "platform/os/files.h"
#include "platform/richtext/formats.h"
#include "support/faults.h"
#include "support/sample_company.h"
#include "support/shared_tariff.h"
#include "tariff/system_items.h"

namespace zq {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Starts without the sample's own attachments, so that a test can list exactly the files and rows
// that its calls to Attach() lead to. Create() uses the package as it stands, so a test changes
// its options first.
class SampleReview : public SampleCompany {
protected:
    SampleReview() {
        EXPECT_TRUE(Database().Transact([&] { Database().Delete(AttachmentRow::kTable, {}); }));
    }

    void Attach(const QString& name, const QString& access, const QByteArray& content = "bytes",
                const QString& comment = {}) {
        AttachmentWithData attachment;
        attachment.SetTariff(kBaselinedTariff);
        attachment.revision_id = kPendingFiling.revision_id;
        attachment.inc_filename = name;
        attachment.inc_comment = comment;
        attachment.priv_cat = access;
        attachment.inc_rawdata = content;
        Add(attachment);
    }

    bool Create() { return CreateReviewPackage(mine, kPendingFiling, package); }
    QStringList Files() { return QDir(output).entryList(QDir::Files); }

    // Declared ahead of the package, which is built from it; members are initialized in the order
    // of their declaration.
    const QString output = folder.Make("review");
    ReviewPackage package{output, "R"};
};

TEST_F(SampleReview, AWordProcessorOpensAllFourDocumentsAndFindsNoMarker) {
    Attach("letter.pdf", "P");
    ASSERT_TRUE(Create());
    // Compare2Effective asks for its folder, so the choice is queued first. Its two documents then
    // lie beside those of the package and are converted with them.
    prompter.WillPick(output);
    Compare2Effective(mine, kPendingFiling, Database().Select<ProposedRow>(Of(kPendingFiling)));

    const std::pair<const char*, const char*> expected[]{{"R_summary", "letter.pdf"},
                                                         {"R_sections", "Sections for Option A"},
                                                         {"ZQ_compare_eff", "4.5.3. "},
                                                         {"ZQ_compare_rev", "4.5.3. "}};
    // A converted copy is read, so the words below have passed through another program and not
    // just through the reader that belongs to the writer.
    RunTool("soffice", QStringList{"--headless", "--convert-to", "rtf"} + QDir(output).entryList({"*.doc"}),
            output);
    for (const auto& [file, words] : expected) {
        SCOPED_TRACE(file);
        const RichDocument opened = LoadDocument(output + '/' + file + ".rtf");
        const QString text = PlainText(*opened.header) + PlainText(*opened.body) + PlainText(*opened.footer);
        EXPECT_TRUE(text.contains(kCompanyName) && text.contains(words)) << file;
        // Template markers open with these two signs, as in <<rev id>>. One that is left over was
        // never filled in.
        EXPECT_FALSE(text.contains("<<")) << file;
    }
}

TEST_F(SampleReview, APublicPackageHoldsNoAttachmentOfAnyOtherLevel) {
    // Only the exact level P is public: an empty level and a small p are held back like the
    // others.
    for (const QString level : {"P", "B", "M", "X", "", "p"}) {
        Attach("level" + level, level);
    }
    // Without a name there is nothing to call a file, so this attachment adds none, and the
    // package still succeeds.
    Attach("", "P");
    package.withSectionListing = false;
    package.onlyPublicAttachments = true;

    EXPECT_TRUE(Create());

    EXPECT_THAT(Files(), UnorderedElementsAre("R_summary.doc", "levelP"));
}

TEST_F(SampleReview, NoAttachmentOverwritesAnotherFileOrLeavesTheFolder) {
    // The length is given because the text would otherwise end at its leading zero byte. The zero,
    // the high byte and the line break show that content is written unchanged.
    const QByteArray binary("\0\xFF\r\n", 4);
    Attach("a.pdf", "P", "first");
    Attach("../a.pdf", "M", binary);
    // The package's own summary has this name, so the attachment has to give way and becomes
    // R_summary (2).doc.
    Attach("R_summary.doc", "P");

    EXPECT_TRUE(Create());

    EXPECT_THAT(Files(), UnorderedElementsAre("R_summary.doc", "R_sections.doc", "a.pdf", "a (2).pdf",
                                              "R_summary (2).doc"));
    EXPECT_EQ(ReadFile(output + "/a.pdf"), "first");
    EXPECT_EQ(ReadFile(output + "/a (2).pdf"), binary);
}

TEST_F(SampleReview, TheSummaryNamesTheAttachmentsAsTheFolderHoldsThem) {
    Attach("R_summary.doc", "P", "bytes", "named like the summary");
    Attach("../escape.txt", "P", "bytes", "from above");
    Attach("secret.pdf", "X", "bytes", "a privileged note");
    // An attachment without name or content is still listed by its comment, although no file
    // stands for it.
    Attach("", "P", "", "still to come");

    const struct {
        const char* name;
        bool onlyPublic;
        QStringList listed;
    } packages[] = {
        {"all",
         false,
         {"R_summary (2).doc\nnamed like the summary", "escape.txt\nfrom above",
          "secret.pdf\na privileged note", "\nstill to come"}},
        {"public",
         true,
         {"R_summary (2).doc\nnamed like the summary", "escape.txt\nfrom above", "\nstill to come"}},
    };
    for (const auto& [name, onlyPublic, listed] : packages) {
        // The section listing is left out, so what remains in the folder beside the summary is
        // attachments only.
        SCOPED_TRACE(name);
        package = {folder.Make(name), "R", false, onlyPublic};
        ASSERT_TRUE(Create());

        const QString summary = PlainText(*LoadDocument(package.folder + "/R_summary.doc").body);
        QStringList files = QDir(package.folder).entryList(QDir::Files);
        files.removeOne("R_summary.doc");
        for (const QString& file : files) {
            // The line breaks on both sides ask for the whole name on a line of its own; part of a
            // longer name does not pass.
            EXPECT_THAT(summary, HasText('\n' + file + '\n')) << "in the folder, so in the summary";
        }
        for (const QString& row : listed) {
            EXPECT_THAT(summary, HasText(row));
        }
        // One comparison serves both packages: the privileged attachment must appear in the full
        // summary, and neither its name nor its comment in the public one.
        EXPECT_EQ(summary.contains("secret.pdf") || summary.contains("a privileged note"), !onlyPublic);
        EXPECT_THAT(summary, Not(HasText("../")));
    }
}

TEST_F(SampleReview, WhatCouldNotBeWrittenIsNamedAndNothingIsLeft) {
    // Two separate obstacles: a blank template for the section listing and a folder in the place
    // of an attachment. Both are named in the one message, so the first failure does not end the
    // attempt.
    ASSERT_TRUE(PutCatchAll(Database(), "TX SECT RPT", "other", " "));
    ASSERT_TRUE(QDir(output).mkdir("blocked.pdf"));
    Attach("blocked.pdf", "P");
    Attach("fine.pdf", "P");

    EXPECT_FALSE(Create());

    EXPECT_THAT(prompter.Titles(), ElementsAre("Review Package Not Created"));
    EXPECT_TRUE(prompter.LastText().contains("R_sections.doc") &&
                prompter.LastText().contains("blocked.pdf"));
    // fine.pdf had no obstacle of its own, yet it must not stay behind as part of a package that
    // was not created.
    EXPECT_THAT(Files(), IsEmpty());
}

TEST_F(SampleReview, TheMessageAboutAMissingSummaryWaitsForTheUser) {
    ASSERT_TRUE(QDir(output).mkdir("R_summary.doc"));

    EXPECT_FALSE(Create());

    ASSERT_THAT(prompter.Titles(), ElementsAre("Review Package Not Created"));
    EXPECT_THAT(prompter.LastText(), HasText("R_summary.doc: A folder of that name is in the way."));
    // A count of zero means that the message has no time after which it closes by itself.
    EXPECT_EQ(prompter.shown.at(0).closesAfter.count(), 0);
}

TEST_F(SampleReview, TheSummaryFillsOnlyTheTablesThatItsTemplateMarks) {
    Attach("letter.pdf", "P");
    // The template marks a single table, by <<S1>>, and its second row has no marker. The
    // attachment therefore has no place to go.
    ASSERT_TRUE(PutCatchAll(Database(), "TX RPT", "other",
                            R"({\rtf1 <<rev id>>\par\trowd\cellx900\cellx9000\intbl <<S1>>\cell\cell\row)"
                            R"(\trowd\cellx900\cellx9000\intbl End\cell\cell\row})"));

    const QString text = PlainText(*RevisionGenerateSummary(mine, kPendingFiling).value().body).simplified();

    // \D+ lets no further digits in between the three sections, and the anchors allow nothing
    // before the 6 or after End. A table added without a marker would break the match.
    EXPECT_TRUE(text.contains(QRegularExpression(R"(^6 A 4\.4\.2\. \D+ A 4\.5\.3\. \D+ A 4\.8\. \D+ End$)")))
        << qPrintable(text);
}

// Opens its filing only after five sections have become the baseline, so that proposals in it
// stand against versions in force.
class FilingReview : public SharedTariff {
protected:
    FilingReview() {
        AddSections({"1.", "1.2.", "1.2.3.", "1.2.4.", "2."});
        Baseline();
        filing = OpenFiling();
    }

    // Keeps what follows the last row of dashes, so that the tests compare the sections without
    // the text that precedes them in the document.
    QString SectionsIn(const QString& file) {
        return PlainText(*LoadDocument(output + '/' + file).body).section("---", -1).simplified();
    }

    FilingKey filing;
    const QString output = folder.Make("compare");
};

TEST_F(FilingReview, ComparisonDocumentsSetTodaysVersionsAgainstTheProposedOnes) {
    // Of these two versions the first has taken effect by the test's clock and the second has not,
    // so only Current may appear as today's text.
    AddVersion("2.", OpenFiling(), Day("2026-02-01"), "Current");
    AddVersion("2.", OpenFiling(), Day("2027-01-01"), "Future");
    const ProposedRow revised = Propose(filing, "2.", Day("2026-06-01"));
    const ProposedRow added = Propose(filing, "1.", Day("2026-07-01"));
    // The row in hand was read before this change. The document shows the new text all the same,
    // so the comparison reads the section afresh from the database.
    Set(ProposedRow::kTable, AtRow(revised.recno), {{"sect_text", Rtf("Proposed")}});
    // A section retired today is already out of force today, which is why section 1. is missing
    // from the effective document.
    Set(ApprovedRow::kTable, Of(added.Section()), {{"retired_date", clock.Today()}});

    // With no sections the call ends with a message and asks for no folder, so a folder is queued
    // only for the second call.
    Compare2Effective(mine, filing, {});
    prompter.WillPick(output);
    Compare2Effective(mine, filing, {revised, added});

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Nothing to Compare", "Comparison Document Generation Complete"));
    // The revised document puts section 1. before 2., although the proposals were passed the other
    // way round.
    EXPECT_EQ(SectionsIn("ZQ_compare_eff.doc"), "Effective: 02/01/2026 2. Section 2. Current");
    EXPECT_EQ(SectionsIn("ZQ_compare_rev.doc"),
              "Effective: 07/01/2026 1. Section 1. Text of 1. Effective: 06/01/2026 2. Section 2. Proposed");
}

TEST_F(FilingReview, NeitherComparisonDocumentIsWrittenWhenOneCannotBe) {
    // The effective document has no obstacle, but half a comparison is of no use, so it must not
    // appear either.
    ASSERT_TRUE(QDir(output).mkdir("ZQ_compare_rev.doc"));
    prompter.WillPick(output);

    Compare2Effective(mine, filing, {Propose(filing, "2.")});

    EXPECT_THAT(prompter.Titles(), ElementsAre("Could not create documents"));
    // The system's reason below the guess of another program that holds the file.
    EXPECT_THAT(prompter.LastText(), HasText(output + "/ZQ_compare_rev.doc: Is a directory"));
    EXPECT_TRUE(QDir(output).isEmpty(QDir::Files));
}

TEST_F(FilingReview, ARevisedDocumentThatFailsAfterTheEffectiveOneLeavesBothOldOnes) {
    WriteFile(output + "/ZQ_compare_eff.doc", "old effective");
    WriteFile(output + "/ZQ_compare_rev.doc", "old revised");
    const ProposedRow revised = Propose(filing, "2.");
    // The long text goes into the proposed version only, so the revised document outgrows the
    // space while the effective one still fits.
    Set(ProposedRow::kTable, AtRow(revised.recno), {{"sect_text", Rtf(QString(300'000, 'x'))}});
    prompter.WillPick(output);

    try {
        // The limit ends with this block, before the old files are read again below.
        const FullDisk full(100'000);  // room for the effective document only
        Compare2Effective(mine, filing, {revised});
        ADD_FAILURE() << "The documents were written.";
    } catch (const Error& error) {
        EXPECT_TRUE(error.IsForTheUser());
    }

    EXPECT_EQ(ReadFile(output + "/ZQ_compare_eff.doc"), "old effective");
    EXPECT_EQ(ReadFile(output + "/ZQ_compare_rev.doc"), "old revised");
    // No partly written file may remain under another name either.
    EXPECT_THAT(QDir(output).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                UnorderedElementsAre("ZQ_compare_eff.doc", "ZQ_compare_rev.doc"));
}

// Below a section that is not in force today nothing stands in the tariff in force, whatever its own dates.
TEST_F(FilingReview, WhatStandsBelowASectionOutOfForceIsNotShownAsInForce) {
    AddSection("1.2.3.1.");
    // Retiring 1.2. takes 1.2.3. and 1.2.3.1. out of force with it, although their own rows stay
    // untouched.
    Set(ApprovedRow::kTable, Of(Section("1.2.")), {{"retired_date", clock.Today()}});
    const ProposedRow below = Propose(filing, "1.2.3.");
    const ProposedRow standing = Propose(filing, "2.");
    prompter.WillPick(output);

    Compare2Effective(mine, filing, {below, standing});

    EXPECT_EQ(SectionsIn("ZQ_compare_eff.doc"), "Effective: 01/01/2026 2. Section 2. Text of 2.");
    // With nothing in force to compare with, the base text is empty, so the whole proposal counts
    // as new.
    EXPECT_EQ(ComparisonWithEffective(mine, below).textBase, "");
    EXPECT_EQ(ComparisonWithEffective(mine, standing).textBase, "Text of 2.");
    const FilingKey deeper = OpenFiling();
    Propose(deeper, "1.2.3.1.");
    QStringList rows;
    for (const StructureRow& row : FilingStructure(mine, deeper)) {
        // Brackets mark a row that is not in the filing and was added to show where the others
        // belong.
        rows << (row.in_filing ? row.sect_num : '(' + row.sect_num + ')');
    }
    // No ancestor is added, not even 1., because the chain above the section is broken at 1.2.
    EXPECT_THAT(rows, ElementsAre("1.2.3.1."));
}

TEST_F(FilingReview, TheStructureAddsEachMissingAncestorOnceAndAheadOfItsChildren) {
    // Proposed in the wrong order on purpose. The rows come out by section number, and the two
    // sections share one (1.) and one (1.2.).
    Propose(filing, "1.2.4.");
    Propose(filing, "1.2.3.");

    QStringList rows;
    for (const StructureRow& row : FilingStructure(mine, filing)) {
        rows << (row.in_filing ? row.sect_num : '(' + row.sect_num + ')');
    }

    EXPECT_THAT(rows, ElementsAre("(1.)", "(1.2.)", "1.2.3.", "1.2.4."));
}

}  // namespace
}  // namespace zq
