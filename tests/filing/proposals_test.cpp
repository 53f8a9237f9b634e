/*
 * Tests how a section enters a filing as a proposal: as a new section, a revision or a
 * cancellation. The fixture opens one filing on a baselined tariff of two sections, and each call
 * gives the record number of the stored row, or no value when it is refused. Stored reads that row
 * back, and the tests compare its number, path, tags and cleared fields, or the titles of the
 * refusals.
 */
#include "filing/proposals.h"

#include "framework/tags.h"
#include "support/shared_tariff.h"
#include "tariff/tree_paths.h"

namespace zq {

class Proposals : public SharedTariff {
protected:
    Proposals() {
        AddSections({"1.", "1.2."});
        Baseline();
        filing = OpenFiling();
    }

    // A refused call has no record number, and value() then throws, so the test ends there instead
    // of reading some other row.
    WithText<ProposedRow> Stored(std::optional<RecNo> row) {
        return Database().First<WithText<ProposedRow>>(AtRow(row.value())).value();
    }

    FilingKey filing;
};

TEST_F(Proposals, ANewSectionWaitsForItsNumberUnderItsParent) {
    const ApprovedRow parent = Version("1.2.");

    // The parent's path is passed with trailing blanks, which must not end up between its steps
    // and the new one.
    const auto below = Stored(RevSectAdd(mine, NewSection::Subsection, filing, "A",
                                         {parent.sect_id, parent.tree_str + "  ", parent.sect_num}));
    const auto top = Stored(RevSectAdd(colleague, NewSection::Section, filing, "A", {}));

    EXPECT_EQ(below.sect_num, "1.2.<TBD>");
    EXPECT_EQ(below.tree_str, parent.tree_str + PathStep(below.sect_id));
    EXPECT_EQ(below.sect_rev_type, "REV ADD SUBSECT");
    EXPECT_EQ(below.sect_status, StatusCode::Open);
    EXPECT_EQ(top.sect_num, ".<TBD>");
    // Both desktops draw on one counter, so the second section gets the next id. Without a parent
    // the path begins with step 0.
    EXPECT_EQ(top.tree_str, PathStep(0) + PathStep(below.sect_id + 1));
    EXPECT_EQ(TagGet("REVISION INFO", top.misc_other),
              "\r\n</OPERATION>REV ADD SECT<OPERATION/>\r\n</TIME SET>03/09/2026 02:05:00 PM<TIME SET/>"
              "\r\n</ORIG USER>bob<ORIG USER/>\r\n</PAR ID>0<PAR ID/>");
}

TEST_F(Proposals, ACopyKeepsTheTextButNothingThatZembDecided) {
    // The source gets values that a copy must not carry, among them an OPERATION tag that differs
    // from both kinds of copy made below.
    Set(ApprovedRow::kTable, Of(tariff),
        {{"ZEMB_order", "Order 7"},
         {"retired_date", Day("2027-01-01")},
         {"fielddone", clock.Now()},
         {"apply_ord", 700},
         {"locked_by", "bob"},
         {"image_id", 3},
         {"misc_other", "</REVISION INFO></OPERATION>REV ADD SECT<OPERATION/><REVISION INFO/>"}});

    const auto revision = Stored(RevSectRevise(mine, filing, "A", Version("1.2.")));
    // Option B, because the section is already in option A and cannot enter it twice.
    const auto cancellation = Stored(RevSectCancel(mine, filing, "B", Version("1.2.")));

    for (const auto& copy : {revision, cancellation}) {
        EXPECT_EQ(copy.sect_text, Rtf("Text of 1.2."));
        EXPECT_EQ(copy.sect_author, "alice");
        EXPECT_EQ(copy.locked_by, "");
        EXPECT_EQ(copy.apply_ord, 500);
        EXPECT_TRUE(copy.ZEMB_order.isEmpty() && copy.effective_date.isNull() && copy.retired_date.isNull() &&
                    copy.fielddone.isNull());
        EXPECT_EQ(TagGet("OPERATION", copy.misc_other), copy.sect_rev_type);
    }
    EXPECT_EQ(revision.sect_rev_type, "REV SECT");
    EXPECT_EQ(revision.image_id, 3);
    EXPECT_EQ(cancellation.sect_rev_type, "CANCEL SECT");
    EXPECT_EQ(cancellation.image_id, 0);
}

TEST_F(Proposals, ASectionEntersAnOptionOnceAndOnlyWhileTheFilingIsOpen) {
    ASSERT_TRUE(RevSectRevise(colleague, filing, "A", Version("1.2.")));

    EXPECT_FALSE(RevSectRevise(mine, filing, "A", Version("1.2.")));
    EXPECT_FALSE(RevSectCancel(mine, filing, "A", Version("1.2.")));
    {
        // A new section needs an id, and the colleague holds the row of the counter that gives it.
        const Lock counter = ColleagueLocks(*Database().First<IdCounterRow>(Where("ref_str = 'SECTION'")));
        EXPECT_FALSE(RevSectAdd(mine, NewSection::Section, filing, "A", {}));
    }
    Set(FilingRow::kTable, Of(filing), {{"revision_status", StatusCode::Pending}});
    EXPECT_FALSE(RevSectRevise(mine, filing, "A", Version("1.")));
    EXPECT_FALSE(RevSectRevise(mine, {tariff, 99}, "A", Version("1.")));

    // Five refusals give five titles, in the order of the calls. The one row counted is the
    // colleague's revision from the start.
    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Cannot Add to Same Revision/Option", "Cannot Add Cancellation",
                            "Revision in Use", "Cannot Edit Revision", "Revision not Found"));
    EXPECT_EQ(Database().Count(ProposedRow::kTable), 1);
}

}  // namespace zq
