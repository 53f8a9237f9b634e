#pragma once

#include <curl/curl.h>

#include <array>
#include <vector>

#include "platform/transfer/transfer.h"

namespace zq {

/// What HTTP and FTP have in common: a libcurl handle that keeps its connection from one transfer to the
/// next, its local file, and the loop that waits for it.
class Channel {
public:
    /// A transfer fails once `limit` has passed since it began or, when it restarts, since it last moved
    /// `leastBytes` (at least one).
    struct Watchdog {
        std::chrono::seconds limit;
        bool restartsWithEachByte = false;
        qint64 leastBytes = 0;
    };

    Channel(Watchdog watchdog, Clock& clock, TransferEvents events);
    ~Channel();

    /// Starts the description of a transfer, which goes direct whatever the environment says.
    void Address(const QString& host, const QString& url);

    void Set(CURLoption option, long value) { curl_easy_setopt(easy.get(), option, value); }
    void Set(CURLoption option, const QString& text);
    void SetHeader(const QByteArray& line);
    /// Follows the dialogue, for the trace when there is one, and for the reason of a failure.
    void TraceDialogue();

    [[nodiscard]] TransferOutcome Run();
    /// Refuses the whole file, leaving nothing of it, once more than `largest` bytes come.
    [[nodiscard]] TransferOutcome Download(const QString& localFile, qint64 largest);
    [[nodiscard]] TransferOutcome Upload(const QString& localFile);

private:
    static int OnTrace(CURL*, curl_infotype kind, char* text, size_t size, void* channel);
    [[nodiscard]] TransferOutcome Await();
    void CallAside(const std::function<void()>& call) const;
    [[nodiscard]] TransferOutcome Result();
    [[nodiscard]] qint64 Counter(CURLINFO counter) const;

    Watchdog watchdog;
    Clock& clock;
    TransferEvents events;
    bool hasHost = false;
    std::vector<std::pair<TraceSource, QString>> untold;  ///< The dialogue of the call that is running aside.
    std::array<char, CURL_ERROR_SIZE> reason{};
    QString lastReply;  ///< The server's last line in the running transfer.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr, curl_slist_free_all};
    std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi{curl_multi_init(), curl_multi_cleanup};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy{curl_easy_init(), curl_easy_cleanup};
};

}  // namespace zq
