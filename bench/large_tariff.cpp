/*
 * Fills the sample company with a large tariff, kVersions versions to a section, and a draft with
 * one version to a section. The constructor stores the filings, then the sections, in one
 * transaction, and merges the text indexes afterwards. Place and Body work out a row from its
 * section and version alone, which makes each run the same and lets the measures predict what a
 * search finds.
 */
#include "large_tariff.h"

#include <random>

#include "filing/tariff_status.h"
#include "maintenance/idle_merges.h"
#include "tariff/current_tariff.h"
#include "tariff/tariffs.h"
#include "tariff/tree_paths.h"

namespace zq {
namespace {

constexpr int kRateChangeType = 3;

// The count includes the opening "The". The C++ standard fixes the sequence of minstd_rand, and a
// plain remainder picks the same words under every library, which a standard distribution does not
// promise.
QString Sentences(std::minstd_rand& random, int count) {
    static const QStringList words =
        QString(
            "shipper transporter shall deliver receive quantity of gas at the point under this rate schedule "
            "firm service agreement for each day month charge capacity notice in accordance with terms")
            .split(' ');
    QStringList chosen = {"The"};
    while (chosen.size() < count) {
        chosen << words[static_cast<int>(random() % words.size())];
    }
    return chosen.join(' ') + '.';
}

QDate StartOf(int version) {
    return {2020 + version, 1, 1};
}

// Derives the place in the tree from the id. Section 21 opens the second chapter: parent 0, number
// "2.". Section 23 has chapter 1 and place 2, so its parent is 21 and its number "2.2.".
void Place(ApprovedRow& row, int section) {
    const int chapter = (section - 1) / LargeTariff::kChapterLength;
    const int place = (section - 1) % LargeTariff::kChapterLength;
    row.sect_id = section;
    row.parent_id = place == 0 ? 0 : section - place;
    row.tree_str = PathStep(0) + (place == 0 ? "" : PathStep(row.parent_id)) + PathStep(section);
    row.sect_num = QString("%1.").arg(chapter + 1) + (place == 0 ? "" : QString("%1.").arg(place));
    row.sect_title = QString("Provision %1").arg(section);
}

}  // namespace

LargeTariff::LargeTariff(int scale)
    : scale(scale),
      tariff(InsertTariff(Database(), kCompany, "Large Tariff", "G", false).value()),
      draft(InsertTariff(Database(), kCompany, "Draft Tariff", "G", false).value()) {
    EXPECT_TRUE(Database().Transact([&] {
        // Starts at 1, as version 0 belongs to no rate change. AddFiling takes the highest id plus
        // one while AddVersionsOf writes version + 1, so the two agree only if the new tariff
        // already has a filing 1.
        for (int version = 1; version < kVersions; ++version) {
            AddFiling(StartOf(version).startOfDay());
        }
        for (int section = 1; section <= sections; ++section) {
            AddVersionsOf(section);
        }
        for (int section = 1; section <= sections; ++section) {
            AddDraftOf(section);
        }
        StoreTariffStatus(mine, tariff, StatusCode::BaselineAccepted);
    }));
    SetTariffData(mine, tariff);
    // As the program does once the user leaves it alone for a while.
    while (MergeTextIndexesAtIdle(mine)) {
    }
}

FilingRow LargeTariff::AddFiling(const QDateTime& answered) {
    FilingRow filing;
    filing.SetTariff(tariff);
    filing.revision_id = Database().Max(FilingRow::kTable, "revision_id", Of(tariff)) + 1;
    filing.revision_title = "Rate change";
    filing.submission_type = kRateChangeType;
    filing.revision_status = StatusCode::Accepted;
    filing.ZEMB_docket = QString("RP-%1").arg(filing.revision_id);
    filing.submitted = filing.ZEMB_response_date = answered;
    return Add(filing);
}

WithText<ApprovedRow> LargeTariff::Body(int section, int version) {
    // Unique to the section and version, as version stays below kVersions. At scale 1 the serials
    // of the tariff run from 5 to 10,004 without a gap, so 10 bodies hold the rare word and 5,000
    // the common one.
    const int serial = section * kVersions + version;
    std::minstd_rand random(serial);
    WithText<ApprovedRow> row;
    QString rtf;
    for (int paragraph = 0; paragraph < 6; ++paragraph) {
        QString text = Sentences(random, 75);
        text += paragraph == 3 && serial % 2 == 0 ? QString(" No %1.").arg(kCommonWord) : "";
        text += paragraph == 4 && serial % 1000 == 0 ? QString(" No %1.").arg(kRareWord) : "";
        row.sect_plain += text + '\n';
        rtf += R"(\pard\qj\sa120{\b Terms.} )" + text + "\\par\n";
    }
    for (int zone = 1; section % 10 == 0 && zone <= 6; ++zone) {
        row.sect_plain += QString("Zone %1\n$%1.25\n").arg(zone);
        rtf +=
            QString(
                R"(\trowd\clbrdrb\brdrs\cellx4000\clbrdrb\brdrs\cellx7000\pard\intbl Zone %1\cell $%1.25\cell\row )")
                .arg(zone);
    }
    row.sect_text = R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\fs20 )" + rtf.toLatin1() + '}';
    return row;
}

// A connection keeps its cache after a commit of its own, so the change has to come from a
// connection other than the one to be measured.
void LargeTariff::CoolCache() {
    // The colleague may be the one who is about to start.
    Container& theirs = (colleague.HasDatabase() ? colleague : mine).Database();
    EXPECT_TRUE(theirs.Transact([&] {
        return theirs.Update(Container::kCatalogue, Where("objectid = 2"),
                             {{"property", QString::number(++coolings)}}) == 1;
    }));
}

void LargeTariff::AddDraftOf(int section) {
    WithText<ApprovedRow> row = Body(section, 0);
    row.SetTariff(draft);
    Place(row, section);
    Database().Insert(row);
}

void LargeTariff::AddVersionsOf(int section) {
    for (int version = 0; version < kVersions; ++version) {
        WithText<ApprovedRow> row = Body(section, version);
        row.SetTariff(tariff);
        Place(row, section);
        row.rev_id = version == 0 ? 0 : version + 1;
        row.option_letter = version == 0 ? "" : "A";
        row.sect_status = StatusCode::Accepted;
        row.apply_ord = 500;
        row.effective_date = StartOf(version);
        // A version retires on the day the next one starts: version 0 runs from 1 January 2020 to
        // 1 January 2021. The last has no such date, which is how Apply finds the one in force.
        row.retired_date = version + 1 < kVersions ? StartOf(version + 1) : QDate();
        Database().Insert(row);
    }
}

}  // namespace zq
