/*
 * Tests the picture helpers. CubicBSpline gives the weight of one sample. ResampleBicubic uses
 * those weights to scale a source into a target whose size and format are set beforehand.
 * ImageUtils::LoadPictureFitted loads a file, pads it with white bands to the target's aspect
 * ratio when fitting is on, scales it and returns an RGB888 image. Pictures are written to a
 * temporary folder and then loaded back. Failures must return false, explain themselves in the
 * error text and leave the output image as it was.
 */
#include "core/util/ImageUtils.h"

#include <QtTest>

class TestImageUtils : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // Returns an empty string when the image could not be written, so a caller can test for that
    // before loading.
    QString save(const QImage& image, const QString& name) {
        const QString file = dir_.filePath(name);
        if (!image.save(file))
            return {};
        return file;
    }
    static QImage filled(int w, int h, QColor color) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }
    static QColor at(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void kernel_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("weight");
        // The weight is (4 − 6x² + 3|x|³) ÷ 6 for |x| < 1 and (2 − |x|)³ ÷ 6 up to |x| = 2. For
        // example, 0.5 gives 2.875 ÷ 6 = 23/48. The function is even and zero from 2 on.
        QTest::newRow("0") << 0.0 << 2.0 / 3.0;
        QTest::newRow("1") << 1.0 << 1.0 / 6.0;
        QTest::newRow("-1") << -1.0 << 1.0 / 6.0;
        QTest::newRow("0.5") << 0.5 << 23.0 / 48.0;
        QTest::newRow("-1.5") << -1.5 << 1.0 / 48.0;
        QTest::newRow("2") << 2.0 << 0.0;
        QTest::newRow("-2") << -2.0 << 0.0;
        QTest::newRow("3: nothing beyond the support") << 3.0 << 0.0;
        QTest::newRow("10") << 10.0 << 0.0;
    }
    void kernel() {
        QFETCH(double, x);
        QFETCH(double, weight);
        QVERIFY2(qAbs(CubicBSpline(x) - weight) < 1e-12, qPrintable(QString::number(CubicBSpline(x), 'g', 17)));
    }

    void kernelTapsSumToOne() {
        // Steps of 1/16 are exact in binary, so d takes exactly sixteen values.
        for (double d = 0; d < 1; d += 0.0625) {
            double sum = 0;
            // The four taps around each offset are non-negative and add up to one, which is why a
            // plain colour stays plain after resampling.
            for (int n = -1; n <= 2; ++n) {
                const double w = CubicBSpline(d - n);
                QVERIFY(w >= 0);
                sum += w;
            }
            QVERIFY(qAbs(sum - 1) < 1e-12);
        }
    }

    // Two source pixels, 0 and 240 (96 in green), stretched to four: the sampling position is x × (2 ÷ 4) − 0.5
    // with the edges clamped, which pins the formula (a centred one gives other values).
    void resampleSamplesWhereItShould() {
        QImage source(2, 1, QImage::Format_RGB888);
        source.setPixelColor(0, 0, QColor(0, 0, 0));
        source.setPixelColor(1, 0, QColor(240, 96, 60));
        QImage target(4, 1, QImage::Format_RGB888);
        ResampleBicubic(source, target);
        QCOMPARE(target.size(), QSize(4, 1));
        QCOMPARE(target.format(), QImage::Format_RGB888);
        // With the kernel weights, position −0.5 gives 240 × 1/48 = 5, position 0 gives 240 × 1/6
        // = 40, and position 0.5 gives 240 × 24/48 = 120. Green follows the same weights applied
        // to 96.
        const int red[] = {5, 40, 120, 200};
        const int green[] = {2, 16, 48, 80};
        for (int x = 0; x < 4; ++x) {
            QCOMPARE(at(target, x, 0).red(), red[x]);
            QCOMPARE(at(target, x, 0).green(), green[x]);
        }
    }

    void resampleKeepsAPlainColour() {
        QImage target(7, 5, QImage::Format_RGB888);
        // A 23 × 11 source shrinks to 7 × 5 by uneven factors. Because the weights sum to one,
        // every pixel keeps the colour exactly.
        ResampleBicubic(filled(23, 11, QColor(12, 200, 255)), target);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                QCOMPARE(at(target, x, y), QColor(12, 200, 255));
    }

    // 200 × 100 fitted to 50 × 50: a 200 × 200 canvas, white bands of 50 rows above and below,
    // resampled by four. Rows 13 to 37 sample only the picture, the others only the bands.
    void landscapeGetsBandsAboveAndBelow() {
        const QString file = save(filled(200, 100, Qt::red), QStringLiteral("wide.bmp"));
        QImage out;
        QString error;
        QVERIFY2(ImageUtils::LoadPictureFitted(file, 50, 50, true, out, &error), qPrintable(error));
        QCOMPARE(out.size(), QSize(50, 50));
        QCOMPARE(out.format(), QImage::Format_RGB888);
        // Row 13 samples at 13 × 4 − 0.5 = 51.5 and row 37 at 147.5, so their taps stay within
        // picture rows 50 to 149. Rows 12 and 38, at 47.5 and 151.5, reach only band rows.
        for (int y = 0; y < 50; ++y) {
            const QColor expected = y >= 13 && y <= 37 ? QColor(Qt::red) : QColor(Qt::white);
            QCOMPARE(at(out, 0, y), expected);
            QCOMPARE(at(out, 49, y), expected);
        }
    }

    void portraitGetsBandsLeftAndRight() {
        const QString file = save(filled(100, 200, Qt::blue), QStringLiteral("tall.bmp"));
        QImage out;
        QVERIFY(ImageUtils::LoadPictureFitted(file, 50, 50, true, out));
        // The same geometry turned sideways: columns 13 to 37 carry the picture, and columns 12
        // and 38 the white bands.
        QCOMPARE(at(out, 12, 25), QColor(Qt::white));
        QCOMPARE(at(out, 13, 25), QColor(Qt::blue));
        QCOMPARE(at(out, 37, 25), QColor(Qt::blue));
        QCOMPARE(at(out, 38, 25), QColor(Qt::white));
    }

    void withoutFitThePictureIsStretched() {
        const QString file = save(filled(200, 100, Qt::red), QStringLiteral("stretch.bmp"));
        QImage out;
        QVERIFY(ImageUtils::LoadPictureFitted(file, 50, 50, false, out));
        QCOMPARE(out.size(), QSize(50, 50));
        // Without fitting there are no bands, so the top and bottom rows are red too.
        QCOMPARE(at(out, 25, 0), QColor(Qt::red));
        QCOMPARE(at(out, 25, 49), QColor(Qt::red));
    }

    void targetSizeIsCopiedUnchanged() {
        QImage noise(16, 12, QImage::Format_RGB32);
        // A fixed seed keeps the noise the same on every run, and OR-ing 0xFF000000 makes every
        // pixel opaque.
        QRandomGenerator rng(177);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x)
                noise.setPixel(x, y, rng.generate() | 0xFF000000u);
        const QString file = save(noise, QStringLiteral("exact.bmp"));
        for (const bool fit : {true, false}) {
            QImage out;
            QVERIFY(ImageUtils::LoadPictureFitted(file, 16, 12, fit, out));
            // At the target size both modes return the pixels unchanged, only converted to RGB888.
            // Since the weight at 0 is only 2/3, any resampling would mix in neighbouring pixels
            // and this exact comparison would fail.
            QCOMPARE(out, noise.convertToFormat(QImage::Format_RGB888));
        }
    }

    void formats() {
        QImage out;
        QString error;
        // JPEG is lossy: a plain colour comes back near itself.
        const QString jpeg = save(filled(40, 20, QColor(0, 128, 0)), QStringLiteral("photo.jpg"));
        QVERIFY2(ImageUtils::LoadPictureFitted(jpeg, 10, 10, true, out, &error), qPrintable(error));
        // A 40 × 20 picture fitted into 10 × 10 leaves white bands top and bottom, so row 0 is
        // white while the centre stays within 5 of green 128.
        QVERIFY(qAbs(at(out, 5, 5).green() - 128) < 6 && at(out, 5, 0) == QColor(Qt::white));

        // A transparent 1 × 1 GIF: transparent parts come out white.
        const QByteArray gif = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
        QFile f(dir_.filePath(QStringLiteral("clear.gif")));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(gif) == gif.size());
        f.close();
        QVERIFY2(ImageUtils::LoadPictureFitted(f.fileName(), 3, 3, true, out, &error), qPrintable(error));
        // The 1 × 1 picture fills the 3 × 3 target, and its transparent pixel comes out white.
        QCOMPARE(at(out, 1, 1), QColor(Qt::white));

        // An icon whose left half is transparent.
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x)
                icon.setPixelColor(x, y, Qt::black);
        const QString ico = save(icon, QStringLiteral("item.ico"));
        QVERIFY(!ico.isEmpty());
        QVERIFY2(ImageUtils::LoadPictureFitted(ico, 16, 16, true, out, &error), qPrintable(error));
        // Transparent pixels are laid over white, so the left half reads white and the right half
        // black.
        QCOMPARE(at(out, 2, 8), QColor(Qt::white));
        QCOMPARE(at(out, 13, 8), QColor(Qt::black));
    }

    void failuresLeaveTheResultAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("missing") << "none.bmp" << 10 << "none.bmp";
        QTest::newRow("metafile") << "logo.wmf" << 10 << "logo.wmf";
        // The extension check ignores case, and its error lists WMF and EMF.
        QTest::newRow("enhanced metafile") << "logo.EMF" << 10 << "WMF, EMF";
        QTest::newRow("not a picture") << "text.bmp" << 10 << "text.bmp";
        // A width of 0 is rejected, and the error text names the value.
        QTest::newRow("no size") << "wide.bmp" << 0 << "0";
    }
    void failuresLeaveTheResultAlone() {
        QFETCH(QString, name);
        QFETCH(int, width);
        QFETCH(QString, mentions);
        save(filled(4, 2, Qt::red), QStringLiteral("wide.bmp"));
        QFile text(dir_.filePath(QStringLiteral("text.bmp")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a bitmap");
        text.close();
        QFile meta(dir_.filePath(name));
        if (name.startsWith(QLatin1String("logo"))) { // even a readable file: no loader here
            QVERIFY(meta.open(QIODevice::WriteOnly));
            meta.write("\xd7\xcd\xc6\x9a");
            meta.close();
        }
        // This green 1 × 1 image must come through every failure untouched.
        QImage out = filled(1, 1, Qt::green);
        QString error;
        QVERIFY(!ImageUtils::LoadPictureFitted(dir_.filePath(name), width, 10, true, out, &error));
        QVERIFY2(error.contains(mentions), qPrintable(error));
        QCOMPARE(out.size(), QSize(1, 1));
        QCOMPARE(at(out, 0, 0), QColor(Qt::green));
    }
};

QTEST_GUILESS_MAIN(TestImageUtils)
#include "tst_imageutils.moc"
