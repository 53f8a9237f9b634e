/*
 * Sets up HTTP and FTP transfers on a Channel, which runs them and reports the outcome. An HTTP
 * request gets a channel of its own, while an FTP session keeps one for life, so that its
 * transfers can share a connection. Address clears the handle's options, so it comes before the
 * others each time.
 */
#include "platform/transfer/transfer.h"

#include <QUrl>

#include "platform/transfer/channel.h"

namespace zq {

TransferOutcome HttpGet(const HttpRequest& request, const QString& replyFile, Clock& clock,
                        const TransferEvents& events) {
    // Without a restart the limit covers the whole request, however steadily bytes arrive.
    Channel channel({.limit = request.timeLimit}, clock, events);
    channel.Address(request.host, "http://" + request.host + request.target);

    const Account& proxy = request.proxy;
    if (!proxy.host.isEmpty()) {
        channel.Set(CURLOPT_PROXY, proxy.host);
        channel.Set(CURLOPT_PROXYPORT, proxy.port);
    }
    // As a header of our own it also reaches a proxy that intercepts requests without being named.
    if (!proxy.user.isEmpty()) {
        channel.SetHeader("Proxy-Authorization: Basic " +
                          (proxy.user + ':' + proxy.password).toUtf8().toBase64());
    }
    return channel.Download(replyFile, request.largest);
}

QString TransferLibraryVersion() {
    return QString("libcurl ") + curl_version_info(CURLVERSION_NOW)->version;
}

// With 60 seconds and 1000 bytes, the wait starts afresh whenever another 1000 have moved; 999 in
// that time is a timeout.
FtpSession::FtpSession(Account account, Patience patience, Clock& clock, TransferEvents events)
    : account(std::move(account)),
      channel(std::make_unique<Channel>(
          Channel::Watchdog{
              .limit = patience.time, .restartsWithEachByte = true, .leastBytes = patience.leastBytes},
          clock, std::move(events))) {}

// Defined here because the header only declares Channel, and unique_ptr needs the whole type to
// delete it.
FtpSession::~FtpSession() = default;

TransferOutcome FtpSession::LogOn() {
    Prepare({}, FtpMode::Passive);
    // Connects and logs on without fetching anything; the next Prepare clears this option again.
    channel->Set(CURLOPT_NOBODY, 1);
    return channel->Run();
}

TransferOutcome FtpSession::Get(const QString& serverPath, const QString& localFile, FtpMode mode,
                                qint64 largest) {
    Prepare(serverPath, mode);
    return channel->Download(localFile, largest);
}

TransferOutcome FtpSession::Put(const QString& localFile, const QString& serverPath, FtpMode mode) {
    Prepare(serverPath, mode);
    return channel->Upload(localFile);
}

void FtpSession::Prepare(const QString& serverPath, FtpMode mode) {
    // Slashes are encoded too: "/in/a b" becomes "%2Fin%2Fa%20b", which libcurl decodes and, with
    // NOCWD, sends as one path.
    channel->Address(account.host, "ftp://" + account.host + '/' + QUrl::toPercentEncoding(serverPath));
    channel->Set(CURLOPT_PORT, account.port);
    channel->Set(CURLOPT_USERNAME, account.user);
    channel->Set(CURLOPT_PASSWORD, account.password);
    channel->Set(CURLOPT_FTP_FILEMETHOD, CURLFTPMETHOD_NOCWD);
    if (mode == FtpMode::Active) {
        channel->Set(CURLOPT_FTPPORT, "-");  // The address that the control connection leaves from.
    }
    // Needed even when nobody listens to the trace, since Result quotes the server's last reply.
    channel->TraceDialogue();
}

}  // namespace zq
