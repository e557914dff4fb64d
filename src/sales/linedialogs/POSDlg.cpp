/*
 * Builds the shared frame of the custom POS dialogs: a header panel with one label in the header
 * font, an empty details panel for subclasses to fill, and OK/Cancel. OK is routed through the
 * virtual OKClick instead of accept(), so a subclass can keep the dialog open.
 */
#include "sales/linedialogs/POSDlg.h"

#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/panel/VelmorPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
QString pdText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmPOSDlg::TfrmPOSDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(pdText("frmPOSDlg"));
    setWindowTitle(Tr(9701, pdText("Custom POS Dialog")));
    agTranslator::SetTextTag(this, 9701);

    pnlHeader = new TVelmorPanel(this);
    pnlHeader->setObjectName(pdText("pnlHeader"));
    // The header label starts empty with text tag 0; subclasses set its text.
    lblHeader = MakeTextLabel(pnlHeader, pdText("lblHeader"), 0, QString());
    SetHeaderFont(lblHeader);
    auto* header = new QHBoxLayout(pnlHeader);
    header->addWidget(lblHeader);
    pnlDetails = new TVelmorPanel(this);
    pnlDetails->setObjectName(pdText("pnlDetails"));

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    // The lambda calls OKClick when the button is clicked, not during construction, so a
    // subclass's override is the one that runs.
    connect(btnOK, &TVelmorButton::clicked, this, [this] { OKClick(); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(pnlHeader);
    // A stretch of 1 gives the details panel all extra height when the dialog is resized.
    main->addWidget(pnlDetails, 1);
    main->addLayout(buttons);
    resize(420, 220);
}
