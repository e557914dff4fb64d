/*
 * Shows the order types as an icon list over the dialog's own data set and returns the one picked.
 * The constructor opens m_types on every OrderType row, ordered by id, hands it to the list view
 * and preselects the given id. Double click and activation accept as soon as an item is selected,
 * as does a single click when a touch screen is set. OK accepts without checking. ChooseOrderType
 * reads the selected value only after an accepted exec.
 */
#include "sales/orderdialogs/ChooseOrderType.h"

#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/listview/VelmorDBListView.h"

#include <QVBoxLayout>

namespace {
QString cotText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmChooseOrderType::TfrmChooseOrderType(Db::Database& db, ColorRef faceColor, int orderTypeId, QWidget* parent)
    : QDialog(parent), m_types(db, cotText("qryOrderTypes")) {
    setObjectName(cotText("frmChooseOrderType"));
    setWindowTitle(Tr(865, cotText("Choose Order Type")));
    agTranslator::SetTextTag(this, 865);
    const auto& settings = POSUtils::Settings();
    lvOrderTypes = new TVelmorDBListView(this);
    lvOrderTypes->setObjectName(cotText("lvOrderTypes"));
    lvOrderTypes->SetIconCaptionField(cotText("name"));
    lvOrderTypes->SetValueField(cotText("ordertypeid"));
    lvOrderTypes->SetIconFaceColor(faceColor);
    lvOrderTypes->SetIconHeight(settings.ItemIconHeight);
    lvOrderTypes->SetIconWidth(settings.ItemIconWidth);
    m_types.setSql(cotText("select * from OrderType order by ordertypeid"));
    m_types.open();
    lvOrderTypes->SetDataSet(&m_types);
    lvOrderTypes->LoadFromDataSet();
    lvOrderTypes->SetSelectedValue(orderTypeId);
    connect(lvOrderTypes, &TVelmorDBListView::doubleClicked, this, &TfrmChooseOrderType::chooseOnClick);
    connect(lvOrderTypes, &TVelmorDBListView::activated, this, &TfrmChooseOrderType::chooseOnClick);
    // With UseTouchScreen set, a single click already closes the dialog.
    if (settings.UseTouchScreen)
        connect(lvOrderTypes, &TVelmorDBListView::clicked, this, &TfrmChooseOrderType::chooseOnClick);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, [this] { accept(); });
    auto* main = new QVBoxLayout(this);
    main->addWidget(lvOrderTypes, 1);
    main->addLayout(buttons);
    resize(520, 400);
}

void TfrmChooseOrderType::chooseOnClick() {
    // A click that selects no item leaves the dialog open.
    if (lvOrderTypes->SelectedIndex() >= 0)
        accept();
}

namespace ChooseOrderType {
bool ChooseOrderType(Db::Database& db, ColorRef faceColor, int& orderTypeId) {
    TfrmChooseOrderType window(db, faceColor, orderTypeId);
    if (window.exec() != QDialog::Accepted)
        return false;
    orderTypeId = window.lvOrderTypes->SelectedValue();
    // OK with nothing selected still accepts. orderTypeId is overwritten before the check, so a
    // value of 0 or below is stored and then reported as no choice.
    return orderTypeId > 0;
}
} // namespace ChooseOrderType
