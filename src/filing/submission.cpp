/*
 * Sends one filing to ZEMB, or makes one unsent that is marked but never arrived. SubmitFiling
 * reads the row and hands it to a Submission, whose Run checks, asks, marks, packs and uploads in
 * that order. The mark is stored before the upload, and Revert takes it back when the upload
 * fails, recognising it by the time kept in sent. Locks on the filing and its sections last from
 * the marking until then. ResetSubmission needs no package: it asks, and reverts the row if its
 * status has not changed meanwhile.
 */
#include "filing/submission.h"

#include <QFile>
#include <QScopeGuard>

#include "filing/filing_guard.h"
#include "filing/filing_tags.h"
#include "filing/marking.h"
#include "filing/package.h"
#include "filing/tariff_status.h"
#include "filing/validation.h"
#include "framework/error_handlers.h"
#include "framework/tags.h"
#include "platform/os/files.h"
#include "platform/os/folders.h"
#include "tariff/filing_types.h"
#include "tariff/lookups.h"

namespace zq {
namespace {

constexpr auto kCannotProceed = "Could not Proceed with Filing";

const Message kInUse{kCannotProceed,
                     "  There was a problem accessing the revision data. It is possible someone\n"
                     "is currently editing the revision. Please ensure others are not accessing\n"
                     "the revision data and try again.",
                     Icon::Stop};
const Message kAlreadySent{kCannotProceed, "  This revision has already been sent to ZEMB.", Icon::Stop};
const Message kRedefined{kCannotProceed,
                         "  The revision has just been redefined by someone else. Please review\n"
                         "it and try again.",
                         Icon::Stop};
const Message kIdTooWide{kCannotProceed,
                         "  The number of the company, the tariff or the filing is too large for\n"
                         "the name of a filing package. Please contact ZEMB support.",
                         Icon::Stop};
const Message kSent{"Filing Sent",
                    "   The submission has been sent to ZEMB. To check status, look on the ZEMB\n"
                    "Response 'tab' to watch for docketed date, docket number, ZEMB comments,\n"
                    "etc. An email will be sent when the filing has been submitted for docketing\n"
                    "and should occur in a few moments.",
                    Icon::Information};
const Message kNotSent{"Filing not Sent",
                       "   There was a problem in sending the filing. You may try again. If the\n"
                       "problem persists, you should review the User Guide and ensure your\n"
                       "environment is set up correctly (e.g. allow sending via FTP). Then contact\n"
                       "for additional support if necessary.",
                       Icon::Stop};
const Message kStillMarked{"Filing Still Marked as Sent",
                           "   The filing did NOT reach ZEMB, but its status could not be put back.\n"
                           "Please contact support to have it reset before you send it again.",
                           Icon::Stop};

QString UploadFolder(const AppMisc& app) {
    const QString other = GetFileTagVal("UPLOAD", app.Path("AltSite.bin")).trimmed();
    return other.isEmpty() ? "/ZQuploads/" : other;
}

/// Whether two stamps show the same local date and time. The database keeps that reading without its offset,
/// so in the hour that is repeated when the clocks go back, the moment read back may be an hour from the one
/// written, while the reading stays.
bool IsSameReading(const QDateTime& one, const QDateTime& other) {
    // The parts are compared because == on two QDateTime values compares moments. A stamp written
    // at the first 01:30 and read back as the second is an hour off for ==, but equal here.
    return one.date() == other.date() && one.time() == other.time();
}

/// One attempt to send a filing.
class Submission {
public:
    Submission(Desktop& desktop, FilingRow filing, const StatusText& showStatus)
        : desktop(desktop), filing(std::move(filing)), showStatus(showStatus) {}

    bool Run();

private:
    [[nodiscard]] Refusal Objection() const;
    [[nodiscard]] bool Confirm() const;
    [[nodiscard]] bool SubmitTariffCancelCheck() const;
    [[nodiscard]] bool Mark();
    [[nodiscard]] bool HoldRows();
    [[nodiscard]] bool Transmit() const;
    [[nodiscard]] bool SubmitCompress(const QString& target) const;
    [[nodiscard]] bool SubmitSend(const QString& zip) const;
    [[nodiscard]] bool Revert() const;

    void Show(const QString& text) const {
        if (showStatus) {
            showStatus(text);
        }
    }

