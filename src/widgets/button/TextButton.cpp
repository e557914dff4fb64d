/*
 * Builds the program's own buttons for windows laid out in code and a dialog's usual OK/Cancel
 * row. MakeOkCancelRow makes both buttons through MakeTextButton, returns them through the
 * out-pointers and puts them after a stretch, so they sit at the right.
 */
#include "widgets/button/TextButton.h"

#include "core/text/Tr.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"

#include <QDialog>
#include <QHBoxLayout>

TVelmorButton* MakeTextButton(QWidget* parent, const QString& name, int textId, const QString& english) {
    auto* b = new TVelmorButton(parent);
    b->setObjectName(name);
    b->SetCaption(textId > 0 ? Tr(textId, english) : english);
    if (textId > 0)
        agTranslator::SetTextTag(b, textId);
    return b;
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, TVelmorButton** ok, TVelmorButton** cancel, const OkCancelRowLook& look) {
    *ok = MakeTextButton(dialog, QStringLiteral("btnOK"), 45, QStringLiteral("OK"));
    (*ok)->setMinimumSize(110, look.height);
    *cancel = MakeTextButton(dialog, QStringLiteral("btnCancel"), look.cancelTextId, QStringLiteral("Cancel"));
    (*cancel)->setMinimumSize(110, look.height);
    (*cancel)->SetCancel(true);
    // A non-zero result lets Cancel end the dialog through its own ModalResult when clicked.
    // Otherwise clicked() is wired to QDialog::reject.
    if (look.cancelResult != 0)
        (*cancel)->SetModalResult(look.cancelResult);
    else
        QObject::connect(*cancel, &TVelmorButton::clicked, dialog, &QDialog::reject);
    // The row has no parent until the caller adds it to the dialog's layout.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(*ok);
    row->addWidget(*cancel);
    return row;
}
