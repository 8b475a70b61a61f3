#pragma once

#include "features/media/LiveMediaLayoutMetrics.h"
#include "features/media/LiveMediaPresentation.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class LiveActivityStore;
class NotchPanelModel;
class SettingsStore;

// Everything the now-playing card shows, derived from the Live store, the settings, the panel
// model's reveal latches and the card's place in the Live tab (density, height, alone or not).
// The card's QML only reads these members; each notifies only when its value changes. The
// position-dependent members (progress, elapsed and length texts) follow `now`, which the card's
// progress timer writes while a progress line is on screen.
class LiveMediaCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LiveActivityStore* store READ store WRITE setStore NOTIFY storeChanged)
    Q_PROPERTY(SettingsStore* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(NotchPanelModel* panelModel READ panelModel WRITE setPanelModel NOTIFY panelModelChanged)
    // 0 spacious (the card alone), 1 duo (two sections), 2 compact (three sections).
    Q_PROPERTY(int density READ density WRITE setDensity NOTIFY densityChanged)
    Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY cardHeightChanged)
    Q_PROPERTY(bool isSoloCard READ isSoloCard WRITE setIsSoloCard NOTIFY isSoloCardChanged)
    Q_PROPERTY(bool isSectionRevealed READ isSectionRevealed WRITE setIsSectionRevealed NOTIFY isSectionRevealedChanged)
    Q_PROPERTY(bool suppressRevealMotion READ suppressRevealMotion WRITE setSuppressRevealMotion NOTIFY
                   suppressRevealMotionChanged)
    // The Live tab's content height: when above 0, the Live layout budget (over the settings'
    // visible sections) gives the density, the card height and whether the card stands alone, and
    // the three properties above are ignored.
    Q_PROPERTY(double availableHeight READ availableHeight WRITE setAvailableHeight NOTIFY availableHeightChanged)
    Q_PROPERTY(QDateTime now READ now WRITE setNow NOTIFY nowChanged)
    // The application's ambient context: it has a palette, and it asks for the hero look.
    Q_PROPERTY(bool cinemaIsActive READ cinemaIsActive WRITE setCinemaIsActive NOTIFY cinemaIsActiveChanged)
    Q_PROPERTY(bool cinemaUsesHero READ cinemaUsesHero WRITE setCinemaUsesHero NOTIFY cinemaUsesHeroChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY elapsedTextChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationTextChanged)
    // The density in use (the budget's when `availableHeight` is set): 0 spacious, 1 duo, 2 compact.
    Q_PROPERTY(int layoutDensity READ layoutDensity NOTIFY layoutDensityChanged)
    Q_PROPERTY(int surfaceMode READ surfaceMode NOTIFY surfaceModeChanged)                                      // LiveMediaSurfaceMode as a number: 0 disabled, 1 track, 2 checking, 3 nothing playing, 4 permission, 5 unreachable.
    Q_PROPERTY(bool showsKnownTrackMetadata READ showsKnownTrackMetadata NOTIFY showsKnownTrackMetadataChanged) // A track is known.
    Q_PROPERTY(bool warmCacheReadyToShow READ warmCacheReadyToShow NOTIFY warmCacheReadyToShowChanged)          // The section opened with a track already at hand.
    Q_PROPERTY(bool showsPlayingContent READ showsPlayingContent NOTIFY showsPlayingContentChanged)             // The track's playing content (artwork, controls, progress) shows.
    Q_PROPERTY(bool showsActivePlayback READ showsActivePlayback NOTIFY showsActivePlaybackChanged)             // ...and it plays.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)                                           // The known track plays (the play/pause symbol).
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)                                                    // The card's first line (plain text).
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY subtitleChanged)                                           // The card's second line (plain text).
    Q_PROPERTY(bool usesPanelMediaChrome READ usesPanelMediaChrome NOTIFY usesPanelMediaChromeChanged)          // The card shares the tab with another section.
    Q_PROPERTY(bool usesSoloIdleLayout READ usesSoloIdleLayout NOTIFY usesSoloIdleLayoutChanged)
    Q_PROPERTY(bool usesSoloLoadingLayout READ usesSoloLoadingLayout NOTIFY usesSoloLoadingLayoutChanged)
    Q_PROPERTY(bool centresBody READ centresBody NOTIFY centresBodyChanged)                                                    // The solo body is centred rather than top-leading.
    Q_PROPERTY(bool shouldHoldMediaSectionHidden READ shouldHoldMediaSectionHidden NOTIFY shouldHoldMediaSectionHiddenChanged) // Transparent and lowered until the section is revealed.
    Q_PROPERTY(bool animatesSectionReveal READ animatesSectionReveal NOTIFY animatesSectionRevealChanged)                      // The section reveal animates (no suppression, not latched).
    Q_PROPERTY(bool animatesBodyPresence READ animatesBodyPresence NOTIFY animatesBodyPresenceChanged)                         // The bodies animate when the playing content shows.
    Q_PROPERTY(QColor mediaAccent READ mediaAccent NOTIFY mediaAccentChanged)                                                  // Mint for headphones, blue for speakers, cyan without an output.
    Q_PROPERTY(QColor headerAccent READ headerAccent NOTIFY headerAccentChanged)                                               // The section header's accent.
    Q_PROPERTY(QString openProviderHelp READ openProviderHelp NOTIFY openProviderHelpChanged)                                  // "Open Music" / "Open Spotify"; empty without a track.
    Q_PROPERTY(bool canOpenProviderApp READ canOpenProviderApp NOTIFY canOpenProviderAppChanged)                               // A tap opens the player.
    Q_PROPERTY(bool hasVisibleOutput READ hasVisibleOutput NOTIFY hasVisibleOutputChanged)                                     // The output pill shows.
    Q_PROPERTY(QString outputLabel READ outputLabel NOTIFY outputLabelChanged)                                                 // The pill's caption.
    Q_PROPERTY(QString outputIcon READ outputIcon NOTIFY outputIconChanged)                                                    // The pill's symbol.
    Q_PROPERTY(QString outputVolumeText READ outputVolumeText NOTIFY outputVolumeTextChanged)                                  // "46%" or "--".
    Q_PROPERTY(QString outputBatteryText READ outputBatteryText NOTIFY outputBatteryTextChanged)                               // Headphones' battery ("80%"), empty otherwise.
    Q_PROPERTY(bool usesCompactOutputChrome READ usesCompactOutputChrome NOTIFY usesCompactOutputChromeChanged)
    Q_PROPERTY(double outputChromeHeight READ outputChromeHeight NOTIFY outputChromeHeightChanged)
    Q_PROPERTY(double outputChromeCornerRadius READ outputChromeCornerRadius NOTIFY outputChromeCornerRadiusChanged)
    Q_PROPERTY(bool hasTrackProgress READ hasTrackProgress NOTIFY hasTrackProgressChanged)          // The track has a length: the progress shows.
    Q_PROPERTY(bool showsProgressFooter READ showsProgressFooter NOTIFY showsProgressFooterChanged) // The duo footer band shows the progress (else it stays reserved).
    Q_PROPERTY(bool canControl READ canControl NOTIFY canControlChanged)                            // The transport buttons are enabled.
    Q_PROPERTY(double controlsOpacity READ controlsOpacity NOTIFY controlsOpacityChanged)           // 0.38 when the player takes no commands.
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY playPauseSymbolChanged)
    Q_PROPERTY(double controlSpacing READ controlSpacing NOTIFY controlSpacingChanged)
    Q_PROPERTY(QString artworkIdentity READ artworkIdentity NOTIFY artworkIdentityChanged)                   // Changes when the shown artwork's bytes change; empty without artwork.
    Q_PROPERTY(bool hasProviderIcon READ hasProviderIcon NOTIFY hasProviderIconChanged)                      // The provider badge shows.
    Q_PROPERTY(bool artworkIsStale READ artworkIsStale NOTIFY artworkIsStaleChanged)                         // The bytes belong to another track.
    Q_PROPERTY(bool usesCompactArtworkGlow READ usesCompactArtworkGlow NOTIFY usesCompactArtworkGlowChanged) // A compact panel card's glow.
    Q_PROPERTY(double panelHeaderBodySpacing READ panelHeaderBodySpacing NOTIFY panelHeaderBodySpacingChanged)
    Q_PROPERTY(double cardHeightValue READ cardHeightValue NOTIFY cardHeightValueChanged)    // The card's fixed height.
    Q_PROPERTY(double playRegionHeight READ playRegionHeight NOTIFY playRegionHeightChanged) // The body slot (at least 1).
    Q_PROPERTY(double footerBandHeight READ footerBandHeight NOTIFY footerBandHeightChanged)
    Q_PROPERTY(double progressTopSpacing READ progressTopSpacing NOTIFY progressTopSpacingChanged)
    Q_PROPERTY(double artworkSize READ artworkSize NOTIFY artworkSizeChanged)
    Q_PROPERTY(double bodySpacing READ bodySpacing NOTIFY bodySpacingChanged)
    Q_PROPERTY(double controlWidth READ controlWidth NOTIFY controlWidthChanged)
    Q_PROPERTY(double controlHeight READ controlHeight NOTIFY controlHeightChanged)
    Q_PROPERTY(double controlIconSize READ controlIconSize NOTIFY controlIconSizeChanged)
    Q_PROPERTY(double titleRowHeight READ titleRowHeight NOTIFY titleRowHeightChanged)          // The compact title row.
    Q_PROPERTY(double progressRowHeight READ progressRowHeight NOTIFY progressRowHeightChanged) // The compact inline progress line.
    // The cinema look: a palette, playing content shown, and the cover (if the player sends one) at hand.
    Q_PROPERTY(bool usesCinemaPresentation READ usesCinemaPresentation NOTIFY usesCinemaPresentationChanged)
    // The card alone in the tab (the hero form): its corner radii, header, padding and texts.
    Q_PROPERTY(double cinemaCardCornerRadius READ cinemaCardCornerRadius NOTIFY cinemaCardCornerRadiusChanged)
    Q_PROPERTY(double cardClipCornerRadius READ cardClipCornerRadius NOTIFY cardClipCornerRadiusChanged)
    Q_PROPERTY(double panelHeaderHeight READ panelHeaderHeight NOTIFY panelHeaderHeightChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY headerTitleChanged)
    Q_PROPERTY(double cardPadding READ cardPadding NOTIFY cardPaddingChanged)
    // The artwork slot: the cover's corner radius, the margin kept for its glow, whether it is the
    // hero's cover, and whether its placeholder shows the loading look (else the idle look).
    Q_PROPERTY(double artworkCornerRadius READ artworkCornerRadius NOTIFY artworkCornerRadiusChanged)
    Q_PROPERTY(double artworkGlowInset READ artworkGlowInset NOTIFY artworkGlowInsetChanged)
    Q_PROPERTY(bool isHeroArtwork READ isHeroArtwork NOTIFY isHeroArtworkChanged)
    Q_PROPERTY(bool artworkPlaceholderLoading READ artworkPlaceholderLoading NOTIFY artworkPlaceholderLoadingChanged)

