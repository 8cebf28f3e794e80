/*
 * Runs httpGet against a small local server and checks what comes back: success, status, error
 * text and body. A new server is made before each test row and deleted after it, so replies and
 * the log of requests do not carry over. A test first sets the reply for a path and then asks for
 * the address of that path. The cases cover which statuses count as success, the limits on size
 * and time, addresses that must be refused, and proxy settings in the environment.
 */
#include "platform/HttpGet.h"

#include "../support/LocalHttpServer.h"

#include <QTest>

using Reply = LocalHttpServer::Reply;
using Framing = Reply::Framing;
// QTest keeps table cells by meta-type, so a Reply can be a column only with this declaration,
// which Qt wants outside any namespace.
Q_DECLARE_METATYPE(LocalHttpServer::Reply)

class TestHttpGet : public QObject
{
    Q_OBJECT

    LocalHttpServer *server = nullptr;

    static QByteArray binaryBody(qsizetype size)
    {
        // 131 is odd, so i * 131 + 7 runs through all 256 byte values before it repeats: 7, 138,
        // 13 and so on. A body cut at a NUL or with changed line ends would not compare equal.
        QByteArray body(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            body[i] = char((i * 131 + 7) & 0xFF); // every byte value, NULs and CRs included
        return body;
    }

private slots:
    void init() { server = new LocalHttpServer; }
    // QTest calls this after a failed row too, so the server is freed even when a check returned
    // early.
    void cleanup()
    {
        delete server;
        server = nullptr;
    }

    void replies_data()
    {
        QTest::addColumn<LocalHttpServer::Reply>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<long>("status");
        const QByteArray body = binaryBody(5000);
        QTest::newRow("200 body byte for byte") << Reply::with(200, body) << true << 200L;
        // Without a length the end of the body is known only from the closing of the connection,
        // and that must not count as an error.
        QTest::newRow("200 without length")
            << Reply::with(200, body, Framing::CloseDelimited) << true << 200L;
        QTest::newRow("204 empty body") << Reply::with(204) << true << 204L;
        QTest::newRow("404 fails") << Reply::with(404, "missing") << false << 404L;
        QTest::newRow("500 fails") << Reply::with(500, "[OTHERS]\nOPEN_URL_TIME=3\n") << false << 500L;
        QTest::newRow("302 not followed")
            << Reply::with(302, {}, Framing::ContentLength, {{"Location", "/good"}}) << false << 302L;
        QTest::newRow("304 fails") << Reply::with(304) << false << 304L;
        QTest::newRow("informational status fails") << Reply::with(101) << false << 101L;
    }
    void replies()
    {
        QFETCH(LocalHttpServer::Reply, reply);
        QFETCH(bool, ok);
        QFETCH(long, status);
        server->setReply("/soft/Freeinfo.ini", reply);
        // The redirect target really exists, so following the 302 would give a successful result
        // and a second entry in the request list.
        server->setReply("/good", Reply::with(200, "redirected"));
        const HttpResult result = httpGet(server->url("/soft/Freeinfo.ini"));
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.status, status);
        // The error text is empty exactly when the request succeeded, so each failing status must
        // also give a message.
        QCOMPARE(result.error.isEmpty(), ok);
        // A failed request hands back no body even when the server sent one: the "missing" of the
        // 404 row is dropped.
        QCOMPARE(result.body, ok ? reply.body : QByteArray());
        QCOMPARE(server->requests(), QStringList{"/soft/Freeinfo.ini"}); // the redirect target never asked
    }

    void bodyCap_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("framing");
        QTest::addColumn<bool>("ok");
        // 1 << 20 is 1,048,576 bytes. The rows test that size and one byte more, so the cap itself
        // is still allowed.
        const int cap = 1 << 20;
        QTest::newRow("exactly the cap, announced") << cap << int(Framing::ContentLength) << true;
        QTest::newRow("one over the cap, announced") << cap + 1 << int(Framing::ContentLength) << false;
        // An announced length can be judged before the body arrives; here the bytes can only be
        // counted as they come in. Both ways must end at the same limit.
        QTest::newRow("exactly the cap, unannounced") << cap << int(Framing::CloseDelimited) << true;
        QTest::newRow("one over the cap, unannounced") << cap + 1 << int(Framing::CloseDelimited) << false;
    }
    void bodyCap()
    {
        QFETCH(int, size);
        QFETCH(int, framing);
        QFETCH(bool, ok);
        server->setReply("/big", Reply::with(200, binaryBody(size), Framing(framing)));
        const HttpResult result = httpGet(server->url("/big")); // the default cap of 1 MiB
        QCOMPARE(result.ok, ok);
        // A body over the cap comes back empty and is not cut to the allowed size.
        QCOMPARE(result.body.size(), ok ? size : 0);
    }

    void smallerCapPassedIn()
    {
        server->setReply("/f", Reply::with(200, binaryBody(101), Framing::CloseDelimited));
        // The third limit is the body cap: 101 bytes fail against 100 and pass against 101.
        QVERIFY(!httpGet(server->url("/f"), HttpLimits{5000, 15000, 100}).ok);
        QVERIFY(httpGet(server->url("/f"), HttpLimits{5000, 15000, 101}).ok);
    }

    void silentServerTimesOut()
    {
        server->setReply("/silent", Reply::with(200, {}, Framing::NeverAnswer));
        // The second limit is lowered to 300 from the 15000 used above, so that the test need not
        // wait long for a server that does not answer.
        const HttpResult result = httpGet(server->url("/silent"), HttpLimits{5000, 300, 1 << 20});
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
        // No status line ever arrived, and 0 stands for that.
        QCOMPARE(result.status, 0L);
    }

    void refusedConnectionFails()
    {
        const HttpResult result =
            httpGet(QStringLiteral("http://127.0.0.1:%1/soft/Freeinfo.ini").arg(unusedLocalPort()));
        QVERIFY(!result.ok);
        QVERIFY(!result.error.isEmpty());
    }

    void otherSchemesRefused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1:1/x");
        QTest::newRow("empty") << QString();
    }
    void otherSchemesRefused()
    {
        QFETCH(QString, url);
        QVERIFY(!httpGet(url).ok);
    }

    void environmentProxyIgnored()
    {
        // A proxy that does not exist: were it used, the request would fail.
        const QString proxy = QStringLiteral("http://127.0.0.1:%1").arg(unusedLocalPort());
        qputenv("http_proxy", proxy.toUtf8());
        qputenv("HTTP_PROXY", proxy.toUtf8());
        qputenv("ALL_PROXY", proxy.toUtf8());
        // An empty exemption list keeps the local address from being exempted from the proxy,
        // which would let the request pass for the wrong reason.
        qputenv("NO_PROXY", "");
        server->setReply("/p", Reply::with(200, "direct"));
        const HttpResult result = httpGet(server->url("/p"));
        // The variables are removed before the checks, because a failing check returns at once and
        // would leave them set for later requests in this process.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        qunsetenv("ALL_PROXY");
        qunsetenv("NO_PROXY");
        QVERIFY(result.ok);
        QCOMPARE(result.body, QByteArray("direct"));
    }
};

// Starts a QCoreApplication only, so the test runs without a display.
QTEST_GUILESS_MAIN(TestHttpGet)
#include "tst_httpget.moc"
