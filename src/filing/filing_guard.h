#pragma once

#include <functional>

#include "tariff/desktop.h"
#include "tariff/records.h"

// A window's list may be hours old, and meanwhile a colleague may have sent the filing. So every change to a
// filing, its sections or its attachments goes through here.

namespace zq {

/// Whether a filing of this status has not gone to ZEMB: an open one, or a baseline filing in preparation.
[[nodiscard]] constexpr bool IsUnsent(StatusCode status) {
    return status == StatusCode::Open || status == StatusCode::NotBaselined;
}

/// Works inside the transaction, on the filing as it is stored at that moment.
using FilingChange = std::function<Refusal(const FilingRow& stored)>;

/// "Cannot Edit Revision": the filing is at ZEMB.
[[nodiscard]] Message FilingAlreadyFiled();
/// "Revision not Found": a colleague has deleted it.
[[nodiscard]] Message FilingGone();
/// "Revision in Use": another desktop holds a row that the change needs.
[[nodiscard]] Message FilingInUse();

/// The words for the two refusals that any change can meet.
struct FilingRefusals {
    Message filed = FilingAlreadyFiled();
    Message locked = FilingInUse();
};

/// Makes a change in one transaction, provided that the stored filing is still unsent. When it is sent or
/// gone, when a row is locked or when `change` refuses, nothing changes, the user is told why and the result
/// is false.
[[nodiscard]] bool ChangeUnsentFiling(Desktop& desktop, FilingKey filing, const FilingChange& change,
                                      const FilingRefusals& refusals = {});

/// The same for what a baseline filing does not have: sections and options.
[[nodiscard]] bool ChangeOpenFiling(Desktop& desktop, FilingKey filing, const FilingChange& change,
                                    const FilingRefusals& refusals = {});

/// The same whatever the filing's status.
[[nodiscard]] bool ChangeFiling(Desktop& desktop, FilingKey filing, const FilingChange& change,
                                const Message& locked = FilingInUse());

}  // namespace zq