public:
    explicit LiveMediaCardModel(QObject* parent = nullptr);

    LiveActivityStore* store() const { return m_store; }
    void setStore(LiveActivityStore* store);
    SettingsStore* settings() const { return m_settings; }
    void setSettings(SettingsStore* settings);
    NotchPanelModel* panelModel() const { return m_panelModel; }
    void setPanelModel(NotchPanelModel* model);
    int density() const { return m_density; }
    void setDensity(int density);
    double cardHeight() const { return m_cardHeight; }
    void setCardHeight(double height);
    bool isSoloCard() const { return m_isSoloCard; }
    void setIsSoloCard(bool value);
    bool isSectionRevealed() const { return m_isSectionRevealed; }
    void setIsSectionRevealed(bool value);
    bool suppressRevealMotion() const { return m_suppressRevealMotion; }
    void setSuppressRevealMotion(bool value);
    double availableHeight() const { return m_availableHeight; }
    void setAvailableHeight(double height);
    QDateTime now() const { return m_now; }
    void setNow(const QDateTime& now);
    bool cinemaIsActive() const { return m_cinemaIsActive; }
    void setCinemaIsActive(bool value);
    bool cinemaUsesHero() const { return m_cinemaUsesHero; }
    void setCinemaUsesHero(bool value);
    double progress() const { return m_progress; }
    const QString& elapsedText() const { return m_elapsedText; }
    const QString& durationText() const { return m_durationText; }

    int layoutDensity() const { return m_values.layoutDensity; }
    int surfaceMode() const { return m_values.surfaceMode; }
    bool showsKnownTrackMetadata() const { return m_values.showsKnownTrackMetadata; }
    bool warmCacheReadyToShow() const { return m_values.warmCacheReadyToShow; }
    bool showsPlayingContent() const { return m_values.showsPlayingContent; }
    bool showsActivePlayback() const { return m_values.showsActivePlayback; }
    bool isPlaying() const { return m_values.isPlaying; }
    const QString& title() const { return m_values.title; }
    const QString& subtitle() const { return m_values.subtitle; }
    bool usesPanelMediaChrome() const { return m_values.usesPanelMediaChrome; }
    bool usesSoloIdleLayout() const { return m_values.usesSoloIdleLayout; }
    bool usesSoloLoadingLayout() const { return m_values.usesSoloLoadingLayout; }
    bool centresBody() const { return m_values.centresBody; }
    bool shouldHoldMediaSectionHidden() const { return m_values.shouldHoldMediaSectionHidden; }
    bool animatesSectionReveal() const { return m_values.animatesSectionReveal; }
    bool animatesBodyPresence() const { return m_values.animatesBodyPresence; }
    const QColor& mediaAccent() const { return m_values.mediaAccent; }
    const QColor& headerAccent() const { return m_values.headerAccent; }
    const QString& openProviderHelp() const { return m_values.openProviderHelp; }
    bool canOpenProviderApp() const { return m_values.canOpenProviderApp; }
    bool hasVisibleOutput() const { return m_values.hasVisibleOutput; }
    const QString& outputLabel() const { return m_values.outputLabel; }
    const QString& outputIcon() const { return m_values.outputIcon; }
    const QString& outputVolumeText() const { return m_values.outputVolumeText; }
    const QString& outputBatteryText() const { return m_values.outputBatteryText; }
    bool usesCompactOutputChrome() const { return m_values.usesCompactOutputChrome; }
    double outputChromeHeight() const { return m_values.outputChromeHeight; }
    double outputChromeCornerRadius() const { return m_values.outputChromeCornerRadius; }
    bool hasTrackProgress() const { return m_values.hasTrackProgress; }
    bool showsProgressFooter() const { return m_values.showsProgressFooter; }
    bool canControl() const { return m_values.canControl; }
    double controlsOpacity() const { return m_values.controlsOpacity; }
    const QString& playPauseSymbol() const { return m_values.playPauseSymbol; }
    double controlSpacing() const { return m_values.controlSpacing; }
    const QString& artworkIdentity() const { return m_values.artworkIdentity; }
    bool hasProviderIcon() const { return m_values.hasProviderIcon; }
    bool artworkIsStale() const { return m_values.artworkIsStale; }
    bool usesCompactArtworkGlow() const { return m_values.usesCompactArtworkGlow; }
    double panelHeaderBodySpacing() const { return m_values.panelHeaderBodySpacing; }
    double cardHeightValue() const { return m_values.cardHeightValue; }
    double playRegionHeight() const { return m_values.playRegionHeight; }
    double footerBandHeight() const { return m_values.footerBandHeight; }
    double progressTopSpacing() const { return m_values.progressTopSpacing; }
    double artworkSize() const { return m_values.artworkSize; }
    double bodySpacing() const { return m_values.bodySpacing; }
    double controlWidth() const { return m_values.controlWidth; }
    double controlHeight() const { return m_values.controlHeight; }
    double controlIconSize() const { return m_values.controlIconSize; }
    double titleRowHeight() const { return m_values.titleRowHeight; }
    double progressRowHeight() const { return m_values.progressRowHeight; }
    bool usesCinemaPresentation() const { return m_values.usesCinemaPresentation; }
    double cinemaCardCornerRadius() const { return m_values.cinemaCardCornerRadius; }
    double cardClipCornerRadius() const { return m_values.cardClipCornerRadius; }
    double panelHeaderHeight() const { return m_values.panelHeaderHeight; }
    const QString& headerTitle() const { return m_values.headerTitle; }
    double cardPadding() const { return m_values.cardPadding; }
    double artworkCornerRadius() const { return m_values.artworkCornerRadius; }
    double artworkGlowInset() const { return m_values.artworkGlowInset; }
    bool isHeroArtwork() const { return m_values.isHeroArtwork; }
    bool artworkPlaceholderLoading() const { return m_values.artworkPlaceholderLoading; }

    // The presentation the members are derived from.
    LiveMediaPresentationState presentation() const;

    // Records in the panel model that the card has revealed the current track (and its artwork),
    // so later changes while the island stays open show at once. Runs on creation (`componentComplete`
    // of the card calls it) and on each change of the reveal flag, the status, the track or its
    // artwork bytes.
    Q_INVOKABLE void syncMediaRevealPresence();

