/*
 * Checks the list of reasons for which a filing cannot be sent, by bringing a tariff of two
 * sections into a chosen state and comparing the resulting text in full. The fixture's helper
 * fills in the contact fields, so tests that use it see just the failures that come from the
 * filing's type, tags and sections. One test goes through the complete message instead, and the
 * last covers the filing fee, which is saved as one tag among others.
 */
#include "filing/validation.h"

#include "filing/filing_fee.h"
#include "framework/tags.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

// The texts are compared whole, down to spaces and line ends. Some end in a line break and others
// do not, so the gaps differ once they are joined with an empty line between them.
const QString kEditing =
    "    - It appears someone is editing data in the Tariff. The submission\n"
    "   cannot be sent while editing is taking place.\n";
const QString kBlankDates =
    "    - There are blank effective dates in the sections. The submission\n"
    "   cannot be sent until appropriate effective dates have been entered.\n";
const QString kOpenNumber =
    "    - A proper section number was not supplied. <TBD> is not an allowable\n"
    "   please correct before submitting to ZEMB.\n";
const QString kNoSections = "    - There are no sections specified with the filing.";
const QString kNoEarlierFiling =
    "    - This type of filing must refer to a previous filing. Click the Redefine\n"
    "   button on the Filing List Tab and select the associated filing";
const QString kNoCancelDate =
    "    - A Cancellation filing type requires that a cancellation date be entered. Click\n"
    "   the Redefine button on the Filing List Tab and enter the Tariff Cancellation Date.";
const QString kNoSuspendAnswer =
    "    - This type of filing requires denoting whether or not suspension\n"
    "   status will automatically become effective. Please check the\n"
    "   \"Redefine\" settings";
const QString kNoFee =
    "    - This type of filing requires a filing fee. Please enter the fee reference\n"
    "   code or other item for fee payment verification by ZEMB.";

}  // namespace

class Validation : public SharedTariff {
protected:
    Validation() {
        AddSections({"1.", "2."});
        Baseline();
    }

    QString Failures(FilingKey key, const QString& tags = {}) {
        FilingRow filing = Filing(key);
        // The values go into a copy in memory and are not saved. The tags passed in replace all
        // that misc_other held, so a test states the full set it needs.
        filing.poc_name = filing.poc_phone = filing.poc_email = "given";
        filing.auth_name = filing.auth_title = filing.signer_email = "given";
        filing.misc_other = tags;
        return ValidationFailures(Database(), filing);
    }
};

TEST_F(Validation, OneMessageListsAllThatAnyFilingNeeds) {
    // The attachments are moved to filing number 0, to be found for the unsaved filing below: the
    // optional ones with a file but no access level, the required ones without a file.
    Set(AttachmentRow::kTable, Where("NOT r_isrequired"),
        {{"revision_id", 0}, {"inc_fullfilename", "/a.pdf"}});
    Set(AttachmentRow::kTable, Where("r_isrequired"), {{"revision_id", 0}});
    FilingRow filing;
    filing.SetTariff(tariff);
    // The trailing space must not reach the message, and the blanks in poc_name count as no name.
    filing.revision_title = "Rates ";
    filing.poc_name = "  ";

    const auto message = SubmitValidate(Database(), filing);

    ASSERT_TRUE(message);
    EXPECT_EQ(message->title, "Filing Failed Validation");
    EXPECT_EQ(message->text,
              "Filing: Rates\n\nof Tariff: Gas Tariff\n\nof Company: Northern Pipeline\n\n"
              "The filing cannot be sent. The following items describe the data\n"
              "that is missing (or other reason):\n"
              "    - Filing ID not found\n"
              "    - POC Name is missing\n"
              "    - POC Phone is missing\n"
              "    - POC EMail address is missing\n"
              "    - Authorization Name is missing\n"
              "    - Authorization Title is missing\n"
              "    - Authorization Email address is missing\n"
              "    - The Submission Type has not been set\n"
              "    - There are required attachments missing\n"
              "    - 1 or more attachments do not have an Access level set\n\n" +
                  kNoSections);
}

