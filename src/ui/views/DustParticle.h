#pragma once

#include <QList>
#include <QUuid>

// One speck of a delete effect: where it starts (fractions of the overlay's size, 0 to 0.99), its
// diameter and how far it travels over the whole effect (points; positive: right and down). The
// patterns are fixed, so every delete looks the same; only the ids are fresh.
struct DustParticle {
    QUuid id;
    double x = 0;
    double y = 0;
    double size = 0;
    double driftX = 0;
    double driftY = 0;

    static constexpr int count = 26;

    // A clipboard card's 26 specks: sizes 2 to 5 pt, drifting −27 to 27 pt sideways and 10 to
    // 35 pt down.
    static QList<DustParticle> makeParticles()
    {
        QList<DustParticle> particles;
        particles.reserve(count);
        for (int i = 0; i < count; ++i)
            particles.append({QUuid::createUuid(), ((37 * i) % 100) / 100.0, ((53 * i) % 100) / 100.0, double(i % 4 + 2),
                              double((i % 7) - 3) * 9, 5.0 * (i % 6) + 10});
        return particles;
    }
};
