#pragma once
// A font as settings and theme files store it: QFont holds neither the character set nor the
// colour, so both live here beside what QFont does hold.

#include <QFont>
#include <QString>

struct TextFont {
    int charset = 1; // 0 to 255; 1 is the default character set
    qint32 color = -16777208; // stored colour value (the window-text system colour by default)
    QString face = QStringLiteral("Tahoma");
    int pitch = 0; // 0 default, 1 variable, 2 fixed
    int size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    QFont toQFont() const;
    // Takes face, size, styles and fixed pitch from font; character set and colour stay.
    void assignFrom(const QFont& font);

    bool operator==(const TextFont&) const = default;
};
