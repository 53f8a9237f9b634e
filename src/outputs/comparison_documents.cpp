/*
 * Builds two documents over the same list of marked sections, one from approved versions and one
 * from the filing's proposals. Compare2Effective asks for the folder, tests both target files and
 * sorts the sections; WriteDocuments then builds both documents in memory before it saves either.
 * Both come from VersionsDocument, which is handed a record type and a query, so their heading and
 * layout agree and a comparison shows differences in the sections themselves. The query decides
 * which version of a section is shown, and a section without one is passed over.
 */
#include "outputs/comparison_documents.h"

#include <QDir>
#include <QFile>

#include "framework/date_text.h"
#include "outputs/filing_sections.h"
#include "outputs/tariff_text.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "platform/richtext/formats.h"
#include "tariff/filing_types.h"
#include "tariff/in_force.h"
#include "tariff/lookups.h"
#include "tariff/statuses.h"
#include "tariff/tariff_options.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr qreal kSpaceAboveSection = 16;
constexpr auto kFailed = "Could not create documents";
// These names are fixed, so a second run into the same folder replaces the files of the first. The
// test for replaceable files and the saving must both use these constants, or the test would look
// at the wrong files.
constexpr auto kEffectiveFile = "ZQ_compare_eff.doc";
constexpr auto kRevisedFile = "ZQ_compare_rev.doc";

const Message kNothingMarked{"Nothing to Compare",
                             "  No sections were selected for comparison. Please select sections.\n"
                             "from the section list.",
                             Icon::Information};
const Message kFileInUse{kFailed,
                         "   It appears one of the target comparison documents are in use\n"
                         "by another program. Please close the files, or inform the person\n"
                         "using them to close them.\n\n"
                         "   The comparison process will now terminate",
                         Icon::Information};

/// Why a document there cannot be written over, if it cannot: the system's reason, which the message's own
/// guess of another program may miss, as for a folder of that name or a file that may only be read.
std::optional<QString> WhyNotReplaceable(const QString& path) {
    // The exists test comes first because opening for reading and writing would create a missing
    // file. That mode does not truncate, so a document that is already there keeps its content
    // during the test, and the file closes again when this function returns.
    QFile file(path);
    if (!file.exists() || file.open(QIODevice::ReadWrite)) {
        return std::nullopt;
    }
    return QString("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
}

QString DocumentHeading(Container& database, const FilingRow& filing) {
    // One call to arg fills all eleven places in a single pass, so a title that itself contains
    // "%3" is printed as it stands. With a chain of calls, a later value would be put into it.
    return QString(
               "Company: %1\nTariff: %2\nFiling: %3\n\n"
               "Filing Type: %4\nPOC Name/Phone/email: %5 / %6 / %7\n\n"
               "Filing Status: %8\nDate Submitted: %9\nZEMB Docket: %10\n\n%11\n\n")
        .arg(GetCompName(database, filing.respondent_id).trimmed(),
             GetTariffTitle(database, filing.Tariff()).trimmed(), filing.revision_title.trimmed(),
             FilingTypes(database).GetSubmissionType(filing.submission_type).trimmed(),
             filing.poc_name.trimmed(), filing.poc_phone.trimmed(), filing.poc_email.trimmed(),
             RevisionTextStatus(filing.revision_status), DateTextOrBlanks(filing.submitted.date()),
             filing.ZEMB_docket.trimmed(), QString(33, '-'));
}

/// The heading, and for each marked section the first version that `which` finds.
template <class Version, class Which>
RichDocument VersionsDocument(Container& database, const FilingRow& filing,
                              const std::vector<ProposedRow>& marked, Which which) {
    RichDocument document{.page = PageSetupOf(ReadTariffPage(database, filing.Tariff()))};
    NumberPages(document);
    DocumentBuilder builder(*document.body);
    builder.TxLoadFmtStr(DocumentHeading(database, filing), {.italic = true});
    for (const ProposedRow& section : marked) {
        // A section for which the query finds nothing leaves no trace, not even a heading. A
        // section that the filing adds, with no approved version yet, thus stands only in the
        // revised document and compares as wholly new.
        if (const auto version = database.First<WithText<Version>>(which(section))) {
            // Kept with the next paragraph, so that a page break cannot part the date from the
            // section heading below it.
            builder.TxLoadFmtStr("Effective: " + DateTextOrBlanks(version->effective_date) + '\n',
                                 {.italic = true, .spaceBefore = kSpaceAboveSection, .keepWithNext = true});
            AddHeading(builder, *version, {.bold = true});
            AddText(builder, *version, version->sect_text);
            builder.TxLoadFmtStr("\n");
        }
    }
    return document;
}

// Both documents take their places together, or neither does: a reviewer must never compare a new document
// with an old one.
void WriteDocuments(Desktop& desktop, const FilingRow& filing, const std::vector<ProposedRow>& marked,
                    const QString& folder) {
    const ScopedProgress progress(desktop.prompter, "Building Document for Effective sections...");
    // What stands below a section that is not in force today is not part of the tariff in force.
    const std::set<int> outOfPlace = OutOfPlaceOn(desktop.Database(), filing.Tariff(), desktop.clock.Today());
    std::vector<ProposedRow> standing;
    // Only the effective document loses these sections; the revised one is built from the full
    // list. If sections 5, 6 and 7 are marked and 6 is out of place, the effective document covers
    // 5 and 7 and the revised one all three. Copying keeps the sorted order.
    std::ranges::copy_if(marked, std::back_inserter(standing),
                         [&](const ProposedRow& section) { return !outOfPlace.contains(section.sect_id); });
    const RichDocument effective =
        VersionsDocument<ApprovedRow>(desktop.Database(), filing, standing, [&](const ProposedRow& section) {
            // The first row wins, so the order decides when several versions match: the latest
            // effective date, and on one date the highest apply_ord. Of two versions on the same
            // day with apply_ord 1 and 2, the second is shown.
            return Of(section.Section())
                .And(InForceOn(desktop.clock.Today()))
                .OrderBy("effective_date DESC, apply_ord DESC");
        });
    progress.Show("Building Document for Revised sections...");
    const RichDocument revised =
        VersionsDocument<ProposedRow>(desktop.Database(), filing, marked, [&](const ProposedRow& section) {
            // The option letter is needed beside the section's id: a section marked under options
            // A and B gets the proposal of each, not the same one twice.
            return Of(filing.Filing())
                .And("sect_id = ? AND option_letter = ?", section.sect_id, section.option_letter);
        });
    // Both documents are complete by now, so a database read that throws ends the work before
    // either file is saved.
    StagedFiles files(folder);
    files.WriteAndPlace([&] {
        SaveDocument(effective, files.Path(kEffectiveFile), DocumentFormat::Word);
        SaveDocument(revised, files.Path(kRevisedFile), DocumentFormat::Word);
    });
}

}  // namespace

