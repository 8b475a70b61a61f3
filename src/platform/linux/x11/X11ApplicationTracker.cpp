/*
 * Turns the active window named on the X root window into an application description with pid,
 * class, desktop entry and PNG icon. A watcher object on a worker thread opens the X connection,
 * waits on its socket, and on a change of the property reads the window's details with blocking
 * round trips. Its results cross to the tracker's thread as queued signals, where receive() stores
 * the latest answer and announces changes. The watcher's X handles, desktop index and icon cache
 * are touched on the worker thread alone, so they need no lock; start() has to run there before
 * anything else works.
 */
#include "X11ApplicationTracker.h"

#include "X11Connection.h"

#include "platform/ThemeIconLookup.h"
#include "platform/linux/DesktopEntryLookup.h"
#include "utilities/Logger.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QPainter>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <xcb/xcb.h>

namespace {
const Logger& log()
{
    static const Logger logger("X11ApplicationTracker");
    return logger;
}

// Side in pixels of the PNGs produced here; windowIcon() also uses it as the width from which an
// icon counts as big enough.
constexpr int iconSize = 96;

using DesktopEntry = DesktopEntryLookup::Entry;

// Scales the image to fit the square without distortion and centres it on a transparent canvas. A
// 128x64 source becomes 96x48 drawn at (0, 24); a 48x48 one is enlarged to fill the square. A null
// image gives empty bytes, which callers take as "no icon".
QByteArray squarePng(const QImage& source)
{
    if (source.isNull())
        return {};
    QImage canvas(iconSize, iconSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the canvas is saved; an image should not be read
        // while a painter is still active on it.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QSize fitted = source.size().scaled(iconSize, iconSize, Qt::KeepAspectRatio);
        painter.drawImage(QRect(QPoint((iconSize - fitted.width()) / 2, (iconSize - fitted.height()) / 2), fitted), source);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "PNG");
    return bytes;
}

}

// Lives on the worker thread: owns the X connection and the desktop-file index.
class X11ApplicationWatcher : public QObject {
    Q_OBJECT
public:
    // Runs on the creating thread, so it just stores strings; the connection is opened in start(),
    // on the worker.
    X11ApplicationWatcher(QString displayName, QString localeName)
        : m_displayName(std::move(displayName))
        , m_localeName(std::move(localeName))
    {
    }
    ~X11ApplicationWatcher() override
    {
        // The notifier has no parent. It is deleted in the destructor body, before m_x is
        // destroyed as a member, so it never watches a descriptor that is already closed.
        delete m_notifier;
    }

public slots:
    void start()
    {
        m_x = X11Connection::open(m_displayName.toLocal8Bit());
        if (!m_x) {
            log().warning(QStringLiteral("Cannot connect to the X display; the frontmost application stays unknown"));
            emit connected(false);
            // Failure also reports a first answer, so the tracker still becomes ready instead of
            // leaving listeners waiting.
            emit frontmostChanged(false, ApplicationInfo());
            return;
        }
        m_connection = m_x->get();
        m_root = m_x->root();
        // Interning the whole batch first costs one round trip; the atom() calls below are then
        // answered from the cache.
        m_x->internAtoms({"_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                          "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE", "_NET_WM_ICON", "UTF8_STRING", "_NET_WM_WINDOW_TYPE_NORMAL",
                          "_NET_WM_WINDOW_TYPE_DIALOG"});
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_pid = atom("_NET_WM_PID");
        m_windowType = atom("_NET_WM_WINDOW_TYPE");
        m_state = atom("_NET_WM_STATE");
        m_skipTaskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
        m_gtkApplicationId = atom("_GTK_APPLICATION_ID");
        m_kdeDesktopFile = atom("_KDE_NET_WM_DESKTOP_FILE");
        m_wmIcon = atom("_NET_WM_ICON");
        m_utf8String = atom("UTF8_STRING");
        for (const char* type : {"_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_DIALOG"})
            m_regularTypes.append(atom(type));

        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Without this selection the server sends no property events for the root window, and
        // drain() would have nothing to react to.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        // Created here rather than in the constructor because a socket notifier has to live in the
        // thread whose event loop serves it.
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11ApplicationWatcher::drain);
        // Emitted before refresh() so that the tracker's connected flag is already set when the
        // first answer makes it emit ready().
        emit connected(true);
        refresh();
    }

