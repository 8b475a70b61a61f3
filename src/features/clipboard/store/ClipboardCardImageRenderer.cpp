/*
 * Decides which picture stands for a clip and makes it at the needed size. bestEffortImage answers
 * at once from the stored thumbnail or the icon cache, shouldUpgrade says whether that is good
 * enough, and resolveHighQuality then works through better sources in the background, ending in
 * finishResolve. Most decisions rest on a few shape and brightness tests that tell content from
 * type icons, so a changed threshold there shifts upgrades, icon choice and card layout together.
 * The icon cache and the verdict cache are shared by the whole process, and their two mutexes are
 * not held at the same time.
 */
#include "ClipboardCardImageRenderer.h"
#include "core/BackgroundWork.h"

#include "features/clipboard/ClipboardFileThumbnail.h"
#include "features/clipboard/ClipboardImageData.h"
#include "platform/ContentTypes.h"
#include "platform/ThemeIconLookup.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QPainter>
#include <QPromise>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

using Kind = ClipboardItem::Kind;

// Zero means that no scale is fixed and the screen decides. Atomic, so it can be set and read from
// different threads.
std::atomic<double> fixedScale{0};

// Type icons by "<path or type>#<size>", shared by every thread: at most 96 icons and a byte
// bound (icons are drawn at 256 pixels or more, so the count alone could hold 200 MiB).
struct WorkspaceIcons {
    // Guards the three fields below, which have to change together.
    QMutex mutex;
    QHash<QString, QImage> images;
    // Holds the same keys as images, once each; eviction takes from the front.
    QList<QString> order; // least to most recently used
    // The sum of cost() over the stored images, adjusted at every insert and removal.
    qsizetype bytes = 0;

    // Estimates four bytes per pixel, so a 256 x 256 icon counts as 256 KiB. The sides are widened
    // to qsizetype before multiplying so that large ones do not overflow int, and an empty image
    // still counts as one pixel.
    static qsizetype cost(const QImage& image)
    {
        return 4 * qsizetype(std::max(1, image.width())) * qsizetype(std::max(1, image.height()));
    }
    // Returns a null image on a miss. A hit moves the key to the back of the order, so even a
    // lookup writes and needs the lock.
    QImage find(const QString& key)
    {
        QMutexLocker lock(&mutex);
        const auto found = images.constFind(key);
        if (found == images.cend())
            return {};
        order.removeOne(key);
        order.append(key);
        return *found;
    }
    void store(const QString& key, const QImage& image)
    {
        QMutexLocker lock(&mutex);
        // Two threads can miss the same key and both store it. The earlier entry is taken out
        // first, or its bytes would be counted twice and its key would stand in the order twice.
        if (const auto found = images.constFind(key); found != images.cend()) {
            bytes -= cost(*found);
            images.erase(found);
            order.removeOne(key);
        }
        images.insert(key, image);
        order.append(key);
        bytes += cost(image);
        // The newest icon stays even when it exceeds the byte bound by itself: 4096 x 4096 costs
        // 64 MiB against a limit of 48, and is kept until the next store. At 256 pixels the count
        // bound acts first (96 icons are 24 MiB), at 1024 pixels the byte bound does (12 icons of
        // 4 MiB).
        while (order.size() > 1
               && (order.size() > ClipboardCardImageRenderer::workspaceIconCountLimit
                   || bytes > ClipboardCardImageRenderer::workspaceIconByteLimit)) {
            const QString oldest = order.takeFirst();
            bytes -= cost(images.take(oldest));
        }
    }
};

WorkspaceIcons& workspaceIcons()
{
    // Built on first use; the language makes that initialisation happen once even when threads
    // race to it.
    static WorkspaceIcons icons;
    return icons;
}

// "Is this picture the type icon" per image identity and clip: the 64 x 64 comparison is not
// repeated on every redraw.
struct IconVerdicts {
    QMutex mutex;
    // Keyed by QImage::cacheKey, which changes when the pixels do, so an altered picture is judged
    // afresh. The clip's id is part of the key because the reference icon depends on the clip.
    QHash<QPair<qint64, QUuid>, bool> verdicts;
};

IconVerdicts& iconVerdicts()
{
    static IconVerdicts verdicts;
    return verdicts;
}

// Takes the last suffix alone ("a.tar.gz" gives "gz") and reads the URL's path, so remote URLs
// have an extension too. Empty without a file URL or suffix.
QString extensionOf(const ClipboardItem& item)
{
    if (!item.fileURL)
        return {};
    return QFileInfo(item.fileURL->path()).suffix().toLower();
}

// The table's entries must be lower case and without a dot, as they are compared exactly with the
// lower-cased extension.
bool extensionIn(const ClipboardItem& item, std::initializer_list<const char*> table)
{
    const QString extension = extensionOf(item);
    if (extension.isEmpty())
        return false;
    return std::any_of(table.begin(), table.end(), [&](const char* entry) { return extension == QLatin1String(entry); });
}

