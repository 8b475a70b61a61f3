/*
 * Decides how a clip is shown in the large preview and words the header around it. make() settles
 * on one form (code, text, link, image, Quick Look or a fallback) from the clip's style, kind,
 * file and thumbnail, and small helpers fill in just the fields that form uses. The header
 * functions work from the clip alone, apart from the current time and whether a source icon was
 * found. Nothing is kept between calls.
 */
#include "ClipboardPreviewPresentation.h"

#include "ClipboardCardFooterPresentation.h"
#include "ClipboardCardImageRenderer.h"
#include "ClipboardPreviewZoomPolicy.h"
#include "features/clipboard/capture/ClipboardSourceAppMetadata.h"

#include <cmath>

using R = ClipboardCardImageRenderer;

namespace {

ClipboardPreviewPresentation presenting(ClipboardPreviewPresentation::Kind kind)
{
    ClipboardPreviewPresentation presentation;
    presentation.kind = kind;
    return presentation;
}

ClipboardPreviewPresentation imageOf(const QImage& image)
{
    ClipboardPreviewPresentation presentation = presenting(ClipboardPreviewPresentation::Kind::Image);
    presentation.image = image;
    return presentation;
}

ClipboardPreviewPresentation textOf(ClipboardPreviewPresentation::Kind kind, const QString& text)
{
    ClipboardPreviewPresentation presentation = presenting(kind);
    presentation.text = text;
    return presentation;
}

ClipboardPreviewPresentation quickLookOf(const QUrl& url)
{
    ClipboardPreviewPresentation presentation = presenting(ClipboardPreviewPresentation::Kind::QuickLook);
    presentation.fileURL = url;
    return presentation;
}

} // namespace

int ClipboardPreviewPresentation::renderPixelSize(double backingScale)
{
    return R::renderPixelSize(ClipboardCardMetrics::preview(), R::RenderPurpose::Preview, backingScale);
}

ClipboardPreviewPresentation ClipboardPreviewPresentation::make(const ClipboardItem& item, const QImage& thumbnail)
{
    return make(item, thumbnail, R::backingScale());
}

ClipboardPreviewPresentation ClipboardPreviewPresentation::make(const ClipboardItem& item, const QImage& thumbnail, double backingScale)
{
    // The title stands in only for a missing preview; a preview that is present but empty stays
    // empty.
    const QString text = item.preview.value_or(item.title);
    // Checked before the kind, so a link or file clip styled as code is shown as code. With empty
    // text it falls through and its kind decides.
    if (item.previewStyle == ClipboardItem::PreviewStyle::Code && !text.isEmpty())
        return textOf(Kind::Code, text);

    const bool hasThumbnail = !thumbnail.isNull();
    switch (item.kind) {
    case ClipboardItem::Kind::Text:
        return textOf(Kind::Text, text);
    case ClipboardItem::Kind::Image:
        // A thumbnail that looks like a system icon is passed over while there is a file to open.
        // Without a file it is used after all, as the last choice before the fallback.
        if (hasThumbnail && !R::looksLikeSystemIcon(item, thumbnail))
            return imageOf(thumbnail);
        if (item.fileURL)
            return quickLookOf(*item.fileURL);
        return hasThumbnail ? imageOf(thumbnail) : presenting(Kind::Fallback);
    case ClipboardItem::Kind::File: {
        if (!item.fileURL)
            return hasThumbnail ? imageOf(thumbnail) : presenting(Kind::Fallback);
        // Quick Look is preferred for files. What follows handles those better shown as an icon:
        // first the thumbnail, if it is an icon and not a generic document, then the system's
        // icon, then a drawn generic one. An image is returned in each case.
        if (!R::prefersIconOnlyFilePreview(item, thumbnail))
            return quickLookOf(*item.fileURL);
        if (hasThumbnail && R::isIconLikeThumbnail(thumbnail, item) && !R::looksLikeGenericDocumentThumbnail(thumbnail))
            return imageOf(thumbnail);
        const int size = renderPixelSize(backingScale);
        const QImage icon = R::systemContentIcon(item, size);
        return imageOf(icon.isNull() ? R::genericDocumentFallbackIcon(size) : icon);
    }
    case ClipboardItem::Kind::Link: {
        ClipboardPreviewPresentation presentation = textOf(Kind::Link, text);
        presentation.linkSubtitle = item.subtitle.value_or(QStringLiteral("Link"));
        return presentation;
    }
    case ClipboardItem::Kind::Unknown:
        // Uses the preview itself and not the text above, so a clip with nothing but a title gets
        // the fallback.
        return item.preview ? textOf(Kind::Text, *item.preview) : presenting(Kind::Fallback);
    }
    // Each case above returns, so this is reached only by a value outside the enumerators.
    return presenting(Kind::Fallback);
}

