/*
 * Checks how clipboard text is judged to be plain or code, and in which language. The table runs
 * whole texts through classify with a clip kind and an optional content type, and flattens each
 * result into one string to compare. The later tests pin what that judgement draws on: the signal
 * scores, the keyword counts, the splitting into lines and the character count. The last ones
 * cover writing a result into an item and a very long text.
 */
#include "features/clipboard/ClipboardContentClassifier.h"

#include <QtTest>

class ClipClassifierTest : public QObject {
    Q_OBJECT
private slots:
    void classify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("contentUTI");
        // "plain", or "code:<language raw value>"
        QTest::addColumn<QString>("expected");
        const int text = int(ClipboardItem::Kind::Text);

        // Opens with a keyword but is too short to be judged as code. The next row trims to the
        // same five characters, so padding with blank lines doesn't help.
        QTest::newRow("five characters") << "let x" << text << ""
                                         << "plain";
        QTest::newRow("blank lines do not count") << "\n\nlet x\n\n  " << text << ""
                                                  << "plain";
        // The same function is Python as text or as an unknown kind; a link or image is settled by
        // its kind before the text is looked at.
        QTest::newRow("link kind never code") << "def f(x):\n    return x" << int(ClipboardItem::Kind::Link) << ""
                                              << "plain";
        QTest::newRow("image kind never code") << "{\"a\": 1}" << int(ClipboardItem::Kind::Image) << ""
                                               << "plain";
        QTest::newRow("bullet list") << "- milk\n- eggs\n- bread" << text << ""
                                     << "plain";
        QTest::newRow("prose") << "Meet me at the station when you are ready for the trip." << text << ""
                               << "plain";
        QTest::newRow("sql") << "SELECT id FROM users WHERE id = 1" << text << ""
                             << "code:sql";
        QTest::newRow("bash shebang") << "#!/bin/bash\necho hi" << text << ""
                                      << "code:bash";
        // The interpreter stands after env and carries a version digit, and both have to be seen
        // through to find the language.
        QTest::newRow("python shebang") << "#!/usr/bin/env python3\nprint(1)" << text << ""
                                        << "code:python";
        QTest::newRow("json object") << "{\"name\": \"x\", \"n\": 2}" << text << ""
                                     << "code:json";
        QTest::newRow("json array") << "[1, 2, 3]" << text << ""
                                    << "code:json";
        QTest::newRow("markup tags") << "<div><p>Hello</p></div>" << text << ""
                                     << "code:xml";
        QTest::newRow("doctype") << "<!DOCTYPE html>" << text << ""
                                 << "code:xml";
        QTest::newRow("swift struct") << "struct Point {\n    let x: Int\n    let y: Int\n}" << text << ""
                                      << "code:swift";
        QTest::newRow("python def") << "def add(a, b):\n    return a + b" << text << ""
                                    << "code:python";
        QTest::newRow("python class") << "class Foo:\n    pass" << text << ""
                                      << "code:python";
        // Both Swift and Python start lines with import, so neither pulls ahead. The text is still
        // code, only without a named language.
        QTest::newRow("two imports tie") << "import os\nimport sys" << text << ""
                                         << "code:unknown";
        // The heuristics see code here but name no language. The next row has the same text, and
        // only its content type makes it JavaScript.
        QTest::newRow("javascript by heuristics") << "const x = 5;\nconsole.log(x);" << text << ""
                                                  << "code:unknown";
        QTest::newRow("javascript by type") << "const x = 5;\nconsole.log(x);" << text << "com.netscape.javascript-source"
                                            << "code:javascript";
        // A content type can name the language of code but doesn't turn text into code: this rule
        // is too weak a signal by itself and stays plain.
        QTest::newRow("css rule stays plain") << ".a { color: red; }" << text << "public.css"
                                              << "plain";
        QTest::newRow("unknown kind is classified") << "def add(a, b):\n    return a + b" << int(ClipboardItem::Kind::Unknown)
                                                    << ""
                                                    << "code:python";
        // XML is left unnamed although the type says so, because the text has no markup to bear it
        // out.
        QTest::newRow("xml type gives no language on its own") << "x = 1;\ny = 2;\nz = 3;" << text << "public.xml"
                                                               << "code:unknown";
        QTest::newRow("swift arrow and guard") << "func f() -> Int {\n    guard let x = y else { return 0 }\n    return x\n}"
                                               << text << ""
                                               << "code:swift";
    }
    void classify()
    {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, contentUTI);
        QFETCH(QString, expected);
        // The table can't hold a missing value easily, so an empty string in the column stands for
        // no content type.
        const ClipboardClassification result = ClipboardContentClassifier::classify(
            text, ClipboardItem::Kind(kind), contentUTI.isEmpty() ? std::nullopt : std::optional<QString>(contentUTI));
        QString actual = QStringLiteral("plain");
        // No row expects "none", so code that comes back without any language fails instead of
        // passing for unknown.
        if (result.isCode())
            actual = QStringLiteral("code:") + (result.detectedLanguage ? ClipboardCodeLanguages::rawValue(*result.detectedLanguage) : QStringLiteral("none"));
        QCOMPARE(actual, expected);
    }

    void scoresOfTheSwiftStruct()
    {
        const QString text = QStringLiteral("struct Point {\n    let x: Int\n    let y: Int\n}");
        // These are the numbers behind the struct row of the table: Swift leads Python by 7 to 2.
        // The 9 below belongs to the JavaScript row, which is enough for code but says nothing
        // about the language.
        QCOMPARE(ClipboardContentClassifier::swiftSignalScore(text), 7);
        QCOMPARE(ClipboardContentClassifier::pythonSignalScore(text), 2);
        QCOMPARE(ClipboardContentClassifier::heuristicScore(QStringLiteral("const x = 5;\nconsole.log(x);")), 9);
    }

    void keywordsMatchWholeWordsLongestFirst()
    {
        // "function" is not counted as "func" plus a rest, "functional" is no keyword at all.
        QCOMPARE(ClipboardContentClassifier::lineStartKeywordCount(QStringLiteral("function a() {}\n  functional x\nFROM t")), 2);
        // A regular expression's word boundary doesn't match between the start of a line and #, so
        // directives need to be matched without one in front.
        QCOMPARE(ClipboardContentClassifier::lineStartKeywordCount(QStringLiteral("#include <x>")), 1);
    }

    void crlfLinesCountAsOneLineButKeywordsSeeEveryLine()
    {
        // lines() doesn't split at CRLF, so these four lines come back as one. The keyword count
        // finds the import after each line break all the same. In the last check the empty line
        // between a and b is kept, which gives 3.
        const QString text = QStringLiteral("import a\r\nimport b\r\n    x\r\n    y");
        QCOMPARE(ClipboardContentClassifier::lines(text).size(), 1);
        QCOMPARE(ClipboardContentClassifier::lineStartKeywordCount(text, ClipboardContentClassifier::KeywordList::Import), 2);
        QCOMPARE(ClipboardContentClassifier::lines(QStringLiteral("a\n\nb")).size(), 3);
    }

    void characterCountIsGraphemeClusters()
    {
        // A family emoji is several code points but one character.
        const QString family = QString::fromUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
        // Each family is 8 UTF-16 units, so the string's size is 18, but the count is 2 + 2 = 4.
        QCOMPARE(ClipboardContentClassifier::characterCount(family + family + QStringLiteral("ab")), 4);
        // Six code units but only four characters: too short to be code.
        QVERIFY(!ClipboardContentClassifier::classify(family + QStringLiteral("{}[]"), ClipboardItem::Kind::Text, std::nullopt).isCode());
    }

    void applyKeepsStyleAndLanguageTogether()
    {
        ClipboardItem item;
        // Code without a language is stored as Unknown, so an item in code style has a language
        // set; going back to plain clears it, or the old language would stay behind.
        ClipboardContentClassifier::apply(ClipboardClassification::code(std::nullopt), item);
        QCOMPARE(item.previewStyle, ClipboardItem::PreviewStyle::Code);
        QCOMPARE(item.detectedLanguage, std::optional(ClipboardCodeLanguage::Unknown));
        ClipboardContentClassifier::apply(ClipboardClassification::plain(), item);
        QCOMPARE(item.previewStyle, ClipboardItem::PreviewStyle::PlainText);
        QVERIFY(!item.detectedLanguage);
    }

    void hugeTextIsClassifiedWithoutTrouble()
    {
        // 2 MB of code-like text: linear work, no catastrophic backtracking.
        QString text;
        // One arg call fills both places, giving lines such as "let value7 = 7;".
        for (int i = 0; i < 60000; ++i)
            text += QStringLiteral("let value%1 = %1;\n").arg(i);
        const ClipboardClassification result = ClipboardContentClassifier::classify(text, ClipboardItem::Kind::Text, std::nullopt);
        QVERIFY(result.isCode());
    }
};

QTEST_GUILESS_MAIN(ClipClassifierTest)
#include "tst_clipclassifier.moc"
