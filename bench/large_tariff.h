#pragma once

#include "support/sample_company.h"
#include "support/windows.h"

namespace zq {

/// A desktop on the sample company, which has gained a large baselined tariff and a draft of the same size.
/// It is the same in every run.
class LargeTariff final : public WithWindows<SampleCompany> {
public:
    static constexpr int kVersions = 5;
    /// The first stands in one version of a thousand, the second in every other one.
    static constexpr auto kRareWord = "curtailment";
    static constexpr auto kCommonWord = "imbalance";

    /// The sections of each chapter: the first at the top level, the others under it.
    static constexpr int kChapterLength = 20;

    /// At scale 1 each tariff has 2,000 sections.
    explicit LargeTariff(int scale);

    /// Adds a filing that ZEMB has accepted, as yet without sections.
    FilingRow AddFiling(const QDateTime& answered);
    /// About 3 KB of text, with a table when the section's id is a multiple of ten.
    [[nodiscard]] static WithText<ApprovedRow> Body(int section, int version);
    /// A colleague commits a change of one row, after which SQLite reads the file afresh.
    void CoolCache();
    /// The id of the top-level section of a chapter, counted from 0.
    [[nodiscard]] static int ChapterStart(int chapter) { return chapter * kChapterLength + 1; }

    using WithWindows::colleague;
    using WithWindows::databaseFolder;
    using WithWindows::folder;
    using WithWindows::mine;
    using WithWindows::workspace;

    const int scale;
    const int sections = 2000 * scale;
    TariffKey tariff;
    /// Not yet baselined, so that its sections are changed in place: one version each.
    TariffKey draft;

private:
    void AddVersionsOf(int section);
    void AddDraftOf(int section);
    int coolings = 0;
    void TestBody() override {}
};

}  // namespace zq
