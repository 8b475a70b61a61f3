/*
 * Runs the update check and the package install as two chains of callbacks. check() fetches the
 * feed and finishCheck() leaves its choice in m_found; install() downloads that release,
 * finishDownload() closes the verifier's input, and finishVerification() hands the file over or
 * rejects it. A non-null m_fetch or m_download means a transfer is running and blocks new checks.
 * The window follows through show(), except when the user closes it. start() must succeed before a
 * check does anything.
 */
#include "AppcastUpdater.h"

#include "BoundedDownload.h"
#include "PackageVerifier.h"
#include "platform/Clock.h"
#include "platform/KeyValueStore.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr const char* noDownloads = "the network library cannot be opened";
} // namespace

// The options hold references to the store, the clock and the scheduler, so these must outlive the
// updater.
AppcastUpdater::AppcastUpdater(Options options, QObject* parent)
    : Updater(parent)
    , m_options(std::move(options))
{
}

AppcastUpdater::~AppcastUpdater()
{
    // The transfer goes first: its callbacks use the verifier that discardDownload() destroys.
    m_download.reset();
    discardDownload();
}

bool AppcastUpdater::start(QString* error)
{
    // On refusal m_started stays false, so later checks do nothing.
    if (!Appcast::isAllowedURL(m_options.feedURL)) {
        *error = QStringLiteral("the feed address is not https");
        return false;
    }
    m_started = true;
    scheduleNextCheck();
    return true;
}

bool AppcastUpdater::canCheckForUpdates() const
{
    return m_started && !m_fetch && !m_download;
}

bool AppcastUpdater::automaticallyChecksForUpdates() const
{
    // A setting that was never written counts as on.
    return m_options.defaults.boolValue(QString::fromLatin1(automaticChecksKey)).value_or(true);
}

bool AppcastUpdater::sessionInProgress() const
{
    // Wider than a running transfer: a window still waiting for the user's answer also holds back
    // the scheduled check.
    return m_fetch || m_download || m_window.kind != UpdateWindowState::Kind::Hidden;
}

void AppcastUpdater::scheduleNextCheck()
{
    if (!automaticallyChecksForUpdates())
        return;
    // Without a stored time `last` is 0, so the check is long overdue and the delay is 0. After a
    // check 20 hours ago the delay is 4 hours.
    const double last = m_options.defaults.doubleValue(QString::fromLatin1(lastCheckKey)).value_or(0);
    const double now = m_options.clock.now().toSecsSinceEpoch();
    // A last check in the future (a clock set back) counts as long ago.
    const double due = last > now ? now : last + checkInterval;
    const double delay = std::max(0.0, due - now);
    emit willScheduleUpdateCheck(delay);
    // The setting and the session are read again when the timer fires, since both can change
    // during the wait. A check that runs arms the next timer itself, in finishCheck().
    m_nextCheck = m_options.scheduler.after(delay, this, [this] {
        if (automaticallyChecksForUpdates() && !sessionInProgress())
            checkForUpdatesInBackground();
        else
            scheduleNextCheck();
    });
}

void AppcastUpdater::checkForUpdates()
{
    if (!canCheckForUpdates())
        return;
    // Shown before check(): if the download cannot start, finishCheck() runs at once and its
    // Failed state must come last.
    show({UpdateWindowState::Kind::Checking, {}, {}, {}});
    check(true);
}

// Reports through signals and the log only; the window stays as it is.
void AppcastUpdater::checkForUpdatesInBackground()
{
    if (canCheckForUpdates())
        check(false);
}

// Both callbacks share the feed buffer, which lives as long as they do. `done` must not run before
// startDownload() returns, because it releases m_fetch.
void AppcastUpdater::check(bool userInitiated)
{
    auto feed = std::make_shared<QByteArray>();
    m_fetch = startDownload(BoundedDownload::Request{m_options.feedURL, maxFeedBytes, 30000, [feed](const QByteArray& piece) {
                                                feed->append(piece);
                                                return true; }, [this, feed, userInitiated](const QString& error) {
                                                // Let the fetch go after this call returns.
                                                m_fetch.release()->deleteLater();
                                                // m_fetch is already null here, so a new check can
                                                // start from whatever finishCheck() triggers.
                                                finishCheck(userInitiated, *feed, error); }, {}});
    // No transfer exists to call `done`, so the check is finished by hand.
    if (!m_fetch)
        finishCheck(userInitiated, {}, QString::fromLatin1(noDownloads));
}

