/*
 * Moves commands and files between the programs and the server over HTTP and FTP, and packs
 * folders into zips for sending. Addresses and log-on data come from the info file at the moment a
 * command is sent or an FtpLink is built. The calls block, but hand control to KeepWindowsPainted
 * while they wait, which repaints, drops input and counts itself in transfersWaiting. A fault
 * travels back as a filled TransferOutcome, is logged by LogFault, and reaches most callers as
 * false. FtpLink keeps one session and a mode that can change only once, from passive to active.
 */
#include "framework/server_link.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QUrl>

#include "framework/error_handlers.h"
#include "framework/installation.h"
#include "framework/zip_calls.h"
#include "platform/os/folders.h"

namespace zq {
namespace {

// Five minutes: the time limit of an HTTP request, and the span in which an FTP session must move
// kLeastBytes.
constexpr std::chrono::seconds kPatience{300};
/// What an FTP transfer must move in that time: a server that sends a byte now and then would otherwise hold
/// the program for ever.
constexpr qint64 kLeastBytes = 1024;
// The command follows the last character directly, so "StatusRev~1234~1~3" asks for
// "/Vorpash/wc.dll?VPhttp~StatusRev~1234~1~3".
constexpr auto kCommandPath = "/Vorpash/wc.dll?VPhttp~";

/// Drops what the user types or clicks. Held back instead, a press of the button that started the transfer
/// would start it once more the moment it ends.
class InputDropper final : public QObject {
    // Installed on the application, the filter sees an event before the object it is meant for;
    // true ends the event there. Paint and timer events fall to the default and go through.
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::NonClientAreaMouseButtonPress:
            case QEvent::NonClientAreaMouseButtonRelease:
            case QEvent::NonClientAreaMouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::TabletRelease:
                return true;
            // A spontaneous close comes from the window system, as when the user clicks the title
            // bar, and is dropped. A close that the program itself asks for goes through.
            case QEvent::Close:
                return event->spontaneous();
            default:
                return false;
        }
    }
};

/// How many transfers are letting events through at this moment: more than one only if a timer starts
/// another.
int transfersWaiting = 0;

/// Paints the windows and lets timers fire while a transfer waits, but no second command can start.
void KeepWindowsPainted() {
    // The filter lasts for this one call: Qt forgets it when the object is destroyed.
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    // A count and not a flag, because a timer that fires in processEvents may start a transfer of
    // its own: the inner one goes from 1 to 2 and back, and the outer one still counts as waiting.
    // The guard lowers it on every way out, an exception included.
    ++transfersWaiting;
    const auto done = qScopeGuard([] { --transfersWaiting; });
    QCoreApplication::processEvents();
}

// A caller may leave the status out, and calling an empty std::function would throw.
void Show(const StatusText& status, const QString& text) {
    if (status) {
        status(text);
    }
}

QString Setting(const AppMisc& app, const QString& tag) {
    return app.Info(tag).trimmed();
}

// Serves the log only; SendCommand gives host and target to the request separately, so the two
// must be kept in step.
QString CommandUrl(const AppMisc& app, const QString& command) {
    return "http://" + Setting(app, "ZEMB SERVER") + kCommandPath + command;
}

// The default argument is evaluated at the call, so the error block names the place that called
// LogFault and not this function.
void LogFault(const AppMisc& app, const TransferFault& fault,
              std::source_location where = std::source_location::current()) {
    const QString text = QString("%1 (code %2)").arg(fault.text, QString::number(fault.code));
    INetErrorHandler(app).ErrorTrap(Error(ErrorKind::Outside, ErrorNumber::Transfer, text, {}, where));
}

// An empty host means that there is no proxy, which is how FtpLink decides its route. A port that
// is blank or no number becomes 0.
Account FtpProxy(const AppMisc& app) {
    return {Setting(app, "FTP REM HOST"), Setting(app, "FTP REM PORT").toInt(), Setting(app, "FTP USER"),
            Setting(app, "FTP PSWD")};
}