// These tables are a second chance for files whose content type is unknown or falls outside the
// wanted category.
const std::initializer_list<const char*> playableExtensions = {"mov", "mp4", "m4v", "avi", "mkv", "webm", "mp3", "m4a", "wav", "aac"};
const std::initializer_list<const char*> imageExtensions = {"png", "jpg", "jpeg", "gif", "webp", "heic", "tif", "tiff", "bmp"};
const std::initializer_list<const char*> richDocumentExtensions = {"pdf", "png", "jpg", "jpeg", "gif", "webp", "heic",
                                                                   "tif", "tiff", "txt", "rtf", "html", "htm", "md",
                                                                   "csv", "json", "xml", "srt", "vtt", "ass", "ssa"};

// Gives no path for a missing URL, a remote one or an empty path, so callers can use the result
// without further checks.
std::optional<QString> localFilePath(const ClipboardItem& item)
{
    if (!item.fileURL || !item.fileURL->isLocalFile())
        return std::nullopt;
    const QString path = item.fileURL->toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool isMovie(const QMimeType& type) { return type.isValid() && ContentTypes::conforms(type, ContentTypes::Category::Movie); }

// The result's width is the longer side and its height the shorter: 480 x 640 becomes 640 x 480.
QSize longerShorter(QSize pixels) { return QSize(std::max(pixels.width(), pixels.height()), std::min(pixels.width(), pixels.height())); }

} // namespace

// The preview cache and the file renderer are borrowed and must outlive this object. The
// thumbnailer is shared because background tasks keep their own reference to it.
ClipboardCardImageRenderer::ClipboardCardImageRenderer(ClipboardCardPreviewCache& previews, FileThumbnailRenderer* files,
                                                       std::shared_ptr<ThumbnailerService> thumbnailer)
    : m_previews(previews)
    , m_files(files)
    , m_thumbnailer(std::move(thumbnailer))
{
}

double ClipboardCardImageRenderer::backingScale()
{
    if (const double fixed = fixedScale.load(); fixed > 0)
        return fixed;
    // The cast gives null under a plain QCoreApplication or no application at all, so the screen
    // is asked for just when a GUI application exists.
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->devicePixelRatio() : 2.0;
}

void ClipboardCardImageRenderer::setBackingScaleForTesting(double scale) { fixedScale.store(scale); }

int ClipboardCardImageRenderer::renderPixelSize(const ClipboardCardMetrics& metrics, RenderPurpose purpose, double scale)
{
    // Scales above 4 are cut to 4. With the side limited to 2048 below, a render is at most 2048 x
    // 4 x 2 = 16384 pixels. A 200 x 240 card at scale 1.5 gives 360 pixels for the card and 720
    // for the preview.
    const double usable = std::isfinite(scale) && scale > 0 ? std::min(scale, 4.0) : 2.0;
    const double oversample = purpose == RenderPurpose::Preview ? 2.0 : 1.0;
    const double side = std::clamp(std::max(metrics.cardWidth, metrics.cardHeight), 1.0, 2048.0);
    return int(std::ceil(side * usable * oversample));
}

QImage ClipboardCardImageRenderer::fitToPixelBudget(const QImage& image, int maxPixelSize)
{
    // A budget of zero or less means no limit.
    if (image.isNull() || maxPixelSize <= 0)
        return image;
    // The tolerance saves an encode and a decode for a barely visible gain: with a budget of 400,
    // a side of 415 passes and one of 430 is reduced.
    if (std::max(image.width(), image.height()) <= 1.05 * maxPixelSize)
        return image;
    const std::optional<QByteArray> png = ClipboardImageData::thumbnailData(image, maxPixelSize);
    if (!png)
        return image;
    const QImage fitted = ClipboardImageData::decode(*png);
    return fitted.isNull() ? image : fitted;
}

QMimeType ClipboardCardImageRenderer::resolvedContentType(const ClipboardItem& item)
{
    // Overlong type names are not looked up. An overlong or unknown name falls through to the file
    // name instead of ending the search.
    if (item.contentUTI && item.contentUTI->size() <= 256) {
        const QMimeType named = ContentTypes::mimeType(*item.contentUTI);
        if (named.isValid())
            return named;
    }
    if (const std::optional<QString> path = localFilePath(item)) {
        const QMimeType type = ContentTypes::typeOfFileByName(*path);
        // The default type is what Qt reports when it recognises nothing. Treating it as no type
        // leaves the decision to the callers' extension tables.
        if (type.isValid() && !type.isDefault())
            return type;
    }
    return {};
}

