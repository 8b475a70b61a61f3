#pragma once

#include "IslandPictureItem.h"

#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

// The mirror's picture where Qt Quick draws with its software renderer, which leaves a
// VideoOutput empty. It offers a sink as VideoOutput does (the camera session hands the frames to
// it) and draws each frame as one picture of its own size (MirrorFramePicture): the scene graph
// then repaints only this item's area for a camera frame, not the whole island. It fills itself as
// VideoOutput.PreserveAspectCrop does, and shows the picture flipped left to right unless the
// frame is marked as mirrored already, so the picture is flipped exactly once.
class MirrorSoftwareVideoOutput : public IslandPictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)

public:
    explicit MirrorSoftwareVideoOutput(QQuickItem* parent = nullptr);

    Q_INVOKABLE QVideoSink* videoSink() const { return m_sink; }

protected:
    QImage pictureFor(const QSizeF& size, double devicePixelRatio) const override;
    double pictureMargin() const override { return 0; }

private:
    void show(const QVideoFrame& frame);

    QVideoSink* m_sink;
    QVideoFrame m_frame;
};
