#pragma once
// The binding every data-aware control owns: a data set and a field name (the DataSource and DataField
// properties), and the Db::FieldLink made from them. The control shows the field on DataChange() and
// writes what the user changed through Write(), which puts the record into edit and marks the link
// modified; posting the record stores it.

#include "core/db/DataSetModel.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TDataControlLink : public QObject {
    Q_OBJECT

public:
    explicit TDataControlLink(QObject* parent = nullptr);
    ~TDataControlLink() override;

    Db::DataSet* DataSource() const { return dataSource_; }
    // The data set may be freed before the control: the link then lets go of it.
    void SetDataSource(Db::DataSet* dataSet);
    const QString& DataField() const { return dataField_; }
    void SetDataField(const QString& field);

    // The field link; nullptr until both the data set and the field name are set.
    Db::FieldLink* Link() const { return link_.get(); }
    // A field is linked: the data set is open and has the field.
    bool HasField() const;
    // The field's value in the current row (invalid without a linked field or a row).
    QVariant Value() const;
    // The record is in edit or insert and the field may be changed.
    bool Editing() const;

    // Puts the record into edit through the link; false with a shown message when it cannot.
    bool Edit();
    // Edit, set the field and mark the link modified. Without a link there is nothing to write (true).
    // A refusal shows its message and the control goes back to the field's value (DataChange).
    bool Write(const QVariant& value);

signals:
    // The record or the field changed, or the binding did: the control shows the field again.
    void DataChange();

private:
    void rebind();
    bool refused();

    QPointer<Db::DataSet> dataSource_;
    QString dataField_;
    std::unique_ptr<Db::FieldLink> link_;
    QMetaObject::Connection destroyedConnection_;
    bool writing_ = false; // the control's own write: it shows the value already
};
