#pragma once

#include <QStringList>

#include <functional>

#include "framework/app_misc.h"
#include "platform/transfer/transfer.h"

// How both programs reach ZEMB's server. Each exchange reads the info file afresh, logs an error block when
// it fails, and shows no message. While it waits, windows are painted and timers fire, but the user's input
// is dropped; so none may be made inside a transaction. A fetched file appears only when it is whole: after
// a failure, whatever lies under its name is from an earlier exchange.

namespace zq {

/// Whether a transfer is waiting, and so the user's command that made it is under way: what a timer does then
/// happens inside that command.
[[nodiscard]] bool ATransferIsWaiting();

/// Takes the progress and result texts of a transfer, as for a status box. May be left out.
using StatusText = std::function<void(const QString&)>;

// The most bytes that each kind of download may have. Whatever comes beyond is refused, with the whole file,
// while it arrives: a server that sent without end would otherwise fill the disk.
constexpr qint64 kLargestAnswer = qint64{16} << 20;  ///< A short answer: a list of companies or of versions.
constexpr qint64 kLargestStatusReply = qint64{256} << 20;
constexpr qint64 kLargestUpdate = qint64{1} << 30;
constexpr qint64 kLargestTariffCopy = qint64{1} << 30;
constexpr qint64 kLargestDatabase = qint64{4} << 30;  ///< A company's database, or a corrected one.

/// Sends a command with its fields, such as "StatusRev~1234~1~3", and keeps the reply, of at most `largest`
/// bytes, in a file.
[[nodiscard]] bool DoHTTPReq(AppMisc& app, const QString& command, const QString& replyFile, qint64 largest);

/// The same for a caller that wants the reason of a failure. The log shows `loggedAs` for the command.
[[nodiscard]] TransferOutcome SendCommand(AppMisc& app, const QString& command, const QString& replyFile,
                                          const QString& loggedAs, qint64 largest);

/// Uploads a file under its own name into a server folder, such as "/ZQuploads/".
[[nodiscard]] bool FTPSend(AppMisc& app, const QString& localFile, const QString& serverFolder,
                           const StatusText& status = {});

/// Packs every file of a folder, except the zip itself, into a new zip.
[[nodiscard]] bool CompressData(AppMisc& app, const QString& folder, const QString& zipFile,
                                const StatusText& status = {}, const QString& password = {});

/// A count of bytes as progress texts show it: "  1,234,567".
[[nodiscard]] QString ByteCountText(qint64 bytes);
/// A share of a positive total as progress texts show it: " 46% complete".
[[nodiscard]] QString PercentCompleteText(qint64 bytes, qint64 total);

/// One FTP log-on, at ZEMB's server or at the desktop's FTP proxy, for any number of transfers.
/// It starts passive unless the desktop forbids that. A passive transfer that fails is tried once more in
/// normal mode, which the link then keeps.
class FtpLink {
public:
    struct Options {
        std::function<void(qint64)> progress;              ///< The bytes so far.
        StatusText trace;                                  ///< Such as "Client: USER anonymous".
        std::function<void(const TransferFault&)> failed;  ///< After each attempt that fails.
        std::function<void()> retrying;                    ///< Before the second attempt.
        bool skipsRetryThroughProxy = false;
    };

    FtpLink(AppMisc& app, Options options);

    [[nodiscard]] bool UsesProxy() const { return usesProxy; }
    [[nodiscard]] bool IsPassive() const { return mode == FtpMode::Passive; }
    /// Says in the log whether the link goes through the proxy.
    void LogRoute() const;

    /// Optional: a transfer logs on by itself.
    [[nodiscard]] bool LogOn();
    /// A file of more than `largest` bytes is refused whole, and not tried again.
    [[nodiscard]] bool Get(const QString& serverPath, const QString& localFile, qint64 largest);
    [[nodiscard]] bool Put(const QString& localFile, const QString& serverPath);

private:
    bool Succeeded(const TransferOutcome& outcome) const;
    bool WithRetry(const std::function<TransferOutcome()>& attempt);

    AppMisc& app;
    Options options;
    bool usesProxy;
    FtpMode mode;
    FtpSession session;
};

}  // namespace zq
