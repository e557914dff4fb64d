/*
 * Drives a key-card encoder through a dynamically loaded library: it loads the library once, reads
 * and decodes the card on the reader, and shows, issues or erases cards. The library, the encoder
 * type and the last card read are held in one process-wide state. Every card operation starts with
 * ReadKeyCard, which depends on LoadKeyCardLibrary having succeeded first; without that it returns
 * false and shows nothing. Errors are shown to the user, and the functions report only true or
 * false.
 */
#include "hotel/keycard/prorfl.h"

#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/Clock.h"
#include "core/text/Codec8.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstring>
#include <memory>

namespace prorfl {

namespace {

// This is the single state shared by all the functions here. The card number and the hotel id are
// those of the last valid card read.
struct State {
    bool loaded = false;
    std::unique_ptr<KeyCard::Library> library;
    std::uint8_t encoderType = 0;
    KeyCard::CardDataBuffer cardData{};
    QString cardNo;
    QString hotelId;
    QString folder; // empty: the program folder
};

State& state() {
    static State s;
    return s;
}

const QString kValidPrefix = QStringLiteral("551501");
const QString kBlankCardNo = QStringLiteral("FFFFFFFF");
const QString kCardTimeFormat = QStringLiteral("yyMMddHHmm");

void fail(const QString& text) { Services::Prompt().error(QString(), text); }

// The result always ends with '/', so a file name can be appended to it directly.
QString programFolder() {
    const QString folder = state().folder.isEmpty() ? QCoreApplication::applicationDirPath() : state().folder;
    return QDir::cleanPath(folder) + QLatin1Char('/');
}

// The text stops at the first zero byte, or at the buffer's length if the buffer has none, so a
// full buffer is never read past its end.
QString cardText(const KeyCard::CardDataBuffer& buffer) {
    return QString::fromLatin1(buffer.data(), static_cast<qsizetype>(strnlen(buffer.data(), KeyCard::kCardDataLength)));
}

// The value of a field of hexadecimal digits; false when any character is not one.
bool hexField(const QString& text, int& value) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    value = text.toInt(nullptr, 16);
    return true;
}

// The text is read as a decimal number. Anything that is not a decimal int gives 0.
int numberOr0(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// The data must start with the valid prefix, be at least 32 characters long, and have hexadecimal
// digits at 8–9 (high) and 10–13 (low). cardNo and hotelId are written only for a valid card, so
// in every other case they keep their earlier values.
CardRead DecodeCardData(const QString& data, QString& cardNo, QString& hotelId) {
    int high = 0, low = 0;
    // The fields are read as hexadecimal: a card whose fields are not is no card of this lock system.
    if (!data.startsWith(kValidPrefix) || data.size() < 32 || !hexField(data.mid(8, 2), high) ||
        !hexField(data.mid(10, 4), low))
        return CardRead::NotValid;
    if (data.mid(24, 8) == kBlankCardNo)
        return CardRead::Blank;
    cardNo = data.mid(24, 8);
    // For example, high "02" and low "4005": 0x4005 is 16389, and 16389 % 16384 is 5; 2 * 65536 is
    // 131072; the hotel id is "131077".
    hotelId = QString::number(static_cast<qint64>(low % 16384) + static_cast<qint64>(high) * 65536);
    return CardRead::Valid;
}

bool LoadKeyCardLibrary() {
    State& s = state();
    // Once the library is loaded, later calls do nothing, which also means the encoder type is not
    // re-read from the preferences.
    if (s.loaded)
        return true;
    const QString folder = programFolder();
    const QString name = KeyCard::LibraryFileName();
    const QString path = folder + name;
    if (!QFileInfo::exists(path)) {
        fail(name + QStringLiteral(" is not found in the following path:\n") + path +
             QStringLiteral("\nExtract all proRFL DLLs as instructed in the manual to:\n") + folder);
        return false;
    }
    KeyCard::LoadResult result = KeyCard::LoadLibrary(path);
    if (!result.library) {
        fail(QStringLiteral("Loading ") + name + QStringLiteral(" returned the error code:\n") + result.error);
        return false;
    }
    s.library = std::move(result.library);
    // The library counts as loaded before the encoder is initialized. When initialization returns
    // a non-zero code, that code is shown but the function still returns true, and the library is
    // not loaded again.
    s.loaded = true;
    s.encoderType = static_cast<std::uint8_t>(Preferences::Prefs()->LockSystemConnectionType);
    const int init = s.library->InitializeEncoder(s.encoderType);
    if (init != 0)
        fail(QStringLiteral("Open USB Failure\n") + QString::number(init));
    return true;
}

bool ReadKeyCard() {
    State& s = state();
    if (!s.library)
        return false;
    // The buffer is cleared before the read, so a short answer ends at a zero byte and cardText
    // stops there.
    s.cardData.fill(0);
    Services::Prompt().setBusy(true);
    const int result = s.library->ReadCard(s.encoderType, s.cardData);
    Services::Prompt().setBusy(false);
    if (result != 0) {
        fail(QStringLiteral("Read Card Failure\n") + QString::number(result));
        return false;
    }
    const QString data = cardText(s.cardData);
    switch (DecodeCardData(data, s.cardNo, s.hotelId)) {
    // The raw card text is shown along with the message, so the user can see what was read.
    case CardRead::NotValid: fail(QStringLiteral("No Valid Card On Reader\n") + data); return false;
    case CardRead::Blank:
        fail(QStringLiteral("This is a blank card, put on a card which can unlock door lock"));
        return false;
    case CardRead::Valid: break;
    }
    return true;
}

void ShowKeyCardInfo() {
    if (!ReadKeyCard())
        return;
    State& s = state();
    QString text = QStringLiteral("Card No: ") + s.cardNo + QLatin1Char('\n') + QStringLiteral("Hotel ID: ") +
                   s.hotelId + QLatin1Char('\n');
    char type = 0;
    // The type and expiry lines are added only when their library calls return 0. The card number
    // and the hotel id are always shown.
    if (s.library->CardType(s.cardData, type) == 0)
        text += QStringLiteral("Card Type: ") + CardTypeName(QString(QLatin1Char(type))) + QLatin1Char('\n');
    KeyCard::ExpiryBuffer expiry{};
    if (s.library->GuestExpiry(numberOr0(s.hotelId), s.cardData, expiry) == 0)
        text +=
            QStringLiteral("Expiry[YYMMDDHHMM]: ") +
            QString::fromLatin1(expiry.data(), static_cast<qsizetype>(strnlen(expiry.data(), KeyCard::kExpiryLength))) +
            QLatin1Char('\n');
    Services::Prompt().information(QString(), text);
}

// The card is read first, to get its hotel id and number, which the guest card is then written
// with.
bool IssueGuestCard(const QString& lockNo, const QDateTime& endTime) {
    if (!ReadKeyCard())
        return false;
    State& s = state();
    // The card times use the C locale with yyMMddHHmm, so the digits and their order do not depend
    // on the user's language. The confirmation further down uses the user's locale.
    const QLocale c = QLocale::c();
    KeyCard::CardDataBuffer written{};
    const int result = s.library->GuestCard(
        s.encoderType, numberOr0(s.hotelId), numberOr0(s.cardNo), c.toString(Clock::Now(), kCardTimeFormat).toLatin1(),
        c.toString(endTime, kCardTimeFormat).toLatin1(), Codec8::Encode(lockNo), written);
    if (result != 0) {
        fail(QStringLiteral("Issue Card Error\n") + QString::number(result));
        return false;
    }
    Services::Prompt().information(QString(),
                                   QStringLiteral("The card was successfully issued\nCard No: ") + s.cardNo +
                                       QStringLiteral("\nExpiration date: ") +
                                       QLocale().toString(endTime, QStringLiteral("dddd, MMMM d, yyyy HH:mm")));
    return true;
}

bool EraseKeyCard() {
    if (!ReadKeyCard())
        return false;
    State& s = state();
    const int result = s.library->CardErase(s.encoderType, numberOr0(s.hotelId), s.cardData);
    if (result != 0) {
        fail(QStringLiteral("Erase Card Error\n") + QString::number(result));
        return false;
    }
    return true;
}

// Any code not in the table, including lowercase letters and codes longer than one character,
// gives an empty name.
QString CardTypeName(const QString& code) {
    static const QHash<QString, QString> names{
        {QStringLiteral("0"), QStringLiteral("Reset Card")},
        {QStringLiteral("1"), QStringLiteral("Record Card")},
        {QStringLiteral("2"), QStringLiteral("Lock No. Setting Card")},
        {QStringLiteral("3"), QStringLiteral("Clock Setting Card")},
        {QStringLiteral("4"), QStringLiteral("Lost Card")},
        {QStringLiteral("5"), QStringLiteral("Group No. Setting Card")},
        {QStringLiteral("6"), QStringLiteral("Guest Card")},
        {QStringLiteral("7"), QStringLiteral("Terminate Card")},
        {QStringLiteral("8"), QStringLiteral("Group Card")},
        {QStringLiteral("9"), QStringLiteral("Unknown")},
        {QStringLiteral("E"), QStringLiteral("Unknown")},
        {QStringLiteral("A"), QStringLiteral("Emergency Card")},
        {QStringLiteral("B"), QStringLiteral("Master Card")},
        {QStringLiteral("C"), QStringLiteral("Building Card")},
        {QStringLiteral("D"), QStringLiteral("Floor Card")},
        {QStringLiteral("F"), QStringLiteral("Blank Card")},
    };
    return names.value(code);
}

// The time of roomTo is dropped: the card runs until the room's end day at the check-out time,
// whatever hour roomTo holds.
QDateTime GuestCardEndTime(const QDateTime& roomTo, const QTime& checkOutTime) {
    return QDateTime(roomTo.date(), checkOutTime);
}

std::uint8_t EncoderType() { return state().encoderType; }
const KeyCard::CardDataBuffer& CardData() { return state().cardData; }
QString CardNo() { return state().cardNo; }
QString HotelId() { return state().hotelId; }

void SetLibraryFolder(const QString& folder) { state().folder = folder; }

// The reset frees the library and clears the card read, so the next LoadKeyCardLibrary loads the
// library again. The folder setting survives the reset.
void UnloadKeyCardLibrary() {
    const QString folder = state().folder;
    state() = State{};
    state().folder = folder;
}

} // namespace prorfl