signals:
    void connected(bool ok);
    void frontmostChanged(bool present, const ApplicationInfo& application);

private:
    xcb_atom_t atom(const char* name) { return m_x->atom(QByteArray(name)); }

    // Takes its limit in 32-bit words and passes bytes on. A missing property and an empty one
    // both come back as an empty array.
    QByteArray property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t maxWords = 4096)
    {
        return m_x->property(window, name, type, maxWords * 4).value_or(QByteArray());
    }

    // Despite the name it also reads WINDOW and ATOM lists; `type` must match the stored type or
    // the list is empty.
    QList<uint32_t> cardinals(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, uint32_t maxWords = 64)
    {
        return m_x->values32(window, name, type, maxWords);
    }

    void drain()
    {
        if (!m_connection)
            return;
        // A burst of changes is folded into one refresh(), which reads the current value anyway.
        bool changed = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit of response_type marks events sent by another client with SendEvent;
            // masking it leaves the plain event code.
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                if (notify->window == m_root && notify->atom == m_activeWindow)
                    changed = true;
            }
            free(event);
        }
        // Polling returns null both for an empty queue and for a broken connection, so the error
        // has to be asked for separately. The notifier is switched off because a closed socket
        // stays readable and would wake the thread endlessly.
        if (xcb_connection_has_error(m_connection)) {
            log().warning(QStringLiteral("Lost the X connection; the frontmost application stays unknown"));
            m_notifier->setEnabled(false);
            return;
        }
        if (changed)
            refresh();
    }

    void refresh()
    {
        // A missing property is treated like the value NONE: no window is active.
        const QList<uint32_t> active = cardinals(m_root, m_activeWindow, XCB_ATOM_WINDOW, 1);
        const xcb_window_t window = active.isEmpty() ? xcb_window_t(XCB_WINDOW_NONE) : active.first();
        // m_lastWindow starts as NONE, so m_reported is what lets a first answer of "no window"
        // through. Afterwards a repeated window is skipped, which means its properties are not
        // read again while it stays active.
        if (window == m_lastWindow && m_reported)
            return;
        m_lastWindow = window;
        m_reported = true;
        if (window == XCB_WINDOW_NONE) {
            emit frontmostChanged(false, ApplicationInfo());
            return;
        }
        emit frontmostChanged(true, describe(window));
    }

    // Gathers the description through several blocking reads. A window may vanish in between; its
    // reads then come back empty and the fallbacks below apply.
    ApplicationInfo describe(xcb_window_t window)
    {
        ApplicationInfo info;
        info.windowId = window;
        const QList<uint32_t> pid = cardinals(window, m_pid, XCB_ATOM_CARDINAL, 1);
        info.pid = pid.isEmpty() ? 0 : qint64(pid.first());

        // WM_CLASS holds two null-terminated strings, instance then class: "xterm\0XTerm\0" splits
        // into "xterm", "XTerm" and an empty tail. If there is just one part, it serves as both.
        const QList<QByteArray> wmClass = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256).split('\0');
        const QString instance = wmClass.size() > 0 ? QString::fromLocal8Bit(wmClass.at(0)) : QString();
        info.windowClass = wmClass.size() > 1 ? QString::fromLocal8Bit(wmClass.at(1)) : instance;

        const QList<uint32_t> types = cardinals(window, m_windowType, XCB_ATOM_ATOM);
        const QList<uint32_t> states = cardinals(window, m_state, XCB_ATOM_ATOM);
        // A window that declares no type counts as regular; otherwise one normal or dialog type in
        // its list is enough. Asking to be left off the taskbar overrides both.
        bool regularType = types.isEmpty();
        for (uint32_t type : types)
            regularType = regularType || m_regularTypes.contains(type);
        info.isRegular = regularType && !states.contains(m_skipTaskbar);

        // Names the application states itself, tried before guesses from WM_CLASS. Text after a
        // null byte is cut off and the suffix removed, so "org.kde.kate.desktop" gives the index
        // key "org.kde.kate".
        QStringList hints;
        for (xcb_atom_t name : {m_gtkApplicationId, m_kdeDesktopFile}) {
            const QByteArray value = property(window, name, m_utf8String, 256);
            if (!value.isEmpty())
                hints.append(QString::fromUtf8(value).section(QLatin1Char('\0'), 0, 0).remove(QLatin1String(".desktop")));
        }
        if (const std::optional<DesktopEntry> entry = findDesktopEntry(hints, info.windowClass, instance)) {
            info.desktopFileId = entry->id;
            info.name = entry->name;
            info.iconName = entry->icon;
        }
        if (info.name.trimmed().isEmpty())
            info.name = info.windowClass;
        // The theme icon is preferred; the window's own pixels are fetched just when the theme
        // yields nothing, since that property can be megabytes long.
        info.iconPng = iconFor(info.iconName);
        if (info.iconPng.isEmpty())
            info.iconPng = windowIcon(window);
        return info;
    }

    // Searches from the strongest evidence to the weakest: an exact id from the hints, an exact
    // StartupWMClass, then a case-insensitive id. A miss leads to a second pass over a fresh index
    // if the old one is at least 30 s old. An index built in the first pass has age 0, so the
    // second pass stops at once.
    std::optional<DesktopEntry> findDesktopEntry(const QStringList& hints, const QString& windowClass, const QString& instance)
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (m_entries.isEmpty() || attempt == 1) {
                // Re-scan at most every 30 s: a newly installed application shows up, a flood of
                // unknown windows does not re-read the folders each time.
                if (attempt == 1 && now - m_indexedAt < 30)
                    break;
                rebuildIndex();
                m_indexedAt = now;
            }
            for (const QString& hint : hints) {
                if (m_entries.contains(hint))
                    return m_entries.value(hint);
            }
            for (const DesktopEntry& entry : std::as_const(m_entries)) {
                if (!windowClass.isEmpty() && entry.startupWMClass == windowClass)
                    return entry;
            }
            for (const QString& candidate : {windowClass, instance}) {
                if (candidate.isEmpty())
                    continue;
                for (const DesktopEntry& entry : std::as_const(m_entries)) {
                    // The last dotted part is compared too, so the class "nautilus" finds the id
                    // "org.gnome.Nautilus".
                    if (entry.id.compare(candidate, Qt::CaseInsensitive) == 0
                        || entry.id.section(QLatin1Char('.'), -1).compare(candidate, Qt::CaseInsensitive) == 0)
                        return entry;
                }
            }
        }
        return std::nullopt;
    }

    void rebuildIndex()
    {
        m_entries.clear();
        // Earlier folders (the user's own) win over later ones.
        for (const QString& directory : DesktopEntryLookup::applicationDirectories()) {
            QDirIterator it(directory, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // The id is the path below the folder without its 8-character suffix and with
                // slashes turned into dashes: "kde/foo.desktop" becomes "kde-foo".
                QString id = QDir(directory).relativeFilePath(path);
                id.chop(8);
                id.replace(QLatin1Char('/'), QLatin1Char('-'));
                if (m_entries.contains(id))
                    continue;
                if (auto entry = DesktopEntryLookup::parse(path, id, m_localeName))
                    m_entries.insert(id, *entry);
            }
        }
    }

    // Empty results are cached as well, so a name the theme lacks is looked up once and not on
    // each activation.
    QByteArray iconFor(const QString& iconName)
    {
        if (iconName.isEmpty())
            return {};
        if (m_icons.contains(iconName))
            return m_icons.value(iconName);
        const QByteArray png = squarePng(ThemeIconLookup::load(iconName, iconSize));
        m_icons.insert(iconName, png);
        return png;
    }

    // The window's own icon (_NET_WM_ICON: width, height, then ARGB pixels, repeated per size):
    // the smallest one at least 96 pixels wide, else the largest.
    QByteArray windowIcon(xcb_window_t window)
    {
        // The limit is 1048576 words, that is 4 MiB of pixels and size headers.
        const QList<uint32_t> data = cardinals(window, m_wmIcon, XCB_ATOM_CARDINAL, 4 * 1024 * 1024 / 4);
        int best = -1;
        uint32_t bestWidth = 0;
        for (int offset = 0; offset + 2 <= data.size();) {
            const uint32_t w = data[offset], h = data[offset + 1];
            // The sizes come from another client, so they are checked before use. The cap of 1024
            // per side keeps w * h within int, and a block reaching past the data ends the scan;
            // icons found earlier remain usable.
            if (w == 0 || h == 0 || w > 1024 || h > 1024 || qsizetype(offset) + 2 + qsizetype(w) * h > data.size())
                break;
            // Below 96 a wider icon wins, from 96 on a narrower one that is still at least 96.
            // Widths 16, 48, 256, 128 select 16, 48, 256 and finally 128.
            const bool better = best < 0 || (bestWidth < iconSize ? w > bestWidth : (w >= iconSize && w < bestWidth));
            if (better) {
                best = offset;
                bestWidth = w;
            }
            // Skips the two size words and the pixels: a 48x48 icon takes 2 + 2304 = 2306 words.
            offset += 2 + int(w * h);
        }
        if (best < 0)
            return {};
        const int w = int(data[best]), h = int(data[best + 1]);
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            memcpy(image.scanLine(y), data.constData() + best + 2 + y * w, size_t(w) * 4);
        return squarePng(image);
    }

    QString m_displayName;
    QString m_localeName;
    std::unique_ptr<X11Connection> m_x;
    xcb_connection_t* m_connection = nullptr; // m_x's, while connected
    QSocketNotifier* m_notifier = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_lastWindow = XCB_WINDOW_NONE;
    bool m_reported = false;
    xcb_atom_t m_activeWindow = 0, m_pid = 0, m_windowType = 0, m_state = 0, m_skipTaskbar = 0;
    xcb_atom_t m_gtkApplicationId = 0, m_kdeDesktopFile = 0, m_wmIcon = 0, m_utf8String = 0;
    QList<uint32_t> m_regularTypes;
    QHash<QString, DesktopEntry> m_entries;
    qint64 m_indexedAt = 0;
    // PNG bytes by theme icon name; an empty value records a failed lookup.
    QHash<QString, QByteArray> m_icons;
};

