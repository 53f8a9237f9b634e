#pragma once

// The tags in `misc_other` of a filing, of its sections and of a tariff, and the values of `sect_rev_type`.
// ZEMB reads them.

namespace zq {

// Of a filing
inline constexpr auto kCancelDateTag = "CANCEL DATE";         ///< The day on which the whole tariff ends.
inline constexpr auto kAssociatedFilingTag = "ASSOC REV ID";  ///< The same number as `assoc_rev`.
inline constexpr auto kSuspendAnswerTag = "SSPND AUTO EFF";   ///< "Yes", "No " or blanks.
inline constexpr auto kFilingFeeTag = "FILING FEE REF";

// Of a proposed section
inline constexpr auto kRevisionInfoTag = "REVISION INFO";  ///< Holds the operation, its time and its user.
inline constexpr auto kOperationTag = "OPERATION";         ///< One of the four below.
inline constexpr auto kOriginalDateTag = "ORIG EFF";       ///< The effective date as it was sent.
inline constexpr auto kLinkedFilingTag = "LINKED REV";     ///< The same number as `linked_rev`.
inline constexpr auto kLinkedSectionTag = "LINKED SECT";
inline constexpr auto kLinkedOptionTag = "LINKED OPT";

// How a section entered its filing
inline constexpr auto kAddedSection = "REV ADD SECT";
inline constexpr auto kAddedSubsection = "REV ADD SUBSECT";
inline constexpr auto kRevisedSection = "REV SECT";
inline constexpr auto kCancelledSection = "CANCEL SECT";

}  // namespace zq