    Desktop& desktop;
    const FilingRow filing;  ///< As the user confirmed it.
    // A reference, so the caller's callback must outlive the attempt. SubmitFiling runs the object
    // within its own call, which sees to that.
    const StatusText& showStatus;
    // Members are initialised in the order of their declaration, so desktop and filing must stay
    // above this one, and this one above packageName.
    const bool initial = IsInitialFiling(desktop.Database(), filing);
    // Empty when the numbers do not fit into a package name. Objection refuses such a filing
    // first, so the later steps may dereference it unchecked.
    const std::optional<QString> packageName = PackageName(filing.Filing(), initial);
    QDateTime sent;
    /// From the marking to the end, so that nobody can stand in the way of taking the marks back.
    std::vector<Lock> held;
};

bool Submission::Run() {
    if (const Refusal objection = Objection()) {
        desktop.prompter.Tell(*objection);
        return false;
    }
    if (!Confirm() || !SubmitTariffCancelCheck()) {
        return false;
    }
    // Stays false both when Mark refuses and when it throws; kNotSent is shown here just for an
    // error that Attempt caught.
    bool marked = false;
    if (!INetErrorHandler(desktop.app).Attempt([&] { marked = Mark(); })) {
        desktop.prompter.Tell(kNotSent);
    }
    if (!marked) {
        return false;
    }
    // The mark is already stored at this point. Were the upload first, a mark that then failed
    // would leave a filing at ZEMB that could still be changed here.
    const bool arrived = Transmit();
    const bool stuck = !arrived && !Revert();
    // Released after Revert, which needs the rows undisturbed, and before the messages, so that no
    // row stays locked while the user reads them.
    held.clear();
    RefreshTariffStatus(desktop, filing.Tariff());
    desktop.prompter.Tell(arrived ? kSent : kNotSent);
    if (stuck) {
        desktop.prompter.Tell(kStillMarked);
    }
    return arrived;
}

Refusal Submission::Objection() const {
    if (!IsUnsent(filing.revision_status)) {
        return kAlreadySent;
    }
    if (!packageName) {
        return kIdTooWide;
    }
    const ScopedProgress progress(desktop.prompter, initial ? "Checking for current user access..." : "");
    return SubmitValidate(desktop.Database(), filing);
}

bool Submission::Confirm() const {
    const Message question{"Preparing to Submit Filing",
                           FilingHeading(desktop.Database(), filing) +
                               "  This will send the selected filing to ZEMB. Once this submission\n"
                               "has been sent, no further modifications will be allowed until ZEMB\n"
                               "has responded\n\n"
                               "     Click \"OK\" to proceed\n"
                               "     Click \"Cancel\" to cancel",
                           Icon::Information};
    return desktop.prompter.Ask(question, Buttons::OkCancel) == Answer::Ok;
}

// Asks a second question for a tariff cancellation and lets other types pass at once. The date
// shown is that of the confirmed row, so Mark has to refuse if the stored one differs by then.
bool Submission::SubmitTariffCancelCheck() const {
    if (!FilingTypes(desktop.Database()).IsCancelRevision(filing.submission_type)) {
        return true;
    }
    const Message question{"Verify Tariff Cancellation filing",
                           "  This filing type is a tariff cancellation. When submitting\n"
                           "this filing, all sections of the tariff will be \"cancelled\" as\n"
                           "of " +
                               TagGet(kCancelDateTag, filing.misc_other) +
                               "\n\n  Click \"OK\" to continue to submit this filing\n"
                               "  Click \"Cancel\" to halt the submission",
                           Icon::Stop};
    return desktop.prompter.Ask(question, Buttons::OkCancel) == Answer::Ok;
}

// The locks must be held before the stored row is checked again and stamped, or an editor could
// change sections between that check and the packing.
bool Submission::Mark() {
    if (!HoldRows()) {
        // A lost lock file has been told of, in the one message that says what to do.
        if (!desktop.Database().IsLockFileLost()) {
            desktop.prompter.Tell(kInUse);
        }
        return false;
    }
    // Read once, so that the stamp given to FilingFieldsInit and the one that Revert looks for are
    // the same.
    sent = desktop.clock.Now();
    // The questions may have been on the screen for a long time.
    const auto mark = [this](const FilingRow& stored) {
        // Type and cancellation date are what the user agreed to. If 1 May was confirmed and the
        // row now says 1 June, the result is kRedefined; other edits pass if the row still
        // validates.
        const bool redefined =
            stored.submission_type != filing.submission_type ||
            TagGet(kCancelDateTag, stored.misc_other) != TagGet(kCancelDateTag, filing.misc_other);
        Refusal refusal = redefined ? kRedefined : SubmitValidate(desktop.Database(), stored);
        if (!refusal) {
            FilingFieldsInit(desktop, stored, sent);
        }
        return refusal;
    };
    return ChangeUnsentFiling(desktop, filing.Filing(), mark, {.filed = kAlreadySent, .locked = kInUse});
}

// Locks the filing's row and its sections: the tariff's approved rows for a baseline filing, the
// filing's proposed rows otherwise. On failure held stays empty, so no partial set of locks is
// kept.
bool Submission::HoldRows() {
    Container& database = desktop.Database();
    // A baseline filing carries the whole tariff.
    const char* table = initial ? ApprovedRow::kTable : ProposedRow::kTable;
    const std::vector<RecNo> sections =
        database.RecNos(table, initial ? Of(filing.Tariff()) : Of(filing.Filing()));
    // First through the database's own lock file, which tells whether it is still in its place.
    const auto row = database.LockRow(FilingRow::kTable, filing.recno);
    if (!row) {
        return false;
    }
    // Our own locks never refuse us, but an editor on this desktop is as much in the way as a colleague's.
    const auto outsider = std::make_shared<LockFile>(database.Path(), desktop.clock);
    // Just a probe, whose result is tested and not kept. The locks that last are taken next,
    // through the database itself.
    if (!outsider->LockRows(table, sections)) {
        return false;
    }
    const auto sectionRows = database.LockRows(table, sections);
    if (sectionRows) {
        held = {*row, *sectionRows};
    }
    return sectionRows.has_value();
}

bool Submission::Transmit() const {
    const ScopedProgress progress(desktop.prompter, "Setting up Data Items for Transmission...");
    // Runs on every way out, so the progress text is cleared after an error as well as after
    // success.
    const auto hideStatus = qScopeGuard([this] { Show({}); });
    bool arrived = false;
    const bool faultless = INetErrorHandler(desktop.app).Attempt([&] {
        const QString zip = PathIn(desktop.app.Folder("sending"), *packageName);
        arrived = SubmitCompress(zip) && SubmitSend(zip);
    });
    return faultless && arrived;
}

// Packs the extract inside the temp folder and then copies the package to target. A failed
// compression gives false, while a folder or file that cannot be written raises an Error; Transmit
// treats both as not arrived.
bool Submission::SubmitCompress(const QString& target) const {
    const QString temp = desktop.app.Folder("temp");
    // All that lies there is packed, so a file that will not go would be sent to ZEMB.
    if (!EraseFiles(temp)) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("%1 could not be emptied.").arg(temp), temp);
    }
    (initial ? InitialFilingExtract : RevisionFilingExtract)(desktop, temp, filing.Filing());