signals:
    void storeChanged();
    void settingsChanged();
    void panelModelChanged();
    void densityChanged();
    void cardHeightChanged();
    void isSoloCardChanged();
    void isSectionRevealedChanged();
    void suppressRevealMotionChanged();
    void availableHeightChanged();
    void nowChanged();
    void cinemaIsActiveChanged();
    void cinemaUsesHeroChanged();
    void progressChanged();
    void elapsedTextChanged();
    void durationTextChanged();
    void layoutDensityChanged();
    void surfaceModeChanged();
    void showsKnownTrackMetadataChanged();
    void warmCacheReadyToShowChanged();
    void showsPlayingContentChanged();
    void showsActivePlaybackChanged();
    void isPlayingChanged();
    void titleChanged();
    void subtitleChanged();
    void usesPanelMediaChromeChanged();
    void usesSoloIdleLayoutChanged();
    void usesSoloLoadingLayoutChanged();
    void centresBodyChanged();
    void shouldHoldMediaSectionHiddenChanged();
    void animatesSectionRevealChanged();
    void animatesBodyPresenceChanged();
    void mediaAccentChanged();
    void headerAccentChanged();
    void openProviderHelpChanged();
    void canOpenProviderAppChanged();
    void hasVisibleOutputChanged();
    void outputLabelChanged();
    void outputIconChanged();
    void outputVolumeTextChanged();
    void outputBatteryTextChanged();
    void usesCompactOutputChromeChanged();
    void outputChromeHeightChanged();
    void outputChromeCornerRadiusChanged();
    void hasTrackProgressChanged();
    void showsProgressFooterChanged();
    void canControlChanged();
    void controlsOpacityChanged();
    void playPauseSymbolChanged();
    void controlSpacingChanged();
    void artworkIdentityChanged();
    void hasProviderIconChanged();
    void artworkIsStaleChanged();
    void usesCompactArtworkGlowChanged();
    void panelHeaderBodySpacingChanged();
    void cardHeightValueChanged();
    void playRegionHeightChanged();
    void footerBandHeightChanged();
    void progressTopSpacingChanged();
    void artworkSizeChanged();
    void bodySpacingChanged();
    void controlWidthChanged();
    void controlHeightChanged();
    void controlIconSizeChanged();
    void titleRowHeightChanged();
    void progressRowHeightChanged();
    void usesCinemaPresentationChanged();
    void cinemaCardCornerRadiusChanged();
    void cardClipCornerRadiusChanged();
    void panelHeaderHeightChanged();
    void headerTitleChanged();
    void cardPaddingChanged();
    void artworkCornerRadiusChanged();
    void artworkGlowInsetChanged();
    void isHeroArtworkChanged();
    void artworkPlaceholderLoadingChanged();

