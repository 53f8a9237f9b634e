#pragma once

#include "tariff/records.h"

// ZEMB's answer to a filing, as far as it may change our rows. ZEMB decides on what the company filed and
// never rewrites it: a decision holds what ZEMB may set and nothing else, so a field that ZEMB's copy of a
// row has, now or in a later release of its server, reaches our rows only by being named here.

namespace zq {

/// What ZEMB decides of one section of a filing. The listed fields are written onto the filed row as they
/// stand; the key picks the row.
struct SectionDecision : Row {
    int sect_id = 0;
    QString option_letter;

    StatusCode sect_status = StatusCode::Pending;
    QDate effective_date;
    QDate issuance_date;
    QString ZEMB_order;
    QString docket;
    QDateTime stat_done;     ///< ZEMB's own stamp of its change.
    QDateTime updated_sect;  ///< The same.

    ZQ_FIELDS(sect_status, effective_date, issuance_date, ZEMB_order, docket, stat_done, updated_sect);
};

/// What ZEMB decides of a filing: its status, docket, order and response, with a decision for each of its
/// sections. The listed fields are written onto the filing's row as they stand.
struct FilingDecision : Row {
    FilingKey filing;

    StatusCode revision_status = StatusCode::Pending;
    QString ZEMB_docket;
    QDateTime ZEMB_docket_date;
    QString ZEMB_response;
    QDateTime ZEMB_response_date;  ///< When ZEMB last changed the filing; null when it never has.
    QString ZEMB_comments;
    QString option_approved;
    QDateTime ZEMBdone;
    QDate issuance_date;
    QString ZEMB_order;

    ZQ_FIELDS(revision_status, ZEMB_docket, ZEMB_docket_date, ZEMB_response, ZEMB_response_date,
              ZEMB_comments, option_approved, ZEMBdone, issuance_date, ZEMB_order);

    std::vector<SectionDecision> sections;

    [[nodiscard]] TariffKey Tariff() const { return filing.tariff; }
};

/// The time as it is stored: to the second.
[[nodiscard]] QDateTime WholeSeconds(const QDateTime& time);

/// Whether ZEMB's answer of `answered` is news to the filing `held`, compared to the second: its time differs
/// from the held one and is not before both the held time and the moment, by our clock, at which the filing
/// took its answer. ZEMB gives only its latest answer, and its clock is not ours. What it answers afterwards
/// is dated no earlier than the held time while its clock runs steady, and no earlier than that moment while
/// its clock does not lag ours, so a held time ahead of our clock hides nothing unless ZEMB's clock both
/// jumps and lags ours. An answer without a time is none; a filing that never kept that moment takes every
/// other answer.
[[nodiscard]] bool IsNewAnswer(const FilingRow& held, const QDateTime& answered);

}  // namespace zq
