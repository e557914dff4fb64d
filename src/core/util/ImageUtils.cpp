/*
 * Loads a picture and makes an RGB888 image of an exact size. LoadPictureFitted checks the size
 * and rejects metafiles, then reads the file as stored. With fit it first pads the picture with
 * white bands to the target's aspect ratio. It flattens the result onto a white canvas, converts
 * it to RGB888, and hands it to ResampleBicubic unless the canvas already has the target size.
 * ResampleBicubic computes the four column taps once per target column and the four row taps once
 * per target row. It then adds 16 weighted source samples per channel for each pixel.
 */
#include "core/util/ImageUtils.h"

#include "core/text/Tr.h"
#include "core/util/FileUtils.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool fail(QString* error, const QString& message) {
    if (error)
        *error = message;
    return false;
}

// Rounds to the nearest integer, halves to even.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Truncated cube: zero for t ≤ 0. This makes each term of the spline vanish left of its knot.
double cube(double t) { return t > 0 ? t * t * t : 0.0; }

struct Taps {
    int index[4];
    double weight[4];
};

} // namespace

double CubicBSpline(double x) {
    // The P(x - 2) term only matters beyond 2, where it brings the weight back to 0.
    return (cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1) + cube(x - 2)) / 6.0;
}

void ResampleBicubic(const QImage& source, QImage& target) {
    if (target.format() != QImage::Format_RGB888)
        target = QImage(target.size(), QImage::Format_RGB888);
    if (source.isNull() || target.isNull())
        return;
    const QImage src =
        source.format() == QImage::Format_RGB888 ? source : source.convertToFormat(QImage::Format_RGB888);
    const int sw = src.width(), sh = src.height();
    const int tw = target.width(), th = target.height();
    // Each target pixel centre maps back into the source. When shrinking 64 to 32, scale is 2 and
    // x = 0 lands at fx = −0.5.
    const double scaleX = double(sw) / tw;
    const double scaleY = double(sh) / th;

    // Column taps depend on x only: weight CubicBSpline(dx - n) at column ix + n.
    std::vector<Taps> columns(tw);
    for (int x = 0; x < tw; ++x) {
        const double fx = x * scaleX - 0.5;
        const double ix = std::floor(fx);
        // dx lies in [0, 1). For fx = −0.5, ix = −1 and dx = 0.5, which gives weights 1/48, 23/48,
        // 23/48, 1/48 for the four taps; they sum to 1.
        const double dx = fx - ix;
        for (int n = -1; n <= 2; ++n) {
            // Taps outside the picture are clamped to the edge column, so edge pixels repeat
            // rather than reading out of range.
            columns[x].index[n + 1] = std::clamp(int(ix) + n, 0, sw - 1);
            columns[x].weight[n + 1] = CubicBSpline(dx - n);
        }
    }
    for (int y = 0; y < th; ++y) {
        const double fy = y * scaleY - 0.5;
        const double iy = std::floor(fy);
        const double dy = fy - iy;
        const uchar* rows[4];
        double rowWeight[4];
        for (int m = -1; m <= 2; ++m) {
            rows[m + 1] = src.constScanLine(std::clamp(int(iy) + m, 0, sh - 1));
            // m − dy gives the same weights as dy − m because the spline is symmetric.
            rowWeight[m + 1] = CubicBSpline(m - dy);
        }
        uchar* out = target.scanLine(y);
        for (int x = 0; x < tw; ++x) {
            const Taps& c = columns[x];
            double sum[3] = {0, 0, 0};
            for (int m = 0; m < 4; ++m) {
                for (int n = 0; n < 4; ++n) {
                    const double w = rowWeight[m] * c.weight[n];
                    const uchar* p = rows[m] + 3 * c.index[n];
                    sum[0] += w * p[0];
                    sum[1] += w * p[1];
                    sum[2] += w * p[2];
                }
            }
            for (int k = 0; k < 3; ++k)
                out[3 * x + k] = uchar(std::clamp(roundEven(sum[k]), 0, 255));
        }
    }
}

namespace ImageUtils {

bool LoadPictureFitted(const QString& file, int width, int height, bool fit, QImage& out, QString* error) {
    if (width < 1 || height < 1)
        return fail(error,
                    Tr(5126, QStringLiteral("A picture cannot be fitted to %1 × %2 pixels.")).arg(width).arg(height));
    const QString local = agFileUtils::LocalPath(file);
    const QString suffix = QFileInfo(local).suffix().toLower();
    if (suffix == QLatin1String("wmf") || suffix == QLatin1String("emf"))
        return fail(
            error,
            Tr(5127, QStringLiteral("Metafile pictures (WMF, EMF) cannot be shown on this system: %1")).arg(file));
    QImageReader reader(local);
    // The picture is used as stored; any orientation recorded in the file is ignored.
    reader.setAutoTransform(false);
    const QImage picture = reader.read();
    if (picture.isNull())
        return fail(
            error, Tr(5128, QStringLiteral("The picture \"%1\" cannot be loaded: %2")).arg(file, reader.errorString()));

    const int pw = picture.width(), ph = picture.height();
    int iw = pw, ih = ph, left = 0, top = 0;
    if (fit && (pw != width || ph != height)) {
        // Aspect ratios are compared by cross-multiplying in 64 bits, avoiding a division and
        // overflow. For a 200×100 picture and a 32×32 target, 6400 ≥ 3200, so ih becomes 200 and
        // top becomes 50: the picture gets white bands above and below.
        if (qint64(pw) * height >= qint64(width) * ph) {
            ih = roundEven(double(pw) * height / width);
            top = roundEven((ih - ph) / 2.0);
        } else {
            iw = roundEven(double(ph) * width / height);
            left = roundEven((iw - pw) / 2.0);
        }
    }
    // The canvas is white so that bands and transparent parts come out white.
    QImage canvas(iw, ih, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The painter is scoped so that it finishes with the canvas before the canvas is
        // converted.
        QPainter painter(&canvas);
        painter.drawImage(left, top, picture);
    }
    canvas = canvas.convertToFormat(QImage::Format_RGB888);
    // A canvas that already has the target size (for example a 32×32 picture with a 32×32 target)
    // is copied without resampling.
    if (canvas.width() == width && canvas.height() == height) {
        out = canvas;
        return true;
    }
    QImage result(width, height, QImage::Format_RGB888);
    ResampleBicubic(canvas, result);
    out = result;
    return true;
}

} // namespace ImageUtils