private:
    struct Values {
        int layoutDensity = 1;
        int surfaceMode = 0;
        bool showsKnownTrackMetadata = false;
        bool warmCacheReadyToShow = false;
        bool showsPlayingContent = false;
        bool showsActivePlayback = false;
        bool isPlaying = false;
        QString title = QString();
        QString subtitle = QString();
        bool usesPanelMediaChrome = true;
        bool usesSoloIdleLayout = false;
        bool usesSoloLoadingLayout = false;
        bool centresBody = false;
        bool shouldHoldMediaSectionHidden = true;
        bool animatesSectionReveal = true;
        bool animatesBodyPresence = true;
        QColor mediaAccent = QColor();
        QColor headerAccent = QColor();
        QString openProviderHelp = QString();
        bool canOpenProviderApp = false;
        bool hasVisibleOutput = false;
        QString outputLabel = QString();
        QString outputIcon = QString();
        QString outputVolumeText = QString();
        QString outputBatteryText = QString();
        bool usesCompactOutputChrome = true;
        double outputChromeHeight = 17;
        double outputChromeCornerRadius = 8;
        bool hasTrackProgress = false;
        bool showsProgressFooter = false;
        bool canControl = false;
        double controlsOpacity = 1;
        QString playPauseSymbol = QStringLiteral("play.fill");
        double controlSpacing = 8;
        QString artworkIdentity = QString();
        bool hasProviderIcon = false;
        bool artworkIsStale = false;
        bool usesCompactArtworkGlow = false;
        double panelHeaderBodySpacing = 8;
        double cardHeightValue = 0;
        double playRegionHeight = 1;
        double footerBandHeight = 0;
        double progressTopSpacing = 0;
        double artworkSize = 0;
        double bodySpacing = 12;
        double controlWidth = 0;
        double controlHeight = 0;
        double controlIconSize = 0;
        double titleRowHeight = 15;
        double progressRowHeight = 0;
        bool usesCinemaPresentation = false;
        double cinemaCardCornerRadius = 16;
        double cardClipCornerRadius = 14;
        double panelHeaderHeight = 17;
        QString headerTitle = QStringLiteral("NOW PLAYING");
        double cardPadding = 8;
        double artworkCornerRadius = 9;
        double artworkGlowInset = 1;
        bool isHeroArtwork = false;
        bool artworkPlaceholderLoading = false;
        bool operator==(const Values&) const = default;
    };
    // What the change handlers compare with: the last seen reveal flag, status, track and bytes.
    struct SeenInputs {
        bool isSectionRevealed = false;
        NowPlayingAvailabilityStatus status = NowPlayingAvailabilityStatus::NothingPlaying;
        std::optional<QString> trackID;
        std::optional<QByteArray> artworkData;
        bool operator==(const SeenInputs&) const = default;
    };

    void recompute();
    void recomputeProgress();
    Values computeValues() const;
    struct Placement {
        LiveMediaLayoutMetrics::Density density;
        double cardHeight;
        bool isSoloCard;
    };
    Placement placement() const;
    SeenInputs currentInputs() const;
    void storeDidChange();
    template<typename T>
    void assign(T& field, const T& value, void (LiveMediaCardModel::*signal)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*signal)();
    }

    QPointer<LiveActivityStore> m_store;
    QPointer<SettingsStore> m_settings;
    QPointer<NotchPanelModel> m_panelModel;
    QList<QMetaObject::Connection> m_storeConnections;
    QList<QMetaObject::Connection> m_settingsConnections;
    QList<QMetaObject::Connection> m_panelConnections;
    int m_density = 1;
    double m_cardHeight = 0;
    bool m_isSoloCard = false;
    bool m_isSectionRevealed = false;
    bool m_suppressRevealMotion = false;
    double m_availableHeight = 0;
    bool m_cinemaIsActive = false;
    bool m_cinemaUsesHero = false;
    QDateTime m_now;
    double m_progress = 0;
    QString m_elapsedText = QStringLiteral("0:00");
    QString m_durationText = QStringLiteral("0:00");
    Values m_values;
    std::optional<SeenInputs> m_seen;
};
