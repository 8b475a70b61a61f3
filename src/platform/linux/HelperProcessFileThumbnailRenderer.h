#pragma once

#include "platform/FileThumbnailRenderer.h"

#include <QObject>
#include <QPromise>
#include <QString>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

// Renders file pictures in the kalvor-thumbnailer helper process, one helper per slot (two by
// default), requests served first come first served. The helper is started with an argument
// vector (never through a shell) on first need, and is killed and started afresh when it crashes,
// answers garbage, passes a request's time limit (5 s, 10 s for a video) or its resident memory
// passes the cap (read from /proc while a request runs); that request ends with a null image and
// one log line naming its kind and the file's size, never its name. GUI thread.
class HelperProcessFileThumbnailRenderer final : public QObject, public FileThumbnailRenderer {
    Q_OBJECT
public:
    struct Limits {
        int slotCount = 2;
        int timeoutMs = 5000;
        int videoTimeoutMs = 10000;
        qint64 memoryCapBytes = qint64(512) * 1024 * 1024;
        // Longest answer accepted from the helper.
        qint64 maximumAnswerBytes = qint64(64) * 1024 * 1024;
        int memoryPollMs = 50;
        // Until the helper reports it is ready (its start-up is not counted against a request).
        int startupTimeoutMs = 30000;
    };

    // `helperPath`: the helper executable; `extraEnvironment`: NAME=value pairs added to the
    // helper's environment (tests switch on the helper's test requests with it).
    explicit HelperProcessFileThumbnailRenderer(QString helperPath, Limits limits, QStringList extraEnvironment = {},
                                                QObject* parent = nullptr);
    explicit HelperProcessFileThumbnailRenderer(QString helperPath, QObject* parent = nullptr)
        : HelperProcessFileThumbnailRenderer(std::move(helperPath), Limits{}, {}, parent)
    { }
    ~HelperProcessFileThumbnailRenderer() override;

    // The helper beside the running executable.
    static QString defaultHelperPath();

    QFuture<QImage> render(const QString& path, Kind kind, QSize box) override;
    QFuture<PdfPage> renderPdfPage(const QString& path, int pageIndex, QSize box) override;
    // A raw request line for the helper (tests send its test requests through it).
    QFuture<QImage> renderRequest(const QByteArray& line, int timeoutMs);

    // How many helpers were started so far (a restart counts).
    int startCount() const { return m_startCount; }
    // The process id of a slot's running helper, or 0.
    qint64 helperProcessID(int slot) const;

private:
    struct Request {
        QByteArray line;
        int timeoutMs = 0;
        QString description; // kind and size, for the log
        // The answer: the picture and, for a PDF page, the document's page count.
        std::shared_ptr<QPromise<PdfPage>> promise;
    };
    struct Slot {
        QProcess* process = nullptr;
        std::optional<Request> current;
        bool isReady = false;
        QByteArray buffer;
        QTimer deadline;
        QTimer memoryPoll;
    };

    QFuture<PdfPage> enqueue(const QByteArray& line, int timeoutMs, const QString& description);
    static QFuture<QImage> imageOf(QFuture<PdfPage> answer);
    void dispatch();
    void start(Slot& slot);
    void readAnswer(Slot& slot);
    void fail(Slot& slot, const QString& reason);
    void finish(Slot& slot, const PdfPage& answer);
    static qint64 residentBytes(qint64 pid);

    QString m_helperPath;
    Limits m_limits;
    QStringList m_extraEnvironment;
    std::vector<std::unique_ptr<Slot>> m_slots;
    std::deque<Request> m_waiting;
    int m_startCount = 0;
};
