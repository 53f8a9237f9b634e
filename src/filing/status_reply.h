#pragma once

#include <map>

#include "platform/tables/container.h"
#include "tariff/records.h"

// ZEMB's status reply, read from its package and checked before anything of it is used. A row that the
// desktop could not store faithfully, or that is not about what was asked, stops the reply for its filing:
// an answer is applied whole or not at all. Rows of filings or sections that the desktop does not hold would
// change nothing, and are ignored unread.

namespace zq {

/// What ZEMB says of the filings of one tariff, as far as it can be used.
struct StatusReply {
    /// Why none of it can be used; empty when the reply is about what was asked.
    QString unusable;
    std::vector<FilingRow> filings;
    std::map<int, std::vector<Record>> sections;  ///< By filing; only those of sections that we hold.
    /// The filings whose rows failed a check, each with the reason. Nothing of them is in `filings`.
    std::map<int, QString> refused;
};

/// Reads and checks the reply to a question about one filing, or about all of a tariff's filings when the
/// filing's number is -1. `ours` is the database that the reply is for; `now` bounds its times.
[[nodiscard]] StatusReply ReadStatusReply(Container& package, Container& ours, FilingKey asked,
                                          const QDateTime& now);

}  // namespace zq
