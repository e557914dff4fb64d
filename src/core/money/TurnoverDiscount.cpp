#include "core/money/TurnoverDiscount.h"

#include "core/money/Money.h"
#include "core/text/Tr.h"

#include <QRegularExpression>
#include <stdexcept>

namespace {

// A number of the setting text: "." as decimal separator whatever the locale.
double turnoverNumberFromText(const QString& token) {
    const QString t = token.trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    bool ok = false;
    const double v = number.match(t).hasMatch() ? t.toDouble(&ok) : 0.0;
    if (!ok)
        throw POSUtils::EConvertError(Tr(5160, "'%1' is not a valid floating point value").arg(token));
    return v;
}

QString turnoverNumberToText(double v) { return POSUtils::FormatWithPattern(v, QString(), QStringLiteral("."), QString()); }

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
        const QString thresholdToken = fetchTurnoverToken(rest);
        const QString discountToken = fetchTurnoverToken(rest);
        const double threshold = thresholdToken.isEmpty() ? 0.0 : turnoverNumberFromText(thresholdToken);
        const double discount = discountToken.isEmpty() ? 0.0 : turnoverNumberFromText(discountToken);
        Add(threshold, discount);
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
