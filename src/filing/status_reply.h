#pragma once

#include <map>

#include "filing/decision.h"
#include "platform/tables/container.h"

// ZEMB's status reply, read from its package and checked before anything of it is used. This is the one place
// where ZEMB's rows become decisions. A row that the desktop could not store faithfully, that is not about
// what was asked, or whose copy of what the company filed is not what was filed, stops the reply for its
// filing, and so does a filing of which a section is left undecided or decided twice: an answer is applied
// whole or not at all. Rows of filings or sections that the desktop does not hold, and the section rows of an
// answer that is no news, would change nothing, and are ignored.

namespace zq {

/// What ZEMB says of the filings of one tariff, as far as it can be used.
struct StatusReply {
    /// Why none of it can be used; empty when the reply is about what was asked.
    QString unusable;
    /// Whether it has a row for any filing, held here or not: it then says that all else is up to date.
    bool speaksOfFilings = false;
    /// In the order in which ZEMB answered them: by response time, then by filing.
    std::vector<FilingDecision> filings;
    /// The filings whose rows failed a check, each with the reason. Nothing of them is in `filings`.
    std::map<int, QString> refused;
};

/// Reads and checks the reply to a question about one filing, or about all of a tariff's filings when the
/// filing's number is -1. `ours` is the database that the reply is for; `now` bounds its times.
[[nodiscard]] StatusReply ReadStatusReply(Container& package, Container& ours, FilingKey asked,
                                          const QDateTime& now);

}  // namespace zq