// Needs a file URL, local or not. The extension is also tried when the type is known but not audio
// or video.
bool ClipboardCardImageRenderer::isPlayable(const ClipboardItem& item)
{
    if (!item.fileURL)
        return false;
    const QMimeType type = resolvedContentType(item);
    if (type.isValid() && ContentTypes::conforms(type, ContentTypes::Category::AudioVisual))
        return true;
    return extensionIn(item, playableExtensions);
}

// Needs no file: a clip whose contentUTI names an image type qualifies as well.
bool ClipboardCardImageRenderer::isImageFileContent(const ClipboardItem& item)
{
    const QMimeType type = resolvedContentType(item);
    return (type.isValid() && ContentTypes::conforms(type, ContentTypes::Category::Image)) || extensionIn(item, imageExtensions);
}

// Restricted to file and image clips, whatever their type says. The extension decides when no
// category matches.
bool ClipboardCardImageRenderer::prefersRichDocumentPreview(const ClipboardItem& item)
{
    if (item.kind != Kind::File && item.kind != Kind::Image)
        return false;
    const QMimeType type = resolvedContentType(item);
    if (type.isValid()) {
        for (const ContentTypes::Category category : {ContentTypes::Category::Pdf, ContentTypes::Category::Image,
                                                      ContentTypes::Category::Text, ContentTypes::Category::SourceCode}) {
            if (ContentTypes::conforms(type, category))
                return true;
        }
    }
    return extensionIn(item, richDocumentExtensions);
}

// Rich documents are ruled out first, so they are not reduced to an icon even without a thumbnail.
// Playable files then need a picture that could be a frame, other files one that is not icon-like.
bool ClipboardCardImageRenderer::prefersIconOnlyFilePreview(const ClipboardItem& item, const QImage& thumbnail)
{
    if (item.kind != Kind::File || !item.fileURL)
        return false;
    if (prefersRichDocumentPreview(item))
        return false;
    if (isPlayable(item))
        return thumbnail.isNull() || !looksLikeMediaContent(thumbnail, item);
    return thumbnail.isNull() || !isContentThumbnail(thumbnail, item);
}

bool ClipboardCardImageRenderer::isVisuallySquare(QSize pixels)
{
    // Compares width with height at 8 % tolerance: 107 x 100 is square, 110 x 100 is not. The
    // divisor is at least 1, so a zero height does not divide by zero.
    return std::abs(double(pixels.width()) / std::max(pixels.height(), 1) - 1.0) <= 0.08;
}

// Squares within 2 pixels pass at a standard icon size or up to 160 pixels: 257 x 256 and 150 x
// 150 do, 300 x 300 does not. Looser squares such as 150 x 142 pass up to 160 alone. An empty size
// passes too, so callers that care must test for a null image first.
bool ClipboardCardImageRenderer::looksLikeSystemIconGeometry(QSize pixels)
{
    const int longer = std::max(pixels.width(), pixels.height());
    if (std::abs(pixels.width() - pixels.height()) <= 2) {
        for (const int standard : {16, 32, 64, 128, 256, 512, 1024}) {
            if (std::abs(longer - standard) <= 2)
                return true;
        }
        return longer <= 160;
    }
    return isVisuallySquare(pixels) && longer <= 160;
}

// Stretches the image to the target without keeping its aspect ratio. Sides below 1 are raised to
// 1; a null image gives a null result.
QImage ClipboardCardImageRenderer::resampledBitmap(const QImage& image, QSize size)
{
    if (image.isNull())
        return {};
    const QSize target(std::max(1, size.width()), std::max(1, size.height()));
    QImage bitmap(target, QImage::Format_RGBA8888_Premultiplied);
    if (bitmap.isNull())
        return {};
    // A new QImage holds undefined pixels and drawImage blends over them, so without this fill
    // transparent areas would differ from run to run and spoil the byte comparison.
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), target), image);
    painter.end();
    return bitmap;
}

double ClipboardCardImageRenderer::estimatedAverageLuminance(const QImage& image)
{
    const QImage bitmap = resampledBitmap(image, QSize(24, 24));
    if (bitmap.isNull())
        return 1.0;
    double sum = 0;
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            const uchar* pixel = row + 4 * x;
            // RGBA8888 keeps its bytes in this order on every machine, so index 0 is red. The
            // weights add up to 1: opaque white gives 1, black 0.
            sum += 0.2126 * pixel[0] / 255.0 + 0.7152 * pixel[1] / 255.0 + 0.0722 * pixel[2] / 255.0;
        }
    }
    return sum / (bitmap.width() * bitmap.height());
}

// Takes a picture for a blank page when it is at least 64 pixels long, nearly square and bright.
// The ratio is longer to shorter side, so orientation does not matter; a page with A4 proportions
// (about 1.41) exceeds 1.2 and is not caught.
bool ClipboardCardImageRenderer::looksLikeGenericDocumentThumbnail(const QImage& image)
{
    if (image.isNull())
        return false;
    const QSize sides = longerShorter(image.size());
    if (sides.width() < 64)
        return false;
    const double aspect = sides.height() <= 1 ? double(sides.width()) : double(sides.width()) / sides.height();
    if (aspect > 1.2)
        return false;
    return estimatedAverageLuminance(image) >= 0.72;
}

