/*
 * Runs the X11 connection wrapper against a live X server and checks what comes back. One
 * connection and one unmapped window are made before the tests and shared by them; the property
 * tests write raw bytes to that window through xcb and read them back through the wrapper's typed
 * reads. The atom tests compare names and numbers, one of them through a second connection that
 * starts with no names. The last test lets an xclip process take the primary selection and lose
 * it, and follows both changes.
 */
#include "platform/linux/x11/X11Connection.h"
#include "platform/linux/x11/X11SelectionOwnerWatcher.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <xcb/xcb.h>

// The connection helper every X11 backend builds on, against the session's X server: atoms,
// their names (a bounded cache), the usual property reads, and the selection owner watcher.
class SessionX11ConnectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<X11Connection> m_x;
    xcb_window_t m_window = 0;

    // The X request counts units of the format, not bytes: four bytes at format 32 are one unit,
    // at format 8 four. A format below 8 would divide by zero. xcb buffers requests, so the flush
    // sends this one now.
    void setProperty(uint32_t property, uint32_t type, uint8_t format, const QByteArray& bytes)
    {
        xcb_change_property(m_x->get(), XCB_PROP_MODE_REPLACE, m_window, property, type, format,
                            uint32_t(bytes.size() / (format / 8)), bytes.constData());
        xcb_flush(m_x->get());
    }

    // Format 32 data goes to xcb as 32-bit values in the machine's own byte order, so the list's
    // memory is copied as it stands.
    static QByteArray words(const QList<uint32_t>& values)
    {
        return QByteArray(reinterpret_cast<const char*>(values.constData()), values.size() * 4);
    }

