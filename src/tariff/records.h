#pragma once

#include "platform/tables/row.h"
#include "tariff/keys.h"
#include "tariff/status_code.h"

// The rows of the shared database; resources/schema.sql says what each field means. Large fields are left to
// a struct of their own, so that a list never reads them.

namespace zq {

/// A row that belongs to a tariff.
struct TariffOwned : Row {
    int respondent_id = 0;
    int tariff_id = 0;

    ZQ_FIELDS(respondent_id, tariff_id);

    [[nodiscard]] TariffKey Tariff() const { return {respondent_id, tariff_id}; }
    void SetTariff(TariffKey tariff) {
        respondent_id = tariff.respondent_id;
        tariff_id = tariff.tariff_id;
    }
};

/// A tariff. Its status is stored encoded.
struct TariffRow : TariffOwned {
    static constexpr auto kTable = "ZQ_TARIFFS";

    QString tariff_title;
    QString prog_code;
    int tariff_status = 0;
    int tariff_type = 0;
    QDateTime t_stamp;
    QString misc_other;

    ZQ_MORE_FIELDS(TariffOwned, tariff_title, prog_code, tariff_status, tariff_type, t_stamp, misc_other);
};

/// A filing.
struct FilingRow : TariffOwned {
    static constexpr auto kTable = "ZQ_REVISIONS";

    int revision_id = 0;
    QString revision_title;
    int submission_type = 0;
    StatusCode revision_status = StatusCode::NotBaselined;
    QString avail_options;
    QString option_approved;
    QString poc_name;
    QString poc_phone;
    QString poc_email;
    QString auth_name;
    QString auth_title;
    QString signer_email;
    QDateTime submitted;
    int assoc_rev = 0;
    QString ZEMB_docket;
    QDateTime ZEMB_docket_date;
    QString ZEMB_response;
    QDateTime ZEMB_response_date;
    QString ZEMB_order;
    QDate issuance_date;
    QDateTime ZEMBdone;
    QDateTime fielddone;
    QString sect_gen_status;
    QDateTime ap_date;
    QString misc_other;
    QString filing_comment;
    QString ZEMB_comments;

    ZQ_MORE_FIELDS(TariffOwned, revision_id, revision_title, submission_type, revision_status, avail_options,
                   option_approved, poc_name, poc_phone, poc_email, auth_name, auth_title, signer_email,
                   submitted, assoc_rev, ZEMB_docket, ZEMB_docket_date, ZEMB_response, ZEMB_response_date,
                   ZEMB_order, issuance_date, ZEMBdone, fielddone, sect_gen_status, ap_date, misc_other,
                   filing_comment, ZEMB_comments);

    [[nodiscard]] FilingKey Filing() const { return {Tariff(), revision_id}; }
};

/// The day on which a version takes effect. Data from outside may hold NULL for it, which counts as empty
/// everywhere but in the status text.
struct VersionStart : TariffOwned {
    QDate effective_date;
    bool readAsNull = false;

    static QStringList FieldNames() { return TariffOwned::FieldNames() + QStringList{"effective_date"}; }
    void WriteFields(std::vector<Value>& values) const {
        TariffOwned::WriteFields(values);
        values.emplace_back(effective_date);
    }
    void ReadFields(std::span<const Value>& values) {
        TariffOwned::ReadFields(values);
        readAsNull = values.front().IsNull();
        detail::Take(values, effective_date);
    }
};

/// The `spec_type` of a title page.
inline constexpr auto kTitlePageType = "C";

/// What accepted and proposed versions of a section have in common.
struct SectionVersion : VersionStart {
    int sect_id = 0;
    QString option_letter;
    int parent_id = 0;
    int sect_level = 0;
    QString sect_num;
    QString sect_alt_num;
    QString sect_title;
    QString tree_str;
    QString spec_type;
    StatusCode sect_status = StatusCode::NotBaselined;
    QDate retired_date;
    int apply_ord = 0;
    QDate issuance_date;
    QString ZEMB_order;
    QString user_text;
    QString priv_cat;
    int image_id = 0;
    QString sect_author;
    QString locked_by;
    QDateTime t_stamp;
    QDateTime fielddone;
    QDateTime stat_done;
    QString misc_other;

    ZQ_MORE_FIELDS(VersionStart, sect_id, option_letter, parent_id, sect_level, sect_num, sect_alt_num,
                   sect_title, tree_str, spec_type, sect_status, retired_date, apply_ord, issuance_date,
                   ZEMB_order, user_text, priv_cat, image_id, sect_author, locked_by, t_stamp, fielddone,
                   stat_done, misc_other);

    [[nodiscard]] SectionKey Section() const { return {Tariff(), sect_id}; }
    [[nodiscard]] bool IsTitlePage() const { return spec_type.contains(kTitlePageType, Qt::CaseInsensitive); }
};

/// An accepted version, or the working version of a tariff that is not yet baselined.
struct ApprovedRow : SectionVersion {
    static constexpr auto kTable = "ZQ_APPROVED";

    int rev_id = 0;

    ZQ_MORE_FIELDS(SectionVersion, rev_id);
};

/// A version proposed in a filing.
struct ProposedRow : SectionVersion {
    static constexpr auto kTable = "ZQ_UNDER_REVISION";

    int revision_id = 0;
    QString sect_rev_type;
    int linked_rev = 0;
    int linked_sect = 0;
    QString linked_opt;
    QDateTime updated_sect;
    QString docket;

