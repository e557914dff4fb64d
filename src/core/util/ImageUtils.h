#pragma once
// Pictures fitted to a fixed size (item and category icons) with bicubic B-spline resampling on
// 24-bit RGB images.

#include <QImage>
#include <QString>

namespace ImageUtils {

// Loads a picture (BMP, JPEG, GIF, icon; PNG too) and makes out a Format_RGB888 image of exactly
// width × height. With fit the picture keeps its proportions: it is centred on a white canvas of
// its own width or height with the target's aspect ratio, which is then resampled. Without fit, or
// when the picture already has the target size, it is resampled (or copied) as it is. Transparent
// parts come out white. False with a translated message in *error for a missing, unreadable or
// metafile (WMF, EMF) picture or a size below 1; out is then left alone.
bool LoadPictureFitted(const QString& file, int width, int height, bool fit, QImage& out, QString* error = nullptr);

} // namespace ImageUtils

// The uniform cubic B-spline weight of x (0 outside -2 to 2).
double CubicBSpline(double x);
// Fills target (its size is kept) from source: 16 taps per pixel weighted by CubicBSpline, source
// coordinates x × (source width ÷ target width) − 0.5, edges clamped. target becomes Format_RGB888.
void ResampleBicubic(const QImage& source, QImage& target);
