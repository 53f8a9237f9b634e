#include "platform/transfer/channel.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include <future>

namespace zq {
namespace {

constexpr int kPollMilliseconds = 30;
static_assert(kFileTooLarge == CURLE_FILESIZE_EXCEEDED);

/// Where a download goes, and how much of it may come.
struct Sink {
    QIODevice& file;
    qint64 largest;
    bool tooLarge = false;
};

size_t Store(char* bytes, size_t, size_t count, void* data) {
    auto& sink = *static_cast<Sink*>(data);
    // Counted as the bytes come, since a server need not say how many it will send, nor keep its word.
    if (sink.file.pos() + qint64(count) > sink.largest) {
        sink.tooLarge = true;
        return 0;
    }
    return sink.file.write(bytes, qint64(count)) == qint64(count) ? count : 0;
}

size_t Discard(char*, size_t, size_t count, void*) {
    return count;
}

size_t Load(char* bytes, size_t, size_t room, void* file) {
    const qint64 count = static_cast<QIODevice*>(file)->read(bytes, qint64(room));
    return count < 0 ? CURL_READFUNC_ABORT : size_t(count);
}

TransferFault FileFault(CURLcode code, const QFileDevice& file) {
    return {code, QString("%1: %2").arg(file.fileName(), file.errorString())};
}

QString TimeOutText(const Channel::Watchdog& watchdog, qint64 moved) {
    const QString limit = QString::number(watchdog.limit.count());
    if (moved == 0) {
        return QString("Cancelled after waiting %1 seconds").arg(limit);
    }
    return QString("Cancelled after %1 seconds in which only %2 bytes moved")
        .arg(limit, QString::number(moved));
}

}  // namespace

Channel::Channel(Watchdog watchdog, Clock& clock, TransferEvents events)
    : watchdog(watchdog), clock(clock), events(std::move(events)) {}

Channel::~Channel() {
    CallAside([this] {
        easy.reset();
        multi.reset();
    });
}

void Channel::Address(const QString& host, const QString& url) {
    curl_easy_reset(easy.get());
    hasHost = !host.isEmpty();
    Set(CURLOPT_URL, url);
    Set(CURLOPT_PROXY, QString());
    Set(CURLOPT_NOPROXY, QString());
    Set(CURLOPT_NOSIGNAL, 1);
    // Or else an upload that the server takes a minute to confirm would count as failed, and be sent again.
    Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, watchdog.limit.count());
    curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, reason.data());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, Discard);
}

void Channel::Set(CURLoption option, const QString& text) {
    curl_easy_setopt(easy.get(), option, text.toUtf8().constData());
}

void Channel::SetHeader(const QByteArray& line) {
    headers.reset(curl_slist_append(nullptr, line.constData()));
    curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
}

void Channel::TraceDialogue() {
    curl_easy_setopt(easy.get(), CURLOPT_DEBUGFUNCTION, OnTrace);
    curl_easy_setopt(easy.get(), CURLOPT_DEBUGDATA, this);
    Set(CURLOPT_VERBOSE, 1);
}

int Channel::OnTrace(CURL*, curl_infotype kind, char* text, size_t size, void* data) {
    auto* channel = static_cast<Channel*>(data);
    auto& untold = channel->untold;
    const auto line = [&] { return QString::fromUtf8(text, qsizetype(size)).trimmed(); };
    if (kind == CURLINFO_HEADER_IN) {
        channel->lastReply = line();
    }
    if (!channel->events.trace) {
        return 0;
    }
    if (kind == CURLINFO_HEADER_OUT) {
        untold.emplace_back(TraceSource::Client, line().startsWith("PASS") ? "PASS" : line());
    } else if (kind == CURLINFO_HEADER_IN) {
        untold.emplace_back(TraceSource::Server, line());
    } else if (kind == CURLINFO_TEXT) {
        untold.emplace_back(TraceSource::Information, line());
    }
    return 0;
}

TransferOutcome Channel::Download(const QString& localFile, qint64 largest) {
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly)) {
        return FileFault(CURLE_WRITE_ERROR, file);
    }
    Sink sink{file, largest};
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, Store);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &sink);
    // A server that tells the size beforehand is refused before it sends anything.
    curl_easy_setopt(easy.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t{largest});
    if (TransferOutcome fault = Run()) {
        if (sink.tooLarge || fault->code == CURLE_FILESIZE_EXCEEDED) {
            return TransferFault{
                kFileTooLarge,
                QString("%1 was refused whole: it is larger than %2 bytes, the most that such a file may be")
                    .arg(QFileInfo(localFile).fileName(), QString::number(largest))};
        }
        return fault;
    }
    return file.commit() ? TransferOutcome() : FileFault(CURLE_WRITE_ERROR, file);
}