X11ApplicationTracker::X11ApplicationTracker(const QString& displayName, QObject* parent)
    : ApplicationTracker(parent)
{
    // Queued signals copy their arguments between threads, which requires the type to be
    // registered.
    qRegisterMetaType<ApplicationInfo>();
    QString display = displayName;
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    // The icon theme is a GUI-thread setting; the worker's lookups get its name.
    ThemeIconLookup::setThemeName(QIcon::themeName());
    m_watcher = new X11ApplicationWatcher(display, QLocale::system().name());
    // An object with a parent cannot change threads, hence the watcher is created without one and
    // is deleted through the finished signal instead.
    m_watcher->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);
    connect(m_watcher, &X11ApplicationWatcher::connected, this, [this](bool ok) { m_connected = ok; });
    connect(m_watcher, &X11ApplicationWatcher::frontmostChanged, this,
            [this](bool present, const ApplicationInfo& application) {
                receive(present ? std::optional<ApplicationInfo>(application) : std::nullopt);
            });
    m_thread.setObjectName(QStringLiteral("X11ApplicationTracker"));
    m_thread.start();
    // Queued so that start() runs in the worker's event loop; a direct call would open the
    // connection on this thread.
    QMetaObject::invokeMethod(m_watcher, &X11ApplicationWatcher::start, Qt::QueuedConnection);
}

