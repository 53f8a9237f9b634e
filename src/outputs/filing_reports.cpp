/*
 * Turns database rows into nested maps and lists and passes them to RenderReport with one of two
 * layouts. The small functions at the top each make the values of one kind of row; the two public
 * ones run the queries, nest sections under filings or attachments under filing types, and render
 * the result. Order comes from the queries and sorting here, since rows are appended as they are
 * met. The map keys are plain strings, so the compiler does not notice when one is renamed or
 * misspelt.
 */
#include "outputs/filing_reports.h"

#include "outputs/filing_sections.h"
#include "outputs/report.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"
#include "tariff/statuses.h"
#include "tariff/system_items.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr ReportLayout kFilingStatus{"filingstatus", "Filing Status Report"};
constexpr ReportLayout kFilingRules{"filingruleslisting", "Filing Rules Listing"};

// Gives the codes as numbers, for the log line only.
QString ListText(const std::vector<StatusCode>& statuses) {
    QStringList codes;
    for (const StatusCode status : statuses) {
        codes << QString::number(static_cast<int>(status));
    }
    return codes.join(", ");
}

// The day is passed in because the status text of a section depends on it as well as on the row.
QVariantMap SectionValues(const ProposedRow& section, QDate today) {
    return {
        {"option_letter", section.option_letter},     {"sect_num", section.sect_num},
        {"sect_title", section.sect_title},           {"sect_text_status", SectionTextStatus(section, today)},
        {"effective_date", section.effective_date},   {"sect_ZEMB_order", section.ZEMB_order},
        {"sect_issuance_date", section.issuance_date}};
}

// An assoc_rev of zero or less is shown as blank, so 12 gives "12" and 0 gives an empty string.
// The sections are taken as they come, already chosen and sorted by the caller.
QVariantMap FilingValues(const FilingRow& filing, const FilingTypes& types, const QVariantList& sections) {
    return {{"revision_id", filing.revision_id},
            {"revision_title", filing.revision_title},
            {"rev_text_status", RevisionTextStatus(filing.revision_status)},
            {"text_sub_type", types.GetSubmissionType(filing.submission_type)},
            {"assoc_rev", filing.assoc_rev > 0 ? QString::number(filing.assoc_rev) : QString()},
            {"poc_name", filing.poc_name},
            {"poc_phone", filing.poc_phone},
            {"poc_email", filing.poc_email},
            {"auth_name", filing.auth_name},
            {"submitted", filing.submitted.date()},
            {"ZEMB_docket", filing.ZEMB_docket},
            {"ZEMB_order", filing.ZEMB_order},
            {"issuance_date", filing.issuance_date},
            {"sections", sections}};
}

QVariantList AttachmentValues(Container& database, int type) {
    QVariantList attachments;
    // att_id settles the order of attachments that share a sortseq, so the listing comes out the
    // same each time.
    for (const auto& definition :
         database.Select<AttachmentDefRow>(Where("sub_type = ?", type).OrderBy("sortseq, att_id"))) {
        attachments << QVariantMap{
            {"att_desc", definition.att_desc},
            {"citations", definition.citations},
            {"isrequired", definition.isrequired},
            {"okwaive", definition.okwaive},
            {"setaccess", GetCode1Desc(database, "GENERIC", "PRIV_CAT", definition.setaccess)}};
    }
    return attachments;
}

// As with assoc_rev above, an auto_time that is not positive is shown as blank instead of as a
// number.
QVariantMap TypeValues(const FilingTypeRow& type, const FilingTypes& types, const QVariantList& attachments) {
    return {{"sub_id", type.sub_id},
            {"prog_code", type.prog_code},
            {"sub_title", type.sub_title},
            {"sub_desc", type.sub_desc},
            {"category", types.RevisionGetFilingCategoryText(type.sub_id)},
            {"req_fee", type.req_fee},
            {"sspnd_ack", type.sspnd_ack},
            {"auto_acc", type.auto_acc},
            {"auto_time", type.auto_time > 0 ? QString::number(type.auto_time) : QString()},
            {"attachments", attachments}};
}

}  // namespace

RichDocument ReportFilingStatus(Desktop& desktop, TariffKey tariff,
                                const std::vector<StatusCode>& filingStatuses,
                                const std::vector<StatusCode>& sectionStatuses) {
    desktop.app.Write2Log(QString("report info: %1 ...%2").arg(tariff.respondent_id).arg(tariff.tariff_id) +
                          ListText(filingStatuses) + "   ... " + ListText(sectionStatuses));
    Container& database = desktop.Database();
    // One query reads the proposals of the whole tariff, whatever filing they belong to. They are
    // sorted before they are grouped, so each filing's list is in order without a sort of its own.
    auto proposals = database.Select<ProposedRow>(Of(tariff).And(Where::In("sect_status", sectionStatuses)));
    SortByOptionAndNumber(proposals);
    std::map<int, QVariantList> sections;
    for (const ProposedRow& proposal : proposals) {
        // Indexing makes an empty list the first time a filing is met. Proposals of filings 7, 9
        // and 7 leave two sections under 7 and one under 9.
        sections[proposal.revision_id] << SectionValues(proposal, desktop.clock.Today());
    }

    const FilingTypes types(database);
    QVariantList filings;
    for (const auto& filing : database.Select<FilingRow>(
             Of(tariff).And(Where::In("revision_status", filingStatuses)).OrderBy("revision_id"))) {
        // Tested with contains, as indexing would add an empty list for a filing without matching
        // sections. Groups whose filing has another status are never asked for and so drop out.
        if (sections.contains(filing.revision_id)) {
            filings << FilingValues(filing, types, sections[filing.revision_id]);
        }
    }
    // Rendered even when no filing is left, with the company and tariff above an empty list.
    return RenderReport(kFilingStatus,
                        {{"company", GetCompName(database, tariff.respondent_id)},
                         {"tariff", GetTariffTitle(database, tariff)},
                         {"filings", filings}},
                        desktop.clock.Today());
}

std::optional<RichDocument> FilingRulesListing(Desktop& desktop) {
    Container& database = desktop.Database();
    // Made once and used for the category text of every type in the loop.
    const FilingTypes kinds(database);
    QVariantList types;
    // No condition, so all types are read; prog_code and then sub_id settle equal sortseq values.
    for (const auto& type : database.Select<FilingTypeRow>(Where().OrderBy("sortseq, prog_code, sub_id"))) {
        types << TypeValues(type, kinds, AttachmentValues(database, type.sub_id));
    }
    if (types.isEmpty()) {
        desktop.prompter.Tell(
            {"No filing rules found", "There were not results to display", Icon::Information});
        // Empty braces give an optional without a value here, not one that holds a blank document.
        return {};
    }
    return RenderReport(kFilingRules, {{"types", types}}, desktop.clock.Today());
}

}  // namespace zq
