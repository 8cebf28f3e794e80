// A small HTTP/1.1 server on 127.0.0.1 for tests, running on its own thread so that the code under test
// may block the test's thread with its request. Each path answers with a configured reply; unknown paths
// get 404. Requests are recorded.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <future>

// Answers HTTP requests with canned replies looked up by path, on a thread that runs its own event
// loop. Construction starts the thread and blocks until run() has handed over the port, so url()
// works as soon as the object exists. Tests fill the replies and read the recorded requests from
// their own thread while serve() does the opposite on the server's, and one mutex guards both
// containers. Destruction ends the loop and joins the thread before the members go.
class LocalHttpServer : public QThread
{
public:
    struct Reply
    {
        enum class Framing {
            ContentLength,  // the usual reply
            CloseDelimited, // no length announced: the body ends when the connection closes
            NeverAnswer,    // reads the request and then stays silent, connection open
        };
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Framing framing = Framing::ContentLength;
        int delayMs = 0; // the reply is written this long after the request has arrived

        static Reply with(int status, const QByteArray &body = {}, Framing framing = Framing::ContentLength,
                          const QList<QPair<QByteArray, QByteArray>> &headers = {})
        {
            Reply reply;
            reply.status = status;
            reply.body = body;
            reply.framing = framing;
            reply.headers = headers;
            return reply;
        }
    };

    LocalHttpServer()
    {
        std::future<quint16> listening = m_listening.get_future();
        start();
        // A port of 0 here means that listening failed. The value is stored by the constructing
        // thread, so port() needs no lock.
        m_port = listening.get();
    }

    ~LocalHttpServer() override
    {
        quit();
        wait();
    }

    quint16 port() const { return m_port; }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
    }

    // The path must equal the request's target byte for byte, query string included; a second call
    // for the same path replaces the first reply.
    void setReply(const QByteArray &path, const Reply &reply)
    {
        QMutexLocker lock(&m_mutex);
        m_replies.insert(path, reply);
    }

    // The paths requested so far, in order.
    QStringList requests() const
    {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

    static QByteArray reasonPhrase(int status)
    {
        switch (status) {
        case 200:
            return "OK";
        case 204:
            return "No Content";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
        }
    }

protected:
    void run() override
    {
        // Local to run(), so that the server and its sockets belong to this thread and their
        // signals are handled by its event loop.
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // Without a value the constructor would wait for ever.
            m_listening.set_value(0);
            return;
        }
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                socket->setParent(&server);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_listening.set_value(server.serverPort());
        exec();
    }

private:
    void serve(QTcpSocket *socket)
    {
        // A request may arrive in several pieces, each with its own readyRead, so what has come so
        // far is kept on the socket.
        QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        // Waits for the blank line that ends the headers. A request body is not interpreted, and a
        // connection gets one reply at most.
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);

        const QList<QByteArray> requestLine = request.left(request.indexOf("\r\n")).split(' ');
        // "GET /a HTTP/1.1" gives "/a"; a line without a second word gives an empty path, not a
        // failure.
        const QByteArray path = requestLine.value(1);
        Reply reply;
        {
            QMutexLocker lock(&m_mutex);
            m_requests << QString::fromLatin1(path);
            if (m_replies.contains(path))
                reply = m_replies.value(path);
            else
                reply = Reply::with(404, "not here");
        }
        // The request has already been recorded, so a test can still see that it arrived.
        if (reply.framing == Reply::Framing::NeverAnswer)
            return;
        // The socket is the timer's context: once it is deleted after a disconnect, the delayed
        // reply is dropped.
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, socket, [socket, reply] { answer(socket, reply); });
        else
            answer(socket, reply);
    }

    static void answer(QTcpSocket *socket, const Reply &reply)
    {
        QByteArray head =
            "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        for (const auto &[name, value] : reply.headers)
            head += name + ": " + value + "\r\n";
        if (reply.framing == Reply::Framing::ContentLength)
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        socket->write(reply.body);
        // Closes only after the pending bytes are written; for CloseDelimited this close is what
        // ends the body.
        socket->disconnectFromHost();
    }

    mutable QMutex m_mutex;
    QHash<QByteArray, Reply> m_replies;
    QStringList m_requests;
    std::promise<quint16> m_listening;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 where nothing listens: taken from the system, then released.
inline quint16 unusedLocalPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), after which the server reports 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
