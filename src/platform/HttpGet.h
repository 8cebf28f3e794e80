// One HTTP GET.
//
// Success means a 2xx reply whose whole body arrived within the limits. Everything else is a failure:
// no connection, a transport error, a time-out, a body over the cap, and every reply that is not 2xx,
// redirections included (they are never followed). No proxy is used, whatever the environment says.
#pragma once

#include <QByteArray>
#include <QString>

struct HttpLimits
{
    long connectTimeoutMs = 5000;  // to establish the connection
    long totalTimeoutMs = 15000;   // the whole request, connection included
    qint64 maxBodyBytes = 1 << 20; // a longer body fails the request
};

struct HttpResult
{
    bool ok = false;
    long status = 0; // the reply's status code, 0 when none arrived
    QByteArray body; // the complete body on success, byte for byte; empty on failure
    QString error;   // why it failed; empty on success
};

HttpResult httpGet(const QString &url, const HttpLimits &limits = {});

// The same GET on a worker thread, while the calling thread goes on handling its events (paints, timers)
// until it ends; user input waits meanwhile, delivered afterwards. Without an application object to run
// events it simply blocks.
HttpResult httpGetKeepingEventsFlowing(const QString &url, const HttpLimits &limits = {});