TEST_F(Validation, EachTypeHasItsOwnRules) {
    // The tags show what counts as given. February has no 30th, so 02/30/2027 is treated as no
    // date; blanks alone are neither an answer nor a fee reference, while No with a space after it
    // is an answer. Reports and cancellations pass without sections.
    const struct {
        int type;
        QString tags;
        QStringList failures;
    } cases[] = {
        {kNormalType, "", {kNoSections}},
        {kReportType, "", {}},
        {kWithdrawalType, "</ASSOC REV ID>2<ASSOC REV ID/>", {kNoSections, kNoEarlierFiling}},
        {kComplianceType, "", {kNoSections, kNoEarlierFiling}},
        {kAmendmentType, "", {kNoSections, kNoEarlierFiling}},
        {kMotionType, "", {kNoSections, kNoEarlierFiling}},
        {kMotionType, "</ASSOC REV ID>2<ASSOC REV ID/>", {kNoSections}},
        {kCancellationType, "</CANCEL DATE>02/30/2027<CANCEL DATE/>", {kNoCancelDate}},
        {kCancellationType, "</CANCEL DATE>02/28/2027<CANCEL DATE/>", {}},
        {kSuspendAckType, "</SSPND AUTO EFF>   <SSPND AUTO EFF/>", {kNoSuspendAnswer, kNoSections}},
        {kSuspendAckType, "</SSPND AUTO EFF>No <SSPND AUTO EFF/>", {kNoSections}},
        {kFeeType, "</FILING FEE REF> <FILING FEE REF/>", {kNoSections, kNoFee}},
        {kFeeType, "</FILING FEE REF>W-77<FILING FEE REF/>", {kNoSections}},
    };
    for (const auto& [type, tags, failures] : cases) {
        SCOPED_TRACE(testing::Message() << "type " << type << " " << testing::PrintToString(tags));
        EXPECT_EQ(Failures(OpenFiling(type), tags), failures.join("\n\n")) << "type " << type;
    }
}

TEST_F(Validation, SectionsNeedDatesAndNumbersAndABaselineMustBeAtRest) {
    const FilingKey baseline = OpenFiling(kRefiledType);
    const FilingKey revision = Propose(OpenFiling(), "1.", Day("2026-06-01")).Filing();
    // The joined text is empty only if both lists are. The baseline proposes no sections and still
    // passes, as it is judged by the approved ones.
    EXPECT_EQ(Failures(baseline) + Failures(revision), "");

    // One record spoils an approved section and a proposed one alike. The lock is held only
    // against the baseline, and the open number is caught although tbd stands in small letters.
    const Record unfinished{{"locked_by", "alice"}, {"effective_date", Value()}, {"sect_num", "1.<tbd>"}};
    Set(ApprovedRow::kTable, Of(Section("2.")), unfinished);
    Set(ProposedRow::kTable, Of(revision), unfinished);

    EXPECT_EQ(Failures(baseline), kEditing + "\n\n" + kBlankDates + "\n\n" + kOpenNumber);
    EXPECT_EQ(Failures(revision), kBlankDates + "\n\n" + kOpenNumber);
}

TEST_F(Validation, TwoFilingsMayNotChangeASectionOnOneDayWithOnePriority) {
    const QDate day = Day("2026-06-01");
    const QString linked = "</ASSOC REV ID>2<ASSOC REV ID/>";
    const QString clash = "    - Section 1.: duplicate effective date/priority. Please adjust priority";
    const FilingKey filing = OpenFiling(kComplianceType);
    // Options A and B of one section may share a day and a priority within the same filing.
    Propose(filing, "1.", day, "A");
    Propose(filing, "1.", day, "B");
    EXPECT_EQ(Failures(filing, linked), "");

    const FilingKey motion = Propose(OpenFiling(kMotionType), "1.", day).Filing();
    // The clash is told once for each option that this filing proposes, hence twice, with a single
    // line break between. The motion, given the same tags, reports none.
    EXPECT_EQ(Failures(filing, linked), clash + "\n" + clash);
    EXPECT_EQ(Failures(motion, linked), "");

    // A priority unlike that of the other filing's rows is enough to end the clash, with the day
    // unchanged.
    Set(ProposedRow::kTable, Of(motion), {{"apply_ord", 501}});
    EXPECT_EQ(Failures(filing, linked), "");
}

TEST_F(Validation, SavingTheFeeTouchesNoOtherTag) {
    const FilingKey filing = OpenFiling(kFeeType);
    Set(FilingRow::kTable, Of(filing), {{"misc_other", "</CANCEL DATE>01/01/2027<CANCEL DATE/>"}});

    EXPECT_TRUE(RevisionFilingFeeSave(mine, filing, "  W-77 "));
    // The filing is read anew after the save, and the lock is kept in a variable because it ends
    // with the object. The second save has to fail against it and leave W-77, stored without its
    // blanks, in place.
    const Lock held = ColleagueLocks(Filing(filing));
    EXPECT_FALSE(RevisionFilingFeeSave(mine, filing, "W-78"));

    EXPECT_EQ(RevisionFilingFeeLoad(Filing(filing)), "W-77");
    EXPECT_EQ(TagGet("CANCEL DATE", Filing(filing).misc_other), "01/01/2027");
    EXPECT_THAT(prompter.Titles(), ElementsAre("Revision in Use"));
}

}  // namespace zq