// Both images go through the same redraw, so they agree in format and size and the rows have no
// padding bytes. One differing byte means no match, which is why the icons need to come from the
// same PNG path.
bool ClipboardCardImageRenderer::imagesMatchAtIconSize(const QImage& a, const QImage& b)
{
    const QImage first = resampledBitmap(a, QSize(64, 64));
    const QImage second = resampledBitmap(b, QSize(64, 64));
    if (first.isNull() || second.isNull() || first.sizeInBytes() != second.sizeInBytes())
        return false;
    return std::memcmp(first.constBits(), second.constBits(), size_t(first.sizeInBytes())) == 0;
}

bool ClipboardCardImageRenderer::looksLikeSystemIcon(const ClipboardItem& item, const QImage& image)
{
    if (image.isNull() || (item.kind != Kind::Image && item.kind != Kind::File))
        return false;
    const QSize sides = longerShorter(image.size());
    // A picture clip without a file is judged further only below 96 pixels; from there on it
    // counts as content even when it is square.
    if (item.kind == Kind::Image && !item.fileURL && sides.width() >= 96)
        return false;
    // The shape test comes first because it costs nothing; the pixel comparison below may have to
    // load an icon.
    if (looksLikeSystemIconGeometry(image.size()))
        return true;
    if (!isVisuallySquare(image.size()))
        return false;
    // Reached by squares of unusual size, such as 300 x 300, where shape alone cannot tell an icon
    // from a picture.
    const QPair<qint64, QUuid> key(image.cacheKey(), item.id);
    IconVerdicts& verdicts = iconVerdicts();
    {
        // This lock ends before the icon is fetched, since that takes the icon cache's mutex and
        // may load from the theme. Two threads may then work out the same verdict, and the second
        // insert merely repeats the first.
        QMutexLocker lock(&verdicts.mutex);
        if (const auto found = verdicts.verdicts.constFind(key); found != verdicts.verdicts.cend())
            return *found;
    }
    // The shorter side is the requested size, though icons are made at 256 pixels or more; both
    // pictures are brought to 64 x 64 for the comparison.
    const QImage reference = systemContentIcon(item, sides.height() <= 0 ? 128 : sides.height());
    const bool matches = !reference.isNull() && imagesMatchAtIconSize(image, reference);
    QMutexLocker lock(&verdicts.mutex);
    // The table keeps no order of use, so it is emptied whole at 1024 entries. The cost is that
    // verdicts are worked out again.
    if (verdicts.verdicts.size() >= 1024)
        verdicts.verdicts.clear();
    verdicts.verdicts.insert(key, matches);
    return matches;
}

// For playable files a picture that is not square is content at once, so a bright 16:9 frame is
// not mistaken for a blank page. Other clips can fail by any one of the tests.
bool ClipboardCardImageRenderer::isIconLikeThumbnail(const QImage& image, const ClipboardItem& item)
{
    if (image.isNull())
        return false;
    if (isPlayable(item)) {
        if (!isVisuallySquare(image.size()))
            return false;
        return looksLikeSystemIconGeometry(image.size()) || looksLikeGenericDocumentThumbnail(image);
    }
    return (item.kind == Kind::File && looksLikeSystemIconGeometry(image.size())) || looksLikeGenericDocumentThumbnail(image)
           || looksLikeSystemIcon(item, image);
}

// Applies to file clips with a URL. Image files are held to the stricter icon test because real
// pictures may be square: a 300 x 300 photo stays unless it matches the type icon, while a 300 x
// 300 thumbnail of an archive gives way to the icon.
bool ClipboardCardImageRenderer::shouldPreferWorkspaceFileIcon(const QImage& image, const ClipboardItem& item)
{
    if (image.isNull() || item.kind != Kind::File || !item.fileURL)
        return false;
    if (isPlayable(item)) {
        if (!isVisuallySquare(image.size()))
            return false;
        return looksLikeSystemIconGeometry(image.size()) || looksLikeGenericDocumentThumbnail(image);
    }
    if (isImageFileContent(item))
        return looksLikeSystemIcon(item, image);
    return isVisuallySquare(image.size()) || looksLikeGenericDocumentThumbnail(image);
}

// Square pictures do not count as media content, so square cover art on an audio file is treated
// like an icon.
bool ClipboardCardImageRenderer::looksLikeMediaContent(const QImage& image, const ClipboardItem& item)
{
    return !image.isNull() && isPlayable(item) && !isIconLikeThumbnail(image, item) && !isVisuallySquare(image.size());
}

bool ClipboardCardImageRenderer::looksLikeMediaContentFrame(const QImage& image, const ClipboardItem& item) const
{
    return looksLikeMediaContent(image, item);
}

