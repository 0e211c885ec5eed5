// SPDX-License-Identifier: MIT
#include "pixelimage.h"

#include <QPainter>

namespace brumlo {

PixelImage::PixelImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PixelImage::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void PixelImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    // Pixel art: every picture pixel stays a hard-edged block at any scale.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), m_image);
}

} // namespace brumlo
