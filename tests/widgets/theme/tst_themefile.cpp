/*
 * Checks the theme file reader. ParseThemeText cuts text into class blocks, gathering button,
 * panel and label records with their optional keys. ThemeInteger parses numbers. ThemeTextOf tells
 * plain text from the enciphered form, and ListThemeFiles lists a folder's themes. Most tests
 * build input with text(), which reproduces the CR LF joined form a read file gives. A final test
 * runs every shipped theme through the same parser to check that they name the same roles and set
 * the same keys.
 */
#include "widgets/theme/ThemeFile.h"

#include "core/crypto/Cipher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Themes;

namespace {

// Lines joined as a file read gives them: each followed by CR LF.
QString text(const QStringList& lines) {
    // Every line, the last included, gets CR LF, so a final key is read like any other.
    QString t;
    for (const QString& l : lines)
        t += l + QStringLiteral("\r\n");
    return t;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The trailing CR LF makes the enciphered bytes look like a one-line file as stored on disk.
QByteArray enciphered(const QByteArray& plain) { return Cipher::EncipherWithDigest(ThemeKey(), plain) + "\r\n"; }

} // namespace

class TestThemeFile : public QObject {
    Q_OBJECT

private slots:
    // How blocks are cut and keys gathered, with the quirks themes in use rely on.
    void blocksAndKeys() {
        // Traced: three button records remain, namely the header block, the block with no role and
        // the block whose role is last. The blocks whose roles are upper and blank are dropped by
        // their class words, and the grid block, being no known class, yields no record.
        const ThemeParse p = ParseThemeText(text({
            "[roles]",
            "ThemeName=Test",
            "role=ignored before the first block",
            "class=button",
            "Role=Header", // keys and values lower-cased
            "COLOR=Navy",
            "color=#336699", // the last value wins
            "fontsize=11",
            "fontsize=", // an empty value drops the key
            "altitude=3",
            "", // a blank line glues itself to the next key, which then names nothing
            "cornerradious=9",
            "class=Button", // class words are lower case exactly: dropped
            "role=upper",
            "class=button ", // nothing may follow the word
            "role=blank",
            "class=grid",
            "role=unknown",
            "class=panel",
            "role=details",
            "a line without equals", // glues to the next key as well
            "startcolor=red",
            "endcolor=lime",
            "",
            "",
            "class=label",
            "role=*",
            "color=white",
            "class=button",
            "color=red", // a block without a role applies to nothing, but is read
            "class=button",
            "role=last", // the last line of the text
        }));
        QVERIFY(!p.error);
        // The header block keeps Color from its last color line, while fontsize= removed FontSize.
        // The blank line glued to cornerradious, so that key went missing as well.
        QCOMPARE(int(p.records.buttons.size()), 3);
        const TButtonClass& b = p.records.buttons[0];
        QCOMPARE(b.Role.value_or(QString()), QStringLiteral("header"));
        // #336699 is stored with its first and last hex pairs swapped, as the value 0x996633
        // shows.
        QCOMPARE(b.Color.value_or(ColorRef()).value(), 0x996633u);
        QVERIFY(!b.FontSize);
        QCOMPARE(b.Altitude.value_or(-1), 3);
        QVERIFY(!b.CornerRadious);
        // Whether or not a role was given, the second record is the block that has color=red.
        QVERIFY(!p.records.buttons[1].Role);
        QCOMPARE(p.records.buttons[1].Color.value_or(ColorRef()).value(), 0x0000FFu);
        QCOMPARE(p.records.buttons[2].Role.value_or(QString()), QStringLiteral("last"));

        QCOMPARE(int(p.records.panels.size()), 1);
        const TPanelClass& panel = p.records.panels[0];
        QCOMPARE(panel.Role.value_or(QString()), QStringLiteral("details"));
        // The line without an equals sign glued to startcolor, so only EndColor is set.
        QVERIFY(!panel.StartColor);
        QCOMPARE(panel.EndColor.value_or(ColorRef()).value(), 0x00FF00u);
        QCOMPARE(int(p.records.labels.size()), 1);
        QCOMPARE(p.records.labels[0].Role.value_or(QString()), QStringLiteral("*"));
        QCOMPARE(p.records.labels[0].Color.value_or(ColorRef()).value(), 0xFFFFFFu);

        // Lines ending in LF alone read the same once the file's lines are joined.
        const ThemeParse lf = ParseThemeText(ThemeTextOf("[roles]\nclass=button\nrole=a\naltitude=2\n"));
        QCOMPARE(int(lf.records.buttons.size()), 1);
        QCOMPARE(lf.records.buttons[0].Altitude.value_or(-1), 2);
    }

