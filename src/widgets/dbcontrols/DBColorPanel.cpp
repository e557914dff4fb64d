/*
 * Shows the linked integer field as the panel's colour and writes colours chosen elsewhere back to
 * that field.
 */
#include "widgets/dbcontrols/DBColorPanel.h"

TDBColorPanel::TDBColorPanel(QWidget* parent) : TVelmorPanel(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBColorPanel::dataChange);
}

TDBColorPanel::~TDBColorPanel() = default;

void TDBColorPanel::dataChange() {
    if (link_->HasField())
        SetColor(ColorRef(static_cast<quint32>(link_->Value().toInt())));
}

void TDBColorPanel::SetColorValue(ColorRef color) {
    if (link_->Link() && !link_->Edit())
        return;
    SetColor(color);
    link_->Write(color.toInt());
}
