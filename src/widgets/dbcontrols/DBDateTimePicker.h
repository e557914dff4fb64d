#pragma once
// A date picker bound to a date/time field (document, stay and journal dates). It shows the field's
// date/time on every data change; a change by the user puts the record into edit and writes the
// picker's date/time to the field, which posting stores. It starts with today's date; an empty field
// shows an empty box.
//
// Every change of the value that the picker did not make itself while showing the field counts as the
// user's, also one made from code.

#include "widgets/dbcontrols/DataControlLink.h"

#include <QDateTimeEdit>

class TDBDateTimePicker : public QDateTimeEdit {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(Db::DataSet* DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TDBDateTimePicker(QWidget* parent = nullptr);
    ~TDBDateTimePicker() override;

    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& field) { link_->SetDataField(field); }
    Db::DataSet* DataSource() const { return link_->DataSource(); }
    void SetDataSource(Db::DataSet* dataSet) { link_->SetDataSource(dataSet); }
    TDataControlLink* DataLink() const { return link_; }

    // The field's value as a date/time: a date at midnight; an empty field gives the zero date
    // (30 December 1899, 00:00), as the field's date/time reads.
    static QDateTime FieldDateTime(const QVariant& value);

    void stepBy(int steps) override;

private:
    void dataChange();
    void userChange(const QDateTime& value);

    TDataControlLink* link_;
    bool showing_ = false;
};