TransferOutcome Channel::Upload(const QString& localFile) {
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly)) {
        return FileFault(CURLE_READ_ERROR, file);
    }
    Set(CURLOPT_UPLOAD, 1);
    curl_easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t{file.size()});
    curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, Load);
    curl_easy_setopt(easy.get(), CURLOPT_READDATA, static_cast<QIODevice*>(&file));
    return Run();
}

TransferOutcome Channel::Run() {
    // Given no host, libcurl would take the first word of the path for one.
    if (!hasHost) {
        return TransferFault{CURLE_COULDNT_RESOLVE_HOST, "No server address is set"};
    }
    reason.front() = '\0';
    lastReply.clear();
    curl_multi_add_handle(multi.get(), easy.get());
    const auto detach = qScopeGuard([&] { curl_multi_remove_handle(multi.get(), easy.get()); });
    return Await();
}

TransferOutcome Channel::Await() {
    QDateTime watchedSince = clock.Now();
    qint64 moved = 0;
    qint64 movedWhenWatched = 0;
    for (int running = 0;; curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr)) {
        CURLMcode code = CURLM_OK;
        CallAside([&] { code = curl_multi_perform(multi.get(), &running); });
        for (const auto& [source, line] : std::exchange(untold, {})) {
            events.trace(source, line);
        }
        if (code != CURLM_OK) {
            return TransferFault{CURLE_FAILED_INIT, curl_multi_strerror(code)};
        }
        // libcurl keeps only the first failure of a transfer in the buffer, also one that it got over (active
        // mode meets one while it looks for its address), which would then be told for any later reason.
        if (running > 0) {
            reason.front() = '\0';
        }
        const qint64 bytes = Counter(CURLINFO_SIZE_DOWNLOAD_T) + Counter(CURLINFO_SIZE_UPLOAD_T);
        if (std::exchange(moved, bytes) < bytes) {
            // A byte now and then must not keep a transfer that gets nowhere alive for ever.
            if (watchdog.restartsWithEachByte &&
                bytes - movedWhenWatched >= std::max<qint64>(watchdog.leastBytes, 1)) {
                watchedSince = clock.Now();
                movedWhenWatched = bytes;
            }
            if (events.progress) {
                events.progress(bytes);
            }
        }
        if (running == 0) {
            return Result();
        }
        if (watchedSince.secsTo(clock.Now()) >= watchdog.limit.count()) {
            return TransferFault{CURLE_OPERATION_TIMEDOUT, TimeOutText(watchdog, moved - movedWhenWatched)};
        }
        if (events.waiting) {
            events.waiting();
        }
    }
}

// libcurl waits inside its calls for an FTP server's last word on a transfer, and for its farewell.
void Channel::CallAside(const std::function<void()>& call) const {
    const std::future<void> done = std::async(std::launch::async, call);
    while (done.wait_for(std::chrono::milliseconds(kPollMilliseconds)) != std::future_status::ready) {
        if (events.waiting) {
            events.waiting();
        }
    }
}

TransferOutcome Channel::Result() {
    int unread = 0;
    const CURLcode code = curl_multi_info_read(multi.get(), &unread)->data.result;
    if (code != CURLE_OK) {
        QString text = reason.front() != '\0' ? reason.data() : curl_easy_strerror(code);
        // An FTP server's refusal, such as "550 No such file", says most about what went wrong.
        static const QRegularExpression ftpReply("^[45][0-9][0-9][ -]");
        if (lastReply.contains(ftpReply) && !text.contains(lastReply)) {
            text += "; the server said: " + lastReply;
        }
        return TransferFault{code, text};
    }
    long version = 0;
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_HTTP_VERSION, &version);
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    if (version != 0 && status / 100 != 2) {
        return TransferFault{int(status), QString("The server answered with status %1").arg(status)};
    }
    return {};
}

qint64 Channel::Counter(CURLINFO counter) const {
    curl_off_t bytes = 0;
    curl_easy_getinfo(easy.get(), counter, &bytes);
    return bytes;
}

}  // namespace zq