Account AnonymousAtZemb(const AppMisc& app) {
    const Installation installation(app);
    // A port in the address is the one for HTTP.
    QUrl address("//" + Setting(app, "ZEMB SERVER"));
    // The leading slashes make QUrl take the text as an authority, so "host:8080" splits into host
    // and port; -1 then removes the port and leaves "host".
    address.setPort(-1);
    Account account{address.authority(), installation.FtpPort(), "anonymous"};
    // The secret may be missing or unreadable, which throws. The account then goes out with an
    // empty password instead of ending the transfer here.
    CatchOutside(
        [&] { account.password = installation.AnonymousFtpPassword(); },
        [&](const Error& error) {
            INetErrorHandler(app).ErrorTrap(error);  // It is for the server to refuse a log-on without one.
        });
    return account;
}

TransferEvents FtpEvents(const FtpLink::Options& options) {
    TransferEvents events{.waiting = KeepWindowsPainted, .progress = options.progress};
    if (options.trace) {
        // The labels are picked by the number of the TraceSource, so their order must match that
        // enum. The callback is copied into the lambda, which therefore does not depend on the
        // options living on.
        events.trace = [trace = options.trace](TraceSource source, const QString& line) {
            constexpr std::array kSpeakers{"Client: ", "Server: ", "Information: "};
            trace(kSpeakers.at(static_cast<size_t>(source)) + line);
        };
    }
    return events;
}

}  // namespace

// True only for code that runs out of processEvents, such as a timer's handler, since the count is
// above zero nowhere else.
bool ATransferIsWaiting() {
    return transfersWaiting > 0;
}

// The command doubles as its own log text, so all its fields appear in the log. An outcome holds a
// fault or nothing, hence the negation.
bool DoHTTPReq(AppMisc& app, const QString& command, const QString& replyFile, qint64 largest) {
    app.Write2Log("HTTP req: " + CommandUrl(app, command));
    return !SendCommand(app, command, replyFile, command, largest);
}

TransferOutcome SendCommand(AppMisc& app, const QString& command, const QString& replyFile,
                            const QString& loggedAs, qint64 largest) {
    const HttpRequest request{.host = Setting(app, "ZEMB SERVER"),
                              .target = kCommandPath + command,
                              .proxy = {Setting(app, "PROXY HOST"), Setting(app, "PROXY PORT").toInt(),
                                        Setting(app, "AUTH NAME"), Setting(app, "AUTH PSWD")},
                              .timeLimit = kPatience,
                              .largest = largest};
    app.Write2Log("Sending HTTP Request: " + CommandUrl(app, loggedAs));
    if (!request.proxy.user.isEmpty()) {
        app.Write2Log("Authorization process will be attempted");
    }

    const TransferOutcome fault = HttpGet(request, replyFile, app.clock, {.waiting = KeepWindowsPainted});
    if (fault) {
        LogFault(app, *fault);
    }
    app.Write2Log(fault ? "HTTP Request Failed" : "HTTP Response received");
    return fault;
}

bool FTPSend(AppMisc& app, const QString& localFile, const QString& serverFolder, const StatusText& status) {
    const QFileInfo file(localFile);
    // An empty file has no share to show, and PercentCompleteText would divide by zero, so the
    // byte count stands in.
    const auto showProgress = [&, total = file.size()](qint64 bytes) {
        Show(status, total > 0 ? "Transfer is " + PercentCompleteText(bytes, total) : ByteCountText(bytes));
    };
    const auto announceRetry = [&] {
        const QString text = "Passive mode failed. Attempting non-passive mode FTP";
        Show(status, text);
        app.Write2Log(text);
    };

    app.Write2Log("Beginning Submission FTP Send");
    FtpLink link(app, {.progress = showProgress, .retrying = announceRetry});
    link.LogRoute();
    // Folder and name are joined without a separator, so the folder must end in a slash:
    // "/ZQuploads/" and "a.zip" give "/ZQuploads/a.zip".
    const bool sent = link.Put(localFile, serverFolder + file.fileName());
    Show(status, sent ? "File Sent" : "Error in transmission");
    return sent;
}

