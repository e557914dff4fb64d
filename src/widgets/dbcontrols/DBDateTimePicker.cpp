/*
 * Binds a date/time edit to a field through a data link. Field changes are shown with showing_ set
 * so they are not written back, and every other value change is written.
 */
#include "widgets/dbcontrols/DBDateTimePicker.h"

#include "core/text/ShortDate.h"

namespace {
// The zero date is the picker's minimum, which the special value text shows as a blank box.
QDateTime zeroDate() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }
} // namespace

TDBDateTimePicker::TDBDateTimePicker(QWidget* parent)
    : QDateTimeEdit(QDateTime::currentDateTime(), parent), link_(new TDataControlLink(this)) {
    setCalendarPopup(true);
    setDisplayFormat(DateText::ShortDateFormat());
    // An empty field (the zero date, the lowest the box takes) shows an empty box.
    setMinimumDateTime(zeroDate());
    setSpecialValueText(QStringLiteral(" "));
    connect(link_, &TDataControlLink::DataChange, this, &TDBDateTimePicker::dataChange);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDBDateTimePicker::userChange);
}

TDBDateTimePicker::~TDBDateTimePicker() = default;

QDateTime TDBDateTimePicker::FieldDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return zeroDate();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    return value.toDateTime();
}

void TDBDateTimePicker::dataChange() {
    if (!link_->HasField())
        return;
    showing_ = true;
    setDateTime(FieldDateTime(link_->Value()));
    showing_ = false;
}

void TDBDateTimePicker::stepBy(int steps) {
    // Stepping in an empty box starts from today, not from the zero date.
    if (dateTime() == zeroDate()) {
        // Any step count jumps to today at midnight, and the resulting change is written to the
        // field like a user's change.
        setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        return;
    }
    QDateTimeEdit::stepBy(steps);
}

void TDBDateTimePicker::userChange(const QDateTime& value) {
    if (!showing_)
        link_->Write(value);
}
