/*
 * Decides what a clip holds from its file's name and its recorded content type.
 */
#include "ClipboardItemContentType.h"

std::optional<QString> ClipboardItemContentType::localPath(const ClipboardItem& item)
{
    if (item.kind != ClipboardItem::Kind::File || !item.fileURL || !item.fileURL->isLocalFile())
        return std::nullopt;
    const QString path = item.fileURL->toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

bool ClipboardItemContentType::conforms(const ClipboardItem& item, ContentTypes::Category category)
{
    // A name that does not match settles nothing: the recorded contentUTI is still tried below,
    // and clips of other kinds go straight to it.
    if (item.kind == ClipboardItem::Kind::File && item.fileURL) {
        const QString name = item.fileURL->isLocalFile() ? item.fileURL->toLocalFile() : item.fileURL->path();
        if (ContentTypes::conforms(ContentTypes::typeOfFileByName(name), category))
            return true;
    }
    return item.contentUTI && ContentTypes::conforms(*item.contentUTI, category);
}
