/*
 * Widget-free helpers of the card-reading window. They pull track 1 out of wedge-typed text, copy
 * a reader swipe into the card record and format reader errors. They also keep the one
 * process-wide reader that the window listens to.
 */
#include "sales/cards/ReadCardLogic.h"

#include "core/text/Tr.h"

namespace ReadCard {

QString WedgeTrack1(const QString& typed) {
    const qsizetype start = typed.indexOf(QLatin1Char('%'));
    if (start < 0)
        return {};
    // The search starts past the "%". For "%B123?;456?" start is 0 and end is 5, so mid(1, 4)
    // gives "B123".
    const qsizetype end = typed.indexOf(QLatin1Char('?'), start + 1);
    return end < 0 ? typed.mid(start + 1) : typed.mid(start + 1, end - start - 1);
}

void TakeSwipe(POSUtils::TCardTransData& card, const Services::TMSRData& swipe) {
    card.Track1 = swipe.Track1;
    card.AccountNumber = swipe.AccountNumber;
    card.ExpDate = swipe.ExpirationDate;
}

QString ReaderErrorText(int resultCode, int extendedCode) {
    return Tr(791, QStringLiteral("Error reading card.")) + QLatin1Char(' ') + Tr(792, QStringLiteral("Error code")) +
           QStringLiteral(": ") + QString::number(resultCode) + QLatin1Char(',') + QString::number(extendedCode);
}

namespace {
Services::IPOSMSR* g_rcReader = nullptr;
}

Services::IPOSMSR* SetCardReader(Services::IPOSMSR* reader) {
    Services::IPOSMSR* previous = g_rcReader;
    g_rcReader = reader;
    return previous;
}

Services::IPOSMSR& CardReader() {
    static Services::NullPOSMSR none;
    return g_rcReader ? *g_rcReader : none;
}

} // namespace ReadCard
