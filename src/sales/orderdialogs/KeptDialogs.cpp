/*
 * Keeps guarded pointers to dialogs made for the run and deletes them all together in
 * FreeKeptDialogs.
 */
#include "sales/orderdialogs/KeptDialogs.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace OrderDialogs {

namespace {
QList<QPointer<QWidget>>& keptOrderDialogs() {
    static QList<QPointer<QWidget>> kept;
    return kept;
}
} // namespace

void KeepDialog(QWidget* dialog) { keptOrderDialogs().append(dialog); }

void FreeKeptDialogs() {
    // Deleting a null QPointer, one whose dialog is already gone, does nothing.
    for (const QPointer<QWidget>& dialog : keptOrderDialogs())
        delete dialog.data();
    keptOrderDialogs().clear();
}

} // namespace OrderDialogs