private slots:
    void initTestCase()
    {
        m_x = X11Connection::open();
        QVERIFY(m_x);
        QVERIFY(!m_x->hasError());
        QVERIFY(m_x->root() != 0);
        m_window = xcb_generate_id(m_x->get());
        // An input-only window must have depth and border 0 (XCB_COPY_FROM_PARENT is 0). It is
        // never mapped, but properties can be set on it all the same.
        xcb_create_window(m_x->get(), XCB_COPY_FROM_PARENT, m_window, m_x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_flush(m_x->get());
    }

    void cleanupTestCase() { xcb_destroy_window(m_x->get(), m_window); }

    void aBadDisplayGivesNoConnection() { QVERIFY(!X11Connection::open(":4711")); }

    void atomsAreInternedOnceAndNamedBack()
    {
        const uint32_t clipboard = m_x->atom("CLIPBOARD");
        QVERIFY(clipboard != XCB_ATOM_NONE);
        QCOMPARE(m_x->atom("CLIPBOARD"), clipboard);
        m_x->internAtoms({"TARGETS", "INCR", "CLIPBOARD"});
        QVERIFY(m_x->atom("TARGETS") != XCB_ATOM_NONE);
        QCOMPARE(m_x->atomName(clipboard), QStringLiteral("CLIPBOARD"));
        QCOMPARE(m_x->atomName(XCB_ATOM_NONE), QString());
        QCOMPARE(m_x->atomName(0x7ffffff0), QString()); // no such atom
    }

    // Owners can offer any number of invented target names: only the recently used names stay.
    void atomNamesAreKeptInABoundedCache()
    {
        QList<QByteArray> names;
        // Three times as many names as the cache holds, so looking them all up must push names
        // out.
        for (int i = 0; i < 3 * X11Connection::atomNameCacheSize; ++i)
            names << "_KALVOR_TEST_TARGET_" + QByteArray::number(i);
        m_x->internAtoms(names);
        // A fresh connection learns the names from the server, one by one.
        std::unique_ptr<X11Connection> reader = X11Connection::open();
        const uint32_t first = m_x->atom(names.first());
        QCOMPARE(reader->atomName(first), QString::fromLatin1(names.first()));
        // Each turn asks for another name and then for the first one again, so the first is never
        // the least recently used when room is needed.
        for (const QByteArray& name : std::as_const(names)) {
            QCOMPARE(reader->atomName(m_x->atom(name)), QString::fromLatin1(name));
            reader->atomName(first); // used again and again: stays cached
        }
        QCOMPARE(reader->cachedAtomNameCount(), X11Connection::atomNameCacheSize);
        QCOMPARE(reader->atomName(first), QString::fromLatin1(names.first()));
        QCOMPARE(reader->atomName(m_x->atom(names.at(5))), QString::fromLatin1(names.at(5))); // evicted, asked again
    }

    void propertyReads_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("cardinal") << QByteArray("CARDINAL") << words({4242}) << QVariant(4242u);
        QTest::newRow("window") << QByteArray("WINDOW") << words({0x1a00005}) << QVariant(0x1a00005u);
        // The type decides the decoding: the one byte e9 in STRING and the two bytes c3 a9 in
        // UTF8_STRING must give the same letter.
        QTest::newRow("string, Latin-1") << QByteArray("STRING") << QByteArray("caf\xe9") << QVariant(QStringLiteral("caf\u00e9"));
        QTest::newRow("utf-8 string") << QByteArray("UTF8_STRING") << QByteArray("caf\xc3\xa9") << QVariant(QStringLiteral("caf\u00e9"));
    }

    void propertyReads()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, bytes);
        QFETCH(QVariant, expected);
        const uint32_t property = m_x->atom("_KALVOR_TEST_PROPERTY");
        const uint32_t typeAtom = m_x->atom(type);
        const bool text = type.endsWith("STRING");
        setProperty(property, typeAtom, text ? 8 : 32, bytes);
        if (type == "CARDINAL") {
            QCOMPARE(m_x->cardinal(m_window, property), std::optional(expected.toUInt()));
            QVERIFY(!m_x->windowProperty(m_window, property)); // another type
        } else if (type == "WINDOW") {
            QCOMPARE(m_x->windowProperty(m_window, property), std::optional(expected.toUInt()));
            QVERIFY(!m_x->cardinal(m_window, property));
        } else {
            QCOMPARE(m_x->stringProperty(m_window, property), std::optional(expected.toString()));
        }
        // All rows use the same property, so it is removed before the next one, and reads of it
        // must then come back empty.
        xcb_delete_property(m_x->get(), m_window, property);
        QVERIFY(!m_x->cardinal(m_window, property));
        QVERIFY(!m_x->stringProperty(m_window, property));
        QVERIFY(!m_x->property(0, property, XCB_GET_PROPERTY_TYPE_ANY));
    }

    void theToolkitConnectionIsBorrowed()
    {
        std::unique_ptr<X11Connection> toolkit = X11Connection::borrowToolkitConnection();
        QVERIFY(toolkit);
        QCOMPARE(toolkit->root(), m_x->root());
        // Atoms belong to the server, not to a connection, so both must give the same number.
        QCOMPARE(toolkit->atom("CLIPBOARD"), m_x->atom("CLIPBOARD"));
        toolkit.reset(); // leaves the toolkit's connection open
        QVERIFY(!X11Connection::borrowToolkitConnection()->hasError());
    }

    // Every new owner is announced, its window with it; an owner quitting is announced as none.
    void selectionOwnersAreAnnounced()
    {
        X11SelectionOwnerWatcher watcher({"CLIPBOARD", "PRIMARY"});
        QVERIFY(watcher.isWatching());
        QSignalSpy changed(&watcher, &X11SelectionOwnerWatcher::ownerChanged);
        QProcess xclip;
        // With -quiet xclip stays in the foreground. Otherwise it would fork, and the kill below
        // would miss the process that owns the selection.
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("primary"),
                                              QStringLiteral("-i")});
        QVERIFY(xclip.waitForStarted());
        xclip.write("selected words");
        xclip.closeWriteChannel();
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 30000);
        QCOMPARE(changed.first().at(0).toByteArray(), QByteArray("PRIMARY"));
        const quint32 owner = changed.first().at(1).toUInt();
        QVERIFY(owner != 0);
        QCOMPARE(watcher.currentOwner("PRIMARY"), owner);
        changed.clear();
        // Killing xclip closes its X connection; the server then destroys its window and leaves
        // the selection without an owner, reported as 0.
        xclip.kill();
        xclip.waitForFinished();
        QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 30000);
        QCOMPARE(changed.last().at(1).toUInt(), 0u);
        QCOMPARE(watcher.currentOwner("PRIMARY"), 0u);
    }
};

// Creates the QGuiApplication whose X connection theToolkitConnectionIsBorrowed() uses.
QTEST_MAIN(SessionX11ConnectionTest)
#include "tst_session_x11connection.moc"
