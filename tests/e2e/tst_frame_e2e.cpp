// The main window's placement and layout under a real window manager, read back from the X server: the tip
// window and then the main window appear centred on the screen with their frames, the main window with the
// program's icon; the grid and the detail panel are H - 195 high, where H is the outer height (client plus
// the frame openbox adds), at the first show, after resizes made through the window manager, and after
// the window manager re-decorates the window without changing its client size.
//
// Qt draws child controls into their window's own surface; QT_USE_NATIVE_WINDOWS (a Qt switch, not ours)
// gives each control an X window of its own, so the X server reports where the program put it. Controls
// are recognised by what the layout rule never changes (the grid's left and top, the detail panel's width,
// the search bar's height, the buttons' top and height).
#include "XSession.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

const QString kMainTitle = QStringLiteral("Brennik-Quorvel");

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Empty when every control is where the layout rule puts it for the window's present client size and
// frame; otherwise what differs.
QString Layout_mismatch(const XSession &x, const QString &main)
{
    const QSize client = x.geometry(main).size();
    const QRect frame = x.geometry(x.parent(main));
    const QMargins extents = x.frameExtents(main);
    const int N = frame.height() - client.height();
    if (N != extents.top() + extents.bottom())
        return QStringLiteral("frame window %1 high and frame extents %2+%3 disagree for a client %4 high")
            .arg(frame.height())
            .arg(extents.top())
            .arg(extents.bottom())
            .arg(client.height());
    const int CW = client.width();
    const int CH = client.height();
    const int H = CH + N;

    const QList<XSession::Child> children = x.children(main);
    const auto find = [&children](auto matches) {
        const auto it = std::find_if(children.begin(), children.end(),
                                     [&](const XSession::Child &c) { return matches(c.geometry); });
        return it == children.end() ? XSession::Child{} : *it;
    };
    const XSession::Child pnl1 = find([](const QRect &r) { return r.x() == 3 && r.y() == 4; });
    const XSession::Child dbgrd1 = find([](const QRect &r) { return r.x() == 3 && r.y() == 46; });
    const XSession::Child grp1 =
        find([](const QRect &r) { return r.x() != 3 && r.y() == 46 && r.width() == 328; });
    const XSession::Child grp3 =
        find([](const QRect &r) { return r.x() == 3 && r.y() > 46 && r.height() == 100; });

    QStringList wrong;
    const auto expect = [&wrong](const char *name, const XSession::Child &found, const QRect &rule) {
        if (found.id.isEmpty())
            wrong << QStringLiteral("%1 not found").arg(QLatin1String(name));
        else if (found.geometry != rule)
            wrong << QStringLiteral("%1 at %2, the rule puts it at %3")
                         .arg(QLatin1String(name), describe(found.geometry), describe(rule));
    };
    expect("pnl1", pnl1, QRect(3, 4, CW - 5, 40));
    expect("dbgrd1", dbgrd1, QRect(3, 46, CW - 338, H - 195));
    expect("grp1", grp1, QRect(CW - 333, 46, 328, H - 195));
    expect("grp3", grp3, QRect(3, CH - 105, CW - 6, 100));

    QList<XSession::Child> buttons;
    if (!grp3.id.isEmpty())
        for (const XSession::Child &c : x.children(grp3.id))
            if (c.geometry.y() == 37 && c.geometry.height() == 34)
                buttons << c;
    std::sort(buttons.begin(), buttons.end(), [](const XSession::Child &a, const XSession::Child &b) {
        return a.geometry.x() < b.geometry.x();
    });
    const QList<QRect> buttonRule{{CW - 311, 37, 82, 34}, {CW - 219, 37, 82, 34}, {CW - 127, 37, 97, 34}};
    const char *buttonNames[] = {"BitBtn1", "BitBtn3", "BitBtn2"};
    for (int i = 0; i < 3; ++i)
        expect(buttonNames[i], i < buttons.size() ? buttons[i] : XSession::Child{}, buttonRule[i]);

    if (wrong.isEmpty())
        return {};
    return QStringLiteral("client %1x%2, N %3: ").arg(CW).arg(CH).arg(N) + wrong.join(QStringLiteral("; "));
}

// How far the whole window, frame included, sits from the centre of the 1280 x 900 screen.
QPoint offCentre(const XSession &x, const QString &window)
{
    return x.geometry(x.parent(window)).center() - QRect(0, 0, 1280, 900).center();
}

bool centred(const QPoint &offset)
{
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

int Frame_height(const XSession &x, const QString &main)
{
    return x.geometry(x.parent(main)).height() - x.geometry(main).height();
}

} // namespace