// Goes from specific to general: text/plain gives text-plain, text-x-generic, then
// application-octet-stream. Folders return early so that they do not end up with a file icon, and
// an invalid type leaves just the last name.
QStringList ClipboardCardImageRenderer::iconNamesFor(const QMimeType& type)
{
    QStringList names;
    if (type.isValid() && type.name() == QLatin1String("inode/directory"))
        return {QStringLiteral("inode-directory"), QStringLiteral("folder")};
    if (type.isValid()) {
        names << type.iconName();
        if (type.genericIconName() != type.iconName())
            names << type.genericIconName();
    }
    names << QStringLiteral("application-octet-stream");
    return names;
}

// A file's key is its path, not its type, so two PDFs have separate entries. The size is part of
// the key because the same icon is kept once per render size.
QString ClipboardCardImageRenderer::workspaceIconCacheKey(const ClipboardItem& item, double renderSize)
{
    QString base;
    if (item.fileURL)
        base = item.fileURL->isLocalFile() ? item.fileURL->toLocalFile() : item.fileURL->path();
    else if (item.contentUTI)
        base = item.contentUTI->left(256);
    else
        base = ClipboardItem::kindRawValue(item.kind);
    return base + QLatin1Char('#') + QString::number(std::lround(renderSize));
}

QImage ClipboardCardImageRenderer::sharpenedIcon(const QImage& icon, int renderSize)
{
    if (icon.isNull())
        return {};
    // Always through the same PNG thumbnail as the type icons stored at capture, so the two
    // renditions of one icon are the same pixels.
    const int side = std::max(renderSize, 256);
    // When encoding or decoding fails, the icon is returned as it came, which is better than none
    // but may not match a stored one byte for byte.
    if (const std::optional<QByteArray> png = ClipboardImageData::sharpThumbnailData(icon, side)) {
        const QImage sharp = ClipboardImageData::decode(*png);
        if (!sharp.isNull())
            return sharp;
    }
    return icon;
}

namespace {
QImage loadSharpIcon(const QStringList& names, int renderSize)
{
    // The same lower bound as in sharpenedIcon, so the theme is asked for the size the icon is
    // then redrawn at.
    const int side = std::max(renderSize, 256);
    for (const QString& name : names) {
        const QImage icon = ThemeIconLookup::load(name, side);
        if (!icon.isNull())
            return ClipboardCardImageRenderer::sharpenedIcon(icon, renderSize);
    }
    return {};
}
} // namespace

// The cache is asked first and its lock released before anything is loaded, so a slow theme lookup
// does not hold up other threads. Without cachedOnly a miss may load on the calling thread.
QImage ClipboardCardImageRenderer::systemContentIcon(const ClipboardItem& item, int renderSize, bool cachedOnly)
{
    const QString key = workspaceIconCacheKey(item, renderSize);
    if (QImage cached = workspaceIcons().find(key); !cached.isNull())
        return cached;
    if (cachedOnly)
        return {};
    QMimeType type;
    // Here the file's name wins over contentUTI, the reverse of resolvedContentType. A picture
    // clip with neither a file nor a known type gets the PNG icon; other such clips get none.
    if (item.fileURL) {
        const QString path = item.fileURL->isLocalFile() ? item.fileURL->toLocalFile() : item.fileURL->path();
        type = ContentTypes::typeOfFileByName(path);
    } else if (item.contentUTI && ContentTypes::mimeType(item.contentUTI->left(256)).isValid()) {
        type = ContentTypes::mimeType(*item.contentUTI);
    } else if (item.kind == Kind::Image) {
        type = QMimeDatabase().mimeTypeForName(QStringLiteral("image/png"));
    } else {
        return {};
    }
    const QImage icon = loadSharpIcon(iconNamesFor(type), renderSize);
    // Failures are not cached, so a later call tries the theme again.
    if (!icon.isNull())
        workspaceIcons().store(key, icon);
    return icon;
}

QImage ClipboardCardImageRenderer::genericDocumentFallbackIcon(int renderSize)
{
    // The key has the form workspaceIconCacheKey gives a clip without a file, so a clip of this
    // very type shares the entry.
    const QString key = QStringLiteral("application/octet-stream#") + QString::number(renderSize);
    if (QImage cached = workspaceIcons().find(key); !cached.isNull())
        return cached;
    const QImage icon = loadSharpIcon({QStringLiteral("application-octet-stream"), QStringLiteral("text-x-generic")}, renderSize);
    if (!icon.isNull())
        workspaceIcons().store(key, icon);
    return icon;
}

