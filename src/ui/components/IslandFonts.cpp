#include "IslandFonts.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {
const QStringList systemFontFiles{
    QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf"),
    QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Medium.otf"),
    QStringLiteral("/usr/share/fonts/opentype/inter/Inter-SemiBold.otf"),
    QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Bold.otf"),
};
const QStringList monospacedFontFiles{
    QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf"),
    QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf"),
    QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-SemiBold.ttf"),
    QStringLiteral("/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf"),
};

void loadUnlessKnown(const QString& family, const QStringList& files)
{
    if (QFontDatabase::families().contains(family))
        return;
    for (const QString& file : files) {
        if (QFile::exists(file))
            QFontDatabase::addApplicationFont(file);
    }
}
} // namespace

QString IslandFonts::systemFamily()
{
    return QStringLiteral("Inter");
}

QString IslandFonts::monospacedFamily()
{
    return QStringLiteral("JetBrains Mono");
}

void IslandFonts::ensureLoaded()
{
    static bool loaded = false;
    if (loaded || !qGuiApp)
        return;
    loaded = true;
    loadUnlessKnown(systemFamily(), systemFontFiles);
    loadUnlessKnown(monospacedFamily(), monospacedFontFiles);
    QFont application = QGuiApplication::font();
    application.setFamilies({systemFamily()});
    QGuiApplication::setFont(application);
}

QFont IslandFonts::font(double pixelSize, int weight, bool monospaced)
{
    QFont font(monospaced ? monospacedFamily() : systemFamily());
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    // Code is set without the monospaced face's contextual ligatures: each character keeps its
    // own glyph, as in a terminal, and laying out thousands of lines no longer runs the face's
    // large substitution tables (a 5 000-line preview's layout took about 2.5 times as long with
    // them). Scripts that need shaping to be read are still shaped.
    if (monospaced)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}
