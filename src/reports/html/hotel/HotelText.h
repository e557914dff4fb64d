#pragma once
// Texts the hotel documents share.

#include <QString>
#include <QVariant>

namespace HotelListsImpl {

// A date field's text: the short date, and the time when the time of day is not zero; empty for null.
QString DateTimeText(const QVariant& value);

} // namespace HotelListsImpl
