#include "MirrorSoftwareVideoOutput.h"

#include "MirrorFramePicture.h"

#include <QVideoFrameFormat>
#include <cmath>

MirrorSoftwareVideoOutput::MirrorSoftwareVideoOutput(QQuickItem* parent)
    : IslandPictureItem(parent)
    , m_sink(new QVideoSink(this))
{
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &MirrorSoftwareVideoOutput::show);
}

void MirrorSoftwareVideoOutput::show(const QVideoFrame& frame)
{
    // The frame is only kept here; it is drawn when the window next renders, so frames that
    // arrive faster than the window draws cost nothing.
    m_frame = frame;
    invalidatePicture();
}

QImage MirrorSoftwareVideoOutput::pictureFor(const QSizeF& size, double devicePixelRatio) const
{
    const QSize pixels(static_cast<int>(std::lround(size.width() * devicePixelRatio)),
                       static_cast<int>(std::lround(size.height() * devicePixelRatio)));
    QImage picture = MirrorFramePicture::draw(m_frame, pixels, !m_frame.surfaceFormat().isMirrored());
    picture.setDevicePixelRatio(devicePixelRatio);
    return picture;
}
