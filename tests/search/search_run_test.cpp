/*
 * Runs DoSearch on sample tariffs and compares the titles it lists with expected ones or with
 * those of a plain scan. A string of settings becomes SearchTags and then SearchOptions; DoSearch
 * writes its finds to the VPSRCHRSLT table, from which the tests read them back. That table lives
 * as long as the fixture, so a search replaces or extends what the one before it left, depending
 * on ogSetGen. Further tests put the text indexes out of step or damage them, and spoil the result
 * table or fill the disk, to see that searches still give the same answers.
 */
#include "search/search_run.h"

#include <QDir>

#include <random>

#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "support/faults.h"
#include "support/foreign_table.h"
#include "support/sample_company.h"
#include "support/search_tags.h"
#include "support/shared_tariff.h"

namespace zq {
namespace {

/// A tariff with a version in every status. Each is known by its title.
class SearchedTariff : public SharedTariff {
protected:
    SearchedTariff() {
        // AddTariff's result takes the place of the fixture's current tariff for one section, and
        // the old one is put back afterwards. The section's text, Rates, would match many of the
        // searches below, so the title stranger in a result would mean that a search had left its
        // tariff.
        const TariffKey searched = std::exchange(tariff, AddTariff("Another Tariff"));
        AddSection("1.", "stranger", "Rates");
        tariff = searched;

        Retitle(AddTitlePage(), "cover");
        AddSection("1.", "old", "Separate RATES of 5% apply");
        AddSection("2.", "terms", "The shipper's \"Übergabe\" point_A (north)");
        AddSection("1.1.", "fees", "A prorated fee");
        Set(ApprovedRow::kTable, AtRow(Version("2.").recno), {{"sect_alt_num", "GT&C-7"}});
        Baseline();

        const FilingKey accepted = Docketed("RP05-123-000");
        // The tests' clock stands at 2026-03-09, as the time in AnotherProgramReadsTheResultTable
        // shows. February's version of section 1. is therefore in force, June's is still to come,
        // and the baselined one, old, is superseded.
        Retitle(AddVersion("1.", accepted, Day("2026-02-01"), "New charges"), "current");
        Retitle(AddVersion("1.", accepted, Day("2026-06-01"), "Later charges"), "future");
        // This proposal is found when its filing is searched, but not in a search of the whole
        // tariff, which lists the approved versions current and future of the same filing instead.
        ProposeAs(accepted, StatusCode::Accepted, "filed");

        const FilingKey other = Docketed("RP26-9-000");
        using enum StatusCode;
        // Each title is the status's number, so an expected list reads as a list of statuses.
        // Thirteen are proposed here, but the widest search of the tariff expects only ten of
        // them.
        for (const StatusCode status :
             {NotBaselined, BaselinePending, BaselineRejected, BaselineWithdrawn, Open, Pending, Rejected,
              Withdrawn, Complete, Suspended, ConditionallyAccepted, Overtaken, ProForma}) {
            ProposeAs(other, status, QString::number(static_cast<int>(status)));
        }
    }

    // Takes any row that has a kTable and a recno. Inside it the template parameter hides the
    // inherited Version function.
    template <class Version>
    void Retitle(const Version& version, const QString& title) {
        Set(Version::kTable, AtRow(version.recno), {{"sect_title", title}});
    }

    FilingKey Docketed(const QString& docket) {
        const FilingKey filing = OpenFiling();
        // The blanks around the comment are deliberate: AnotherProgramReadsTheResultTable expects
        // it in the results without them.
        Set(FilingRow::kTable, Of(filing), {{"ZEMB_docket", docket}, {"filing_comment", " Urgent "}});
        return filing;
    }

    void ProposeAs(FilingKey filing, StatusCode status, const QString& title) {
        // An open proposal has no effective date, so a search with a date limit passes it by: with
        // txtEffEnd, chkUnderRev finds 0 but not 500.
        const QDate effective = status == StatusCode::Open ? QDate() : Day("2026-04-01");
        Set(ProposedRow::kTable, AtRow(Propose(filing, "1.", effective).recno),
            {{"sect_status", status}, {"sect_title", title}});
    }

