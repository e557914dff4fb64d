#pragma once
// A panel whose colour is an integer colour field (the button colour of item categories and
// modifiers), stored as core/util/ColorRef numbers. Windows let the user pick a colour in a colour
// dialog and pass it to SetColorValue.

#include "widgets/dbcontrols/DataControlLink.h"
#include "widgets/panel/VelmorPanel.h"

class TDBColorPanel : public TVelmorPanel {
    Q_OBJECT
    Q_PROPERTY(QString DataField READ DataField WRITE SetDataField)
    Q_PROPERTY(Db::DataSet* DataSource READ DataSource WRITE SetDataSource)

public:
    explicit TDBColorPanel(QWidget* parent = nullptr);
    ~TDBColorPanel() override;

    QString DataField() const { return link_->DataField(); }
    void SetDataField(const QString& field) { link_->SetDataField(field); }
    Db::DataSet* DataSource() const { return link_->DataSource(); }
    void SetDataSource(Db::DataSet* dataSet) { link_->SetDataSource(dataSet); }
    TDataControlLink* DataLink() const { return link_; }

    // Puts the record into edit, takes the colour and writes it to the field (stored when posted).
    void SetColorValue(ColorRef color);

private:
    void dataChange();

    TDataControlLink* link_;
};
