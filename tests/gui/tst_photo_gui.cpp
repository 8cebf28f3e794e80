// Reading a marking from a photo on the real main window: the photo button, drops and pastes open the photo
// window; a picked reading runs the smart search; a file that is no picture is answered in the window; a
// reading under way is cancelled when the window closes.
#include "AppFixture.h"
#include "dataset/DataSetModel.h"
#include "photo/PhotoFrame.h"
#include "photo/PhotoView.h"
#include "photo/PhotoWindow.h"
#include "photo/ReadingService.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

namespace {

const std::vector<Row> kComponents = {
    {"1AM", "MMBT3904", "NPN三极管", "NPN 40V", "SOT-23", "NXP", "", "-", "-"},
    {"6W", "BAS21", "开关二极管", "250V", "SOT-23", "NXP", "", "-", "-"},
};

constexpr int kSmartMode = 6;
// Under emulation and sanitizers a reading takes many times longer than natively.
constexpr int kReadingTimeout = 180000;

// A chip's marking as a clean photo: large dark letters on white.
QImage markingPhoto(const QString &code, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(size.height() / 2);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(image.rect(), Qt::AlignCenter, code);
    return image;
}

} // namespace

class TestPhotoGui : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void photoButtonSitsRightOfTheSearchText_data();
    void photoButtonSitsRightOfTheSearchText();
    void pasteInTheSearchText_data();
    void pasteInTheSearchText();
    void fileThatIsNoPictureIsAnsweredInTheWindow_data();
    void fileThatIsNoPictureIsAnsweredInTheWindow();
    void droppedPhotoPickedReadingRunsTheSmartSearch();
    void boxAndQuarterTurnsReadAgain();
    void closingCancelsTheReading();
    void aClickOnABoardReadsThePartClicked();
    void badFileAfterAPhotoKeepsItsReason_data();
    void badFileAfterAPhotoKeepsItsReason();
    void missingModelIsSaidPlainly();

private:
    // Drops mime at a point of the main window on the widget that would receive it.
    void drop(QPoint at, QMimeData *mime);
    // Copies mime (the clipboard takes it) and presses Ctrl+V in the search text.
    void pasteInSearchText(QMimeData *mime);
    PhotoWindow *photoWindow() const { return w->findChild<PhotoWindow *>(); }
    QString writePhoto(const QString &name, const QImage &image);

    std::unique_ptr<App_fixture> fx;
    std::unique_ptr<Tmainf> w;
};

void TestPhotoGui::init()
{
    fx = std::make_unique<App_fixture>();
    fx->writeComponents(kComponents);
    fx->writeMakers({{"NXP", "恩智浦半导体", "https://www.nxp.example/"}});
    fx->writePins({});
    fx->activate();
    w = std::make_unique<Tmainf>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
}

void TestPhotoGui::cleanup()
{
    w.reset();
    fx.reset();
    QGuiApplication::clipboard()->clear();
}