    Show("Compressing Data");
    const QString zip = PathIn(temp, *packageName);
    if (!CompressData(desktop.app, temp, zip, showStatus)) {
        return false;
    }
    // QFile::copy does not overwrite, and a second attempt at the same filing uses the same
    // package name, so a leftover would block it. If the leftover cannot be erased, the copy fails
    // and raises the error.
    EraseFiles(desktop.app.Folder("sending"));
    if (!QFile::copy(zip, target)) {
        throw Error(ErrorKind::Outside, ErrorNumber::CannotWrite,
                    QString("%1 could not be written.").arg(target), target);
    }
    return true;
}

bool Submission::SubmitSend(const QString& zip) const {
    return FTPSend(desktop.app, zip, UploadFolder(desktop.app), showStatus);
}

bool Submission::Revert() const {
    Container& database = desktop.Database();
    bool reverted = false;
    // Whatever made the packing fail, such as a full disk, may strike here too; the user must still be told.
    const bool faultless = INetErrorHandler(desktop.app).Attempt([&] {
        reverted = database.Transact([&] {
            const auto stored = FindFiling(database, filing.Filing());
            // A row that is gone or bears another stamp no longer carries this attempt's mark. It
            // is left alone, and this does not count as a failure, so kStillMarked is not shown
            // for it.
            if (stored && IsSameReading(stored->submitted, sent)) {
                FilingFieldsRevert(desktop, *stored);
            }
        });
    });
    return faultless && reverted;
}

}  // namespace

bool SubmitFiling(Desktop& desktop, FilingKey filing, const StatusText& showStatus) {
    const auto stored = FindFiling(desktop.Database(), filing);
    if (!stored) {
        desktop.prompter.Tell(FilingGone());
        return false;
    }
    return Submission(desktop, *stored, showStatus).Run();
}

// Unlike Revert, this does not compare the time stamp: the user's consent covers whichever attempt
// set the mark, and a changed status is what stops it.
bool ResetSubmission(Desktop& desktop, FilingKey filing) {
    const auto shown = FindFiling(desktop.Database(), filing);
    if (!shown) {
        desktop.prompter.Tell(FilingGone());
        return false;
    }
    const bool initial = IsInitialFiling(desktop.Database(), *shown);
    const Message question{"Reset Filing",
                           FilingHeading(desktop.Database(), *shown) +
                               "  This will mark the filing as not sent, whatever ZEMB has received\n"
                               "or decided. " +
                               (initial ? "The tariff will become non-baselined.\n" : "") +
                               "Do you want to continue?",
                           Icon::Exclamation};
    // Works on the row as it stands after the question. If the filing was shown as sent and an
    // acceptance has been stored since, the statuses differ and nothing is reverted.
    const auto revert = [&](const FilingRow& stored) -> Refusal {
        if (stored.revision_status != shown->revision_status) {
            return FilingInUse();  // not the state that the user agreed to give up
        }
        FilingFieldsRevert(desktop, stored);
        return {};
    };
    if (!desktop.prompter.Confirm(question, Answer::No) || !ChangeFiling(desktop, filing, revert)) {
        return false;
    }
    RefreshTariffStatus(desktop, filing.tariff);
    desktop.prompter.Tell({"Done", "Process Complete"});
    return true;
}

}  // namespace zq