void AppcastUpdater::finishCheck(bool userInitiated, const QByteArray& feed, const QString& fetchError)
{
    // Stored whatever the outcome, so a failed check also waits a full day for the next automatic
    // one. It must precede scheduleNextCheck(), which reads this time.
    m_options.defaults.setValue(QString::fromLatin1(lastCheckKey), double(m_options.clock.now().toSecsSinceEpoch()));
    scheduleNextCheck();
    QString error = fetchError;
    std::optional<QList<AppcastItem>> items;
    if (error.isEmpty())
        items = Appcast::parse(feed, &error);
    if (!items) {
        m_log.warning(QStringLiteral("Update check failed: %1").arg(error));
        if (userInitiated)
            show({UpdateWindowState::Kind::Failed, {}, {}, error});
        return;
    }
    // The user asking again sees a skipped version; background checks never report it.
    const QString skipped =
        userInitiated ? QString() : m_options.defaults.stringValue(QString::fromLatin1(skippedVersionKey)).value_or(QString());
    // Replaces the earlier find, also with none, so the window's choices act on the latest check.
    m_found = Appcast::bestUpdate(*items, m_options.runningVersion, skipped);
    if (!m_found) {
        emit noUpdateFound();
        if (userInitiated)
            show({UpdateWindowState::Kind::UpToDate, {}, {}, {}});
        return;
    }
    emit validUpdateFound(m_found->displayVersion);
    if (userInitiated) {
        show({UpdateWindowState::Kind::Found, m_found->displayVersion, m_found->releaseNotes, {}});
        emit userAttentionReceived();
    }
}

void AppcastUpdater::show(UpdateWindowState state)
{
    m_window = std::move(state);
    if (m_options.present)
        m_options.present(m_window);
}

void AppcastUpdater::skipThisVersion()
{
    if (!m_found)
        return;
    // Stores the compared version, not the displayed one, because bestUpdate() matches `skipped`
    // against it.
    m_options.defaults.setValue(QString::fromLatin1(skippedVersionKey), m_found->version);
    emit userMadeChoice(UpdateChoice::Skip, m_found->displayVersion);
    show({});
    emit sessionWillFinish();
}

// Nothing is stored, so the next check offers the same release again.
void AppcastUpdater::remindLater()
{
    if (m_found)
        emit userMadeChoice(UpdateChoice::RemindLater, m_found->displayVersion);
    show({});
    emit sessionWillFinish();
}

void AppcastUpdater::windowClosed()
{
    if (m_download) {
        m_download.reset();
        discardDownload();
    }
    // Set directly rather than through show(): the window is already closed and need not be told.
    m_window = {};
    emit sessionWillFinish();
}