// Uses the preview size and may load icons on the calling thread, unlike bestEffortImage. Null
// when the fallback icon cannot be loaded either.
QImage ClipboardCardImageRenderer::resolvedFileIcon(const ClipboardItem& item, const ClipboardCardMetrics& metrics) const
{
    const int size = renderPixelSize(metrics, RenderPurpose::Preview, backingScale());
    const QImage icon = systemContentIcon(item, size);
    return icon.isNull() ? genericDocumentFallbackIcon(size) : icon;
}

qsizetype ClipboardCardImageRenderer::workspaceIconCacheCount()
{
    WorkspaceIcons& icons = workspaceIcons();
    QMutexLocker lock(&icons.mutex);
    return icons.images.size();
}

void ClipboardCardImageRenderer::clearWorkspaceIconsForTesting()
{
    {
        // The inner block releases the icon mutex before the verdict mutex is taken. The verdicts
        // are dropped as well, since they were reached against the icons just removed.
        WorkspaceIcons& icons = workspaceIcons();
        QMutexLocker lock(&icons.mutex);
        icons.images.clear();
        icons.order.clear();
        icons.bytes = 0;
    }
    IconVerdicts& verdicts = iconVerdicts();
    QMutexLocker lock(&verdicts.mutex);
    verdicts.verdicts.clear();
}

// A type icon is inadequate at any size. Clips that are not pictures and have no file are accepted
// as they are, as there is no better source to render from.
bool ClipboardCardImageRenderer::hasAdequateThumbnail(
    const ClipboardItem& item, const QImage& image, const ClipboardCardMetrics& metrics, RenderPurpose purpose, double scale)
{
    if (looksLikeSystemIcon(item, image))
        return false;
    if (!item.fileURL && item.kind != Kind::Image)
        return true;
    // A picture somewhat below the render size still passes: for 480 pixels, 346 is enough and 345
    // is not.
    return std::max(image.width(), image.height()) >= 0.72 * renderPixelSize(metrics, purpose, scale);
}

bool ClipboardCardImageRenderer::shouldUpgradeCard(const ClipboardItem& item, const QImage& current, double scale)
{
    if (item.kind != Kind::Image && item.kind != Kind::File)
        return false;
    // With nothing shown yet, an upgrade is worthwhile when there is something to make a picture
    // from: stored data for a picture clip without a file, otherwise the file.
    if (current.isNull()) {
        if (item.kind == Kind::Image && !item.fileURL)
            return item.thumbnailData.has_value();
        return item.fileURL.has_value();
    }
    return !hasAdequateThumbnail(item, current, ClipboardCardMetrics::standard(), RenderPurpose::Card, scale);
}

// Playable clips are left out because prefersInteractivePreview claims them. The rest are measured
// against the card's render size, not the larger preview size.
bool ClipboardCardImageRenderer::shouldUpgradeForPreview(const ClipboardItem& item, const QImage& current, double scale)
{
    return !isPlayable(item) && shouldUpgradeCard(item, current, scale);
}

// Picture clips qualify without a check of their sources; file clips need a URL or stored data.
bool ClipboardCardImageRenderer::shouldAttemptBlankThumbnailRecovery(const ClipboardItem& item)
{
    if (item.kind == Kind::Image)
        return true;
    if (item.kind == Kind::File)
        return item.fileURL.has_value() || item.thumbnailData.has_value();
    return false;
}

bool ClipboardCardImageRenderer::shouldUpgrade(const ClipboardItem& item, const QImage& current) const
{
    return shouldUpgradeCard(item, current, backingScale());
}

// The order matters: movies are inset whatever their frame's shape, image files are not, and the
// remaining files go by shape. Nothing but the image's size is read.
bool ClipboardCardImageRenderer::prefersInsetFileIconLayout(const QImage& image, const ClipboardItem& item)
{
    if (item.kind != Kind::File)
        return false;
    if (isMovie(resolvedContentType(item)))
        return true;
    if (isImageFileContent(item))
        return false;
    return looksLikeSystemIconGeometry(image.size()) || isVisuallySquare(image.size());
}

ClipboardCardImageRenderer::DisplayMode ClipboardCardImageRenderer::displayMode(
    QSize pixels, QSizeF targetSize, const ClipboardItem* item, const QImage& image)
{
    // Without an image, an empty one of the same size stands in, as the layout test looks at the
    // size alone.
    if (item && prefersInsetFileIconLayout(image.isNull() ? QImage(pixels, QImage::Format_ARGB32) : image, *item))
        return DisplayMode::Fit;
    const double target = std::max(targetSize.width(), targetSize.height());
    const int longer = std::max(pixels.width(), pixels.height());
    const double aspect = pixels.height() <= 1 ? double(pixels.width()) : double(pixels.width()) / pixels.height();
    // With a target of 200, pictures up to 250 pixels long are fitted, and so are larger landscape
    // ones. A 240 x 300 picture (ratio 0.8, under 400) is fitted too, while 600 x 800 (ratio 0.75,
    // over 400) fills.
    if (longer <= 1.25 * target)
        return DisplayMode::Fit;
    if (aspect > 1.15)
        return DisplayMode::Fit;
    if (aspect > 0.72 && aspect < 1.38 && longer < 2 * target)
        return DisplayMode::Fit;
    return DisplayMode::Fill;
}

