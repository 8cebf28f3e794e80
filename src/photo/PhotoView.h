// The photo, fitted whole into the view; dragging the mouse marks a box around the marking, a click without
// dragging takes the box away again. The box is kept in image pixels.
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
    // Where the picture is drawn, in view coordinates.
    QRectF pictureRect() const;

Q_SIGNALS:
    // The user marked a box (image pixels) or took it away (a null rectangle).
    void boxChanged(const QRect &box);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage image_;
    QPixmap fitted_; // the picture scaled once per size, not at every paint
    QRect box_;
    QPoint dragStart_;
    QRect dragging_; // view coordinates while the mouse is down
};
