// The photo, fitted whole into the view; dragging the mouse marks a box around the marking, a click without
// dragging asks for the marking nearest to it (on a whole board, the part clicked). The box is kept in image
// pixels.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class PhotoView : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent = nullptr);

    // A new picture, without a box.
    void setImage(const QImage &image);
    // The next frame of a live picture: the box stays while the size does.
    void setFrame(const QImage &image);
    const QImage &image() const { return image_; }
    QRect box() const { return box_; }
    // Shows box (image pixels) as the one marked, as for the place a click found; says nothing.
    void setBox(const QRect &box);
    // Where the picture is drawn, in view coordinates.
    QRectF pictureRect() const;

Q_SIGNALS:
    // The user marked a box (image pixels) or took it away (a null rectangle).
    void boxChanged(const QRect &box);
    // The user clicked the picture without dragging, at point (image pixels); the box is taken away.
    void clicked(QPoint point);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Marks box and says so, unless it is the one already marked.
    void setBoxAndSay(const QRect &box);

    QImage image_;
    QPixmap fitted_; // the picture scaled once per size, not at every paint
    QRect box_;
    QPoint dragStart_;
    QRect dragging_; // view coordinates while the mouse is down
};
