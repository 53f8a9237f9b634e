/*
 * Tests the checking, sorting and compressing of section numbers and the reading and building of
 * tree paths. These work on plain values, so no database is set up.
 */
#include "tariff/section_numbers.h"

#include "support/scripted_prompter.h"
#include "support/testing.h"
#include "tariff/tree_paths.h"

namespace zq {

TEST(SectionNumbers, OnlyPlainLevelsAreValid) {
    // Outer blanks and a missing last dot are forgiven; inner blanks, leading zeros and empty
    // levels are not. A level may go up to 9999, so "1.10000." fails, as does a number too long
    // for 32 bits.
    for (const char* good : {"1.2.10.", " 1.2 ", "1.<TBD>.", "1.<tbd>", "0.", "-2", "9999."}) {
        EXPECT_TRUE(SectNumValidate(good)) << good;
    }
    for (const char* bad :
         {"", ".", "1.02.", "1. 2.", "1..2.", ".1.", "1a.", "+1.", "<TBD>1", "1.10000.", "99999999999."}) {
        EXPECT_FALSE(SectNumValidate(bad)) << bad;
    }
    ScriptedPrompter prompter;
    EXPECT_TRUE(SectNumValidate("1.", prompter));
    EXPECT_FALSE(SectNumValidate("x", prompter));
    EXPECT_THAT(prompter.Titles(), ElementsAre("Invalid Section Number"));
}

TEST(SectionNumbers, SortForms) {
    // Zero padding makes text order follow number order: 0002 sorts before 0010, while "2" would
    // sort after "10". A last level without its dot is left out of the expanded form, so
    // "1.2.<TBD>" gives "0001.0002." and "12" gives nothing.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"1.2.10.", "0001.0002.0010.", "   1.   2.  10."},
        {"3.<TBD>.", "0003.0000.", "   3.<TBD>."},
        {"1.2.<TBD>", "0001.0002.", "   1.   2.<TBD>."},
        {"1. 7b.", "0001.0007.", "   1. 7b."},
        {"12", "", "  12."},
        {"", "", "    ."},
        {"TITLE PAGE", "   Title", "TITLE PAGE."},
    };
    for (const auto& [number, expanded, treeKey] : cases) {
        SCOPED_TRACE(number);
        EXPECT_EQ(SectNumExpand(number), expanded);
        EXPECT_EQ(SectConv2Sort(number), treeKey);
    }
    EXPECT_EQ(SectNumCompress("0012.0003."), "12.3.");
}

TEST(TreePaths, AreReadInEitherFormAndWalkedAsFarAsKnown) {
    // The root may stand once or twice at the front and is not counted twice: the first path has
    // level 1, the second level 2.
    EXPECT_EQ(PathLevel(R"(00000\00000\00012\)"), 1);
    EXPECT_EQ(PathLevel(R"(00000\00003\00012\)"), 2);
    EXPECT_FALSE(PathContains(R"(00000\00012\)", 0));
    // An id must match a whole step, so 1 is not found inside 00012.
    EXPECT_FALSE(PathContains(R"(00000\00012\)", 1));

    // Pairs of a section and its parent. From 40 the walk goes over 12 and 3 to the top. 49 has no
    // entry, so the path of 50 begins there, and 60 and 61 point at each other.
    const ParentLinks parents{{3, 0}, {12, 3}, {40, 12}, {50, 49}, {60, 61}, {61, 60}};
    EXPECT_EQ(GetParentStr(parents, 40), R"(00000\00003\00012\)");
    EXPECT_EQ(GetParentStr(parents, 3), R"(00000\)");
    EXPECT_EQ(GetParentStr(parents, 99), R"(00000\)");
    EXPECT_EQ(GetParentStr(parents, 50), R"(00049\)");
    EXPECT_TRUE(GetParentStr(parents, 60).endsWith(R"(00061\)")) << "a cycle must end";
}

}  // namespace zq
