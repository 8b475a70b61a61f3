/*
 * Test double that stands between the history and the disk. A test adds rules with fail(), the
 * history then works through the overridden operations, and the overrides that can report an error
 * ask faulted() before they hand the call to the disk object. A match returns false without
 * touching the disk, so the files stay as the earlier steps left them. Rules stay in force until
 * heal().
 */
#pragma once

// The real file operations with faults injected by rule: "writing anything whose path ends in
// manifest.json fails with 'No space left on device'", and so on.

#include "features/clipboard/persistence/ClipboardHistoryDiskFileSystem.h"

#include <QList>
#include <QString>

class FaultyFileSystem final : public ClipboardHistoryFileSystem {
public:
    // Names the operations a rule can refuse. Reading a type, a stamp or a folder's names has no
    // value here, so those queries pass straight through.
    enum class Operation { Read,
                           Write,
                           Remove,
                           Snapshot,
                           Rename,
                           CreateFolder,
                           SyncFolder,
                           Append };

    // Every `operation` on a path containing `pathFragment` fails with `error` (all paths when the
    // fragment is empty).
    void fail(Operation operation, const QString& pathFragment, const QString& error = QStringLiteral("No space left on device"))
    {
        // Rules add up, so a test can refuse several operations at once; the first match in the
        // order added supplies the error text.
        m_rules.append({operation, pathFragment, error});
    }
    // Drops the rules but keeps the failure count.
    void heal() { m_rules.clear(); }
    int failures() const { return m_failures; }

    EntryType entryType(const QString& path) const override { return m_disk.entryType(path); }
    bool readFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error) override
    {
        return !faulted(Operation::Read, path, error) && m_disk.readFile(path, maxBytes, bytes, error);
    }
    bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error) override
    {
        return !faulted(Operation::Write, path, error) && m_disk.writeFileAtomically(path, bytes, error);
    }
    bool appendToFile(const QString& path, qint64 offset, const QByteArray& bytes, QString* error) override
    {
        return !faulted(Operation::Append, path, error) && m_disk.appendToFile(path, offset, bytes, error);
    }
    bool removeFile(const QString& path, QString* error) override
    {
        return !faulted(Operation::Remove, path, error) && m_disk.removeFile(path, error);
    }
    bool snapshotFile(const QString& source, const QString& destination, QString* error) override
    {
        // The destination is matched, so a rule names the copy that cannot be made, such as
        // manifest.json.bak.
        return !faulted(Operation::Snapshot, destination, error) && m_disk.snapshotFile(source, destination, error);
    }
    bool rename(const QString& from, const QString& to, QString* error) override
    {
        // The source is matched here, because the new name of a file kept aside is not known
        // beforehand.
        return !faulted(Operation::Rename, from, error) && m_disk.rename(from, to, error);
    }
    bool ensurePrivateFolder(const QString& path, QString* error) override
    {
        return !faulted(Operation::CreateFolder, path, error) && m_disk.ensurePrivateFolder(path, error);
    }
    QString fileStamp(const QString& path) const override { return m_disk.fileStamp(path); }
    QStringList entryNames(const QString& folder) const override { return m_disk.entryNames(folder); }
    bool syncFolder(const QString& folder, QString* error) override
    {
        return !faulted(Operation::SyncFolder, folder, error) && m_disk.syncFolder(folder, error);
    }

private:
    struct Rule {
        Operation operation;
        QString fragment;
        QString error;
    };

    bool faulted(Operation operation, const QString& path, QString* error)
    {
        for (const Rule& rule : m_rules) {
            // A substring test: the fragment manifest.json also matches manifest.json.bak, and an
            // empty fragment matches every path.
            if (rule.operation == operation && path.contains(rule.fragment)) {
                ++m_failures;
                if (error)
                    *error = QStringLiteral("%1: %2").arg(path.section(QLatin1Char('/'), -1), rule.error);
                return true;
            }
        }
        return false;
    }

    ClipboardHistoryDiskFileSystem m_disk;
    QList<Rule> m_rules;
    int m_failures = 0;
};
