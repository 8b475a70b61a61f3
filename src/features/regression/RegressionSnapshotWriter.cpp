#include "RegressionSnapshotWriter.h"

#include "platform/AppFolder.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

bool RegressionSnapshotWriter::write(const RegressionSnapshot& snapshot, const QString& path, QString* error)
{
    if (!AppFolder::ensurePrivateFolder(QFileInfo(path).path(), error))
        return false;
    const QByteArray data = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The temporary file gets the final mode before anything is in it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}
