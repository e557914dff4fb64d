#include "exchange/access/AccessDbUpgraderForm.h"

#include "exchange/access/AccessDbUpgrader.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <QMessageBox>

namespace Access {

void ShowAccessUpgradeErrors(QWidget* parent, const QString& collectedErrors) {
    const QString text = AccessUpgradeErrorMessage(collectedErrors);
    if (text.isEmpty())
        return;
    // The box is read with the normal pointer; the busy cursors of the conversion come back after it.
    QList<QCursor> busy;
    while (const QCursor* c = QApplication::overrideCursor()) {
        busy.prepend(*c);
        QApplication::restoreOverrideCursor();
    }
    QMessageBox::information(parent, QString(), text);
    for (const QCursor& c : busy)
        QApplication::setOverrideCursor(c);
}

} // namespace Access