class TestFrameE2e : public QObject
{
    Q_OBJECT
private slots:
    void layoutFollowsTheFrame();
};

void TestFrameE2e::layoutFollowsTheFrame()
{
    QTemporaryDir appDir;
    QString error;
    QVERIFY2(Copy_sample_app(appDir.path(), &error), qPrintable(error));
    XSession x;
    QVERIFY2(x.start(&error), qPrintable(error));

    QProcess program;
    QProcessEnvironment env = x.environment();
    env.insert(QStringLiteral("QT_USE_NATIVE_WINDOWS"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(appDir.path() + QStringLiteral("/quorvel"), {});
    QVERIFY(program.waitForStarted(5000));

    const QString tip = x.waitForWindow(QStringLiteral("提示窗口"), 30000);
    QVERIFY2(!tip.isEmpty(), "the tip window never appeared");
    QTRY_VERIFY_WITH_TIMEOUT(!x.frameExtents(tip).isNull(), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(centred(offCentre(x, tip)),
                              qPrintable(QStringLiteral("tip window's frame %1,%2 off the screen's centre")
                                             .arg(offCentre(x, tip).x())
                                             .arg(offCentre(x, tip).y())),
                              5000);
    QVERIFY2(Close_tip_window(x, tip), "the tip window stayed open");
    const QString main = x.waitForWindow(kMainTitle, 15000);
    QVERIFY2(!main.isEmpty(), "the main window never appeared");
    const QString shots = Screenshot_dir();

    // First show: the window manager frames the window after Qt has shown it.
    QTRY_VERIFY_WITH_TIMEOUT(!x.frameExtents(main).isNull(), 10000);
    const int decorated = Frame_height(x, main);
    QVERIFY2(decorated > 0, "openbox put no frame around the window");
    QTRY_COMPARE_WITH_TIMEOUT(Layout_mismatch(x, main), QString(), 5000);
    x.screenshot(shots + QStringLiteral("/e2e-frame-1-first-show.png"), main);
    // First shown centred on the screen, frame included, and carrying the program's icon.
    QTRY_VERIFY2_WITH_TIMEOUT(centred(offCentre(x, main)),
                              qPrintable(QStringLiteral("main window's frame %1,%2 off the screen's centre")
                                             .arg(offCentre(x, main).x())
                                             .arg(offCentre(x, main).y())),
                              5000);
    const QString icon =
        x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), main, QStringLiteral("_NET_WM_ICON")});
    QVERIFY2(icon.contains(QStringLiteral("Icon (48 x 48)")), qPrintable(icon.left(200)));

    // Resized through the window manager (a configure request it carries out).
    for (const QSize size : {QSize(1000, 760), QSize(700, 500)}) {
        x.run(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), main, QString::number(size.width()),
                                          QString::number(size.height())});
        QTRY_COMPARE_WITH_TIMEOUT(x.geometry(main).size(), size, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Layout_mismatch(x, main), QString(), 5000);
    }
    x.screenshot(shots + QStringLiteral("/e2e-frame-2-resized.png"), main);

    // Re-decorated: the frame changes, the client's size and its place on the screen do not, so no resize
    // or move reaches Qt. Shortly after a resize openbox may pass a request over: ask until it is done
    // (on a loaded or emulated machine that can take many seconds).
    const auto redecorate = [&](bool undecorated) {
        for (int attempt = 0; attempt < 30; ++attempt) {
            if ((Frame_height(x, main) < decorated) == undecorated)
                return true;
            x.requestWindowState(main, undecorated, "_OB_WM_STATE_UNDECORATED");
            QThread::msleep(1000);
        }
        return (Frame_height(x, main) < decorated) == undecorated;
    };
    const QSize before = x.geometry(main).size();
    QVERIFY2(redecorate(true), "openbox kept the decorations");
    QCOMPARE(x.geometry(main).size(), before);
    QTRY_COMPARE_WITH_TIMEOUT(Layout_mismatch(x, main), QString(), 5000);
    x.screenshot(shots + QStringLiteral("/e2e-frame-3-undecorated.png"), main);

    QVERIFY2(redecorate(false), "openbox never gave the decorations back");
    QCOMPARE(Frame_height(x, main), decorated);
    QTRY_COMPARE_WITH_TIMEOUT(Layout_mismatch(x, main), QString(), 5000);

    QCOMPARE(program.state(), QProcess::Running);
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestFrameE2e)
#include "tst_frame_e2e.moc"