QString TestPhotoGui::writePhoto(const QString &name, const QImage &image)
{
    const QString path = fx->dir() + name;
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPhotoGui::drop(QPoint at, QMimeData *mime)
{
    QWidget *target = w->childAt(at);
    QPoint local = target ? target->mapFrom(w.get(), at) : at;
    if (!target)
        target = w.get();
    while (!target->acceptDrops() && target->parentWidget()) {
        local = target->mapToParent(local);
        target = target->parentWidget();
    }
    QDragEnterEvent enter(local, Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(local), Qt::CopyAction, mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    QVERIFY(dropped.isAccepted());
}

void TestPhotoGui::pasteInSearchText(QMimeData *mime)
{
    QGuiApplication::clipboard()->setMimeData(mime);
    w->searchText->setFocus();
    QTest::keyClick(w->searchText, Qt::Key_V, Qt::ControlModifier);
}

void TestPhotoGui::photoButtonSitsRightOfTheSearchText_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("creation size") << QSize(789, 657);
    QTest::newRow("larger") << QSize(1100, 800);
    QTest::newRow("narrow") << QSize(700, 500);
}

void TestPhotoGui::photoButtonSitsRightOfTheSearchText()
{
    QFETCH(QSize, size);
    w->resize(size);
    QTRY_COMPARE(w->size(), size);

    QPushButton *button = w->photoButton;
    QCOMPARE(button->parentWidget(), w->searchBar);
    QCOMPARE(button->geometry(), QRect(417, 44, 23, 21));
    QVERIFY(button->isVisible());
    QVERIFY(button->geometry().left() > w->searchText->geometry().right());
    QCOMPARE(button->toolTip(), QStringLiteral("从照片识别贴片代号"));
    // The camera is drawn: dark pixels in the middle of the button.
    const QImage drawn = button->grab().toImage();
    QVERIFY(qGray(drawn.pixel(drawn.width() / 2, drawn.height() / 2 - 3)) < 100);

    QTest::mouseClick(button, Qt::LeftButton);
    PhotoWindow *photo = photoWindow();
    QVERIFY(photo);
    QTRY_VERIFY(photo->isVisible());
    QCOMPARE(photo->windowTitle(), QStringLiteral("照片识别"));
    QVERIFY(photo->view->image().isNull());
    QVERIFY(!photo->busyBar->isVisible());
}

void TestPhotoGui::pasteInTheSearchText_data()
{
    QTest::addColumn<QString>("copied"); // "image", "image file", "text file", "text" or "text and image"
    QTest::addColumn<bool>("opensWindow");
    QTest::addColumn<QString>("pasted"); // what the search text holds afterwards ("%1": the file's name)

    QTest::newRow("image data opens the photo window") << "image" << true << "";
    QTest::newRow("copied image file opens the photo window") << "image file" << true << "";
    QTest::newRow("copied text file pastes its name") << "text file" << false << "%1";
    QTest::newRow("text pastes as text") << "text" << false << "1AM";
    QTest::newRow("a spreadsheet cell's text beside its picture pastes as text")
        << "text and image" << false << "1AM";
}

void TestPhotoGui::pasteInTheSearchText()
{
    QFETCH(QString, copied);
    QFETCH(bool, opensWindow);
    QFETCH(QString, pasted);

    const QImage photo = markingPhoto(QStringLiteral("6W"), QSize(160, 60));
    auto *mime = new QMimeData;
    QString file;
    if (copied == u"image") {
        mime->setImageData(photo);
    } else if (copied == u"image file") {
        file = writePhoto(QStringLiteral("chip.png"), photo);
    } else if (copied == u"text file") {
        file = fx->dir() + QStringLiteral("notes.txt");
        fx->writeRaw(QStringLiteral("notes.txt"), "1AM\n");
    } else {
        mime->setText(QStringLiteral("1AM"));
        if (copied == u"text and image")
            mime->setImageData(photo);
    }
    if (!file.isEmpty()) {
        mime->setUrls({QUrl::fromLocalFile(file)});
        mime->setText(file);
    }
    pasteInSearchText(mime);

    PhotoWindow *window = photoWindow();
    QCOMPARE(window && window->isVisible(), opensWindow);
    if (opensWindow)
        QCOMPARE(window->view->image().size(), photo.size());
    QCOMPARE(w->searchText->text(), pasted == u"%1" ? file : pasted);
}

void TestPhotoGui::fileThatIsNoPictureIsAnsweredInTheWindow_data()
{
    QTest::addColumn<QString>("onto");
    QTest::addColumn<bool>("oversizedData"); // image data above the pixel limit instead of the file
    QTest::newRow("dropped on the grid") << "dbgrd1" << false;
    QTest::newRow("dropped on the search text") << "edt1" << false;
    QTest::newRow("image data above the pixel limit") << "dbgrd1" << true;
}

void TestPhotoGui::fileThatIsNoPictureIsAnsweredInTheWindow()
{
    QFETCH(QString, onto);
    QFETCH(bool, oversizedData);
    QMimeData mime;
    if (oversizedData) {
        // One bit a pixel keeps the test's own copy small.
        QImage huge(8000, 5001, QImage::Format_Mono);
        huge.fill(0);
        mime.setImageData(huge);
    } else {
        fx->writeRaw(QStringLiteral("chip.png"), "this is no picture");
        mime.setUrls({QUrl::fromLocalFile(fx->dir() + QStringLiteral("chip.png"))});
    }
    QWidget *target = w->findChild<QWidget *>(onto);
    drop(target->mapTo(w.get(), target->rect().center()), &mime);

    PhotoWindow *photo = photoWindow();
    QVERIFY(photo);
    QTRY_VERIFY(photo->isVisible());
    QVERIFY2(photo->status->text().startsWith(QStringLiteral("无法读取这张图片：")),
             qPrintable(photo->status->text()));
    QVERIFY(!oversizedData || photo->status->text().contains(QStringLiteral("图片太大")));
    QVERIFY(!photo->service->busy());
    QVERIFY(photo->status->isVisible());
    QVERIFY(photo->view->image().isNull());
    QVERIFY(!photo->busyBar->isVisible());
    QCOMPARE(photo->readingList->count(), 0);
    // Nothing else changes.
    QCOMPARE(w->searchText->text(), QString());
    QCOMPARE(w->searchMode->currentIndex(), 0);
    QCOMPARE(w->resultModel->rowCount(), 0);
    QVERIFY(fx->boxes.isEmpty());
}

void TestPhotoGui::droppedPhotoPickedReadingRunsTheSmartSearch()
{
    const QImage photo = markingPhoto(QStringLiteral("1AM"), QSize(480, 200));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(writePhoto(QStringLiteral("chip.png"), photo))});
    drop(w->grid->geometry().center(), &mime);

    PhotoWindow *window = photoWindow();
    QVERIFY(window);
    QTRY_VERIFY(window->isVisible());
    QVERIFY(window->busyBar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->busyBar->isVisible(), kReadingTimeout);
    QVERIFY2(window->readingList->count() > 0, qPrintable(window->status->text()));
    QVERIFY(window->readingList->count() <= 5);

    // The picture is drawn fitted into the view: letters dark, margins white.
    const QRect picture = window->view->pictureRect().toRect();
    QVERIFY(window->view->rect().contains(picture));
    QVERIFY(qAbs(double(picture.width()) / picture.height() - 480.0 / 200.0) < 0.02);
    const QImage drawn = window->view->grab().toImage();
    QCOMPARE(qGray(drawn.pixel(picture.left() + 3, picture.top() + 3)), 255);
    int dark = 0;
    for (int x = picture.left(); x <= picture.right(); ++x)
        dark += qGray(drawn.pixel(x, picture.center().y())) < 100;
    QVERIFY(dark > picture.width() / 10);

    // Enter on the first reading, which the list offers selected.
    const QString first = window->readingList->item(0)->data(Qt::UserRole).toString();
    QVERIFY(!first.isEmpty());
    QTest::keyClick(window->readingList, Qt::Key_Return);

    QCOMPARE(w->searchText->text(), first);
    QCOMPARE(w->searchMode->currentIndex(), kSmartMode);
    QVERIFY(fx->boxes.isEmpty());
    QTRY_VERIFY(w->resultModel->rowCount() > 0);
    QCOMPARE(w->resultModel->index(0, 0).data().toString(), QStringLiteral("1AM"));
    QCOMPARE(w->partCode->text(), QStringLiteral("1AM"));
    QVERIFY(w->grid->isVisible());

    // A double-click picks a reading too.
    w->searchMode->setCurrentIndex(0);
    w->searchText->clear();
    QListWidget *list = window->readingList;
    const QPoint item = list->visualItemRect(list->item(0)).center();
    // As a window system delivers it: press and release, then the second press as a double-click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    QCOMPARE(w->searchText->text(), first);
    QCOMPARE(w->searchMode->currentIndex(), kSmartMode);
    QCOMPARE(w->partCode->text(), QStringLiteral("1AM"));
}

