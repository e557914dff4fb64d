#include "widgets/dbcontrols/DBDateTimePicker.h"

#include "core/text/ShortDate.h"

TDBDateTimePicker::TDBDateTimePicker(QWidget* parent)
    : QDateTimeEdit(QDateTime::currentDateTime(), parent), link_(new TDataControlLink(this)) {
    setCalendarPopup(true);
    setDisplayFormat(DateText::ShortDateFormat());
    connect(link_, &TDataControlLink::DataChange, this, &TDBDateTimePicker::dataChange);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDBDateTimePicker::userChange);
}

TDBDateTimePicker::~TDBDateTimePicker() = default;

QDateTime TDBDateTimePicker::FieldDateTime(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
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

void TDBDateTimePicker::userChange(const QDateTime& value) {
    if (!showing_)
        link_->Write(value);
}
