#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "platform/os/clock.h"

// Plain HTTP and FTP. Each call blocks until it is done. A file that is fetched appears under its name only
// when it is whole; until then, and after a failure, an earlier file of that name stays as it was.

namespace zq {

class Channel;

/// Why a transfer failed.
struct TransferFault {
    int code = 0;
    QString text;
};

/// The code of a download that was refused because it was larger than its caller allows.
constexpr int kFileTooLarge = 63;

/// Nothing when the transfer succeeded.
using TransferOutcome = std::optional<TransferFault>;

enum class TraceSource { Client, Server, Information };

/// What a caller hears of a running transfer, on its own thread. Any of these may be left out.
struct TransferEvents {
    /// Comes many times a second, whether or not anything moves.
    std::function<void()> waiting;
    /// The bytes so far, each time they have grown.
    std::function<void(qint64)> progress;
    /// One line of an FTP dialogue. It never holds the password.
    std::function<void(TraceSource, const QString&)> trace;
};

/// A host, and who we are there. Port 0 is the protocol's own.
struct Account {
    QString host;
    int port = 0;
    QString user;
    QString password;
};

struct HttpRequest {
    QString host;    ///< With ":" and a port where needed.
    QString target;  ///< The path and the query, ready to be sent.
    Account proxy;   ///< Without a host the request goes direct; without a user it is not authorised.
    std::chrono::seconds timeLimit;
    qint64 largest;  ///< The most bytes that the reply may have; a larger one is refused whole.
};

/// Fetches the body of a reply. Any status but success is a failure, and so is a reply larger than the
/// request allows (code kFileTooLarge).
[[nodiscard]] TransferOutcome HttpGet(const HttpRequest& request, const QString& replyFile, Clock& clock,
                                      const TransferEvents& events = {});

/// The name and version of the library that does the work.
[[nodiscard]] QString TransferLibraryVersion();

enum class FtpMode { Passive, Active };

/// How long an FTP transfer may go on without getting anywhere: it fails as timed out once fewer than
/// `leastBytes` have moved in `time`. Without a least number it fails once nothing has moved for that long.
struct Patience {
    std::chrono::seconds time;
    qint64 leastBytes = 0;
};

/// A connection to an FTP server, which logs on when first used and logs off when it goes.
/// Transfers are binary, and server paths are sent exactly as given.
class FtpSession {
public:
    FtpSession(Account account, Patience patience, Clock& clock, TransferEvents events = {});
    ~FtpSession();

    [[nodiscard]] TransferOutcome LogOn();
    /// Refuses the whole file once more than `largest` bytes come (code kFileTooLarge).
    [[nodiscard]] TransferOutcome Get(const QString& serverPath, const QString& localFile, FtpMode mode,
                                      qint64 largest);
    [[nodiscard]] TransferOutcome Put(const QString& localFile, const QString& serverPath, FtpMode mode);

private:
    void Prepare(const QString& serverPath, FtpMode mode);

    Account account;
    std::unique_ptr<Channel> channel;
};

}  // namespace zq
