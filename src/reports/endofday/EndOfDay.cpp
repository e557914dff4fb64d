/*
 * Provides the end-of-day options dialog and the entry point that runs the close with it. eodBox
 * makes the enlarged, translated check boxes. The constructor sets them from the initial options
 * and hides the backup and upload boxes that are not visible, and Options reads them back.
 * RunEndOfDay hands EndOfDay::RunEndOfDay a callback that shows the dialog and gives back the
 * chosen options, or nothing on Cancel.
 */
#include "reports/endofday/EndOfDay.h"

#include "core/data/DataModule.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Builds a check box with its English text translated by textId and tagged with that id, with a
// larger indicator for touch use.
QCheckBox* eodBox(QWidget* parent, const char* name, int textId, const char* english) {
    auto* box = new QCheckBox(Tr(textId, QString::fromLatin1(english)), parent);
    box->setObjectName(QString::fromLatin1(name));
    agTranslator::SetTextTag(box, textId);
    box->setMinimumHeight(40); // room for a finger
    box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 22px; height: 22px; }"));
    return box;
}
} // namespace

TfrmEndOfDay::TfrmEndOfDay(const EndOfDay::EndOfDayOptions& options, QWidget* parent)
    : QDialog(parent), m_initial(options) {
    setObjectName(QStringLiteral("frmEndOfDay"));
    setWindowTitle(Tr(466, QStringLiteral("End of Day Process")));
    agTranslator::SetTextTag(this, 466);

    chkBackupData = eodBox(this, "chkBackupData", 468, "Backup data");
    chkBackupData->setChecked(options.backup);
    chkBackupData->setVisible(options.backupVisible);
    chkUploadSalesData = eodBox(this, "chkUploadSalesData", 470, "Upload sales data on remote server");
    chkUploadSalesData->setChecked(options.upload);
    chkUploadSalesData->setVisible(options.uploadVisible);
    chkZOutReport = eodBox(this, "chkZOutReport", 467, "Run Z-Out Restaurant Close Report for all workstations");
    chkZOutReport->setChecked(options.zOut);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkBackupData);
    layout->addWidget(chkUploadSalesData);
    layout->addWidget(chkZOutReport);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(440);
    adjustSize();
    chkZOutReport->setFocus();
}

EndOfDay::EndOfDayOptions TfrmEndOfDay::Options() const {
    EndOfDay::EndOfDayOptions o = m_initial;
    // A hidden box answers with its initial state, not with whatever the widget holds.
    if (o.backupVisible)
        o.backup = chkBackupData->isChecked();
    if (o.uploadVisible)
        o.upload = chkUploadSalesData->isChecked();
    o.zOut = chkZOutReport->isChecked();
    return o;
}

namespace EndOfDay {

bool RunEndOfDay() {
    // Cancel yields nullopt, which EndOfDay::RunEndOfDay answers with true and closes nothing.
    return RunEndOfDay(frmDM().co(), [](const EndOfDayOptions& initial) -> std::optional<EndOfDayOptions> {
        TfrmEndOfDay window(initial, QApplication::activeWindow());
        if (window.exec() != QDialog::Accepted)
            return std::nullopt;
        return window.Options();
    });
}

} // namespace EndOfDay
