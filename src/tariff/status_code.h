#pragma once

namespace zq {

/// The one code space of tariffs, filings and section versions.
enum class StatusCode {
    Invalid = -1,  ///< No such tariff, or a stored status that does not decode.
    NotBaselined = 0,
    BaselinePending = 50,
    BaselineRejected = 90,
    BaselineAccepted = 100,
    BaselineWithdrawn = 130,
    Open = 500,
    Pending = 530,
    Accepted = 560,
    Rejected = 590,
    Withdrawn = 595,
    Complete = 700,
    Suspended = 900,
    ConditionallyAccepted = 930,
    Overtaken = 990,
    ProForma = 5000,
    ExtractMarker = 99999,  ///< Marks an export package.
};

}  // namespace zq
