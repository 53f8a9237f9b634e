#pragma once

#include "support/office.h"

namespace zq {

/// The office with ZEMB's reference data, one company and one empty tariff, current on both desktops.
/// The helpers write rows directly, so that a test depends only on the rule it is about.
class SharedTariff : public Office {
protected:
    static constexpr int kCompany = 41;
    static constexpr auto kCompanyName = "Northern Pipeline";
    static constexpr auto kProgram = "G";
    static constexpr auto kTariffTitle = "Gas Tariff";

    /// One filing type of every kind. Each asks for a required, public "Transmittal Letter" (`att_id` ten
    /// times the type + 1) and a "Marked Tariff" that may be waived (+ 2).
    enum FilingType {
        kNewType = 1,
        kRefiledType,
        kNormalType,
        kComplianceType,
        kMotionType,
        kWithdrawalType,
        kReportType,
        kAmendmentType,
        kCancellationType,
        kFeeType,
        kSuspendAckType,
    };

    SharedTariff();

    /// Another tariff, not baselined, with its baseline filing. Assign it to `tariff` to work on it.
    TariffKey AddTariff(const QString& title, int company = kCompany);

    /// Adds a section under the one that its number names as parent. Its title is "Section 1.2." and its text
    /// "Text of 1.2." unless given.
    ApprovedRow AddSection(const QString& number, const QString& title = {}, const QString& text = {});
    void AddSections(const QStringList& numbers);
    ApprovedRow AddTitlePage(const QString& text = "Title page text");
    /// Adds an accepted version from a filing, and retires the open-ended one on that day.
    ApprovedRow AddVersion(const QString& number, FilingKey filing, QDate effective,
                           const QString& text = {});

    /// Leaves the tariff, its baseline filing and its sections as an accepted baseline does.
    void Baseline(QDate effective = Day("2026-01-01"));
    void SetTariffStatus(StatusCode status);
    /// A new open filing with option A and no attachments.
    FilingKey OpenFiling(int type = kNormalType, const QString& title = "Rate Change");
    /// Puts a revision of the section's latest version into a filing.
    ProposedRow Propose(FilingKey filing, const QString& number, QDate effective = {},
                        const QString& option = "A");

    /// The latest accepted version with that number. The test ends when there is none.
    [[nodiscard]] WithText<ApprovedRow> Version(const QString& number);
    [[nodiscard]] SectionKey Section(const QString& number) { return Version(number).Section(); }
    [[nodiscard]] FilingRow Filing(FilingKey filing);
    /// The numbers of the sections in force on a day (today when empty), in order.
    [[nodiscard]] QStringList Numbers(QDate day = {});

    /// The colleague holds a row, as an open editor does, for as long as the result lives.
    [[nodiscard]] Lock ColleagueLocks(const QString& table, RecNo row);
    template <class Fields>
    [[nodiscard]] Lock ColleagueLocks(const Fields& row) {
        return ColleagueLocks(Fields::kTable, row.recno);
    }
    [[nodiscard]] Lock ColleagueEdits(const QString& number) { return ColleagueLocks(Version(number)); }

    /// A plain text in the stored format.
    [[nodiscard]] static QByteArray Rtf(const QString& text);

    TariffKey tariff;

private:
    void AddReferenceData();
};

}  // namespace zq