    // Puts defaults ahead of the settings: a new result set, over the whole tariff. A tag that the
    // settings repeat overrides its default, which is how callers ask for ogSetGen=1 or
    // ogWhereSearch=2. Returns false when the search was refused; one that merely finds nothing
    // returns true.
    bool Search(const QString& settings, std::vector<int> filings = {}) {
        SearchOptions options(SearchTags("ogSetGen=2|ogWhereSearch=3|" + settings));
        options.filings = std::move(filings);
        return DoSearch(mine, tariff, options, table, [](const QString&) {});
    }

    // Joins the titles in the order of the table, with a blank between them. A listed row without
    // a title therefore still shows, as an extra blank.
    QString Titles() {
        QStringList titles;
        for (const ListedResult& result : table.Listed()) {
            titles << result.rsecttitle;
        }
        return titles.join(' ');
    }

    /// The parts of the index of the bodies: each commit that writes to it adds one.
    int TextParts() {
        return Database()
            .Query("SELECT count(DISTINCT segid) FROM main.ZQ_APPROVED_text_idx")
            .at(0)
            .at(0)
            .ToInt();
    }

    VPSRCHRSLT table = VPSRCHRSLT::Open(mine.app).value();
    // The results are a pair of files, rows in the .dbf and long texts in the .fpt, and neither is
    // of use alone.
    const QString tableFile = mine.app.Path("VPSRCHRSLT.dbf");
    const QString memoFile = mine.app.Path("VPSRCHRSLT.fpt");
};

TEST_F(SearchedTariff, EachSearchFindsItsVersionsInTheOrderOfItsBasis) {
    // Some of these cases hang on one character. The texts % and _ must be taken as they are, not
    // as wildcards, so each finds one version. With a leading blank, rate no longer finds
    // "prorated". Both date limits are inclusive: 02/01/2026 to 02/01/2026 finds current. A search
    // of the tariff in force (ogWhereSearch=2) needs no status and pays no heed to dates, so it
    // finds three versions even from 2030 on.
    const struct {
        const char* settings;
        QString found;
        std::vector<int> filings = {};
    } searches[] = {
        {"anyStatus", "cover old terms fees current future 0 90 130 500 530 590 595 900 930 5000"},
        {"chkSectText", ""},
        {"chkUnderRev", "0 500"},
        {"chkPending|chkProForma", "530 5000"},
        {"chkWithdrawn", "130 595"},
        {"chkRejected", "90 590"},
        {"chkSuspended|chkCondAccepted", "900 930"},
        {"chkAccepted", "future"},
        {"chkEffective", "cover terms fees current"},
        {"chkIncSuperceded", "old"},

        {"anyStatus|chkSectText|txtSrchText=rate", "old fees"},
        {"anyStatus|chkSectText|txtSrchText= rate", "old"},
        {"anyStatus|chkSectText|txtSrchText=%", "old"},
        {"anyStatus|chkSectText|txtSrchText=_", "terms"},
        {"anyStatus|chkSectText|txtSrchText=.", ""},
        {"anyStatus|chkSectText|txtSrchText='S \"üBERGABE\" point_a (", "terms"},
        {"anyStatus|chkSectTitle|txtSrchText=FEE", "fees"},
        {"anyStatus|chkSectTitle|chkSectNum|chkSectAltNum|txtSrchText=rate", ""},
        {"anyStatus|chkSectNum|txtSrchText=1.1", "fees"},
        {"anyStatus|chkSectTitle|chkSectAltNum|txtSrchText=c-7", "terms"},

        {"anyStatus|txtZEMBDocket=p05-12", "current future"},
        {"anyStatus|txtZEMBDocket= \tRP05-123 ", "current future"},
        {"anyStatus|txtZEMBDocket=   ",
         "cover old terms fees current future 0 90 130 500 530 590 595 900 930 5000"},
        {"anyStatus|txtZEMBDocket=26-1-", "cover old terms fees"},
        {"anyStatus|txtEffStart=06/01/2026", "future"},
        {"chkUnderRev|chkEffective|txtEffEnd=04/01/2026", "cover terms fees current 0"},
        {"anyStatus|txtEffStart=02/01/2026|txtEffEnd=02/01/2026", "current"},

        {"ogWhereSearch=2|txtEffStart=01/01/2030", "current terms fees"},
        {"ogWhereSearch=2|chkSectText|txtSrchText=charges", "current"},
        {"ogWhereSearch=2|txtZEMBDocket=RP26", "terms fees"},

        {"ogWhereSearch=1|anyStatus", "filed", {2}},
        {"ogWhereSearch=1|chkPending|chkEffective", "530 cover terms fees", {1, 3}},
        {"ogWhereSearch=1|anyStatus", "", {-1}},
    };
    for (const auto& [settings, found, filings] : searches) {
        SCOPED_TRACE(settings);
        EXPECT_TRUE(Search(settings, filings)) << settings;
        EXPECT_EQ(Titles(), found) << settings;
    }
}

TEST_F(SearchedTariff, TheTariffInForceLeavesOutWhatStandsBelowASectionOutOfForce) {
    AddSection("2.1.", "below");
    EXPECT_TRUE(Search("ogWhereSearch=2"));
    EXPECT_EQ(Titles(), "current terms fees below");

    // Only section 2. is retired, as of a day already past, yet 2.1. goes with it. Section 1.1.
    // stays, since section 1. above it is still in force.
    Set(ApprovedRow::kTable, AtRow(Version("2.").recno), {{"retired_date", Day("2026-02-01")}});
    EXPECT_TRUE(Search("ogWhereSearch=2"));
    EXPECT_EQ(Titles(), "current fees");
}

TEST_F(SearchedTariff, FindsWhatAnEarlierReleaseWroteWithoutTheTextIndexes) {
    // Changes the rows without telling the text indexes, which still hold the old words of section
    // 2. A search that went by them alone would miss each of the three finds below.
    WriteAsEarlierRelease(containerPath,
                          QString("UPDATE ZQ_APPROVED SET sect_plain = 'Curtailment of rates', "
                                  "sect_title = 'curtailed' WHERE rowid = %1")
                              .arg(Version("2.").recno));
    for (const auto& [settings, found] : {
             std::pair("anyStatus|chkSectText|txtSrchText=rate", "old curtailed fees"),
             std::pair("anyStatus|chkSectTitle|txtSrchText=CURTAIL", "curtailed"),
             std::pair("ogWhereSearch=2|chkSectText|txtSrchText=curtailment", "curtailed"),
         }) {
        SCOPED_TRACE(settings);
        EXPECT_TRUE(Search(settings));
        EXPECT_EQ(Titles(), found);
    }
}

// The text indexes only choose which versions are tested, so every search finds what a scan of every
// version finds, in the same order: texts of every length around the runs of three letters that the indexes
// are asked for, the characters of the indexes' own queries, letters in other cases and beyond plain ones,
// and every place.
TEST_F(SearchedTariff, FindsWithTheTextIndexesWhatAScanFinds) {
    AddSection("3.", "Rate card: Rates AND \"NEAR(\" * - (x)",
               "ratio; a rate-card AND NEAR(5%) \"quoted\"\nnext line");
    ASSERT_TRUE(Database().Transact([&] {
        Database().Update(ApprovedRow::kTable, AtRow(Version("3.").recno),
                          {{"sect_alt_num", "K-\u212Aelvin"}});
    }));
    const char* places[] = {"chkSectText", "chkSectTitle", "chkSectTitle|chkSectNum|chkSectAltNum",
                            "chkSectText|chkSectTitle|chkSectNum|chkSectAltNum"};
    const QStringList texts = {
        "rat", "rate",   "RATES",   "e rat",    "arate", "prorat",   "Separat", "a rate-",
        "\"",  "\"quo",  "AND",     "AND N",    "NEAR(", "NEAR(5",   "*",       " * - ",
        "(x)", "5%)",    "line\nn", "ne\nnext", "ÜBER",  "übergabe", "\"Über",  "1.1",
        "1.",  "gt&c-7", "kelvin",  "\u212Ael", "e k",   "point_a",  "_A (",    " rate",
    };
    // Each pair holds the settings and, once the first pass has run, what the indexes found for
    // them; the second pass compares a scan with that. Four places, 32 texts and two bases make
    // 256 searches.
    std::vector<std::pair<QString, QString>> searches;
    for (const char* place : places) {
        for (const QString& text : texts) {
            for (const char* basis : {"ogWhereSearch=3|anyStatus", "ogWhereSearch=2"}) {
                searches.emplace_back(QString(basis) + '|' + place + "|txtSrchText=" + text, QString());
            }
        }
    }
    // Without this the first pass might itself be a scan, and the test would compare a scan with a
    // scan.
    ASSERT_TRUE(Database().TextIndexesInStep());
    for (auto& [settings, found] : searches) {
        ASSERT_TRUE(Search(settings)) << qPrintable(settings);
        found = Titles();
    }
    // A write of this kind puts the indexes out of step, so the searches fall back to reading
    // every version. It touches only the filings' comments, so the texts searched, and the right
    // answers, remain the same.
    WriteAsEarlierRelease(containerPath, "UPDATE ZQ_REVISIONS SET filing_comment = 'Urgent'");
    ASSERT_FALSE(Database().TextIndexesInStep());
    for (const auto& [settings, found] : searches) {
        SCOPED_TRACE(qPrintable(settings));
        ASSERT_TRUE(Search(settings));
        EXPECT_EQ(Titles(), found);
    }
    // What the indexes found, to show that they found something.
    const auto rate =
        std::ranges::find(searches, QString("ogWhereSearch=3|anyStatus|chkSectText|txtSrchText=rate"),
                          &std::pair<QString, QString>::first);
    ASSERT_NE(rate, searches.end());
    EXPECT_EQ(rate->second, "old fees Rate card: Rates AND \"NEAR(\" * - (x)");
}

// Between the program's idle moments each save adds a part to the index of the bodies, which a search looks
// up one by one. Over random histories of saves, and for texts around the runs of three letters that the
// index is asked for, a search among the parts finds what a scan of every body finds.
TEST_F(SearchedTariff, FindsAmongUnmergedPartsWhatAScanFinds) {
    // The seed differs at each run and is printed with a failure. To replay one, put the printed
    // number here: minstd_rand yields the same sequence on every platform.
    const auto seed = std::random_device()();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::minstd_rand random(seed);
    const QStringList words = {"rate",  "Rates", "separate", "curtailment", "IMBALANCE", "fee", "Zone",
                               "$1.25", "of",    "the",      "shipper's",   "gas",       "day"};
    const auto anyText = [&] {
        QStringList chosen;
        for (int word = static_cast<int>(1 + random() % 12); word > 0; --word) {
            chosen << words[static_cast<qsizetype>(random() % words.size())];
        }
        return chosen.join(' ');
    };
    // From here on the fixture's current tariff is this new one, so searches and scans see only
    // its twelve sections.
    tariff = AddTariff("Often Saved");
    constexpr int kSections = 12;
    std::vector<RecNo> rows;
    for (int section = 1; section <= kSections; ++section) {
        rows.push_back(AddSection(QString("%1.").arg(section), QString("s%1").arg(section), anyText()).recno);
    }
    // Counted after the sections are in, since adding them writes to the index as well.
    const int partsBefore = TextParts();
    constexpr int kSaves = 40;
    for (int save = 0; save < kSaves; ++save) {
        const QString text = QString("%1 ").arg(save) + anyText();  // never the text that it replaces
        // Each Set commits by itself, so forty saves leave forty new parts. The plain text and the
        // RTF are changed together to keep the two forms of the body in agreement.
        Set(ApprovedRow::kTable, AtRow(rows[random() % rows.size()]),
            {{"sect_plain", text}, {"sect_text", Rtf(text)}});
    }
    // Had any parts been merged meanwhile, the searches below would no longer test a look-up
    // across many of them.
    ASSERT_EQ(TextParts(), partsBefore + kSaves);

    // The yardstick: reads each body in full and compares it without regard to case, with no use
    // of an index. It lists titles in the order of the rows, so the order of the results is tested
    // too.
    const auto scan = [&](const QString& text) {
        QStringList titles;
        for (const auto& version : Database().Select<WithText<ApprovedRow>>(Of(tariff))) {
            if (version.sect_plain.contains(text, Qt::CaseInsensitive)) {
                titles << version.sect_title;
            }
        }
        return titles.join(' ');
    };
    const auto versions = Database().Select<WithText<ApprovedRow>>(Of(tariff));
    for (int search = 0; search < 30; ++search) {
        const QString& body = versions[random() % versions.size()].sect_plain;
        const auto from = static_cast<qsizetype>(random() % body.size());
        // Cuts 3 to 11 characters out of a body that exists, so there is always something to find.
        // A cut that starts near the end, or loses blanks to the trimming, may be shorter than the
        // three letters that the index needs.
        QString text = body.mid(from, static_cast<qsizetype>(3 + random() % 9)).trimmed();
        text = random() % 2 ? text.toUpper() : text;
        if (text.isEmpty()) {
            continue;
        }
        SCOPED_TRACE(qPrintable("[" + text + "]"));
        ASSERT_TRUE(Search("anyStatus|chkSectText|txtSrchText=" + text));
        EXPECT_EQ(Titles(), scan(text));
    }
}

// A text index is derived from its table, so one that is damaged behind the program's back, while the file
// still marks it as kept, is no damaged database: the search reads every version instead.
TEST_F(SearchedTariff, FindsWhatItFoundWhereATextIndexIsDamaged) {
    const QString settings = "ogWhereSearch=3|anyStatus|chkSectText|chkSectTitle|txtSrchText=rate";
    ASSERT_TRUE(Search(settings));
    const QString whole = Titles();
    ASSERT_THAT(whole, HasText("old"));
    const char* damages[] = {
        "DELETE FROM %1_data WHERE id > 10",                       // its lists of rows
        "DELETE FROM %1_data WHERE id >= 10; DELETE FROM %1_idx",  // its own structure record too
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        const qint64 version = Database().Query("PRAGMA main.user_version").at(0).at(0).ToInt64();
        // The new user_version is written in the same transaction as the damage. A bare write like
        // those in the tests above puts the indexes out of step, and the search would then never
        // open them; with the version one higher they still count as kept, as the next assertion
        // confirms.
        WriteAsEarlierRelease(containerPath, QString("BEGIN; %1; %2; PRAGMA user_version = %3; COMMIT")
                                                 .arg(QString(damage).arg("ZQ_APPROVED_text"),
                                                      QString(damage).arg("ZQ_APPROVED_labels"))
                                                 .arg(version + 1));
        ASSERT_TRUE(Database().TextIndexesInStep());

        ASSERT_TRUE(Search(settings));
        EXPECT_EQ(Titles(), whole);
        EXPECT_THAT(myStation.Log(), HasText("A text index failed"));
        // Restores both indexes, so that the next kind of damage starts from whole ones.
        ASSERT_TRUE(Database().Transact([&] { Database().RebuildTextIndexes(); }));
    }
}

/// The stand-in's sample company, whose database another program wrote, as the program's start left it.
class SearchedSample : public SampleCompany {
protected:
    QStringList Found(const QString& settings) {
        SearchOptions options(SearchTags("ogSetGen=2|ogWhereSearch=3|anyStatus|" + settings));
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(DoSearch(mine, kBaselinedTariff, options, table, [](const QString&) {}));
        QStringList found;
        for (const ListedResult& result : table.Listed()) {
            found << result.rsectnum + ' ' + result.rsecttitle;
        }
        return found;
    }