    ZQ_MORE_FIELDS(SectionVersion, revision_id, sect_rev_type, linked_rev, linked_sect, linked_opt,
                   updated_sect, docket);

    [[nodiscard]] FilingKey Filing() const { return {Tariff(), revision_id}; }
    /// Whether a row of this kind proposes to end the section.
    [[nodiscard]] static bool Cancels(const QString& sect_rev_type) {
        return sect_rev_type.contains("CANCEL", Qt::CaseInsensitive);
    }
    [[nodiscard]] bool IsCancellation() const { return Cancels(sect_rev_type); }
};

/// A version together with its body.
template <class Version>
struct WithText : Version {
    QString sect_plain;
    QByteArray sect_text;

    ZQ_MORE_FIELDS(Version, sect_plain, sect_text);
};

/// An attachment of a filing, without its bytes.
struct AttachmentRow : TariffOwned {
    static constexpr auto kTable = "ZQ_REVISION_ATTACH";

    int revision_id = 0;
    int file_id = 0;
    int r_att_id = 0;
    bool r_isrequired = false;
    bool r_okwaive = false;
    QString inc_comment;
    QString inc_filename;
    QString inc_fullfilename;
    QDateTime inc_time_loaded;
    QString priv_cat;

    ZQ_MORE_FIELDS(TariffOwned, revision_id, file_id, r_att_id, r_isrequired, r_okwaive, inc_comment,
                   inc_filename, inc_fullfilename, inc_time_loaded, priv_cat);

    [[nodiscard]] FilingKey Filing() const { return {Tariff(), revision_id}; }
};

/// An attachment together with its bytes.
struct AttachmentWithData : AttachmentRow {
    QByteArray inc_rawdata;

    ZQ_MORE_FIELDS(AttachmentRow, inc_rawdata);
};

/// A whole file linked to section versions.
struct SectFileRow : TariffOwned {
    static constexpr auto kTable = "ZQ_SECT_FILES";

    int image_id = 0;
    QString file_name;
    QString misc_other;
    QByteArray file_data;

    ZQ_MORE_FIELDS(TariffOwned, image_id, file_name, misc_other, file_data);
};

/// An option item of a tariff.
struct GenOptionRow : TariffOwned {
    static constexpr auto kTable = "ZQ_GEN_OPTIONS";

    QString opt_item;
    QString opt_misc;

    ZQ_MORE_FIELDS(TariffOwned, opt_item, opt_misc);
};

/// An id counter of a tariff.
struct IdCounterRow : TariffOwned {
    static constexpr auto kTable = "ZQ_S0_ID_ASSIGN";

    QString ref_str;
    int next_id = 0;

    ZQ_MORE_FIELDS(TariffOwned, ref_str, next_id);
};

/// A company.
struct CompanyRow : Row {
    static constexpr auto kTable = "ZQ_S0_RESPONDENT_ID";

    int respondent_id = 0;
    QString respondent_name;
    QString prog_code;
    QString ZQregion;

    ZQ_FIELDS(respondent_id, respondent_name, prog_code, ZQregion);
};

/// A tariff program.
struct ProgramRow : Row {
    static constexpr auto kTable = "ZQ_S0_PROGRAMS";

    QString prog_code;
    QString prog_desc;

    ZQ_FIELDS(prog_code, prog_desc);
};

/// A filing type.
struct FilingTypeRow : Row {
    static constexpr auto kTable = "ZQ_S0_SUB_TYPES";

    int sub_id = 0;
    QString prog_code;
    QString sub_title;
    QString sub_desc;
    int sortseq = 0;
    bool is_init = false;
    bool is_new = false;
    bool is_motion = false;
    bool is_wdraw = false;
    bool is_comply = false;
    bool is_report = false;
    bool is_amend = false;
    bool is_cancel = false;
    bool auto_acc = false;
    bool sspnd_ack = false;
    bool req_fee = false;
    int el_type = 0;
    int auto_time = 0;
    int auto_adj = 0;
    QDate dstart;
    QDate dend;
    QString other;

    ZQ_FIELDS(sub_id, prog_code, sub_title, sub_desc, sortseq, is_init, is_new, is_motion, is_wdraw,
              is_comply, is_report, is_amend, is_cancel, auto_acc, sspnd_ack, req_fee, el_type, auto_time,
              auto_adj, dstart, dend, other);
};

/// An attachment that a filing type asks for.
struct AttachmentDefRow : Row {
    static constexpr auto kTable = "ZQ_S0_ATT_DEFS";

    int att_id = 0;
    int sub_type = 0;
    QString att_desc;
    QString citations;
    bool isrequired = false;
    bool okwaive = false;
    QString setaccess;
    int sortseq = 0;

    ZQ_FIELDS(att_id, sub_type, att_desc, citations, isrequired, okwaive, setaccess, sortseq);
};

/// The description of a code.
struct CodeRow : Row {
    static constexpr auto kTable = "ZQ_S0_CODES";

    QString tbl_ref;
    QString fld_ref;
    QString code_val1;
    QString code_desc;

    ZQ_FIELDS(tbl_ref, fld_ref, code_val1, code_desc);
};

/// A system item.
struct CatchAllRow : Row {
    static constexpr auto kTable = "ZQ_S0_CATCHALL";

    QString item_val;
    QString other;
    QString other_more;
    QString other_info;

    ZQ_FIELDS(item_val, other, other_more, other_info);
};

/// Only upgrades touch this table, so it needs no struct.
inline constexpr auto kHistoryTable = "ZQ_HISTORY";

}  // namespace zq
