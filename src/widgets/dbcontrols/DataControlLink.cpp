/*
 * Connects one control to one field of a data set. rebind makes a new field link whenever the data
 * set or the field name changes, and DataChange tells the control to show the field again. Edit
 * and Write set writing_ around their calls so the field link's change signal does not echo back
 * to the control. A refusal shows the data set's error and emits DataChange so the control shows
 * the field's value again.
 */
#include "widgets/dbcontrols/DataControlLink.h"

#include "core/services/Prompt.h"

TDataControlLink::TDataControlLink(QObject* parent) : QObject(parent) {}

TDataControlLink::~TDataControlLink() = default;

void TDataControlLink::SetDataSource(Db::DataSet* dataSet) {
    if (dataSet == dataSource_)
        return;
    disconnect(destroyedConnection_);
    dataSource_ = dataSet;
    if (dataSet)
        destroyedConnection_ = connect(dataSet, &QObject::destroyed, this, [this] {
            // When the data set is freed, the field link is dropped with it and the control is
            // told to show an empty value.
            link_.reset();
            dataSource_ = nullptr;
            emit DataChange();
        });
    rebind();
}

void TDataControlLink::SetDataField(const QString& field) {
    if (field == dataField_)
        return;
    dataField_ = field;
    rebind();
}

void TDataControlLink::rebind() {
    link_.reset();
    if (dataSource_ && !dataField_.isEmpty()) {
        link_ = std::make_unique<Db::FieldLink>(*dataSource_, dataField_);
        connect(link_.get(), &Db::FieldLink::changed, this, [this] {
            if (!writing_)
                emit DataChange();
        });
    }
    emit DataChange();
}

bool TDataControlLink::HasField() const {
    return link_ && link_->dataSet().isOpen() && link_->dataSet().hasField(dataField_);
}

QVariant TDataControlLink::Value() const { return HasField() ? link_->value() : QVariant(); }

bool TDataControlLink::Editing() const { return HasField() && link_->dataSet().isEditing() && link_->canModify(); }

bool TDataControlLink::refused() {
    const QString message = link_->dataSet().errorToShow();
    if (!message.isEmpty())
        Services::Prompt().error(QString(), message);
    emit DataChange();
    return false;
}

bool TDataControlLink::Edit() {
    if (!link_)
        return false;
    writing_ = true;
    const bool ok = link_->edit();
    writing_ = false;
    return ok || refused();
}

bool TDataControlLink::Write(const QVariant& value) {
    // Without a field link, nothing is written and the write counts as done, whereas Edit returns
    // false in the same case.
    if (!link_)
        return true;
    writing_ = true;
    const bool ok = link_->setValue(value);
    writing_ = false;
    return ok || refused();
}
