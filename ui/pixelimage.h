// SPDX-License-Identifier: MIT
// pixelimage.h: an image control that stretches its picture to its size without smoothing.
#pragma once

#include <QImage>
#include <QWidget>

namespace brumlo {

class PixelImage : public QWidget
{
    Q_OBJECT
public:
    explicit PixelImage(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    const QImage &image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

} // namespace brumlo
