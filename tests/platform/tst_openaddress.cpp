// Address opening: only web addresses from outside values reach the desktop's open action.
#include "platform/OpenAddress.h"

#include <QTest>

class TestOpenAddress : public QObject
{
    Q_OBJECT
private slots:
    void openableAddresses_data();
    void openableAddresses();
    void openAddressGoesThroughTheSeamOnlyWhenAllowed();
};

void TestOpenAddress::openableAddresses_data()
{
    QTest::addColumn<QString>("address");
    // The address as it would be handed to the desktop; empty means that it is refused.
    QTest::addColumn<QString>("opened");
    QTest::newRow("https") << "https://www.example.com/a?b=1"
                           << "https://www.example.com/a?b=1";
    QTest::newRow("http trimmed") << "  http://example.com/ \r\n"
                                  << "http://example.com/";
    // QUrl turns the scheme into lower case, so the result differs from the input and the scheme
    // check must not depend on letter case.
    QTest::newRow("upper-case scheme") << "HTTP://example.com/"
                                       << "http://example.com/";
    QTest::newRow("www without scheme") << "www.example.com"
                                        << "http://www.example.com";
    QTest::newRow("file url") << "file:///etc/passwd"
                              << "";
    QTest::newRow("local path") << "/usr/bin/xterm"
                                << "";
    QTest::newRow("relative path") << "Sch/1.jpg"
                                   << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("mailto") << "mailto:someone@example.com"
                            << "";
    QTest::newRow("custom scheme") << "smb://server/share"
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks") << "   "
                            << "";
    // An allowed scheme is not enough: without a host the address is refused.
    QTest::newRow("no host") << "http://"
                             << "";
}

void TestOpenAddress::openableAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    const auto url = openableAddress(address);
    // No result and an empty address look alike here, which does no harm because an empty expected
    // value means refusal in this table.
    QCOMPARE(url ? url->toString() : QString(), opened);
}

void TestOpenAddress::openAddressGoesThroughTheSeamOnlyWhenAllowed()
{
    QList<QUrl> seen;
    // The handler takes the place of the real open action and records what it is given. It holds
    // seen by reference, so it must be taken out before this function ends.
    const OpenHandler previous = setOpenHandler([&](const QUrl &url) { seen << url; });
    openAddress(nullptr, QStringLiteral("file:///tmp/x"));
    openAddress(nullptr, QStringLiteral(" https://example.org/maker "));
    // Put back before the check, since a failing QCOMPARE returns at once and would leave a
    // handler that refers to a dead list.
    setOpenHandler(previous);
    // A single entry proves two things: the file address never reached the handler, and the web
    // address reached it without its outer blanks.
    QCOMPARE(seen, QList<QUrl>{QUrl(QStringLiteral("https://example.org/maker"))});
}

QTEST_MAIN(TestOpenAddress)
#include "tst_openaddress.moc"
