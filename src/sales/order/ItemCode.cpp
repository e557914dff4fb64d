#include "sales/order/ItemCode.h"

#include "core/text/Tr.h"

namespace Order {

ItemCodeEntry ParseItemCode(const QString& text) {
    ItemCodeEntry e;
    QString s = text.trimmed();
    if (s.startsWith(QLatin1Char('-'))) {
        e.remove = true;
        s.remove(0, 1);
    } else if (s.startsWith(QLatin1Char('+'))) {
        s.remove(0, 1);
    }
    const qsizetype star = s.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const QString countText = s.left(star).trimmed();
        bool isInt = false;
        const int count = countText.toInt(&isInt);
        if (!isInt) {
            e.error = Tr(6350, QStringLiteral("\"%1\" is not a valid integer value")).arg(countText);
            return e;
        }
        e.count = count;
        e.countTyped = true;
        s = s.mid(star + 1);
    }
    e.code = s.trimmed();
    e.ok = true;
    return e;
}

} // namespace Order
