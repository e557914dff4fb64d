/*
 * Runs card payments and keeps the card's stored record. ProcessCardPayment chooses by the
 * CCGateway preference between the terminal client, set up once and then kept, and the HTTPS
 * "Processing Card" window. The transaction in progress lives in POSUtils::CardTransData(). The
 * Clear functions empty its fields, and EncodeCardData and DecodeCardData turn it into a Base64
 * text enciphered under a fixed key and back again. Amount texts are rounded to the money
 * precision and throw for non-finite amounts. The terminal client and the post options are
 * function-local statics shared by the whole program.
 */
#include "sales/cards/ProcessCard.h"

#include "core/crypto/Cipher.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/SalesState.h"
#include "core/text/Tr.h"
#include "sales/cards/NETePay.h"
#include "sales/cards/ProcessCardWindow.h"
#include "sales/cards/XmlTrans.h"

#include <QLocale>
#include <QStringDecoder>

#include <cmath>
#include <stdexcept>

namespace {
namespace processcard_detail {

// The stored card record's own key text. Every build that must read records stored by another uses
// the same bytes; changing them makes every stored record unreadable.
const QByteArray& CardRecordKey() {
    static const unsigned char bytes[51] = {
        0xD7, 0x1A, 0x4C, 0x56, 0x10, 0x7A, 0x92, 0xF6, 0x65, 0xBD, 0x79, 0x65, 0x33, 0x1F, 0xD9, 0xD5, 0x1B,
        0x54, 0xFD, 0x39, 0x94, 0x8F, 0x7E, 0xBF, 0x3C, 0xBA, 0x22, 0xBA, 0x4E, 0xA8, 0xAD, 0x83, 0xB1, 0x23,
        0x58, 0x0B, 0x79, 0x19, 0xE0, 0x65, 0x22, 0x5B, 0x56, 0x28, 0xA0, 0x60, 0x3A, 0x4D, 0x30, 0xA9, 0xE8};
    // Built on the first call; every later call returns the same array.
    static const QByteArray key(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return key;
}

void WipeBytes(QByteArray& bytes) {
    // The buffer is zeroed only when this array owns it alone, so data shared with another
    // QByteArray is not changed under that array; clear() then drops the buffer either way.
    if (bytes.isDetached())
        bytes.fill('\0');
    bytes.clear();
}

Net::HttpPostOptions& PostOptions() {
    // One options object for the whole process, made on first use; SetCardPostOptions replaces it
    // and CardPostOptions reads it.
    static Net::HttpPostOptions options;
    return options;
}

// A charge of "nan" or "inf" must never leave the till.
double ChargeableAmount(double amount) {
    // NaN or infinity throws here; finite amounts go on to rounding.
    if (!std::isfinite(amount))
        throw std::invalid_argument(
            Tr(5347, QStringLiteral("The amount %1 cannot be charged.")).arg(QString::number(amount)).toStdString());
    // Adding 0.0 turns a rounded -0 into 0.
    return POSUtils::RoundMoney(amount) + 0.0;
}

// Counts the factors of ten in the precision: 100 goes 100 → 10 → 1 and gives 2, 1000 gives 3, and
// 1 gives 0.
int MoneyDecimals() {
    int decimals = 0;
    for (int p = POSUtils::MoneyPrecision(); p >= 10; p /= 10)
        ++decimals;
    return decimals;
}

} // namespace processcard_detail
} // namespace

namespace ProcessCard {

bool ProcessCardPayment() {
    // Only the value 1 selects the terminal control; every other value, 0 included, opens the
    // HTTPS window.
    if (Preferences::Prefs()->CCGateway == 1) {
        try {
            std::unique_ptr<TNETePay>& client = NETePayClient();
            if (!client) {
                auto fresh = std::make_unique<TNETePay>();
                // A failed set-up leaves no client behind, so the next payment tries again.
                if (!fresh->Initialize())
                    return false;
                // Stored only after a successful set-up; later payments reuse this client and
                // continue its SequenceNo.
                client = std::move(fresh);
            }
            return client->Sale();
        } catch (const std::exception& e) {
            Services::Prompt().error(Tr(776, QStringLiteral("Error")),
                                     Tr(781, QStringLiteral("Error during card processing.")) + u' ' +
                                         QString::fromUtf8(e.what()));
            return false;
        }
    }
    // The window starts the charge from its own timer; Accepted means the card was approved.
    TfrmProcessCard window;
    return window.exec() == QDialog::Accepted;
}

void ClearCardData() {
    POSUtils::TCardTransData& card = POSUtils::CardTransData();
    // Empties the card-number fields first, then the gateway's answer; Amount and InvoiceNo are
    // not touched.
    ClearCardNumbers();
    WipeText(card.AuthCode);
    WipeText(card.TransId);
}

void ClearCardNumbers() {
    POSUtils::TCardTransData& card = POSUtils::CardTransData();
    WipeText(card.Track1);
    WipeText(card.AccountNumber);
    WipeText(card.ExpDate);
}

QString MaskCardNumber(const QString& number) {
    if (number.size() <= 4)
        return number;
    // A 10-character "1234567890" becomes "******7890".
    return QString(number.size() - 4, u'*') + number.right(4);
}

QString CardRecord(const POSUtils::TCardTransData& card) {
    // Track 1 wins when it is set. With Track1 empty, account "123" and expiry "456", the record
    // is "CCA;123;456".
    return card.Track1.isEmpty() ? QStringLiteral("CCA;") + card.AccountNumber + u';' + card.ExpDate
                                 : QStringLiteral("CCT;") + card.Track1;
}

bool ReadCardRecord(const QString& record, POSUtils::TCardTransData& card) {
    if (record.startsWith(QLatin1String("CCT;"))) {
        card.Track1 = record.mid(4);
        return true;
    }
    if (record.startsWith(QLatin1String("CCA;"))) {
        // The account runs only to the first ";" after the prefix, and the rest, including any
        // further semicolons, is the expiry: "CCA;12;34;5" gives "12" and "34;5". "CCA;12" has no
        // second ";" and returns false with the card unchanged.
        const qsizetype semi = record.indexOf(u';', 4);
        if (semi < 0)
            return false;
        card.AccountNumber = record.mid(4, semi - 4);
        card.ExpDate = record.mid(semi + 1);
        return true;
    }
    return false;
}

QString EncodeCardData() {
    QString record = CardRecord(POSUtils::CardTransData());
    QByteArray plain = record.toUtf8();
    WipeText(record);
    // WipeBytes zeroes the plain UTF-8 bytes once they are enciphered; only the Base64 text of the
    // ciphertext is returned.
    const QByteArray stored = Cipher::Encipher(processcard_detail::CardRecordKey(), plain).toBase64();
    processcard_detail::WipeBytes(plain);
    return QString::fromLatin1(stored);
}

bool DecodeCardData(const QString& stored) {
    // The fields are cleared first, so every false return below leaves them empty.
    ClearCardData();
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    QByteArray plainBytes = Cipher::Decipher(processcard_detail::CardRecordKey(), *decoded);
    // A stateless decoder, so hasError reflects only this one text; invalid UTF-8 makes the record
    // unreadable.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString plain = utf8.decode(plainBytes);
    processcard_detail::WipeBytes(plainBytes);
    // A record read with another key, or damaged, deciphers to noise: only a record of a known kind
    // reaches the gateway.
    const bool ok = !utf8.hasError() && ReadCardRecord(plain, POSUtils::CardTransData());
    WipeText(plain);
    return ok;
}

QString ShortestAmountText(double amount) {
    // With 'f' and FloatingPointShortest, 12.5 gives "12.5" and 10.0 gives "10"; QString::number
    // writes "." in every locale.
    return QString::number(processcard_detail::ChargeableAmount(amount), 'f', QLocale::FloatingPointShortest);
}

QString FixedAmountText(double amount) {
    // At precision 100, 12.5 gives "12.50" and 10 gives "10.00".
    return QString::number(processcard_detail::ChargeableAmount(amount), 'f', processcard_detail::MoneyDecimals());
}

std::unique_ptr<TNETePay>& NETePayClient() {
    // Null until ProcessCardPayment stores a client whose set-up succeeded; FreeNETePayClient sets
    // it back to null.
    static std::unique_ptr<TNETePay> client;
    return client;
}

void FreeNETePayClient() { NETePayClient().reset(); }

Net::HttpPostOptions SetCardPostOptions(Net::HttpPostOptions options) {
    // The current options are moved out before the new ones are stored, so the caller gets the
    // previous options back and can restore them.
    Net::HttpPostOptions previous = std::move(processcard_detail::PostOptions());
    processcard_detail::PostOptions() = std::move(options);
    return previous;
}

const Net::HttpPostOptions& CardPostOptions() { return processcard_detail::PostOptions(); }

} // namespace ProcessCard