// Uses the longer side over the shorter, so tall strips count as well as wide ones: 1000 x 400 and
// 400 x 1000 both give 2.5.
bool ClipboardCardImageRenderer::prefersFitPresentationCheap(QSize pixels)
{
    const QSize sides = longerShorter(pixels);
    const double ratio = sides.height() <= 1 ? double(sides.width()) : double(sides.width()) / sides.height();
    return ratio > 1.45;
}

// Icons get the wider margin, fitted pictures a narrow one and filling pictures none. The second
// ratio test catches tall pictures that displayMode would crop: 400 x 600 has ratio 1.5 and is
// fitted, 600 x 800 with 1.33 can still fill.
ClipboardCardImageRenderer::CardThumbnailLayout ClipboardCardImageRenderer::cardThumbnailLayout(
    const QImage& image, QSizeF targetSize, const ClipboardItem& item)
{
    if (prefersInsetFileIconLayout(image, item))
        return {DisplayMode::Fit, 12};
    if (displayMode(image.size(), targetSize, &item, image) == DisplayMode::Fit || prefersFitPresentationCheap(image.size()))
        return {DisplayMode::Fit, 6};
    return {DisplayMode::Fill, 0};
}

QImage ClipboardCardImageRenderer::bestEffortImage(const ClipboardItem& item, const ClipboardCardMetrics& metrics)
{
    const QImage stored = m_previews.thumbnailImage(item);
    if (!stored.isNull() && !shouldPreferWorkspaceFileIcon(stored, item))
        return stored;
    // Reached without a URL just when nothing is stored, so the result is then a null image.
    if (!item.fileURL)
        return stored;
    // The GUI thread loads no theme icons: a cached one is shown at once, else the stored picture
    // (or nothing) until the upgrade brings the icon.
    const QImage icon = systemContentIcon(item, renderPixelSize(metrics, RenderPurpose::Card, backingScale()), true);
    return icon.isNull() ? stored : icon;
}

// Static, so the background tasks that call it need no pointer to the renderer and can outlast it.
QImage ClipboardCardImageRenderer::finishResolve(const ClipboardItem& item, const QImage& filePicture, const QImage& stored,
                                                 int pixelSize, bool tryOtherFileSources, const std::function<bool()>& cancelled,
                                                 ThumbnailerService* thumbnailer, const QStringList& typeNames)
{
    // No value means "try the next source", which covers both a missing picture and the type icon.
    // Accepted pictures are brought down to the pixel budget.
    const auto accepted = [&](const QImage& image) -> std::optional<QImage> {
        if (image.isNull() || looksLikeSystemIcon(item, image))
            return std::nullopt;
        return fitToPixelBudget(image, pixelSize);
    };
    if (auto picture = accepted(filePicture))
        return *picture;
    // Without a file there is no better source for a picture clip, so its stored thumbnail is
    // tried before the slower steps.
    if (item.kind == Kind::Image && !stored.isNull() && !item.fileURL) {
        if (auto picture = accepted(stored))
            return *picture;
    }
    // A cancelled run returns a null image, not a lesser picture; an empty cancelled function
    // means it cannot be cancelled.
    if (cancelled && cancelled())
        return {};
    if (tryOtherFileSources) {
        if (const std::optional<QString> path = localFilePath(item)) {
            // The thumbnail is read from the cache in both cases: the service reports success and
            // the picture is fetched by a second lookup.
            std::optional<QByteArray> cached = ClipboardFileThumbnail::cachedThumbnail(*path);
            // Nothing current in the cache: the desktop's thumbnailer writes an entry there.
            if (!cached && thumbnailer && !typeNames.isEmpty() && !(cancelled && cancelled())
                && thumbnailer->makeThumbnail(QUrl::fromLocalFile(QFileInfo(*path).absoluteFilePath()), typeNames, pixelSize,
                                              thumbnailerWait, cancelled))
                cached = ClipboardFileThumbnail::cachedThumbnail(*path);
            if (cached) {
                // The thumbnail has to pass the same test, since a thumbnailer may have produced
                // just the type icon.
                if (auto picture = accepted(ClipboardImageData::decode(*cached)))
                    return *picture;
            }
        }
    }
    // A different test from the one above: a stored picture that is nothing but a square or blank
    // page gives way to the icon for ordinary files, but is kept for picture clips.
    if (!stored.isNull() && !shouldPreferWorkspaceFileIcon(stored, item))
        return fitToPixelBudget(stored, pixelSize);
    if (cancelled && cancelled())
        return {};
    if (item.fileURL)
        return systemContentIcon(item, pixelSize);
    return stored.isNull() ? QImage() : fitToPixelBudget(stored, pixelSize);
}

