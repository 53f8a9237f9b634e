#pragma once

#include <map>

#include "platform/tables/container.h"
#include "tariff/records.h"

namespace zq {

/// ZEMB's filing types as they stood when this was made, read once so that a list can ask about every row.
/// A type that is not in the table is of no kind, not even the normal one.
class FilingTypes {
public:
    explicit FilingTypes(Container& database);

    /// A baseline filing: of a new tariff, or of one that was filed on paper before.
    [[nodiscard]] bool IsInitRevision(int type) const;
    [[nodiscard]] bool IsComplianceRevision(int type) const;
    [[nodiscard]] bool IsMotionRevision(int type) const;
    [[nodiscard]] bool IsWithdrawRevision(int type) const;
    [[nodiscard]] bool IsReportRevision(int type) const;
    [[nodiscard]] bool IsAmendRevision(int type) const;
    /// The cancellation of the whole tariff.
    [[nodiscard]] bool IsCancelRevision(int type) const;
    /// None of the kinds above.
    [[nodiscard]] bool IsNormalRevision(int type) const;
    /// A filing whose accepted sections become dated versions of the tariff: neither a baseline, nor a
    /// withdrawal, nor the cancellation of the whole tariff.
    [[nodiscard]] bool DatesSections(int type) const;

    /// The filer must say whether suspended sections take effect when the suspension ends.
    [[nodiscard]] bool IsSuspendAckRevision(int type) const;
    /// The filing carries a fee reference.
    [[nodiscard]] bool IsFilingFeeRevision(int type) const;

    /// "Compliance", "Refiled/New" and so on; "Normal" for whatever is of no other kind.
    [[nodiscard]] QString RevisionGetFilingCategoryText(int type) const;
    /// The type's title, or "<Unknown Submission Type>".
    [[nodiscard]] QString GetSubmissionType(int type) const;

private:
    [[nodiscard]] bool Has(int type, bool FilingTypeRow::*flag) const;

    std::map<int, FilingTypeRow> types;
};

/// Replaces all of a filing's attachments, the user's own too, by the empty slots that a type asks for.
/// The caller stores the type itself. Changes nothing while another desktop holds one of the rows.
[[nodiscard]] bool ChangeSubType(Container& database, FilingKey filing, int type);

}  // namespace zq