void AppcastUpdater::install()
{
    if (!m_found || m_download)
        return;
    emit userMadeChoice(UpdateChoice::Install, m_found->displayVersion);
    // Without a package the release page, if there is one, takes the place of the download, and
    // the session ends.
    if (!m_found->hasEnclosure()) {
        if (!m_found->releasePage.isEmpty())
            m_options.open(m_found->releasePage);
        show({});
        emit sessionWillFinish();
        return;
    }
    // Tested before any transfer, since no package could pass verification without a key.
    if (m_options.publicKey.size() != 32) {
        m_log.warning(QStringLiteral("This build has no key to verify packages; the download was not started"));
        show({UpdateWindowState::Kind::Failed, {}, {}, QStringLiteral("The package cannot be verified.")});
        return;
    }
    // A private folder and a private file: nobody else can swap the package before it is checked.
    if (!QDir().mkpath(m_options.downloadFolder)
        || !QFile::setPermissions(m_options.downloadFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        show({UpdateWindowState::Kind::Failed, {}, {}, QStringLiteral("The download folder cannot be prepared.")});
        return;
    }
    // Only the last part of the path is used, so the name cannot lead out of the folder. A path
    // such as /dl/ gives an empty name and falls back to the fixed one.
    const QString name = QFileInfo(m_found->enclosureURL.path()).fileName();
    const QString safeName = name.isEmpty() || name.startsWith(u'.') ? QStringLiteral("kalvor-update") : name;
    m_package = std::make_unique<QFile>(m_options.downloadFolder + u'/' + safeName);
    // A leftover from an earlier attempt would make the NewOnly open below fail.
    m_package->remove();
    // Unbuffered: the verifier writes each piece straight to the file through its descriptor.
    if (!m_package->open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
        || !m_package->setPermissions(QFile::ReadOwner | QFile::WriteOwner)) {
        discardDownload();
        show({UpdateWindowState::Kind::Failed, {}, {}, QStringLiteral("The package cannot be written.")});
        return;
    }
    // The package is written and its signature checked while it arrives: each piece goes to the
    // verifier's threads, one writing it to the file, one hashing it (no second pass over the file,
    // no file work on the GUI thread).
    m_verifier = std::make_unique<PackageVerifier>(m_options.publicKey, m_package->handle());
    connect(m_verifier.get(), &PackageVerifier::finished, this, &AppcastUpdater::finishVerification);
    show({UpdateWindowState::Kind::Downloading, m_found->displayVersion, {}, {}});
    const qint64 declared = m_found->enclosureLength;
    // The announced length is also the byte limit, so a longer body is stopped on the way; a
    // shorter one is caught in finishVerification().
    m_download = startDownload(BoundedDownload::Request{m_found->enclosureURL, declared, 60000,
                                                        [this](const QByteArray& piece) {
                                                            m_verifier->feed(piece);
                                                            return !m_verifier->hasFailed();
                                                        },
                                                        [this](const QString& error) {
                                                            m_download.release()->deleteLater();
                                                            finishDownload(error);
                                                        },
                                                        [this] { return m_verifier->hasRoom(); }});
    if (!m_download) {
        rejectDownload(QString::fromLatin1(noDownloads));
        return;
    }
    // Possible only now that the download exists. Without it, a transfer paused by hasRoom() would
    // never go on.
    connect(m_verifier.get(), &PackageVerifier::roomAvailable, m_download.get(), &BoundedDownload::resume);
}

void AppcastUpdater::finishDownload(const QString& fetchError)
{
    // A write that failed stops the download ("stopped"); the verifier then tells why.
    if (!fetchError.isEmpty() && fetchError != QStringLiteral("stopped")) {
        rejectDownload(fetchError);
        return;
    }
    // The last pieces are being written and hashed; finishVerification() follows.
    m_verifier->finish(m_found->signature);
}

void AppcastUpdater::finishVerification(bool valid, const QString& writeError)
{
    // A result that comes in after discardDownload() has no package left to judge.
    if (!m_package)
        return;
    // The write error is judged first, because a failed write would also spoil the size and would
    // hide the real reason.
    if (!writeError.isEmpty()) {
        rejectDownload(QStringLiteral("the package could not be written (%1)").arg(writeError));
        return;
    }
    if (m_package->size() != m_found->enclosureLength) {
        rejectDownload(QStringLiteral("the package is %1 bytes, not the %2 announced").arg(m_package->size()).arg(m_found->enclosureLength));
        return;
    }
    if (!valid) {
        rejectDownload(QStringLiteral("the package's signature does not match"));
        return;
    }
    // The verifier lets go of the descriptor before the file is closed. Resetting m_package leaves
    // the file on disk, out of reach of discardDownload(), for the installer to read.
    m_verifier.reset();
    m_package->close();
    const QString path = m_package->fileName();
    m_package.reset();
    m_log.info(QStringLiteral("Update package verified; handing it to the package installer"));
    show({UpdateWindowState::Kind::Ready, m_found->displayVersion, {}, {}});
    m_options.open(QUrl::fromLocalFile(path));
}

void AppcastUpdater::rejectDownload(const QString& error)
{
    m_log.warning(QStringLiteral("Update download rejected: %1").arg(error));
    discardDownload();
    show({UpdateWindowState::Kind::Failed, {}, {}, QStringLiteral("The update could not be installed: ") + error});
}

// No starter set and a library that cannot be opened both give null, and callers treat them alike.
std::unique_ptr<BoundedDownload> AppcastUpdater::startDownload(BoundedDownload::Request request)
{
    return m_options.startDownload ? m_options.startDownload(std::move(request)) : nullptr;
}

// Can be called at any stage, also with nothing to discard; an unfinished file is deleted.
void AppcastUpdater::discardDownload()
{
    // The verifier's threads stop before the file they write is closed.
    m_verifier.reset();
    if (m_package) {
        m_package->close();
        m_package->remove();
        m_package.reset();
    }
}