    VPSRCHRSLT table = VPSRCHRSLT::Open(mine.app).value();
};

TEST_F(SearchedSample, FindsWhatAScanFindsAndTakesANewTitleOfAnAcceptedVersion) {
    ASSERT_TRUE(Database().TextIndexesInStep());
    const QStringList searches = {"chkSectText|txtSrchText=rate",
                                  "chkSectTitle|txtSrchText=capacity reservation",
                                  "chkSectText|chkSectTitle|chkSectNum|chkSectAltNum|txtSrchText=Gas"};
    // Only this search runs before the title is changed. Its finds are compared with a scan made
    // afterwards, titles included, so the section retitled below must not be among them.
    std::vector<QStringList> found{Found(searches[0])};
    EXPECT_THAT(found[0], SizeIs(21));

    const auto accepted = Database().Select<ApprovedRow>(Of(kBaselinedTariff).And("sect_num = '2.4.'"));
    ASSERT_THAT(accepted, Not(IsEmpty()));
    Set(ApprovedRow::kTable, AtRow(accepted.front().recno),
        {{"sect_title", "Firm capacity reservation rates"}});
    // The new title must reach the index as a change to one row, not by way of a rebuild of the
    // whole index.
    EXPECT_THAT(myStation.Log(), Not(HasText("built anew")));
    for (const QString& settings : searches.mid(1)) {
        found.push_back(Found(settings));
    }
    EXPECT_THAT(found[1], ElementsAre("2.4. Firm capacity reservation rates"));

    // What a scan finds, with the indexes set aside.
    WriteAsEarlierRelease(containerPath, "UPDATE ZQ_REVISIONS SET filing_comment = 'Urgent'");
    ASSERT_FALSE(Database().TextIndexesInStep());
    for (qsizetype search = 0; search < searches.size(); ++search) {
        SCOPED_TRACE(qPrintable(searches[search]));
        EXPECT_EQ(Found(searches[search]), found[static_cast<size_t>(search)]);
    }
}

TEST_F(SearchedTariff, AVersionWhoseFilingIsGoneIsFoundUnlessADocketIsAskedFor) {
    // The proposed versions of filing 3 remain, but the row that held their docket is gone.
    ASSERT_TRUE(Database().Transact([&] { Database().Delete(FilingRow::kTable, Of(FilingKey{tariff, 3})); }));

    ASSERT_TRUE(Search("chkPending"));
    // Adds to the results, but finds nothing: the suspended version 900 belongs to the deleted
    // filing, so it has no docket to match RP. The list below therefore still holds only 530.
    ASSERT_TRUE(Search("ogSetGen=1|chkSuspended|txtZEMBDocket=RP"));

    ASSERT_EQ(Titles(), "530");
    EXPECT_EQ(table.Listed().front().rrevid, 3);
}

TEST_F(SearchedTariff, AnAcceptedVersionWhoseDateWasNeverSetCountsAsAnyAcceptedOne) {
    Set(ApprovedRow::kTable, AtRow(Version("2.").recno), {{"effective_date", Value()}});

    ASSERT_TRUE(Search("chkIncSuperceded"));
    // With an end date the undated version drops out, so this adds only old to the old and terms
    // of the first search.
    ASSERT_TRUE(Search("ogSetGen=1|chkIncSuperceded|txtEffEnd=12/31/2026"));

    ASSERT_EQ(Titles(), "old terms old");
    EXPECT_EQ(table.Listed().at(1).rStatustxt, "Not Set");
}

TEST_F(SearchedTariff, ResultsAddUpAndOutlastRefusedSearches) {
    ASSERT_TRUE(Search("chkPending"));
    // A version already listed is listed again: the second search adds future and 530 behind the
    // first one's 530.
    ASSERT_TRUE(Search("ogSetGen=1|chkPending|chkAccepted"));

    // Refused because a text is given but no field to look for it in. The last of the three fails
    // for another reason, that it is to search filings and none are named.
    EXPECT_FALSE(Search("txtSrchText=rate"));
    EXPECT_FALSE(Search("ogSetGen=0|txtSrchText=rate"));
    EXPECT_THAT(prompter.LastText(), HasText("should be selected)\n\n - please specify"));
    EXPECT_FALSE(Search("ogWhereSearch=1"));

    EXPECT_THAT(prompter.Titles(),
                ElementsAre("Search Cancelled", "Search Cancelled", "No filings selected for searching"));
    // Opens the table again from its files, so that the check covers what was saved and not only
    // what the object held.
    table = VPSRCHRSLT::Open(mine.app).value();
    EXPECT_EQ(Titles(), "530 future 530");
}

TEST_F(SearchedTariff, ASearchThatFillsTheDiskLeavesTheResultsAsTheyWere) {
    ASSERT_TRUE(Search("chkPending"));
    const QByteArray text = table.Text(table.Listed().at(0));
    // Both ways of storing results are tried, adding to the old ones and replacing them; neither
    // may lose the old ones when it fails halfway.
    for (const char* settings : {"ogSetGen=1|anyStatus", "ogSetGen=2|anyStatus"}) {
        SCOPED_TRACE(settings);
        try {
            // Declared inside the try block, so the disk has room again by the time Recover runs.
            const FullDisk disk(8000);
            Search(settings);
            ADD_FAILURE() << settings;
        } catch (const Error& error) {
            EXPECT_TRUE(VPSRCHRSLT::IsAtFault(error)) << settings;
        }

        table = VPSRCHRSLT::Recover(mine.app).value();
        ASSERT_EQ(Titles(), "530") << settings;
        EXPECT_EQ(table.Text(table.Listed().at(0)), text);
        EXPECT_THAT(FilesIn(mine.app.cStartDir, "VPSRCHRSLT*"), ElementsAre(tableFile, memoFile));
    }
}

TEST_F(SearchedTariff, AnotherProgramReadsTheResultTable) {
    ASSERT_TRUE(Search("ogWhereSearch=2|chkSectText|txtSrchText=charges"));

    // The pattern [r] also demands exactly one row. The parameters are stored with carriage
    // returns between the lines, which the script prints as slashes.
    const QString script =
        "import dbfread\n"
        "[r] = dbfread.DBF('VPSRCHRSLT.dbf', encoding='utf8', lowernames=True)\n"
        "print(len(r), *(r[f] for f in 'rcompname rtarname rrevid rdocket reffdate rretired rstatus rstatustxt "
        "rsrchtime rtxplain'.split()), r['rother'].split()[-2:], r['rsrchparms'].replace('\\r', '/'), sep='|')";
    // The version's retirement date, 2026-06-01, is the day on which the later version of the same
    // section takes effect.
    EXPECT_EQ(
        RunTool("/usr/bin/python3", {"-c", script}, mine.app.cStartDir),
        "35|Northern Pipeline|Gas Tariff|2|RP05-123-000|2026-02-01|2026-06-01|560|Effective|"
        "2026-03-09 14:05:00|New charges|['CMNT>Urgent<REV', 'CMNT/>']|/What to Search: Currently Effective/"
        "Search Text: charges/Section Title: No/Section Text: Yes/Section Number: No/"
        "Company Specified Section Number: No/ZEMB Docket: /How to add results: Create New Result Set/\n");
}

TEST_F(SearchedTariff, ADamagedOrOlderResultTableIsMadeAnew) {
    const std::function<void()> mishaps[] = {
        [&] { WriteFile(tableFile, Noise(3000)); },
        [&] { WriteFile(tableFile, ReadFile(tableFile).chopped(200)); },
        [&] { WriteFile(memoFile, ReadFile(memoFile).chopped(100)); },
        [&] { QFile::remove(memoFile); },
        [&] { WriteForeignTable(tableFile, "rsectnum C(10)", "('1.',)"); },
    };
    // The log keeps growing over the rounds, so each mishap must add exactly one message: one
    // after the first, five after the fifth.
    for (int count = 0; const auto& mishap : mishaps) {
        SCOPED_TRACE(testing::Message() << "mishap " << count + 1);
        // Writes a whole pair of files again, so that each mishap strikes a sound table.
        ASSERT_TRUE(Search("chkPending"));
        mishap();

        table = VPSRCHRSLT::Open(mine.app).value();

        EXPECT_EQ(myStation.Log().count("result table is made anew"), ++count);
        EXPECT_THAT(table.Results(), IsEmpty());
        ASSERT_TRUE(Search("ogSetGen=1|chkPending"));
        // The blank in front comes from a listed row without a title, ahead of 530. It is there
        // after a table is made anew, although Results was empty.
        EXPECT_EQ(Titles(), " 530");
    }
}

}  // namespace
}  // namespace zq
