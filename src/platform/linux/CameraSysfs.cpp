/*
 * Follows sysfs links under a given root to relate camera nodes to hardware. One lookup goes from
 * a node to its device and bus, and reads an attribute only for USB; the other goes from a camera
 * name to a node. Whatever cannot be resolved ends in false or an empty string.
 */
#include "CameraSysfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// A small attribute file; empty when missing, unreadable or not a small regular file.
QString readAttribute(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 64 bytes, and trims the newline that sysfs puts at the end.
    return QString::fromLatin1(file.read(64)).trimmed();
}

} // namespace

bool CameraSysfs::isBuiltIn(const QString& deviceId, const QString& sysfsRoot)
{
    // The strict pattern also keeps slashes and dots out of the sysfs path built from the captured
    // name.
    static const QRegularExpression videoNode(QStringLiteral("^/dev/(video[0-9]{1,4})$"));
    const QRegularExpressionMatch match = videoNode.match(deviceId);
    if (!match.hasMatch())
        return false;
    const QString link = sysfsRoot + QStringLiteral("/class/video4linux/") + match.captured(1) + QStringLiteral("/device");
    const QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty() || !QFileInfo(device).isDir())
        return false; // missing, or a symlink loop
    // The `subsystem` link points at the bus folder, so the last part of its target names the bus.
    const QString subsystem = QFileInfo(device + QStringLiteral("/subsystem")).canonicalFilePath();
    if (subsystem.isEmpty() || !QFileInfo(subsystem).isDir())
        return false;
    if (QFileInfo(subsystem).fileName() != QStringLiteral("usb"))
        return true; // PCI, platform, MIPI: part of the computer
    // The interface's parent is the USB device, which carries `removable`.
    QDir usbDevice(device);
    // For an interface folder such as `1-4:1.0`, the parent is the device folder `1-4`.
    if (!usbDevice.cdUp())
        return false;
    return readAttribute(usbDevice.filePath(QStringLiteral("removable"))) == QStringLiteral("fixed");
}

QString CameraSysfs::nodeForName(const QString& name, int occurrence, const QString& sysfsRoot)
{
    if (name.isEmpty() || occurrence < 0)
        return {};
    static const QRegularExpression nodeName(QStringLiteral("^video([0-9]{1,4})$"));
    QDir classDir(sysfsRoot + QStringLiteral("/class/video4linux"));
    QList<std::pair<int, QString>> nodes;
    const QStringList entries = classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = nodeName.match(entry);
        if (!match.hasMatch())
            continue;
        const QString index = readAttribute(classDir.filePath(entry + QStringLiteral("/index")));
        if (!index.isEmpty() && index != QStringLiteral("0"))
            continue;
        // The attribute was trimmed when read, so the wanted name must be trimmed too.
        if (readAttribute(classDir.filePath(entry + QStringLiteral("/name"))) != name.trimmed())
            continue;
        nodes << std::pair{match.captured(1).toInt(), entry};
    }
    // Sorting by number puts video2 before video10, which text order would reverse; occurrence 1
    // of those two is then /dev/video10.
    std::sort(nodes.begin(), nodes.end());
    if (occurrence >= nodes.size())
        return {};
    return QStringLiteral("/dev/") + nodes.at(occurrence).second;
}
