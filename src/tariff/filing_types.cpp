/*
 * Loads the filing types into a map once and answers questions about their flags from it. The
 * predicates share one lookup, and the category text comes from trying them in a fixed order.
 * ChangeSubType works on the database alone and rebuilds the attachment slots of a filing.
 */
#include "tariff/filing_types.h"

#include "tariff/id_counters.h"

namespace zq {
namespace {

// Ties a kind to its label by a pointer to the predicate, so that a new kind needs only a
// predicate and a line in the table.
struct Category {
    bool (FilingTypes::*isOfKind)(int) const;
    const char* text;
};

// A type of several kinds is named after the first.
constexpr Category kCategories[] = {
    {&FilingTypes::IsComplianceRevision, "Compliance"}, {&FilingTypes::IsInitRevision, "Refiled/New"},
    {&FilingTypes::IsMotionRevision, "Motion"},         {&FilingTypes::IsReportRevision, "Report"},
    {&FilingTypes::IsWithdrawRevision, "Withdrawal"},   {&FilingTypes::IsAmendRevision, "Amendment"},
    {&FilingTypes::IsCancelRevision, "Cancellation"},
};
constexpr auto kNormal = "Normal";

}  // namespace

FilingTypes::FilingTypes(Container& database) {
    // Should an id come twice, `emplace` keeps the row that was read first.
    database.ForEach<FilingTypeRow>({}, [&](const FilingTypeRow& row) { types.emplace(row.sub_id, row); });
}

// An unknown type gives false whatever the flag, so the callers need no check of their own.
bool FilingTypes::Has(int type, bool FilingTypeRow::*flag) const {
    const auto found = types.find(type);
    return found != types.end() && found->second.*flag;
}

bool FilingTypes::IsInitRevision(int type) const {
    return Has(type, &FilingTypeRow::is_init) || Has(type, &FilingTypeRow::is_new);
}

bool FilingTypes::IsComplianceRevision(int type) const {
    return Has(type, &FilingTypeRow::is_comply);
}

bool FilingTypes::IsMotionRevision(int type) const {
    return Has(type, &FilingTypeRow::is_motion);
}

bool FilingTypes::IsWithdrawRevision(int type) const {
    return Has(type, &FilingTypeRow::is_wdraw);
}

bool FilingTypes::IsReportRevision(int type) const {
    return Has(type, &FilingTypeRow::is_report);
}

bool FilingTypes::IsAmendRevision(int type) const {
    return Has(type, &FilingTypeRow::is_amend);
}

bool FilingTypes::IsCancelRevision(int type) const {
    return Has(type, &FilingTypeRow::is_cancel);
}

bool FilingTypes::IsNormalRevision(int type) const {
    // The text alone would not do, since an unknown type is called "Normal" as well.
    return types.contains(type) && RevisionGetFilingCategoryText(type) == kNormal;
}

// An unknown type is of none of these three kinds, so the answer for it is true.
bool FilingTypes::DatesSections(int type) const {
    return !IsInitRevision(type) && !IsWithdrawRevision(type) && !IsCancelRevision(type);
}

bool FilingTypes::IsSuspendAckRevision(int type) const {
    return Has(type, &FilingTypeRow::sspnd_ack);
}

bool FilingTypes::IsFilingFeeRevision(int type) const {
    return Has(type, &FilingTypeRow::req_fee);
}

QString FilingTypes::RevisionGetFilingCategoryText(int type) const {
    // The order of the table decides: a type flagged both `is_comply` and `is_amend` gives
    // "Compliance".
    for (const auto& [isOfKind, text] : kCategories) {
        if ((this->*isOfKind)(type)) {
            return text;
        }
    }
    return kNormal;
}

QString FilingTypes::GetSubmissionType(int type) const {
    const auto found = types.find(type);
    return found != types.end() ? found->second.sub_title.trimmed() : "<Unknown Submission Type>";
}

bool ChangeSubType(Container& database, FilingKey filing, int type) {
    return database.Transact([&] {
        database.Delete(AttachmentRow::kTable, Of(filing));
        const auto definitions =
            database.Select<AttachmentDefRow>(Where("sub_type = ?", type).OrderBy("sortseq"));
        // A type that asks for nothing leaves the filing without attachments and draws no ids.
        if (definitions.empty()) {
            return true;
        }
        // One draw reserves the ids of all slots. With three definitions and a first id of 12, the
        // slots get 12, 13 and 14.
        auto id =
            GetNewID(database, filing.tariff, IdCounter::Attachment, static_cast<int>(definitions.size()));
        if (!id) {
            // Fails the whole transaction, so that the deletion above does not stand without its
            // new slots.
            return false;
        }
        for (const AttachmentDefRow& definition : definitions) {
            AttachmentRow slot;
            slot.SetTariff(filing.tariff);
            slot.revision_id = filing.revision_id;
            slot.file_id = (*id)++;
            slot.r_att_id = definition.att_id;
            slot.r_okwaive = definition.okwaive;
            slot.r_isrequired = definition.isrequired;
            slot.inc_comment = definition.att_desc;
            slot.priv_cat = definition.setaccess.trimmed();
            database.Insert(slot);
        }
        return true;
    });
}

}  // namespace zq
