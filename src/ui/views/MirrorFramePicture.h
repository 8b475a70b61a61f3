#pragma once

#include <QImage>
#include <QSize>
#include <QVideoFrame>

// A camera frame as the mirror's picture, painted on the CPU for the software scene graph (which
// cannot draw Qt's video node): the frame scaled to cover `pixels` and cropped about its centre
// (as VideoOutput.PreserveAspectCrop), flipped left to right when `flip` holds, sampled bilinearly
// as the OpenGL picture is, with the frame's own YUV matrix and range. Only the covered pixels are
// converted, so a 1280 x 720 frame costs the preview's size, not the frame's. A null image when the
// frame cannot be read.
namespace MirrorFramePicture {
QImage draw(const QVideoFrame& frame, QSize pixels, bool flip);
}