void Compare2Effective(Desktop& desktop, FilingKey filing, std::vector<ProposedRow> marked) {
    Prompter& prompter = desktop.prompter;
    const auto row = FindFiling(desktop.Database(), filing);
    if (marked.empty() || !row) {
        prompter.Tell(kNothingMarked);
        return;
    }
    const auto folder = prompter.PickFolder(
        {"Select destination folder for comparison documents", desktop.app.Folder("compare")});
    // mkpath also succeeds for a folder that already exists, so only a cancelled choice or a
    // folder that cannot be made ends the run here.
    if (!folder || !QDir().mkpath(*folder)) {
        return;
    }
    const QString effective = PathIn(*folder, kEffectiveFile);
    const QString revised = PathIn(*folder, kRevisedFile);
    // Tested before the slow building starts. The second file is tested only if the first can be
    // replaced, so the message gives one path and reason at a time.
    std::optional<QString> reason = WhyNotReplaceable(effective);
    if (!reason) {
        reason = WhyNotReplaceable(revised);
    }
    if (reason) {
        // The shared message is constant, so the reason is added to a copy.
        Message inUse = kFileInUse;
        inUse.text += "\n\n   " + *reason;
        prompter.Tell(inUse);
        return;
    }
    // The list was passed by value, so sorting leaves the caller's own order alone. It must come
    // before the writing, which keeps the order it is given in both documents.
    SortByOptionAndNumber(marked);
    WriteDocuments(desktop, *row, marked, *folder);
    prompter.Tell({"Comparison Document Generation Complete",
                   QString("  The documents for comparison have been built. Please note the following\n"
                           "files and their locations (directory):\n\n"
                           "Effective Document: %1\nRevised Sections Document: %2\n")
                       .arg(QDir::toNativeSeparators(effective), QDir::toNativeSeparators(revised)),
                   Icon::Information});
}

}  // namespace zq
