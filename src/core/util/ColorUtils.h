#pragma once
// Colour names and "#RRGGBB" texts of the theme files, and brightness shifts for the bevel and hot-track
// colours a theme derives from one face colour.

#include "core/util/ColorRef.h"

#include <QString>

// The colour of a theme-file word, compared without case: "#RRGGBB" (missing digits count as 0), the
// system colour names ("btnface" gives system colour 15), the named colours ("navy", "moneygreen"), and
// black for any other text. A "#" text with a character that is not a hexadecimal digit raises
// POSUtils::EConvertError.
ColorRef ColorFromName(const QString& name);

// The hexadecimal number of text (without case); 0 for an empty text. Raises POSUtils::EConvertError
// for a character that is not 0-9 or A-F.
int HexToInt(const QString& text);

namespace VCLUtils {

// color (resolved when it is a system colour) with Round(percent * 256 / 100) added to each of red,
// green and blue, each kept within 0..255: +20 adds 51, -20 takes 51 away, +30 adds 77.
ColorRef AdjustColorBrightness(ColorRef color, int percent);

} // namespace VCLUtils
