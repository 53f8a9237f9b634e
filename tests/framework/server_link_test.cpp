/*
 * Runs HTTP requests and FTP transfers against servers on the loopback address: a scripted
 * Listener, a StandIn server or a real proxy process. A test stores the server's address in the
 * settings of `app`, starts a transfer, then compares the reply file, the log and the collected
 * statuses with what it expects. The settings must be in place before the transfer that reads
 * them. Time is the test's own clock, moved by timers that fire only while the code under test
 * keeps handling events.
 */
#include "framework/server_link.h"

#include <unistd.h>

#include <QRandomGenerator>
#include <QTimer>

#include <semaphore>
#include <thread>

#include "platform/os/files.h"
#include "platform/zip/zip.h"
#include "support/loopback_port.h"
#include "support/office.h"
#include "support/stand_in.h"

namespace zq {
namespace {

/// A loopback port that says nothing unless it is given a reply.
class Listener : public LoopbackPort {
public:
    /// Answers the next request and hangs up.
    [[nodiscard]] std::jthread Reply(const QByteArray& reply) {
        // Works on a thread of its own because the test is blocked in its request meanwhile. The
        // returned jthread joins when it is destroyed, and it uses this Listener, which must
        // therefore outlive it.
        return std::jthread([this, reply] {
            const int connection = Accept();
            // Room for a single read, then cut to the bytes that came, so a request is kept up to
            // 4096 bytes.
            request.resize(4096);
            request.resize(read(connection, request.data(), request.size()));
            // An empty reply passes as well: zero bytes are written, zero are expected, and the
            // client sees the connection close without an answer.
            EXPECT_EQ(write(connection, reply.data(), reply.size()), reply.size());
            close(connection);
        });
    }

    /// Takes one upload over FTP, and confirms it only once `beforeConfirming` has returned true.
    [[nodiscard]] std::jthread TakeUpload(const std::function<bool()>& beforeConfirming) {
        return std::jthread([this, beforeConfirming] {
            // FTP carries the file over a second connection, so the upload needs a port beside the
            // control port.
            const Listener data;
            QFile control;
            EXPECT_TRUE(control.open(Accept(), QFile::ReadWrite | QFile::Unbuffered, QFile::AutoCloseHandle));
            const QByteArray passive = "229 (|||" + data.port.toUtf8() + "|)";
            // The server speaks first, so each turn sends a reply and then reads the command that
            // the next reply answers. "220 Hello" greets and the log-on is read; "230 In" accepts
            // it without a password. The line read after "200 Binary" is the upload command,
            // answered by the 150 below. The commands are not examined, so the script relies on
            // the client's order.
            for (const QByteArray& line :
                 QByteArrayList{"220 Hello", "230 In", "257 \"/\"", passive, "200 Binary"}) {
                control.write(line + "\r\n");
                control.readLine();
            }
            control.write("150 Go on\r\n");
            QFile upload;
            EXPECT_TRUE(upload.open(data.Accept(), QFile::ReadOnly, QFile::AutoCloseHandle));
            // Returns when the client closes the data connection, so the confirmation below is
            // decided after the whole upload has arrived.
            request = upload.readAll();
            control.write(beforeConfirming() ? "226 Stored\r\n" : "451 Lost\r\n");
        });
    }

    // The last request or upload. The serving thread writes it, so read it only after that thread
    // has been joined.
    QByteArray request;
};

class ServerLink : public Office {
protected:
    ServerLink() {
        // The fixed seed makes the same bytes in every run. The members are initialised before
        // this body runs, so `content` already has its full size here.
        QRandomGenerator noise(7);
        std::ranges::generate(content, [&] { return static_cast<char>(noise.generate()); });
        WriteFile(upload, content);
    }

    bool Send() {
        return FTPSend(app, upload, "\\ZQMISCDATA\\", [&](const QString& text) { statuses << text; });
    }

