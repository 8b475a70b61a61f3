#pragma once

#include <QList>
#include <QUuid>

// One speck of the task detail's delete effect: where it starts (fractions of the overlay's
// size), its diameter and how far it travels over the whole effect (points). The pattern is
// fixed, so every delete looks the same; only the ids are fresh.
struct TaskDeleteDustParticle {
    QUuid id;
    double x = 0;
    double y = 0;
    double size = 0;
    double driftX = 0;
    double driftY = 0;

    static constexpr int count = 34;

    static QList<TaskDeleteDustParticle> makeParticles()
    {
        QList<TaskDeleteDustParticle> particles;
        particles.reserve(count);
        for (int i = 0; i < count; ++i)
            particles.append({QUuid::createUuid(), ((29 * i) % 100) / 100.0, ((47 * i) % 100) / 100.0, double(i % 4 + 2),
                              double((i % 9) - 4) * 10, 5.0 * (i % 7) + 12});
        return particles;
    }
};
