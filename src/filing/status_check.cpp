#include "filing/status_check.h"

#include <QFile>
#include <QTemporaryDir>

#include "filing/filing_guard.h"
#include "filing/response.h"
#include "filing/status_reply.h"
#include "framework/date_text.h"
#include "framework/error_handlers.h"
#include "framework/server_link.h"
#include "platform/os/error.h"
#include "platform/os/files.h"
#include "platform/zip/zip.h"
#include "tariff/lookups.h"

namespace zq {
namespace {

constexpr auto kLastCheckTag = "REV CHECK";
constexpr int kAllFilings = -1;
/// The reply's container is all that is unpacked, and no more of it than this: far more than the section
/// rows of every filing of a large tariff, far less than a disk.
constexpr quint64 kLargestReply = quint64{1} << 30;

const Message kNoReply{"Status not Retrieved",
                       "  Revision Status could not be recieved at this time. If the problem\n"
                       "continues, please contact ZEMB support.",
                       Icon::Information};
const Message kBadZip{"Status not Retrieved",
                      "  A decompression error occurred during the revision status update. Please\n"
                      "try again. If the problem persists, please contact ZEMB support.",
                      Icon::Information};

QString Command(const QString& name, FilingKey filing) {
    return QString("%1~%2~%3~%4")
        .arg(name)
        .arg(filing.tariff.respondent_id)
        .arg(filing.tariff.tariff_id)
        .arg(filing.revision_id);
}

bool IsRefusal(const QString& replyFile) {
    QFile file(replyFile);
    return !file.open(QIODevice::ReadOnly) || file.read(4).toLower() == "fail";
}

/// Tells the user when the file is of no use, and then leaves it for support to look at.
std::optional<StatusReply> UnpackReply(Desktop& desktop, const QString& replyFile, FilingKey asked) {
    if (IsRefusal(replyFile)) {
        desktop.prompter.Tell(kNoReply);
        return std::nullopt;
    }
    // A folder of its own, where nothing of an earlier reply can lie.
    const QTemporaryDir folder(desktop.app.Folder("temp") + "/ZQMSG");
    QString container;
    CatchOutside(
        [&] {
            container =
                folder.isValid()
                    ? Unzip(replyFile, folder.path(), "ZQMSG.DBC", {.largest = kLargestReply}).value(0)
                    : QString();
        },
        [&](const Error& error) { desktop.app.Write2Log(error.Text()); });
    if (container.isEmpty()) {
        desktop.prompter.Tell(kBadZip);
        return std::nullopt;
    }
    StatusReply reply;
    const auto read = [&] {
        Container package = Container::OpenPackage(container, desktop.clock);
        reply = ReadStatusReply(package, desktop.Database(), asked, desktop.clock.Now());
    };
    if (!INetErrorHandler(desktop.app).Attempt(read)) {
        desktop.prompter.Tell(kNoReply);
        return std::nullopt;
    }
    if (reply.unusable.isEmpty() && reply.refused.empty()) {
        QFile::remove(replyFile);
    }
    return reply;
}

bool IsNews(Desktop& desktop, const FilingDecision& theirs) {
    const auto ours = FindFiling(desktop.Database(), theirs.filing);
    return ours && IsNewAnswer(*ours, theirs.ZEMB_response_date);
}

/// Logs why ZEMB's reply, or its part for some filings, is not used, and tells the user.
void TellRefusal(Desktop& desktop, const StatusReply& reply, FilingKey asked) {
    QStringList reasons;
    QStringList numbers;
    if (!reply.unusable.isEmpty()) {
        reasons << reply.unusable;
        if (asked.revision_id != kAllFilings) {
            numbers << QString::number(asked.revision_id);
        }
    }
    for (const auto& [filing, problem] : reply.refused) {
        reasons << QString("filing %1: %2").arg(filing).arg(problem);
        numbers << QString::number(filing);
    }
    for (const QString& reason : reasons) {
        desktop.app.Write2Log("ZEMB's status reply was not used, since " + reason);
    }
    const QString which =
        numbers.isEmpty() ? "ZEMB's reply" : "ZEMB's reply for filing " + numbers.join(", ");
    desktop.prompter.Tell({"Status not Used",
                           "  " + which + " could not be used, and nothing of it was applied:\n" +
                               reasons.join("\n") +
                               "\nPlease notify ZEMB support. The reply is kept in the program folder.",
                           Icon::Stop});
}

/// Answers refused for a reason of their own: a row that a colleague holds, a cancellation without a date.
QString RefusedOnTheirOwn(const QStringList& failed) {
    return "  ZEMB's response to filing " + failed.join(", ") +
           " could not be applied. Someone may be\n"
           "working with its data, or a cancellation may have no date. It will be\n"
           "tried again at the next status check.";
}

/// What the user is told at the end, if anything is left to tell. After a refusal, which the user has just
/// been shown, nothing is up to date.
std::optional<Message> Outcome(bool applied, const QStringList& failed, bool refused) {
    if (!failed.isEmpty()) {
        return Message{"Status not Applied",
                       RefusedOnTheirOwn(failed) +
                           (applied ? "\nThe other revision status updates have been applied." : ""),
                       Icon::Stop};
    }
    if (!applied && refused) {
        return std::nullopt;
    }
    return Message{
        "Status Received",
        applied ? "Revision status updates have been retrieved and applied" : "Revision status is up to date",
        Icon::Information};
}

/// What the user is told where the lock file was lost midway, once that has been told: the answers refused
/// for their own reason before it, those that wait for the database to be opened anew, and those applied.
/// Where none was refused before the loss and none applied, the loss has said it all.
std::optional<Message> AfterTheLoss(const QStringList& applied, const QStringList& failed,
                                    const QStringList& stopped) {
    if (applied.isEmpty() && failed.isEmpty()) {
        return std::nullopt;
    }
    QStringList parts;
    if (!failed.isEmpty()) {
        parts << RefusedOnTheirOwn(failed);
    }
    parts << "  ZEMB's response to filing " + stopped.join(", ") +
                 " could not be applied; no change is saved until the\n"
                 "database is opened anew. It will be tried again at the next status check.";
    if (!applied.isEmpty()) {
        parts << "The response to filing " + applied.join(", ") + " has been applied.";
    }
    return Message{"Status not Applied", parts.join("\n"), Icon::Stop};
}

bool ProcZEMBResp(Desktop& desktop, StatusReply reply) {
    QStringList applied;
    QStringList failed;   // for a reason of their own
    QStringList stopped;  // by the lost lock file
    {
        const ScopedProgress progress(desktop.prompter, "Processing ZEMB Response...");
        for (const FilingDecision& filing : reply.filings) {
            if (!IsNews(desktop, filing)) {
                continue;
            }
            const QString number = QString::number(filing.filing.revision_id);
            // A lost lock file refuses every answer from then on: those left wait for the next check.
            if (desktop.Database().IsLockFileLost()) {
                stopped << number;
                continue;
            }
            switch (RevisionProcessChange(desktop, filing)) {
                case ResponseResult::Applied:
                    applied << number;
                    // Nothing here depends on whether the server hears of it.
                    std::ignore = DoHTTPReq(desktop.app, Command("FieldRevStatusDone", filing.filing),
                                            desktop.app.Path("ZQMSG.txt"), kLargestAnswer);
                    break;
                case ResponseResult::NotNew:
                    break;  // A colleague has applied it, and told the server.
                case ResponseResult::NotApplied:
                    // The loss, found while this answer was being applied, is what refused it.
                    (desktop.Database().IsLockFileLost() ? stopped : failed) << number;
            }
        }
    }
    const auto outcome = stopped.isEmpty() ? Outcome(!applied.isEmpty(), failed, !reply.refused.empty())
                                           : AfterTheLoss(applied, failed, stopped);
    if (outcome) {
        desktop.prompter.Tell(*outcome);
    }
    return !applied.isEmpty();
}

bool AskServer(Desktop& desktop, FilingKey subject) {
    const QString replyFile = desktop.app.Path("ZQMSG.ZIP");
    const bool answered =
        DoHTTPReq(desktop.app, Command("StatusRev", subject), replyFile, kLargestStatusReply);
    desktop.app.SetInfo(kLastCheckTag, DateTimeText(desktop.clock.Now()));
    if (!answered) {
        if (subject.revision_id != kAllFilings) {
            desktop.prompter.Tell(kNoReply);
        }
        return false;
    }
    auto reply = UnpackReply(desktop, replyFile, subject);
    if (!reply) {
        return false;
    }
    if (!reply->unusable.isEmpty() || !reply->refused.empty()) {
        TellRefusal(desktop, *reply, subject);
    }
    return reply->speaksOfFilings && ProcZEMBResp(desktop, std::move(*reply));
}

}  // namespace

bool RevisionStatusCheck(Desktop& desktop, TariffKey tariff) {
    return RevisionStatusCheckDue(desktop) && AskServer(desktop, {tariff, kAllFilings});
}

bool RevisionStatusCheckDue(const Desktop& desktop) {
    return ParseDate(desktop.app.Info(kLastCheckTag)) < desktop.clock.Today();
}

bool CheckFilingStatus(Desktop& desktop, FilingKey filing) {
    const auto stored = FindFiling(desktop.Database(), filing);
    if (!stored || IsUnsent(stored->revision_status)) {
        desktop.prompter.Tell({"No Status",
                               "  This Revision has not been sent to ZEMB. There is no status to check.",
                               Icon::Stop});
        return false;
    }
    return AskServer(desktop, filing);
}

}  // namespace zq