    // Stands before `reply`, whose initialiser already uses it.
    AppMisc& app = mine.app;
    const QString reply = app.Path("reply");
    // The percent sign, space, accented letter and ";type=a" could each be misread in an FTP URL,
    // where ";type=a" asks for a text transfer. The file must still arrive under this exact name.
    const QString upload = folder.Path("50% é;type=a.zip");
    QByteArray content{300'000, '\0'};
    QStringList statuses;
};

TEST_F(ServerLink, AFailedRequestLeavesTheEarlierReply) {
    Listener server;
    app.SetInfo("ZEMB SERVER", "127.0.0.1:" + server.port);
    WriteFile(reply, "earlier");

    // Four ways to fail: an error status, a redirect, a body of 7 bytes where 99 were announced,
    // and a connection closed without a word.
    for (const char* answer : {"HTTP/1.1 500 Oops\r\nContent-Length: 4\r\n\r\noops",
                               "HTTP/1.1 302 Moved\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n",
                               "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\ncut off", ""}) {
        SCOPED_TRACE(answer);
        // Joined at the end of each turn, so two threads never wait on the same port and `request`
        // is complete when it is read after the loop.
        const auto replying = server.Reply(answer);
        EXPECT_FALSE(DoHTTPReq(app, "StatusRev~1~2~-1", reply, kLargestAnswer)) << answer;
        EXPECT_EQ(ReadFile(reply), "earlier");
    }
    EXPECT_TRUE(server.request.startsWith("GET /Vorpash/wc.dll?VPhttp~StatusRev~1~2~-1 HTTP/1.1"));
    EXPECT_EQ(myStation.Log().count("HTTP Request Failed"), 4);

    app.SetInfo("ZEMB SERVER", "");
    EXPECT_EQ(SendCommand(app, "CustListNew", reply, {}, kLargestAnswer)->text, "No server address is set");
}

TEST_F(ServerLink, ASilentServerIsGivenFiveMinutesWhileEventsKeepComing) {
    // It never accepts or answers, so the exchange can end only by its own time limit.
    const Listener server;
    app.SetInfo("ZEMB SERVER", "127.0.0.1:" + server.port);
    app.SetInfo("FTP REM HOST", "127.0.0.1");
    app.SetInfo("FTP REM PORT", server.port);
    // With the mode forced, the upload makes no switch from passive mode, and its single status is
    // the final error.
    app.SetInfo("FORCE NONPASS", "Y");
    // Gives the seconds of test time that passed until the exchange gave up. The start is taken
    // anew for each call, so the second exchange gets its own five minutes.
    const auto secondsUntilItFails = [&](const std::function<bool()>& exchange) {
        const QDateTime start = clock.Now();
        bool toldOfTheTransfer = true;
        QTimer passing;
        passing.callOnTimeout([&] {
            // Ticks lead to 60, 120, 180, 240 and 300 seconds, and later ones stay at 300. Extra
            // ticks thus cannot blur the result, but a limit above 300 would never be reached.
            clock.now = std::min(clock.now.addSecs(60), start.addSecs(300));
            // One tick without the flag makes this false for good.
            toldOfTheTransfer = toldOfTheTransfer && ATransferIsWaiting();
        });
        // An interval of zero fires on each pass of the event loop. An exchange that blocked the
        // loop would stop the clock and never time out.
        passing.start(0);
        EXPECT_FALSE(exchange());
        // What a timer does meanwhile, such as a merge of the text indexes at an idle moment, is inside the
        // user's command.
        EXPECT_TRUE(toldOfTheTransfer);
        EXPECT_FALSE(ATransferIsWaiting());
        return start.secsTo(clock.Now());
    };

    EXPECT_EQ(secondsUntilItFails([&] { return DoHTTPReq(app, "CustListNew", reply, kLargestAnswer); }), 300);
    EXPECT_EQ(secondsUntilItFails([&] { return Send(); }), 300);
    EXPECT_EQ(myStation.Log().count("Cancelled after waiting 300 seconds"), 2);
    EXPECT_THAT(statuses, ElementsAre("Error in transmission"));
}

TEST_F(ServerLink, EventsKeepComingWhileAnUploadAwaitsItsConfirmation) {
    Listener server;
    app.SetInfo("FTP REM HOST", "127.0.0.1");
    app.SetInfo("FTP REM PORT", server.port);
    // Set on the serving thread and read by the timer on the test's thread, hence atomic.
    std::atomic<bool> stored = false;
    std::counting_semaphore<> eventsSince(0);
    QTimer painting;
    // Releasing 0 does nothing, so a permit appears only from a tick that comes after the upload
    // was stored.
    painting.callOnTimeout([&] { eventsSince.release(stored ? 1 : 0); });
    painting.start(0);
    // Declared after the flag and the semaphore, so it is joined before they are destroyed. If the
    // upload held up the event loop while awaiting its confirmation, no permit would come, the
    // wait would end after 30 real seconds, and the 451 would fail the upload.
    std::jthread serving = server.TakeUpload([&] {
        stored = true;
        return eventsSince.try_acquire_for(std::chrono::seconds(30));
    });

    EXPECT_TRUE(FtpLink(app, {.skipsRetryThroughProxy = true}).Put(upload, "filing.zip"));

    serving.join();
    EXPECT_EQ(server.request, content);
}

TEST_F(ServerLink, RequestsPassAProxyOnlyWithItsPassword) {
    const StandIn server;
    server.Connect(app);
    // The temporary Listener is gone at the end of this statement, which frees its port for the
    // proxy.
    const QString port = Listener().port;
    WriteFile(folder.Path("proxy.conf"),
              "Listen 127.0.0.1\nBasicAuth clerk s3cretword\nPort " + port.toUtf8() + "\n");
    QProcess proxy;
    TieToTestProgram(proxy);
    proxy.start("tinyproxy", {"-d", "-c", folder.Path("proxy.conf")});
    app.SetInfo("PROXY HOST", "127.0.0.1");
    app.SetInfo("PROXY PORT", port);
    const auto refusal = [&] {
        // No fault means success, and is turned into a default fault so that both outcomes give a
        // code to compare.
        return SendCommand(app, "CustListNew", reply, {}, kLargestAnswer).value_or(TransferFault{}).code;
    };

    // The proxy needs a moment to start, and until it listens the attempts fail with other codes.
    // 407 is HTTP's demand for proxy credentials, so it shows that the request reached the proxy.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refusal() == 407; }, 30'000));
    app.SetInfo("AUTH NAME", "clerk");
    app.SetInfo("AUTH PSWD", "s3cretword");
    EXPECT_EQ(refusal(), 0);

    EXPECT_NO_THROW(TestZip(reply));
    EXPECT_THAT(myStation.Log() + ReadFile(app.Path(AppMisc::kInfoFile)), Not(HasText("s3cretword")));
    proxy.kill();
    proxy.waitForFinished();
}

TEST_F(ServerLink, AnUploadFallsBackToNormalModeAndArrivesWhole) {
    const StandIn server({"--refuse-passive"});
    server.Connect(app);

    EXPECT_TRUE(Send());

    EXPECT_EQ(ReadFile(server.FtpPath("ZQMISCDATA/50% é;type=a.zip")), content);
    EXPECT_EQ(statuses.first(), "Passive mode failed. Attempting non-passive mode FTP");
    EXPECT_THAT(statuses.last(2), ElementsAre("Transfer is 100% complete", "File Sent"));
    // The failed passive attempt leaves its one error in the log although the upload succeeds in
    // the end.
    EXPECT_EQ(myStation.Log().count("Error: 1429"), 1);
}

TEST_F(ServerLink, AnFtpProxyGetsOneLogOnWhosePasswordIsNeverTraced) {
    const StandIn proxy({"--logon", "anonymous@zemb", "p@ss word"});
    WriteFile(proxy.FtpPath("ZQCURRENTFILES/a.bin"), content);
    // Names under .invalid never resolve, so the transfers can succeed only through the FTP host
    // set below.
    app.SetInfo("ZEMB SERVER", "unreachable.invalid");
    app.SetInfo("FTP REM HOST", "127.0.0.1");
    app.SetInfo("FTP REM PORT", QString::number(proxy.ftpPort));
    app.SetInfo("FTP USER", "anonymous@zemb");
    app.SetInfo("FTP PSWD", "p@ss word");
    QStringList trace;
    FtpLink link(app, {.trace = [&](const QString& line) { trace << line; }, .skipsRetryThroughProxy = true});

    EXPECT_TRUE(link.LogOn());
    // All transfers share one link, and the single PASS in the trace shows that the log-on is not
    // repeated.
    EXPECT_TRUE(link.Get("ZQCURRENTFILES/ZQsubver.dbf", reply, kLargestAnswer));
    EXPECT_TRUE(link.Get("/ZQCURRENTFILES/a.bin", reply, kLargestAnswer));
    EXPECT_FALSE(link.Get("/ZQCURRENTFILES/missing", reply, kLargestAnswer));
    // A line break in a path would end the FTP command and start another, so the path must be
    // refused before anything of it is sent.
    EXPECT_FALSE(link.Get("/a\r\nDELE b", reply, kLargestAnswer));

    // Still the last file fetched: the two failures after it left the reply alone.
    EXPECT_EQ(ReadFile(reply), content);
    EXPECT_TRUE(link.IsPassive());
    EXPECT_EQ(trace.count("Client: PASS"), 1);
    EXPECT_THAT(trace, Contains("Client: RETR /ZQCURRENTFILES/a.bin"));
    EXPECT_THAT(trace, Not(Contains(testing::AnyOf(HasText("p@ss"), HasText("DELE")))));
}

// Active mode has libcurl note a harmless failure of its own before the transfer, which must not stand in for
// the reason why the transfer failed.
TEST_F(ServerLink, EachFailedTransferTellsItsOwnReason) {
    const StandIn server;
    const StandIn dropping({"--drop-uploads"});
    const Listener silent;
    const QString closed = Listener().port;  // nobody listens there any more
    struct Case {
        const char* fault;
        QString port;
        std::function<bool(FtpLink&)> transfer;
        // Type-erased, because the rows use different kinds of matcher.
        testing::Matcher<QString> reason;
    };
    // The dropped upload has two accepted reasons, since either the broken connection or the
    // server's 426 may be noticed first.
    const Case cases[] = {
        {"refused", closed,
         [&](FtpLink& link) { return link.Get("/ZQCURRENTFILES/a.bin", reply, kLargestAnswer); },
         HasText("Couldn't connect to server")},
        {"not found", QString::number(server.ftpPort),
         [&](FtpLink& link) { return link.Get("/ZQCURRENTFILES/missing.bin", reply, kLargestAnswer); },
         HasText("Remote file not found; the server said: 550")},
        {"cut off", QString::number(dropping.ftpPort),
         [&](FtpLink& link) { return link.Put(upload, "/ZQMISCDATA/cut.zip"); },
         testing::AnyOf(HasText("Failed sending data to the peer"), HasText("426 Connection lost"))},
        {"timed out", silent.port,
         [&](FtpLink& link) { return link.Get("/ZQCURRENTFILES/a.bin", reply, kLargestAnswer); },
         HasText("Cancelled after waiting 300 seconds")},
    };
    app.SetInfo("FORCE NONPASS", "Y");
    app.SetInfo("FTP REM HOST", "127.0.0.1");
    app.SetInfo("FTP USER", "anonymous");
    app.SetInfo("FTP PSWD", "guest");
    for (const Case& row : cases) {
        SCOPED_TRACE(row.fault);
        app.SetInfo("FTP REM PORT", row.port);
        // Only the silent server is waited for long enough to feel the time pass.
        QTimer passing;
        // Five ticks make the 300 seconds named in the expected reason.
        passing.callOnTimeout([&] { clock.now = clock.now.addSecs(60); });
        if (row.port == silent.port) {
            passing.start(0);
        }
        QStringList reasons;
        FtpLink link(app, {.failed = [&](const TransferFault& fault) { reasons << fault.text; },
                           .skipsRetryThroughProxy = true});

        EXPECT_FALSE(row.transfer(link));

        // An assertion, not an expectation, because front() needs an element.
        ASSERT_THAT(reasons, SizeIs(1));
        EXPECT_THAT(reasons.front(), row.reason);
        EXPECT_THAT(reasons.front(), Not(HasText("inet_ntop")));
    }
}

TEST_F(ServerLink, AZipInsideThePackedFolderHoldsTheOtherFilesOnly) {
    const QString packed = folder.Make("packed");
    const QString zip = packed + "/all.zip";
    WriteFile(packed + "/a.dbc", content);
    // This text is no archive, so the listing below works only if the old file was replaced, not
    // added to.
    WriteFile(zip, "left from an earlier time");

    EXPECT_TRUE(CompressData(app, packed, zip, [&](const QString& text) { statuses << text; }));

    EXPECT_EQ(RunTool("unzip", {"-Z1", zip}), "a.dbc\n");
    EXPECT_THAT(statuses.last(2), ElementsAre("Compression 100% complete", "Completed"));
}

}  // namespace
}  // namespace zq
