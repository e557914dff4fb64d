#include "widgets/dbcontrols/DBDropDownList.h"

TDBDropDownList::TDBDropDownList(QWidget* parent) : QComboBox(parent), link_(new TDataControlLink(this)) {
    setEditable(false);
    connect(link_, &TDataControlLink::DataChange, this, &TDBDropDownList::dataChange);
    // activated() comes from the user only, never from setCurrentIndex().
    connect(this, &QComboBox::activated, this, [this] { link_->Write(currentIndex()); });
}

TDBDropDownList::~TDBDropDownList() = default;

void TDBDropDownList::dataChange() {
    // While the record is edited the selection belongs to the user (or the window) until posted.
    if (link_->Editing())
        return;
    setCurrentIndex(link_->HasField() ? link_->Value().toInt() : -1);
}

void TDBDropDownList::MarkModified() { link_->Write(currentIndex()); }
