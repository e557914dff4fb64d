#pragma once
// A fixed drop-down list whose selected position is an integer field (item type, price type, discount
// type and other enumerations stored as numbers). A field value outside the list selects nothing.
// A selection by the user puts the record into edit and writes the position; a selection made from
// code is not written unless the window calls MarkModified.

#include "widgets/dbcontrols/DataControlLink.h"

#include <QComboBox>

class TDBDropDownList : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(Db::DataSet* DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TDBDropDownList(QWidget* parent = nullptr);
    ~TDBDropDownList() override;

    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& field) { link_->SetDataField(field); }
    Db::DataSet* DataSource() const { return link_->DataSource(); }
    void SetDataSource(Db::DataSet* dataSet) { link_->SetDataSource(dataSet); }
    TDataControlLink* DataLink() const { return link_; }

    // Puts the record into edit and writes the current position to the field.
    void MarkModified();

private:
    void dataChange();

    TDataControlLink* link_;
};
