#pragma once

#include "support/sample_company.h"
#include "support/windows.h"

namespace zq {

/// A desktop on the sample company, which has gained a large baselined tariff. It is the same in every run.
class LargeTariff final : public WithWindows<SampleCompany> {
public:
    static constexpr int kVersions = 5;
    /// The first stands in one version of a thousand, the second in every other one.
    static constexpr auto kRareWord = "curtailment";
    static constexpr auto kCommonWord = "imbalance";

    /// At scale 1 it has 2,000 sections.
    explicit LargeTariff(int scale);

    /// Adds a filing that ZEMB has accepted, as yet without sections.
    FilingRow AddFiling(const QDateTime& answered);
    /// About 3 KB of text, with a table when the section's id is a multiple of ten.
    [[nodiscard]] static WithText<ApprovedRow> Body(int section, int version);

    using WithWindows::databaseFolder;
    using WithWindows::folder;
    using WithWindows::mine;
    using WithWindows::workspace;

    const int scale;
    const int sections = 2000 * scale;
    TariffKey tariff;

private:
    void AddVersionsOf(int section);
    void TestBody() override {}
};

}  // namespace zq
