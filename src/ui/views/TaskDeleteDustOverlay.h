#pragma once

#include "DustDeleteOverlay.h"
#include "TaskDeleteDustParticle.h"

// The task detail's delete effect: the card darkens (black at 0.36) under a red edge (0.34) while
// 34 white specks (0.66) drift apart and fade.
class TaskDeleteDustOverlay : public DustDeleteOverlay {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TaskDeleteDustOverlay(QQuickItem* parent = nullptr)
        : DustDeleteOverlay(Look{0.36, 0.34, 0.66, TaskDeleteDustParticle::makeParticles()}, 16, parent)
    {
    }
};