QFuture<QImage> ClipboardCardImageRenderer::resolveHighQuality(
    const ClipboardItem& item, const ClipboardCardMetrics& metrics, RenderPurpose purpose)
{
    // The scale, the stored thumbnail and the type are read here on the calling thread. The tasks
    // below receive copies and do not touch this object or its preview cache.
    const int pixelSize = renderPixelSize(metrics, purpose, backingScale());
    const QImage stored = m_previews.thumbnailImage(item);
    const QMimeType type = resolvedContentType(item);
    std::optional<QString> path = localFilePath(item);
    // Only regular local files are opened; the helper checks again when it opens one.
    if (path && !QFileInfo(*path).isFile())
        path.reset();
    const bool movie = isMovie(type);
    const bool pdf = type.isValid() && ContentTypes::conforms(type, ContentTypes::Category::Pdf);

    // QPromise cannot be copied, so the tasks share one through a pointer. The future is taken
    // from it before the promise is handed on.
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> result = promise->future();
    promise->start();
    // Holds the promise weakly so that the check does not keep it alive; a promise that is gone
    // counts as cancelled.
    const auto cancelled = [weak = std::weak_ptr<QPromise<QImage>>(promise)] {
        const auto held = weak.lock();
        return !held || held->isCanceled();
    };

    if (path && m_files && (movie || pdf)) {
        const FileThumbnailRenderer::Kind kind = movie ? FileThumbnailRenderer::Kind::VideoFrame : FileThumbnailRenderer::Kind::PdfPage;
        // The picture is made elsewhere and the remaining steps run on the background pool.
        // Passing false skips the thumbnail cache and the service, so a failed render falls back
        // to the stored thumbnail or the icon.
        m_files->render(QFileInfo(*path).absoluteFilePath(), kind, QSize(pixelSize, pixelSize))
            .then(BackgroundWork::pool(), [promise, item, stored, pixelSize, cancelled](const QImage& picture) {
                if (!promise->isCanceled())
                    promise->addResult(finishResolve(item, picture, stored, pixelSize, false, cancelled));
                // Called after a cancellation too, or someone waiting on the future would not be
                // released.
                promise->finish();
            });
        return result;
    }
    const bool imageFile = path && type.isValid() && ContentTypes::conforms(type, ContentTypes::Category::Image);
    // Movies get here when there is no file renderer and then go straight to the stored thumbnail
    // or icon, while PDFs in that case may still use the thumbnail cache and the service.
    const bool otherSources = path && type.isValid() && !movie;
    // The names the thumbnailer service may know the type by: canonical first, then its aliases.
    const QStringList typeNames = type.isValid() ? QStringList{type.name()} + type.aliases() : QStringList();
    // The copied shared pointer keeps the service alive until the task ends, even if the renderer
    // is destroyed first.
    BackgroundWork::pool()->start([promise, item, stored, pixelSize, cancelled, imageFile, otherSources, path,
                                   thumbnailer = m_thumbnailer, typeNames] {
        QImage picture;
        // Decoded scaled to the render size, under the allocation limit.
        if (imageFile && !promise->isCanceled())
            picture = ClipboardImageData::decodeFile(*path, pixelSize);
        if (!promise->isCanceled())
            promise->addResult(finishResolve(item, picture, stored, pixelSize, otherSources, cancelled, thumbnailer.get(), typeNames));
        // Finishes in every case, with a result or, when cancelled, without one.
        promise->finish();
    });
    return result;
}

// Works from the given URL and not from the clip. There is no fallback to a thumbnail or icon: a
// missing renderer, a remote URL or anything but a regular file gives a finished future with a
// null image.
QFuture<QImage> ClipboardCardImageRenderer::videoFrameImage(
    const ClipboardItem& item, const QUrl& url, const ClipboardCardMetrics& metrics, RenderPurpose purpose)
{
    Q_UNUSED(item);
    if (!m_files || !url.isLocalFile())
        return QtFuture::makeReadyFuture(QImage());
    const QFileInfo info(url.toLocalFile());
    if (!info.isFile())
        return QtFuture::makeReadyFuture(QImage());
    const int pixelSize = renderPixelSize(metrics, purpose, backingScale());
    return m_files->render(info.absoluteFilePath(), FileThumbnailRenderer::Kind::VideoFrame, QSize(pixelSize, pixelSize));
}

// Without a file renderer the base class answers. The path and page index are passed on unchecked.
QFuture<FileThumbnailRenderer::PdfPage> ClipboardCardImageRenderer::previewPdfPage(const QString& path, int pageIndex, QSize box)
{
    if (!m_files)
        return ClipboardCardPreviewRenderer::previewPdfPage(path, pageIndex, box);
    return m_files->renderPdfPage(path, pageIndex, box);
}
