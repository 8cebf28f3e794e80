// Where photos come into the main window: the photo button, a file or picture dropped anywhere on the
// window, and Ctrl+V of a picture or a copied image file in the search text (text still pastes as text).
// Each opens the photo window; a reading the user picks there goes to `search`.
#pragma once

#include <QObject>

#include <functional>

class PhotoWindow;
class QImage;
class QRect;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class QWidget;

// The small camera button that opens the photo window.
QPushButton *makePhotoButton(QWidget *parent);

class PhotoIntake : public QObject
{
    Q_OBJECT

public:
    // Watches window and every widget in it as they are now; child of window.
    PhotoIntake(QWidget &window, QLineEdit &searchText, QAbstractButton &button,
                std::function<void(const QString &code)> search);

    // Made on first use, a window of its own closed with the main window.
    PhotoWindow &photoWindow();

Q_SIGNALS:
    // The photo window's request to keep a reading as the user's part (see PhotoWindow).
    void addAsPartRequested(const QString &code, const QImage &image, const QRect &box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &window_;
    QLineEdit &searchText_;
    std::function<void(const QString &)> search_;
    PhotoWindow *photoWindow_ = nullptr;
};
