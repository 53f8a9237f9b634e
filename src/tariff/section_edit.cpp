#include "tariff/section_edit.h"

#include <QScopeGuard>

#include "framework/date_text.h"
#include "platform/os/error.h"
#include "tariff/lookups.h"
#include "tariff/section_files.h"
#include "tariff/section_numbers.h"
#include "tariff/tariffs.h"

namespace zq {
namespace {

constexpr auto kUnchangeable = "Section Cannot Be Changed";

Message CouldNotLock() {
    return {{}, "could not lock the data"};
}

Message InUse(const QString& user) {
    return {"Data in Use",
            "   The item is already being edited by someone else: \n     User ID: " + user +
                "\n\nData will be presented in View-only Mode",
            Icon::Information};
}

Message NoLongerEditable(const QString& reason) {
    return {
        kUnchangeable,
        reason + "\nNothing was saved. Your text is still in the window, where you can copy or export it.",
        Icon::Stop};
}

Record Stamp(const QString& user, const QDateTime& now) {
    return {{"locked_by", user}, {"t_stamp", now}};
}

Record ChangedFields(const SectionFields& before, const SectionFields& after) {
    const Record old = ToRecord(before);
    Record changed;
    for (const auto& [name, value] : ToRecord(after)) {
        if (value != old[name]) {
            changed.Set(name, value);
        }
    }
    return changed;
}

}  // namespace

SectionEdit::SectionEdit(Desktop& desktop, QString table, RecNo record, EditorMode mode, OpeningRead read)
    : cTbl(std::move(table)), nRecord(record), desktop(desktop) {
    // Once the database's folder is back, an editor takes its row in the database opened anew, as a save
    // does, rather than open view-only for a lock file that is in its place again.
    if (mode == EditorMode::Edit) {
        desktop.RegainDatabaseIfItOpens();
    }
    Container& database = desktop.Database();
    std::optional<ProposedRow> proposal;
    StartOpening(mode == EditorMode::Edit && read == OpeningRead::Held);
    found = Read();
    if (found) {
        if (cTbl == ProposedRow::kTable) {
            proposal = database.First<ProposedRow>(AtRow(nRecord)).value_or(ProposedRow());
        } else {
            filingId = database.First<ApprovedRow>(AtRow(nRecord)).value_or(ApprovedRow()).rev_id;
        }
    }
    if (read == OpeningRead::Ended) {
        EndOpening();
    }
    if (!found) {
        return;
    }
    if (proposal) {
        filingId = proposal->revision_id;
        if (proposal->IsCancellation()) {
            state = State::Cancellation;
            return;
        }
    }
    state = mode == EditorMode::Edit ? State::Editing : State::Viewing;
}

// One transaction for the version, its filing and what the window shows with them: on a share each of its
// own asks again whether a colleague has changed the file. An opening that may stamp the row reads it in the
// transaction that stamps it, so that no colleague's commit comes between what it shows and what it stamps.
// A desktop that can save nothing, its lock file lost, only reads.
void SectionEdit::StartOpening(bool stamping) {
    Container& database = desktop.Database();
    if (stamping && !database.IsLockFileLost()) {
        if (Container::HeldWrite write(database); write.IsHeld()) {
            openingWrite.emplace(std::move(write));
            return;
        }
    }
    opening.emplace(database);
}

void SectionEdit::EndOpening() {
    if (opening) {
        opening->End();
        opening.reset();
    }
    // What has not been committed by now was not to be written.
    openingWrite.reset();
}

bool SectionEdit::Read() {
    auto stored = desktop.Database().First<WithText<SectionVersion>>(AtRow(nRecord), cTbl);
    if (stored) {
        version = std::move(*stored);
    }
    return stored.has_value();
}

bool SectionEdit::Begin() {
    const auto ended = qScopeGuard([this] { EndOpening(); });
    // What the opening read still holds while its transaction lasts; after it a colleague may have saved.
    bool current = found;
    if (!opening && !openingWrite) {
        StartOpening(state == State::Editing);
        current = Read();
    }
    Container& database = desktop.Database();
    // The window that asked may not know of the sending yet, and nobody should write what cannot be saved.
    const std::optional<QString> sent =
        current && state == State::Editing ? WhySent() : std::optional<QString>();
    readAt = database.DataVersion();
    const bool stamped = current && state == State::Editing && !sent && StampInOpening();
    EndOpening();  // before anything is told or waited for
    if (sent) {
        desktop.prompter.Tell(
            {kUnchangeable, *sent + "\n\nData will be presented in View-only Mode", Icon::Information});
        state = State::Viewing;
    }
    if (current && state == State::Editing && !stamped && !LockData(true, &current)) {
        state = State::Refused;
    }
    if (!current) {
        desktop.prompter.Tell({"System Error: Record out of range",
                               "  Record number to use was greater than record count in table", Icon::Stop});
    }
    return current;
}

// The row is free unless another user's stamp is on it or another desktop holds it, which this transaction
// may not wait for. Whatever stands in the way is left to LockData, which tells of it once the transaction is
// over, and waits for the row where that may help.
bool SectionEdit::StampInOpening() {
    if (!openingWrite || !openingWrite->IsHeld() || IsTakenByOther(version)) {
        return false;
    }
    Container& database = desktop.Database();
    std::optional<Lock> held = database.TryLockRow(cTbl, nRecord);
    const QDateTime now = desktop.clock.Now();
    if (!held ||
        !database.Transact([&] { database.Update(cTbl, AtRow(nRecord), Stamp(desktop.app.cUserID, now)); }) ||
        !openingWrite->Commit()) {
        return false;
    }
    Hold(std::move(*held));
    version.locked_by = desktop.app.cUserID;
    version.t_stamp = now;
    return true;
}

bool SectionEdit::IsTakenByOther(const SectionVersion& stored) const {
    const QString holder = stored.locked_by.trimmed();
    return !holder.isEmpty() && holder != desktop.app.cUserID;
}

void SectionEdit::Hold(Lock held) {
    lock = std::move(held);
    lockedIn = desktop.Opening();
    if (!following) {
        following = desktop.WhenRegained([this] { FollowRegaining(); });
    }
}

bool SectionEdit::LockData(bool fresh, bool* current) {
    // While this editor holds the row, nobody else can have stamped or changed it.
    if (lock) {
        return true;
    }
    Container& database = desktop.Database();
    const auto stored =
        fresh ? std::optional<SectionVersion>(version) : database.First<SectionVersion>(AtRow(nRecord), cTbl);
    if (!stored) {
        return false;
    }
    if (IsTakenByOther(*stored)) {
        desktop.prompter.Tell(InUse(stored->locked_by.trimmed()));
        TellInUse(*stored);
        return false;
    }
    const QDateTime now = desktop.clock.Now();
    if (auto held = database.LockRow(cTbl, nRecord)) {
        Hold(std::move(*held));
    }
    if (!lock || !database.Transact([&] {
            database.Update(cTbl, AtRow(nRecord), Stamp(desktop.app.cUserID, now));
            // What was read stands unless another program has committed since; reading it again would cost
            // a share its round trips for nothing.
            if (current == nullptr) {
                return;
            }
            if (database.DataVersion() != readAt) {
                *current = Read();
            } else {
                version.locked_by = desktop.app.cUserID;
                version.t_stamp = now;
            }
        })) {
        lock.reset();
        // While this desktop waited, whoever holds the row may have stamped or saved it: the notice names
        // them, and the window shows the row, as it stands now. Another user's stamp, above, was refused at
        // once, with nothing waited for.
        if (current != nullptr) {
            *current = Read();
        }
        // No colleague holds a row of a lost lock file: that has been told of, and passes once it is back.
        if (!database.IsLockFileLost()) {
            const auto standing = current != nullptr
                                      ? (*current ? std::optional<SectionVersion>(version) : stored)
                                      : database.First<SectionVersion>(AtRow(nRecord), cTbl);
            TellInUse(standing.value_or(*stored));
        }
    }
    rowToRetake = rowToRetake && !lock;
    return lock.has_value();
}

void SectionEdit::TellInUse(const SectionVersion& stored) const {
    const QString holder = stored.locked_by.trimmed();
    const qint64 minutes = std::max<qint64>(stored.t_stamp.secsTo(desktop.clock.Now()) / 60, 0);
    desktop.prompter.Tell(InUse((holder.isEmpty() ? "<Unknown>" : holder) + " - has been editing data for\n" +
                                QString("about %1 minutes").arg(minutes)));
}

void SectionEdit::LeaveEarlierOpening() {
    if (lock && lockedIn != desktop.Opening()) {
        lock.reset();
    }
}

// Held in the file that was lost, the row would be kept from this desktop's own commands, such as a
// renumbering, as it is kept from a colleague's. Colleagues' editors keep away from the stamp meanwhile.
void SectionEdit::FollowRegaining() {
    if (!lock || lockedIn == desktop.Opening()) {
        return;
    }
    lock.reset();
    CatchOutside([&] { lock = desktop.Database().LockRow(cTbl, nRecord); },
                 [&](const Error& error) {
                     desktop.app.Write2Log("A section's editor could not take its row anew: " + error.Text());
                 });
    lockedIn = desktop.Opening();
    // The next save takes it, or says why not.
    rowToRetake = !lock;
}

void SectionEdit::End() {
    const bool holding = lock.has_value() || rowToRetake;
    following.reset();
    // Held in the file that was lost, the row would refuse the clearing of the stamp below.
    LeaveEarlierOpening();
    const std::optional<Lock> held = std::exchange(lock, std::nullopt);
    if ((!holding && state != State::Refused) || !desktop.HasDatabase()) {
        return;
    }
    // While another desktop holds the row its stamp rightly stays. Waiting for the row outside the
    // transaction leaves that desktop free to save meanwhile.
    Container& database = desktop.Database();
    CatchOutside(
        [&] {
            std::ignore = database.LockRow(cTbl, nRecord) && database.Transact([&] {
                database.Update(cTbl, AtRow(nRecord), {{"locked_by", QString()}, {"t_stamp", QDateTime()}});
            });
        },
        [&](const Error& error) {
            desktop.app.Write2Log("The editor's stamp stays on a section: " + error.Text());
        });
}

SectionFields SectionEdit::Fields() const {
    return FromRecord<SectionFields>(ToRecord(version));
}

bool SectionEdit::CheckEffectiveDate(QDate date) const {
    const QDate today = desktop.clock.Today();
    if (!date.isValid() || date <= today ||
        TariffGetStatus(desktop, version.Tariff()) != StatusCode::NotBaselined) {
        return true;
    }
    desktop.prompter.Tell({"Invalid Effective Date",
                           "    When entering an effective dates for sections in a non-baselined tariff, \n"
                           "the effective date cannot be in the future. Please enter a date earlier than\n" +
                               DateText(today) + " to continue",
                           Icon::Stop});
    return false;
}

bool SectionEdit::CheckPriority(int priority) const {
    if (priority < 0) {
        desktop.prompter.Tell(
            {"Invalid Priority Order", "    The priority order must be between 0 and 9999\n", Icon::Stop});
    }
    return priority >= 0;
}

Refusal SectionEdit::Obstacle() const {
    Container& database = desktop.Database();
    const auto stored = database.First<SectionVersion>(AtRow(nRecord), cTbl);
    if (!stored) {
        return NoLongerEditable("The section has been deleted since this window was opened.");
    }
    if (stored->Section() != version.Section()) {
        return Message{"System Error: Record ID mismatch",
                       "  System Error occurred. Record data of table does not match what\n"
                       "is being edited. Data will not be saved.",
                       Icon::Stop};
    }
    const auto sent = WhySent();
    return sent ? std::optional(NoLongerEditable(*sent)) : std::nullopt;
}

std::optional<QString> SectionEdit::WhySent() const {
    Container& database = desktop.Database();
    if (cTbl == ProposedRow::kTable) {
        if (const auto filing = FindFiling(database, Filing());
            !filing || filing->revision_status != StatusCode::Open) {
            return "The filing that holds this section has been sent to ZEMB.";
        }
    } else if (!IsEditedInPlace(database, version.Tariff())) {
        return "The tariff has been sent to ZEMB, and changes only through filings now.";
    }
    return std::nullopt;
}

bool SectionEdit::TellObstacle() const {
    Refusal obstacle;
    desktop.Database().ReadConsistently([&] { obstacle = Obstacle(); });
    if (obstacle) {
        desktop.prompter.Tell(*obstacle);
    }
    return obstacle.has_value();
}

bool SectionEdit::Save(const SectionFields& fields, const std::optional<SectionText>& text) {
    const bool valid =
        (IsTitlePage() || SectNumValidate(fields.sect_num, desktop.prompter)) &&
        (fields.effective_date == version.effective_date || CheckEffectiveDate(fields.effective_date)) &&
        CheckPriority(fields.apply_ord);
    // Asked before the row is taken too, so that no stamp lands on what has been sent. An editor that holds
    // the row stamps nothing, and leaves the question to the transaction, which asks it anyway.
    if (!valid || state == State::Viewing || state == State::Refused || (!lock && TellObstacle())) {
        return false;
    }
    try {
        if (desktop.CanRegainDatabase()) {
            desktop.RegainDatabase();
        }
        // Another editor may have opened the database anew meanwhile.
        LeaveEarlierOpening();
        return Store(fields, text);
    } catch (const Error& error) {
        // Whatever its kind: ending the program, as other faults do, would take the user's text with it.
        desktop.app.Write2Log("A section could not be saved: " + error.Text());
        desktop.prompter.Tell(
            {"Section Not Saved",
             "The section could not be saved. Your changes are still in the window: save again\n"
             "once the cause is mended, or keep them in a file with Export.\n\n" +
                 error.Text(),
             Icon::Stop});
        return false;
    }
}

bool SectionEdit::Store(const SectionFields& fields, const std::optional<SectionText>& text) {
    if (!LockData()) {
        if (!desktop.Database().IsLockFileLost()) {
            state = state == State::Editing ? State::Refused : state;
            desktop.prompter.Tell(CouldNotLock());
        }
        return false;
    }
    Record changes = ChangedFields(Fields(), fields);
    changes.Set("sect_author", desktop.app.cUserID);
    if (text) {
        changes.Set("sect_text", text->sect_text);
        changes.Set("sect_plain", text->sect_plain);
    }
    Container& database = desktop.Database();
    Refusal obstacle;
    std::optional<WithText<SectionVersion>> stored;
    // Read back within the transaction, which on a share spares a round trip for each lock.
    const bool saved = database.Transact([&] {
        obstacle = Obstacle();
        if (obstacle || database.Update(cTbl, AtRow(nRecord), changes) != 1) {
            return false;
        }
        stored = database.First<WithText<SectionVersion>>(AtRow(nRecord), cTbl);
        return true;
    });
    if (!saved) {
        // A lost lock file has been told of, in the one message that says what to do.
        if (obstacle || !database.IsLockFileLost()) {
            desktop.prompter.Tell(obstacle.value_or(CouldNotLock()));
        }
        return false;
    }
    version = std::move(stored.value());
    return true;
}

std::optional<int> SectionEdit::AttachFile() {
    const auto path = desktop.prompter.PickFile({"Select Image File"});
    if (!path || TellObstacle()) {
        return std::nullopt;
    }
    try {
        const auto imageId = SectImageFileAdd(desktop.Database(), version.Tariff(), *path);
        if (!imageId) {
            desktop.prompter.Tell(CouldNotLock());
        }
        return imageId;
    } catch (const Error& error) {
        if (!error.IsForTheUser()) {
            throw;
        }
        desktop.prompter.Tell({"File Not Attached", error.Text(), Icon::Stop});
        return std::nullopt;
    }
}

bool SectionEdit::RemoveFile(int imageId) {
    const Message question{"Removing Image File",
                           "Note: this will affect all sections that are \"pointing\" to the affected, \n"
                           "image file. This process removes the file from the database.\n\n"
                           "Do you want to remove the image file from the tariff database?",
                           Icon::Question};
    if (desktop.prompter.Ask(question, Buttons::YesNoCancel, Answer::No) != Answer::Yes) {
        return false;
    }
    Container& database = desktop.Database();
    Refusal obstacle;
    // A file that another desktop holds stays in the table, and the link goes all the same.
    std::ignore = database.Transact([&] {
        obstacle = Obstacle();
        return !obstacle && SectImageFileDelete(database, version.Tariff(), imageId);
    });
    if (obstacle) {
        desktop.prompter.Tell(*obstacle);
    }
    return !obstacle;
}

}  // namespace zq
