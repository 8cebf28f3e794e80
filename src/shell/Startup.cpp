#include "Startup.h"

#include "MainWindow.h"
#include "Splash.h"
#include "common/AppDir.h"
#include "common/Language.h"
#include "common/Settings.h"
#include "notices/Tip.h"
#include "package/PackageWindow.h"
#include "platform/Dialogs.h"

#ifdef QUORVEL_LIVE_VIEW
#include "photo/LiveSource.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QWindow>

namespace {

// The program's icon in the sizes a window system asks for; every window and message box shows it.
QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icon/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

int runApplication(int &argc, char **argv)
{
#ifdef QUORVEL_LIVE_VIEW
    // Before anything of Qt Multimedia loads its back-end.
    chooseMediaBackend();
#endif
    QApplication app(argc, argv);
    QApplication::setWindowIcon(applicationIcon());
    // The settings' default texts speak the chosen language: read them again once it is installed.
    installTranslations(app, Settings::load(applicationDirectory()).language.value_or(systemLanguage()));
    appSettings() = Settings::load(applicationDirectory());

    auto *logoin = new Tlogoin;
    logoin->show();
    // Nothing else runs until the windows exist: paint the splash now or it never appears. A window
    // system maps windows asynchronously, so wait (briefly, bounded) until it is really on screen.
    QElapsedTimer mapping;
    mapping.start();
    while (logoin->windowHandle() && !logoin->windowHandle()->isExposed() && mapping.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    logoin->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto Splash_start = std::chrono::steady_clock::now();
    splashWait(Splash_start, std::chrono::milliseconds(2000), SplashClock::system());

    const QString title = QString::fromLatin1(kApplicationTitle);
    QCoreApplication::setApplicationName(title);
    Dialogs::setApplicationTitle(title);

    auto *main = new Tmainf;
    main->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window ends the program, also while the package window is still open.
    QObject::connect(main, &QObject::destroyed, &app, &QCoreApplication::quit);
    new Tudata(main->state());
    new Ttipf(main->state());

    logoin->hide();
    delete logoin;

    main->showTipWindow();
    main->show();
    return app.exec();
}