X11ApplicationTracker::~X11ApplicationTracker()
{
    // Waiting lets the worker finish its current X request and delete the watcher before m_thread
    // is destroyed.
    m_thread.quit();
    m_thread.wait();
}

void X11ApplicationTracker::receive(const std::optional<ApplicationInfo>& application)
{
    // The comparison precedes the assignment, and the signal follows it, so a slot that asks for
    // the frontmost application gets the new one. A change to "none" is stored without a signal.
    const bool changed = m_frontmost != application;
    m_frontmost = application;
    if (changed && application)
        emit applicationActivated(*application);
    if (!m_ready) {
        m_ready = true;
        emit ready();
    }
}

bool X11ApplicationTracker::isRunning(const ApplicationInfo& application) const
{
    // An unknown pid gives the benefit of the doubt. It must not reach kill(), where 0 and
    // negative numbers address process groups.
    if (application.pid <= 0)
        return true;
    // Signal 0 delivers nothing and just tests for existence; EPERM means the process exists but
    // belongs to someone else.
    return ::kill(pid_t(application.pid), 0) == 0 || errno == EPERM;
}

bool X11ApplicationTracker::isOwnApplication(const ApplicationInfo& application) const
{
    return application.pid == QCoreApplication::applicationPid();
}

#include "X11ApplicationTracker.moc"
