/*
 * Reads and writes the tiers' setting text as a flat run of ";"-separated numbers taken two at a
 * time, always with "." as the separator, so it reads back alike under any locale. Values typed by
 * the user go through the locale-aware parsers instead. The discount lookup walks the whole list
 * in its stored order.
 */
#include "core/money/TurnoverDiscount.h"

#include "core/money/Money.h"
#include "core/text/Tr.h"

#include <QDebug>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// A number of the setting text: "." as decimal separator whatever the locale. Anything else (a
// mistyped token, an empty one) counts as 0, so one bad token never costs the other tiers.
double turnoverNumberFromText(const QString& token) {
    const QString t = token.trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    bool ok = false;
    const double v = number.match(t).hasMatch() ? t.toDouble(&ok) : 0.0;
    if (!ok) {
        if (!t.isEmpty())
            qWarning().noquote() << "Turnover discount: the token" << token << "is not a number; it counts as 0";
        return 0.0;
    }
    return v;
}

QString turnoverNumberToText(double v) {
    // The general format writes up to 15 significant digits with no grouping, and its "1E20" form
    // matches the reader's exponent pattern.
    return POSUtils::FormatWithPattern(v, QString(), QStringLiteral("."), QString());
}

// Cuts the part before the first ";" off text; without ";" the whole text, leaving it empty.
QString fetchTurnoverToken(QString& text) {
    const int at = text.indexOf(QLatin1Char(';'));
    QString token;
    if (at < 0) {
        token = text;
        text.clear();
    } else {
        token = text.left(at);
        text.remove(0, at + 1);
    }
    return token;
}

} // namespace

void TTurnoverDiscount::LoadFromText(const QString& text) {
    QString rest = text;
    while (!rest.isEmpty()) {
        // A trailing threshold with no discount after it reads an empty discount token and gets 0.
        const QString thresholdToken = fetchTurnoverToken(rest);
        const QString discountToken = fetchTurnoverToken(rest);
        Add(turnoverNumberFromText(thresholdToken), turnoverNumberFromText(discountToken));
    }
}

QString TTurnoverDiscount::SaveToText() const {
    QString text;
    for (const TTDPair& p : m_pairs) {
        if (!text.isEmpty())
            text += QLatin1Char(';');
        text += turnoverNumberToText(p.threshold) + QLatin1Char(';') + turnoverNumberToText(p.discount);
    }
    return text;
}

void TTurnoverDiscount::AddText(const QString& threshold, const QString& discount) {
    const double t = threshold.isEmpty() ? 0.0 : POSUtils::ParseAmount(threshold);
    const double d = discount.isEmpty() ? 0.0 : POSUtils::TextToFloat(discount);
    Add(t, d);
}

double TTurnoverDiscount::GetDiscount(double turnover) const {
    // Every pair is checked, so with (1000, 5) listed before (500, 3), a turnover of 1200 gets 3.
    double discount = 0;
    for (const TTDPair& p : m_pairs)
        if (p.threshold < turnover)
            discount = p.discount;
    return discount;
}

const TTDPair& TTurnoverDiscount::at(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range(Tr(5162, "List index out of bounds (%1)").arg(index).toStdString());
    return m_pairs[size_t(index)];
}

double TTurnoverDiscount::GetThreshold(int index) const { return at(index).threshold; }

double TTurnoverDiscount::GetDiscountAt(int index) const { return at(index).discount; }