QImage ClipboardPreviewPresentation::preferredStaticPreviewImage(
    const ClipboardItem& item, const QImage& cachedThumbnail, const QImage& presentationImage)
{
    // The cached thumbnail wins only when it shows the clip's content and is not a mere icon.
    // Otherwise the presentation's image is returned, even if it is null.
    if (!cachedThumbnail.isNull() && R::isContentThumbnail(cachedThumbnail, item))
        return cachedThumbnail;
    return presentationImage;
}

QString ClipboardPreviewPresentation::iconName(const ClipboardItem& item)
{
    switch (item.kind) {
    case ClipboardItem::Kind::Text:
        // The code style changes the icon of text clips only; a link styled as code keeps the link
        // icon.
        return item.previewStyle == ClipboardItem::PreviewStyle::Code ? QStringLiteral("chevron.left.forwardslash.chevron.right")
                                                                      : QStringLiteral("text.alignleft");
    case ClipboardItem::Kind::Image:
        return QStringLiteral("photo");
    case ClipboardItem::Kind::File:
        return QStringLiteral("doc");
    case ClipboardItem::Kind::Link:
        return QStringLiteral("link");
    case ClipboardItem::Kind::Unknown:
        break;
    }
    return QStringLiteral("questionmark.app.dashed");
}

QString ClipboardPreviewPresentation::headerSubtitle(const ClipboardItem& item, const QDateTime& now)
{
    const QString separator = QStringLiteral(" \u00B7 ");
    // Gives the content type and the age joined by a middle dot, with the zoom hint as a third
    // part only for clips that can be zoomed.
    QString subtitle = ClipboardCardDisplayMetadata::make(item).contentTypeLabel + separator
                       + ClipboardRelativeTimeFormatter::label(item.createdAt, now);
    if (ClipboardPreviewZoomPolicy::supportsZoom(item))
        subtitle += separator + QString::fromUtf8(zoomHint);
    return subtitle;
}

ClipboardPreviewPresentation::SourceBadge ClipboardPreviewPresentation::sourceBadge(const ClipboardItem& item, bool hasSourceIcon)
{
    // The order matters: a remote clip whose icon was found gets the icon, not the remote badge.
    // The dashed badge is left for a clip that names its application but has no icon and is not
    // remote.
    if (hasSourceIcon)
        return SourceBadge::Icon;
    if (ClipboardSourceAppMetadata::isRemoteSource(item.sourceBundleIdentifier, item.sourceAppName))
        return SourceBadge::Remote;
    if (!item.sourceAppName)
        return SourceBadge::None;
    return SourceBadge::AppDashed;
}

QString ClipboardPreviewPresentation::sourceName(const ClipboardItem& item)
{
    return item.sourceAppName.value_or(QStringLiteral("Source app"));
}

QString ClipboardPreviewPresentation::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::Image:
        return QStringLiteral("image");
    case Kind::QuickLook:
        return QStringLiteral("quickLook");
    case Kind::Code:
        return QStringLiteral("code");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Link:
        return QStringLiteral("link");
    // Shares the final return with values outside the enumerators, so the function always yields a
    // name.
    case Kind::Fallback:
        break;
    }
    return QStringLiteral("fallback");
}

QString ClipboardPreviewPresentation::rawValue(SourceBadge badge)
{
    switch (badge) {
    case SourceBadge::Icon:
        return QStringLiteral("icon");
    case SourceBadge::Remote:
        return QStringLiteral("remote");
    case SourceBadge::None:
        return QStringLiteral("none");
    case SourceBadge::AppDashed:
        break;
    }
    return QStringLiteral("appDashed");
}
