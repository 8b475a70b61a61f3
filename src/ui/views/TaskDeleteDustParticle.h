#pragma once

#include "DustParticle.h"

// The task detail's pattern of specks: 34 of them, drifting further than a clipboard card's.
struct TaskDeleteDustParticle {
    static constexpr int count = 34;

    static QList<DustParticle> makeParticles()
    {
        QList<DustParticle> particles;
        particles.reserve(count);
        for (int i = 0; i < count; ++i)
            particles.append({QUuid::createUuid(), ((29 * i) % 100) / 100.0, ((47 * i) % 100) / 100.0, double(i % 4 + 2),
                              double((i % 9) - 4) * 10, 5.0 * (i % 7) + 12});
        return particles;
    }
};
