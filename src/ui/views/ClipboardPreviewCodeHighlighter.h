#pragma once

#include "features/clipboard/ClipboardCodeLanguage.h"
#include "features/clipboard/ClipboardHighlightedCode.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class ClipboardHighlightService;
class QTextDocument;

// Colours the code in the open preview's text view. The text is shown plain at once; the whole
// text (up to the service's preview bound) is highlighted on the highlighting thread, a long
// text's first screenful ahead of it, and the styled runs that come back are applied to the
// view's document as character formats, a slice per event-loop turn, so no frame waits for all
// of them: each slice turns only its own runs into formats. Text beyond the bound stays plain.
// Changing the text, the language or the document drops what was pending.
class ClipboardPreviewCodeHighlighter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The text view's document (TextEdit.textDocument).
    Q_PROPERTY(QQuickTextDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    // The text the document shows.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The clip's language as its raw value; empty or unknown: detected by the engine.
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // Runs applied so far, and whether every run of the answer is applied.
    Q_PROPERTY(int appliedRunCount READ appliedRunCount NOTIFY progressChanged)
    Q_PROPERTY(bool isHighlighted READ isHighlighted NOTIFY progressChanged)

public:
    // Work per slice before the event loop gets its turn back.
    static constexpr int sliceBudgetMicroseconds = 3000;

    explicit ClipboardPreviewCodeHighlighter(QObject* parent = nullptr);

    QQuickTextDocument* document() const { return m_document; }
    void setDocument(QQuickTextDocument* document);
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    int appliedRunCount() const { return int(m_nextRange); }
    bool isHighlighted() const { return m_isHighlighted; }

    // The service asked; the application's own by default (tests hand in another).
    void setHighlightService(ClipboardHighlightService* service);
    // The longest single slice so far, in microseconds (the benchmark reads it).
    qint64 longestSliceMicroseconds() const { return m_longestSlice; }

signals:
    void documentChanged();
    void textChanged();
    void languageChanged();
    void activeChanged();
    void progressChanged();
    // Every run is on the document.
    void highlighted();

private:
    void restart();
    void request();
    void receive(quint64 generation, const std::optional<ClipboardHighlightedCode>& code, bool whole);
    void applySlice();
    // Takes the answer waiting for `document`; false when it does not fit the text shown.
    bool takePending(QTextDocument* document);
    ClipboardHighlightService& service() const;

    QPointer<QQuickTextDocument> m_document;
    QString m_text;
    QString m_language;
    bool m_active = true;
    ClipboardHighlightService* m_service = nullptr;
    quint64 m_generation = 0;
    std::optional<ClipboardHighlightedCode> m_pending;
    bool m_pendingIsWhole = false;
    // Whether the whole text's answer has come (a head after it is dropped).
    bool m_hasWhole = false;
    // The answer being applied, and its next run; a head is kept once applied, until the whole
    // that follows it is compared with it.
    ClipboardHighlightedCode m_code;
    bool m_codeIsWhole = false;
    qsizetype m_nextRange = 0;
    qsizetype m_runsPerSlice = 64;
    bool m_isHighlighted = false;
    QTimer m_slice;
    QTimer m_request;
    qint64 m_longestSlice = 0;
};