void TestPhotoGui::boxAndQuarterTurnsReadAgain()
{
    const QImage photo = markingPhoto(QStringLiteral("6W"), QSize(400, 200));
    auto *mime = new QMimeData;
    mime->setImageData(photo);
    pasteInSearchText(mime);
    PhotoWindow *window = photoWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QSignalSpy finished(window->service, &ReadingService::finished);

    // A box dragged over the left half of the picture limits the reading to those image pixels.
    PhotoView *view = window->view;
    const QRectF picture = view->pictureRect();
    const QPoint from = picture.topLeft().toPoint() + QPoint(2, 2);
    const QPoint to(int(picture.center().x()), int(picture.bottom()) - 2);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
    const QRect box = view->box();
    QVERIFY(!box.isEmpty());
    // The left half of the 400 x 200 picture, give or take the pixels the fitting rounds.
    const QRect expected(0, 0, 200, 200);
    const auto near = [](int a, int b) { return std::abs(a - b) <= 3; };
    QVERIFY2(near(box.left(), expected.left()) && near(box.top(), expected.top()) &&
                 near(box.right(), expected.right()) && near(box.bottom(), expected.bottom()),
             qPrintable(
                 QStringLiteral("%1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    QVERIFY(window->busyBar->isVisible());
    // The box is drawn where it was dragged.
    // The view may have been laid out anew since the drag (the status line changed), and the edge is
    // dashed: look for it along the top of the box where the view now shows it.
    const QImage drawn = view->grab().toImage();
    const QRectF shown = PhotoFrame(view->image().size(), view->size()).toView(box);
    bool edgeDrawn = false;
    for (int x = qRound(shown.left()); x < qRound(shown.left()) + 30 && !edgeDrawn; ++x) {
        for (int y = qRound(shown.top()) - 1; y <= qRound(shown.top()) + 1 && !edgeDrawn; ++y) {
            const QRgb pixel = drawn.pixel(x, y);
            edgeDrawn = qRed(pixel) > 200 && qGreen(pixel) < 100;
        }
    }
    QVERIFY(edgeDrawn);

    // A quarter turn turns the picture and drops the box; each change reads again.
    QTest::mouseClick(window->turnRightButton, Qt::LeftButton);
    QCOMPARE(view->image().size(), QSize(200, 400));
    QVERIFY(view->box().isNull());
    QTest::mouseClick(window->turnLeftButton, Qt::LeftButton);
    QCOMPARE(view->image(), photo.convertToFormat(view->image().format()));

    // Only the last reading asked for is shown; those before it end cancelled (or are ignored).
    QTRY_VERIFY_WITH_TIMEOUT(!window->service->busy(), kReadingTimeout);
    QVERIFY(finished.count() >= 3);
    QVERIFY(!finished.last().at(0).value<ReadingOutcome>().cancelled);
    QVERIFY(!window->busyBar->isVisible());
}

void TestPhotoGui::aClickOnABoardReadsThePartClicked()
{
    // Two parts on a board, far apart: a click on one reads that one, shows where, and lists each reading
    // whole within the list, a date code's long caption included.
    QImage board(1400, 500, QImage::Format_RGB32);
    board.fill(QColor(0x30, 0x70, 0x40));
    const QRect left(100, 150, 360, 200), right(900, 100, 360, 300);
    {
        QPainter painter(&board);
        painter.drawImage(left.topLeft(), markingPhoto(QStringLiteral("6W"), left.size()));
        painter.fillRect(right, Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(80);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.drawText(right, Qt::AlignCenter, QStringLiteral("1AM\n2315"));
    }
    auto *mime = new QMimeData;
    mime->setImageData(board);
    pasteInSearchText(mime);
    PhotoWindow *window = photoWindow();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(!window->service->busy(), kReadingTimeout);

    PhotoView *view = window->view;
    const QPoint onRight = PhotoFrame(board.size(), view->size()).toView(right).center().toPoint();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, onRight);
    QVERIFY(window->busyBar->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window->service->busy(), kReadingTimeout);

    const QRect place = view->box();
    QVERIFY2(right.intersects(place) && !left.intersects(place), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                                .arg(place.x())
                                                                                .arg(place.y())
                                                                                .arg(place.width())
                                                                                .arg(place.height())));
    QVERIFY(window->readingList->count() > 0);
    QCOMPARE(window->readingList->item(0)->data(Qt::UserRole).toString(), QStringLiteral("1AM"));
    // The place read is drawn on the picture.
    const QImage drawn = view->grab().toImage();
    const QRectF shown = PhotoFrame(view->image().size(), view->size()).toView(place);
    bool edgeDrawn = false;
    for (int x = qRound(shown.left()); x < qRound(shown.left()) + 30 && !edgeDrawn; ++x) {
        for (int y = qRound(shown.top()) - 1; y <= qRound(shown.top()) + 1 && !edgeDrawn; ++y) {
            const QRgb pixel = drawn.pixel(x, y);
            edgeDrawn = qRed(pixel) > 200 && qGreen(pixel) < 100;
        }
    }
    QVERIFY(edgeDrawn);
    // Every reading whole: no sideways scrolling, each item as wide as the list shows at most.
    QListWidget *list = window->readingList;
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    for (int i = 0; i < list->count(); ++i) {
        const QRect item = list->visualItemRect(list->item(i));
        QVERIFY2(item.left() >= 0 && item.right() <= list->viewport()->width(),
                 qPrintable(list->item(i)->text()));
        const QFontMetrics metrics(list->font());
        const QRect needed = metrics.boundingRect(QRect(0, 0, list->viewport()->width(), 1000),
                                                  Qt::TextWordWrap, list->item(i)->text());
        QVERIFY2(item.height() >= needed.height(), qPrintable(list->item(i)->text()));
    }
}

void TestPhotoGui::closingCancelsTheReading()
{
    // Loading the engine alone outlasts the few instructions between the drop and the close.
    const QImage photo = markingPhoto(QStringLiteral("1AM"), QSize(1600, 1000));
    QMimeData mime;
    mime.setImageData(photo);
    drop(w->detailPanel->geometry().center(), &mime);
    PhotoWindow *window = photoWindow();
    QVERIFY(window);
    QSignalSpy finished(window->service, &ReadingService::finished);
    QVERIFY(window->service->busy());

    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QVERIFY(!window->busyBar->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kReadingTimeout);
    QVERIFY(finished.at(0).at(0).value<ReadingOutcome>().cancelled);
    QVERIFY(!window->service->busy());
    QCOMPARE(window->readingList->count(), 0);
    QCOMPARE(w->searchText->text(), QString());
}

void TestPhotoGui::badFileAfterAPhotoKeepsItsReason_data()
{
    QTest::addColumn<bool>("readingDone"); // the photo's reading finished before what follows
    QTest::addColumn<bool>("closed");      // the window was closed before the file came

    QTest::newRow("while the reading runs") << false << false;
    QTest::newRow("after closing during the reading") << false << true;
    QTest::newRow("after closing when the reading was done") << true << true;
}

void TestPhotoGui::badFileAfterAPhotoKeepsItsReason()
{
    QFETCH(bool, readingDone);
    QFETCH(bool, closed);
    QMimeData photo;
    photo.setUrls({QUrl::fromLocalFile(
        writePhoto(QStringLiteral("chip.png"), markingPhoto(QStringLiteral("1AM"), QSize(480, 200))))});
    drop(w->grid->geometry().center(), &photo);
    PhotoWindow *window = photoWindow();
    QVERIFY(window);
    if (readingDone)
        QTRY_VERIFY_WITH_TIMEOUT(!window->service->busy(), kReadingTimeout);
    const int listed = window->readingList->count();
    QVERIFY(!readingDone || listed > 0);
    if (closed) {
        QVERIFY(window->close());
        if (readingDone) {
            // Reopened, the window shows the readings it had, without reading again.
            window->present();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(!window->service->busy());
            QVERIFY(!window->busyBar->isVisible());
            QCOMPARE(window->readingList->count(), listed);
            QVERIFY(window->close());
        }
    }

    fx->writeRaw(QStringLiteral("notes.png"), "this is no picture");
    QMimeData bad;
    bad.setUrls({QUrl::fromLocalFile(fx->dir() + QStringLiteral("notes.png"))});
    drop(w->grid->geometry().center(), &bad);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const auto reasonShown = [&] {
        QVERIFY2(window->status->text().startsWith(QStringLiteral("无法读取这张图片：")),
                 qPrintable(window->status->text()));
        QVERIFY(!window->busyBar->isVisible());
        QCOMPARE(window->readingList->count(), listed);
    };
    reasonShown();
    if (QTest::currentTestFailed())
        return;
    // A reading under way ends unseen, and none starts over the reason.
    QTRY_VERIFY_WITH_TIMEOUT(!window->service->busy(), kReadingTimeout);
    QTest::qWait(50);
    QVERIFY(!window->service->busy());
    reasonShown();
}

void TestPhotoGui::missingModelIsSaidPlainly()
{
    // The engine looks for its model where this points: an empty folder is a machine without it.
    QTemporaryDir noModel;
    const QByteArray before = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", noModel.path().toLocal8Bit() + '/');
    const auto restore = qScopeGuard([&] {
        if (before.isNull())
            qunsetenv("TESSDATA_PREFIX");
        else
            qputenv("TESSDATA_PREFIX", before);
    });
    auto *mime = new QMimeData;
    mime->setImageData(markingPhoto(QStringLiteral("1AM"), QSize(160, 60)));
    pasteInSearchText(mime);
    PhotoWindow *window = photoWindow();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window->service->busy(), kReadingTimeout);
    QVERIFY2(window->status->text().startsWith(QStringLiteral("照片识别不可用：")),
             qPrintable(window->status->text()));
    QVERIFY(!window->busyBar->isVisible());
    QCOMPARE(window->readingList->count(), 0);
}

QTEST_MAIN(TestPhotoGui)
#include "tst_photo_gui.moc"
