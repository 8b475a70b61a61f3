/*
 * Describes fonts as small compile-time tokens that become a QFont only when font() is called. The
 * fixed styles are constexpr tokens, and the gadget properties let QML read a token's fields.
 */
#pragma once

#include <QFont>
#include <QMetaType>
#include <QObject>

// One island font: size in points (Qt logical pixels), weight and design.
struct IslandFontToken {
    Q_GADGET
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(int weight MEMBER weight)
    Q_PROPERTY(bool monospaced MEMBER monospaced)

public:
    // The defaults equal the body style: 13 points, normal weight, not monospaced.
    double size = 13;
    int weight = QFont::Normal;
    bool monospaced = false;

    QFont font() const;

    bool operator==(const IslandFontToken&) const = default;
};

// The island's fixed text styles. Rounded designs of the key caps and strips use the same family.
struct IslandTypography {
    // These initialisers are positional, so reordering the token's fields would change what each
    // number means.
    static constexpr IslandFontToken title{17, QFont::DemiBold, false};
    static constexpr IslandFontToken contentTitle{16, QFont::Bold, false};
    static constexpr IslandFontToken body{13, QFont::Normal, false};
    static constexpr IslandFontToken bodyMedium{13, QFont::Medium, false};
    static constexpr IslandFontToken bodySemibold{13, QFont::DemiBold, false};
    static constexpr IslandFontToken small{12, QFont::Medium, false};
    static constexpr IslandFontToken smallSemibold{12, QFont::DemiBold, false};
    static constexpr IslandFontToken caption{11, QFont::Medium, false};
    static constexpr IslandFontToken captionSemibold{11, QFont::DemiBold, false};
    // Differs from captionSemibold only in the monospaced flag.
    static constexpr IslandFontToken captionTabular{11, QFont::DemiBold, true};
    static constexpr IslandFontToken micro{10, QFont::Medium, false};
    static constexpr IslandFontToken microSemibold{10, QFont::DemiBold, false};
    // Has the same values as microSemibold, so the two compare equal.
    static constexpr IslandFontToken sectionLabel{10, QFont::DemiBold, false};
    static constexpr IslandFontToken monoMicro{10, QFont::DemiBold, true};
};

// Must stay at global scope, after the complete type.
Q_DECLARE_METATYPE(IslandFontToken)
