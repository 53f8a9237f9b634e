#pragma once

#include "tariff/desktop.h"
#include "tariff/records.h"

namespace zq {

enum class EditorMode { Edit, View };
/// Held: the transaction that finds the version lasts until Begin, so that what the window reads meanwhile
/// comes from the same state of the database and costs a share no round trips of its own. An opening for
/// editing stamps the row in that same transaction.
enum class OpeningRead { Ended, Held };

/// What the user can change of a version, besides its text.
struct SectionFields : Row {
    QString sect_num;
    QString sect_title;
    QString sect_alt_num;
    QDate effective_date;
    int apply_ord = 0;
    QString user_text;
    int image_id = 0;

    ZQ_FIELDS(sect_num, sect_title, sect_alt_num, effective_date, apply_ord, user_text, image_id);
};

/// A text in the stored format, and the same without formatting.
struct SectionText {
    QByteArray sect_text;
    QString sect_plain;
};

/// One user's work on one row of ZQ_APPROVED or ZQ_UNDER_REVISION, from Begin to End. While it edits, it
/// holds the row's lock and leaves the user's stamp on it. Whatever it refuses, it tells the user why. Once
/// it holds the row it stays where it is: the desktop calls it when the database is opened anew.
class SectionEdit {
public:
    enum class State {
        Editing,
        Refused,  ///< Opened for editing, but somebody else has the row.
        Viewing,
        Cancellation,  ///< A proposal to end a section: only its date can change, whatever the mode.
    };

    SectionEdit(Desktop& desktop, QString table, RecNo record, EditorMode mode,
                OpeningRead read = OpeningRead::Ended);

    /// Takes the row if it is to be edited; what has been sent is only viewed. False when there is no such
    /// row. Ends the opening's transaction before it tells or waits for anything.
    [[nodiscard]] bool Begin();
    /// Gives the row up. It also clears a stamp whose desktop no longer holds the row.
    void End();

    [[nodiscard]] State CurrentState() const { return state; }
    /// As stored when the work began or was last saved.
    [[nodiscard]] const WithText<SectionVersion>& Version() const { return version; }
    [[nodiscard]] SectionFields Fields() const;
    /// The filing that brought or proposes the version.
    [[nodiscard]] FilingKey Filing() const { return {version.Tariff(), filingId}; }
    [[nodiscard]] bool IsTitlePage() const { return version.IsTitlePage(); }

    [[nodiscard]] bool CheckEffectiveDate(QDate date) const;
    [[nodiscard]] bool CheckPriority(int priority) const;

    /// Writes the text, if given, and those fields that differ from Fields(), so that a renumbering or a date
    /// set meanwhile stays. Refused once the row is gone or its tariff or filing has been sent.
    [[nodiscard]] bool Save(const SectionFields& fields, const std::optional<SectionText>& text);

    /// Asks for a file and stores it. The row points to it only once its id is saved.
    [[nodiscard]] std::optional<int> AttachFile();
    /// Asks, and removes a stored file at once. True when the user's link to it is to go.
    [[nodiscard]] bool RemoveFile(int imageId);

    const QString cTbl;
    const RecNo nRecord;

private:
    bool Read();
    /// `stamping`: the opening may stamp the row, in its own transaction.
    void StartOpening(bool stamping);
    void EndOpening();
    /// Stamps the row in the opening's transaction and commits it; false where something stands in the way.
    [[nodiscard]] bool StampInOpening();
    [[nodiscard]] bool IsTakenByOther(const SectionVersion& stored) const;
    void Hold(Lock held);
    /// `fresh`: the version was read just now. Given `current`, keeps the version as stored with the stamp,
    /// reading it again only if another program has committed since `readAt`, and says whether it is there.
    [[nodiscard]] bool LockData(bool fresh = false, bool* current = nullptr);
    /// Gives up a lock taken before the database was opened anew, whose file the database no longer uses.
    void LeaveEarlierOpening();
    /// Takes the row anew in the database opened anew.
    void FollowRegaining();
    [[nodiscard]] bool Store(const SectionFields& fields, const std::optional<SectionText>& text);
    void TellInUse(const SectionVersion& stored) const;
    /// Why the stored row may no longer be changed.
    [[nodiscard]] Refusal Obstacle() const;
    [[nodiscard]] std::optional<QString> WhySent() const;
    [[nodiscard]] bool TellObstacle() const;

    Desktop& desktop;
    State state = State::Viewing;
    WithText<SectionVersion> version;
    int filingId = 0;
    std::optional<Lock> lock;
    int lockedIn = 0;                 ///< The desktop's opening of the database in which the lock was taken.
    std::shared_ptr<void> following;  ///< Of the desktop's openings anew, once the row has been held.
    /// The row was held, but could not be taken again in the database opened anew: the stamp is still ours.
    bool rowToRetake = false;
    std::optional<Container::HeldRead> opening;
    std::optional<Container::HeldWrite> openingWrite;
    bool found = false;  ///< The opening found the row.
    qint64 readAt = 0;   ///< The data version when the version was last known to be as stored.
};

}  // namespace zq
