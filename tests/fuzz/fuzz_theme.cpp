// Colour theme files: plain text with "[roles]" or the enciphered form, cut into role records. Any bytes
// read as a theme (or straight as a theme's text) must neither crash nor throw; a decimal number the
// theme reader takes must be the number Qt reads.
#include "FuzzSupport.h"

#include "widgets/theme/ThemeFile.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::EnsureApp();
    const QByteArray bytes = Fuzz::Bytes(data, size);
    const QString text = Themes::ThemeTextOf(bytes);
    Themes::ThemeNameOfText(text);
    const Themes::ThemeParse fromFile = Themes::ParseThemeText(text);
    const Themes::ThemeParse direct = Themes::ParseThemeText(QString::fromUtf8(bytes));
    for (const Themes::ThemeParse* p : {&fromFile, &direct}) {
        for (const Themes::TButtonClass& b : p->records.buttons)
            Fuzz::Check(!b.Role || !b.Role->isEmpty());
        Fuzz::Check(!p->error || !p->error->key.isEmpty());
    }
    const QString word = QString::fromUtf8(bytes.left(24));
    bool ok = false;
    const int qt = word.toInt(&ok, 10);
    const std::optional<int> own = Themes::ThemeInteger(word);
    const bool digitsOnly = !word.isEmpty() && std::all_of(word.begin(), word.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    if (ok && digitsOnly)
        Fuzz::Check(own && *own == qt);
    return 0;
}