bool CompressData(AppMisc& app, const QString& folder, const QString& zipFile, const StatusText& status,
                  const QString& password) {
    const auto showProgress = [&](const QString&, int percent) {
        Show(status, QString("Compression %1% complete").arg(percent));
        KeepWindowsPainted();
    };
    // Must come before the folder is listed and packed: RUN_ZIP adds to an archive that exists,
    // and an old zip in the same folder would be packed into the new one.
    QFile::remove(zipFile);
    const int code = RUN_ZIP(app, zipFile, FilesIn(folder), {.password = password, .progress = showProgress});
    Show(status, "Completed");
    if (code != 0) {
        app.Write2Log(QString("Filing Error - compression. Code: %1").arg(code));
    }
    return code == 0;
}

// The English locale gives commas on every desktop. Eleven places hold up to "999,999,999"; a
// longer number is not cut.
QString ByteCountText(qint64 bytes) {
    return QLocale(QLocale::English).toString(bytes).rightJustified(11);
}

// Adding half the total rounds to the nearest whole: 2 of 3 bytes give (200 + 1) / 3 = 67. The
// total must not be zero.
QString PercentCompleteText(qint64 bytes, qint64 total) {
    return QString("%1% complete").arg((bytes * 100 + total / 2) / total, 3);
}

// Members are initialised in the order the class declares them, and the session relies on that: it
// needs usesProxy and the stored options, the parameter having been moved from by then.
FtpLink::FtpLink(AppMisc& app, Options options)
    : app(app),
      options(std::move(options)),
      usesProxy(!FtpProxy(app).host.isEmpty()),
      mode(app.Info("FORCE NONPASS") == "Y" ? FtpMode::Active : FtpMode::Passive),
      session(usesProxy ? FtpProxy(app) : AnonymousAtZemb(app), {kPatience, kLeastBytes}, app.clock,
              FtpEvents(this->options)) {}

void FtpLink::LogRoute() const {
    app.Write2Log(usesProxy ? "Special FTP -Proxy- being used"
                            : "Using standard FTP setup (i.e. no FTP Proxy)");
}

bool FtpLink::LogOn() {
    return Succeeded(session.LogOn());
}

bool FtpLink::Get(const QString& serverPath, const QString& localFile, qint64 largest) {
    // The lambda reads the mode when it is called, not when it is made, so the second attempt
    // picks up the change that WithRetry makes in between.
    return WithRetry([&] { return session.Get(serverPath, localFile, mode, largest); });
}

bool FtpLink::Put(const QString& localFile, const QString& serverPath) {
    return WithRetry([&] { return session.Put(localFile, serverPath, mode); });
}

// More than a test: it logs a fault and reports it to the caller's callback, so it must be called
// just once for each outcome.
bool FtpLink::Succeeded(const TransferOutcome& outcome) const {
    if (outcome) {
        LogFault(app, *outcome);
        if (options.failed) {
            options.failed(*outcome);
        }
    }
    return !outcome;
}

bool FtpLink::WithRetry(const std::function<TransferOutcome()>& attempt) {
    const TransferOutcome first = attempt();
    if (Succeeded(first)) {
        return true;
    }
    // Another mode would bring the same file, which is the fault.
    if (first->code == kFileTooLarge || !IsPassive() || (usesProxy && options.skipsRetryThroughProxy)) {
        return false;
    }
    // Set before the second attempt and never set back. Later transfers on this link start active
    // and, being no longer passive, get one attempt.
    mode = FtpMode::Active;
    if (options.retrying) {
        options.retrying();
    }
    return Succeeded(attempt());
}

}  // namespace zq
