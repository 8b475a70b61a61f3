#pragma once

#include "ClipboardCardMediaPreviewModel.h"
#include "features/clipboard/ClipboardHighlightedCode.h"
#include "features/clipboard/store/ClipboardStore.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

// A code clip's text on its card: the styled runs of its card presentation's highlighted code
// drawn run by run through QTextLayout format ranges (never as HTML), in the monospaced code font,
// at most a few lines. It reads the presentation when its clip changes and again only when
// `refreshToken` changes (the slot raises it when the store announces this clip, as it does when
// the colours arrive). Until the presentation has the runs, the same text is drawn plain in the
// same font, so the card does not reflow when the colours come. Takes no input.
class ClipboardCardCodeText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ClipboardStore* store READ store WRITE setStore NOTIFY storeChanged)
    // The clip, by its id as text.
    Q_PROPERTY(QString itemKey READ itemKey WRITE setItemKey NOTIFY itemKeyChanged)
    Q_PROPERTY(int refreshToken READ refreshToken WRITE setRefreshToken NOTIFY refreshTokenChanged)
    // A card's preview value: when set, the runs come from it (read again only when the value
    // changes) and the store is not read at all.
    Q_PROPERTY(ClipboardCardMediaPreviewModel* previewModel READ previewModel WRITE setPreviewModel NOTIFY previewModelChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY maximumLineCountChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    // The styled runs are drawn (false: the plain text while they are made, or no code).
    Q_PROPERTY(bool isHighlighted READ isHighlighted NOTIFY codeChanged)
    // The number of styled runs drawn (tests read it).
    Q_PROPERTY(int runCount READ runCount NOTIFY codeChanged)

public:
    static constexpr int defaultMaximumLineCount = 7;

    explicit ClipboardCardCodeText(QQuickItem* parent = nullptr);

    ClipboardStore* store() const { return m_store; }
    void setStore(ClipboardStore* store);
    QString itemKey() const { return m_itemID.isNull() ? QString() : m_itemID.toString(QUuid::WithoutBraces); }
    void setItemKey(const QString& key);
    int refreshToken() const { return m_refreshToken; }
    void setRefreshToken(int token);
    ClipboardCardMediaPreviewModel* previewModel() const;
    void setPreviewModel(ClipboardCardMediaPreviewModel* model);
    int maximumLineCount() const { return m_maximumLineCount; }
    void setMaximumLineCount(int count);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size);
    bool isHighlighted() const { return m_isHighlighted; }
    int runCount() const { return int(m_code.runs.size()); }
    const ClipboardHighlightedCode& code() const { return m_code; }

    // The runs as character formats over the code's text: each run's colour (else
    // `defaultColor`), weight, slant and underline; runs outside the text are cut to it.
    static QList<QTextLayout::FormatRange> formatRanges(const ClipboardHighlightedCode& code, const QColor& defaultColor);
    // One run's range over a text of `textSize` characters; none when nothing of it is inside.
    static std::optional<QTextLayout::FormatRange> formatRange(const ClipboardHighlightedCode::Run& run, int textSize, const QColor& defaultColor);

    void paint(QPainter* painter) override;

signals:
    void storeChanged();
    void itemKeyChanged();
    void refreshTokenChanged();
    void previewModelChanged();
    void maximumLineCountChanged();
    void fontSizeChanged();
    void codeChanged();

private:
    void reload();
    void show(const ClipboardHighlightedCode& code, bool highlighted);

    QPointer<ClipboardStore> m_store;
    QUuid m_itemID;
    int m_refreshToken = 0;
    QPointer<ClipboardCardMediaPreviewModel> m_previewModel;
    int m_maximumLineCount = defaultMaximumLineCount;
    double m_fontSize = ClipboardHighlightedCode::fontPointSize;
    ClipboardHighlightedCode m_code;
    bool m_isHighlighted = false;
};
