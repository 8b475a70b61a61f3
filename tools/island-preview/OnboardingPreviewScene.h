#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>

// The permissions setup page over a session on the scripted permissions, in named states: for
// looking at each step and each card state (screenshots).
class OnboardingPreviewScene {
public:
    OnboardingPreviewScene();
    ~OnboardingPreviewScene();

    static QStringList stateNames();
    // Renders one state; a null image for an unknown name.
    QImage render(const QString& state, bool reduceMotion);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};