    void valueWords_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // Words are matched without regard to case: Right gives taRightJustify, and any word not
        // recognised gives taLeftJustify.
        QTest::newRow("alignment right") << "alignment"
                                         << "Right"
                                         << "taRightJustify";
        QTest::newRow("alignment center") << "alignment"
                                          << "center"
                                          << "taCenter";
        QTest::newRow("alignment other") << "alignment"
                                         << "centre"
                                         << "taLeftJustify";
        // Only the word false turns flat off, so any other value, even no, reads as true.
        QTest::newRow("flat false") << "flat"
                                    << "FALSE"
                                    << "false";
        QTest::newRow("flat anything else") << "flat"
                                            << "no"
                                            << "true";
        QTest::newRow("usehtfont false") << "usehtfont"
                                         << "false"
                                         << "false";
        // An unknown style word falls back to bsNormal.
        QTest::newRow("style encarta") << "style"
                                       << "encarta"
                                       << "bsEncarta";
        QTest::newRow("style tool") << "style"
                                    << "Tool"
                                    << "bsTool";
        QTest::newRow("style quicken") << "style"
                                       << "quicken"
                                       << "bsQuicken";
        QTest::newRow("style other") << "style"
                                     << "fancy"
                                     << "bsNormal";
        QTest::newRow("integer") << "cornerradious"
                                 << "12"
                                 << "12";
        // Leading blanks are skipped, and both $ and 0x introduce hexadecimal.
        QTest::newRow("integer with blanks before") << "cornerradious"
                                                    << "  -4"
                                                    << "-4";
        QTest::newRow("hex integer") << "altitude"
                                     << "$1F"
                                     << "31";
        QTest::newRow("0x integer") << "altitude"
                                    << "0X10"
                                    << "16";
        QTest::newRow("colour name") << "shadowcolor"
                                     << "MoneyGreen"
                                     << "c0dcc0";
        QTest::newRow("system colour") << "hottrackcolor"
                                       << "btnface"
                                       << "ff00000f";
        QTest::newRow("short hex colour") << "lightcolor"
                                          << "#ff"
                                          << "ff";
        // An unknown colour word still sets the key, to colour 0, instead of leaving it absent.
        QTest::newRow("unknown colour word") << "colorwhendown"
                                             << "mauve"
                                             << "0";
    }
    void valueWords() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // Each row builds one button block with a single key, so exactly one record is expected.
        const ThemeParse p = ParseThemeText(text({"class=button", "role=r", key + "=" + value}));
        QVERIFY(!p.error);
        QCOMPARE(int(p.records.buttons.size()), 1);
        const TButtonClass& b = p.records.buttons[0];
        QString got;
        // 0xDEAD stands for an absent colour, so an expected 0 means a colour that is present and
        // zero.
        auto hex = [](std::optional<ColorRef> c) { return QString::number(c.value_or(ColorRef(0xDEAD)).value(), 16); };
        const QMetaEnum align = QMetaEnum::fromType<VelmorButtons::TAlignment>();
        const QMetaEnum style = QMetaEnum::fromType<VelmorButtons::TVelmorButtonStyle>();
        // The fallbacks taCenter and bsOld differ from every expected word, so a match can only
        // come from the parsed value.
        if (key == "alignment")
            got = QString::fromLatin1(align.valueToKey(b.Alignment.value_or(VelmorButtons::taCenter)));
        else if (key == "flat")
            got = b.Flat.value() ? "true" : "false";
        else if (key == "usehtfont")
            got = b.UseHotTrackFont.value() ? "true" : "false";
        else if (key == "style")
            got = QString::fromLatin1(style.valueToKey(b.Style.value_or(VelmorButtons::bsOld)));
        else if (key == "cornerradious")
            got = QString::number(b.CornerRadious.value());
        else if (key == "altitude")
            got = QString::number(b.Altitude.value());
        else if (key == "shadowcolor")
            got = hex(b.ShadowColor);
        else if (key == "hottrackcolor")
            got = hex(b.HotTrackColor);
        else if (key == "lightcolor")
            got = hex(b.LightColor);
        else if (key == "colorwhendown")
            got = hex(b.ColorWhenDown);
        QCOMPARE(got, expected);
    }

    // gradientstyle matches without regard to case, and an unknown word gives gsNone.
    void panelWords() {
        const ThemeParse p = ParseThemeText(
            text({"class=panel", "role=a", "gradientstyle=TopBottom", "slopeposition=150", "slopesize=0", "class=panel",
                  "role=b", "gradientstyle=leftright", "class=panel", "role=c", "gradientstyle=diagonal"}));
        QVERIFY(!p.error);
        QCOMPARE(int(p.records.panels.size()), 3);
        QCOMPARE(p.records.panels[0].GradientStyle.value(), TPanelClass::gsTopBottom);
        // Read as given; the panel's own writers refuse what is out of range.
        QCOMPARE(p.records.panels[0].SlopePosition.value(), 150);
        QCOMPARE(p.records.panels[0].SlopeSize.value(), 0);
        QCOMPARE(p.records.panels[1].GradientStyle.value(), TPanelClass::gsLeftRight);
        QCOMPARE(p.records.panels[2].GradientStyle.value(), TPanelClass::gsNone);
    }

    // A value that is not a number stops the reading at its block: the blocks before stay, and the
    // error names the key and the value.
    void badNumberKeepsTheBlocksBefore_data() {
        QTest::addColumn<QString>("cls");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("fontsize") << "button"
                                  << "fontsize=12pt"
                                  << "fontsize"
                                  << "12pt";
        // A non-ASCII character such as ½ is not a digit, so the value fails as a number.
        QTest::newRow("cornerradious") << "button"
                                       << "cornerradious=" + QString::fromUtf8("\u00bd") << "cornerradious"
                                       << QString::fromUtf8("\u00bd");
        // Leading blanks are allowed, as valueWords shows, but a trailing blank makes the number
        // invalid.
        QTest::newRow("altitude with a trailing blank") << "button"
                                                        << "altitude=4 "
                                                        << "altitude"
                                                        << "4 ";
        QTest::newRow("slopeposition") << "panel"
                                       << "slopeposition=half"
                                       << "slopeposition"
                                       << "half";
        QTest::newRow("slopesize beyond 32 bits") << "panel"
                                                  << "slopesize=99999999999"
                                                  << "slopesize"
                                                  << "99999999999";
        QTest::newRow("panel fontsize") << "panel"
                                        << "fontsize=-"
                                        << "fontsize"
                                        << "-";
        QTest::newRow("label fontsize") << "label"
                                        << "fontsize=x"
                                        << "fontsize"
                                        << "x";
        // The error reports the value in lower case, because values are lower-cased before they
        // are read.
        QTest::newRow("hex colour") << "button"
                                    << "color=#GG0000"
                                    << "color"
                                    << "#gg0000";
    }
    void badNumberKeepsTheBlocksBefore() {
        QFETCH(QString, cls);
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Traced: the button block first and the panel block second are kept. The bad key comes in
        // the third block, before its role, and reading stops there, so neither that block nor the
        // button block after it is recorded.
        const ThemeParse p =
            ParseThemeText(text({"class=button", "role=first", "altitude=5", "class=panel", "role=second",
                                 "class=" + cls, line, "role=bad", "class=button", "role=after"}));
        QVERIFY(p.error);
        QCOMPARE(p.error->key, key);
        QCOMPARE(p.error->value, value);
        QCOMPARE(int(p.records.buttons.size()), 1);
        QCOMPARE(p.records.buttons[0].Role.value(), QStringLiteral("first"));
        QCOMPARE(int(p.records.panels.size()), 1);
        QCOMPARE(p.records.panels[0].Role.value(), QStringLiteral("second"));
        // The label rows of the data fail inside their own label block, so no label record
        // survives.
        QVERIFY(p.records.labels.empty());
    }

    void integers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("valid");
        // Valid forms include a leading + and a leading tab, down to the lowest 32-bit value.
        QTest::newRow("plain") << "42" << 42 << true;
        QTest::newRow("plus") << "+7" << 7 << true;
        QTest::newRow("tab first") << "\t3" << 3 << true;
        QTest::newRow("lowest") << "-2147483648" << int(-2147483647 - 1) << true;
        QTest::newRow("beyond highest") << "2147483648" << 0 << false;
        // Hexadecimal may use all 32 bits, so $FFFFFFFF wraps to -1, while decimal 2147483648 is
        // out of range and rejected.
        QTest::newRow("hex fills 32 bits") << "$FFFFFFFF" << -1 << true;
        // An empty text, a sign alone, a prefix alone, a decimal point, and a hex digit in a
        // decimal number all give no value.
        QTest::newRow("empty") << "" << 0 << false;
        QTest::newRow("sign alone") << "-" << 0 << false;
        QTest::newRow("prefix alone") << "0x" << 0 << false;
        QTest::newRow("decimal point") << "1.5" << 0 << false;
        QTest::newRow("hex digit in decimal") << "1a" << 0 << false;
    }
    void integers() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(bool, valid);
        const std::optional<int> n = ThemeInteger(text);
        QCOMPARE(n.has_value(), valid);
        if (valid)
            QCOMPARE(*n, value);
    }

    // Plain when "[roles]" stands in the text (lower case); otherwise the themes' enciphered form.
    void plainAndEncipheredTexts() {
        const QByteArray plain = "[roles]\r\nThemeName=Secret\r\nclass=button\r\nrole=*\r\ncolor=red\r\n";
        QCOMPARE(ThemeTextOf(plain), QString::fromLatin1(plain));
        QCOMPARE(ThemeNameOfText(ThemeTextOf(plain)), QStringLiteral("Secret"));

        const QByteArray stored = enciphered(plain);
        QCOMPARE(ThemeTextOf(stored), QString::fromLatin1(plain));
        // Under another key the digest (of the Base64 text) still matches, but what comes out names no
        // theme. A changed digest, plain text with "[Roles]" in other letters, and nothing at all read as
        // empty.
        const QByteArray otherKey = Cipher::EncipherWithDigest(QByteArray(33, 'k'), plain);
        QCOMPARE(ThemeNameOfText(ThemeTextOf(otherKey)), QString());
        QByteArray damaged = stored;
        // The character three places after the first ';' is swapped between A and B, so the digest
        // no longer matches and ThemeTextOf returns empty.
        damaged[damaged.indexOf(';') + 3] = damaged[damaged.indexOf(';') + 3] == 'A' ? 'B' : 'A';
        QCOMPARE(ThemeTextOf(damaged), QString());
        QCOMPARE(ThemeTextOf("[Roles]\r\nThemeName=Upper\r\n"), QString());
        QCOMPARE(ThemeTextOf(QByteArray()), QString());
        QCOMPARE(ThemeNameOfText(QString()), QString());
        // A theme enciphered once and kept: the themes' key must never change, or shops' enciphered themes
        // stop loading.
        const QString sealed = ReadThemeText(QStringLiteral(VELMOR_THEME_TEST_DATA "/sealed.thm"));
        QCOMPARE(ThemeNameOfText(sealed), QStringLiteral("Sealed"));
        QCOMPARE(ParseThemeText(sealed).records.panels.at(0).SlopePosition.value_or(0), 40);
        // Bytes that are not UTF-8 are Windows-1252.
        QCOMPARE(ThemeNameOfText(ThemeTextOf("[roles]\r\nThemeName=Caf\xe9\r\n")), QString::fromUtf8("Caf\u00e9"));
    }

    // Theme files in file-name order, whatever the folder gives; files that name no theme, folders and
    // other files are left out.
    void listingAFolder() {
        QTemporaryDir dir;
        // Both files name the theme Same, and both appear, because duplicate names are kept and
        // ordered by file name.
        write(dir.filePath("b-second.thm"), "[roles]\nThemeName=Same\nclass=button\nrole=*\ncolor=lime\n");
        write(dir.filePath("a-first.thm"), "[roles]\nThemeName=Same\nclass=button\nrole=*\ncolor=red\n");
        // An upper-case .THM extension still counts, and the enciphered theme is listed by the
        // name it holds.
        write(dir.filePath("C.THM"), enciphered("[roles]\r\nThemeName=Hidden\r\n"));
        write(dir.filePath("nameless.thm"), "[roles]\nclass=button\n");
        write(dir.filePath("garbage.thm"), "not a theme and no cipher text");
        write(dir.filePath("notes.txt"), "[roles]\nThemeName=Text\n");
        QVERIFY(QDir(dir.path()).mkdir("folder.thm"));
        // A folder path with a trailing slash is accepted, and a missing folder gives an empty
        // list.
        const std::vector<ThemeFileEntry> list = ListThemeFiles(dir.path() + "/");
        QStringList got;
        for (const ThemeFileEntry& e : list)
            got << e.name + "=" + e.fileName;
        // C.THM sorts before the lower-case names, so file names are ordered by character code,
        // with upper case first.
        QCOMPARE(got, QStringList({"Hidden=C.THM", "Same=a-first.thm", "Same=b-second.thm"}));
        QVERIFY(ListThemeFiles(dir.filePath("missing")).empty());
    }

    // The themes the program ships: each names a theme, reads without error, styles only roles the
    // windows use, and has no line that would glue itself to the next key.
    void shippedThemes() {
        // Each shipped theme must use every one of these roles and no other, which the subset
        // check and the size check below prove together.
        const QStringList roles = {"bottombuttons", "details",     "header",  "maintool",
                                   "topbuttons",    "vertbuttons", "itemcmd", "smallheader",
                                   "tablesplan",    "mainheader",  "*"};
        const QDir dir(QStringLiteral(VELMOR_THEMES_DIR));
        const std::vector<ThemeFileEntry> list = ListThemeFiles(dir.path());
        QStringList names;
        for (const ThemeFileEntry& e : list)
            names << e.name;
        QVERIFY2(names.contains("Velmor"), qPrintable(names.join(",")));
        QVERIFY(names.size() >= 2);
        // Switching themes resets nothing: every shipped theme sets the same values of the same roles,
        // so none leaves a trace of the one before it.
        QMap<QString, QString> firstGiven;
        for (const ThemeFileEntry& e : list) {
            const QString body = ReadThemeText(dir.filePath(e.fileName));
            const ThemeParse p = ParseThemeText(body);
            QVERIFY2(!p.error, qPrintable(e.fileName));
            QSet<QString> used;
            for (const auto& r : p.records.buttons)
                used << r.Role.value_or("(none)");
            for (const auto& r : p.records.panels)
                used << r.Role.value_or("(none)");
            for (const QString& role : used)
                QVERIFY2(roles.contains(role), qPrintable(e.fileName + ": " + role));
            QVERIFY2(used.size() == roles.size(), qPrintable(e.fileName));
            QMap<QString, QString> given;
            for (const auto& r : p.records.buttons) {
                // Each record becomes a string of twelve 0s and 1s, one for each optional key in a
                // fixed order. It shows which keys are set, not what they are set to.
                given["button " + r.Role.value_or("")] = QString("%1%2%3%4%5%6%7%8%9%10%11%12")
                                                             .arg(bool(r.Color))
                                                             .arg(bool(r.FontSize))
                                                             .arg(bool(r.CornerRadious))
                                                             .arg(bool(r.Altitude))
                                                             .arg(bool(r.Alignment))
                                                             .arg(bool(r.ShadowColor))
                                                             .arg(bool(r.ColorWhenDown))
                                                             .arg(bool(r.Flat))
                                                             .arg(bool(r.HotTrackColor))
                                                             .arg(bool(r.LightColor))
                                                             .arg(bool(r.UseHotTrackFont))
                                                             .arg(bool(r.Style));
            }
            for (const auto& r : p.records.panels) {
                given["panel " + r.Role.value_or("")] = QString("%1%2%3%4%5%6%7")
                                                            .arg(bool(r.Color))
                                                            .arg(bool(r.FontSize))
                                                            .arg(bool(r.StartColor))
                                                            .arg(bool(r.EndColor))
                                                            .arg(bool(r.GradientStyle))
                                                            .arg(bool(r.SlopePosition))
                                                            .arg(bool(r.SlopeSize));
            }
            if (firstGiven.isEmpty())
                firstGiven = given;
            // The first file listed sets the pattern, and every file must match it exactly, role
            // by role.
            QCOMPARE(given, firstGiven);
            // Within a block, a line without an equals sign marks a gap, and any later key in the
            // same block fails, because it would glue to that gap. A class= line starts a new
            // block and clears the gap.
            const QStringList lines = body.split("\r\n");
            bool inBlock = false;
            bool gap = false;
            for (const QString& l : lines) {
                if (l.startsWith("class=")) {
                    inBlock = true;
                    gap = false;
                } else if (inBlock && !l.contains('=')) {
                    gap = true;
                } else if (inBlock) {
                    QVERIFY2(!gap, qPrintable(e.fileName + ": " + l));
                }
            }
        }
    }
};

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestThemeFile)
#include "tst_themefile.moc"
