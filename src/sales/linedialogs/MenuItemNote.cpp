/*
 * Shows an order line's note in a plain-text memo and returns it edited. For display, CR LF pairs
 * become LF and one trailing line end is dropped; Note converts the text back through
 * NoteWithCrLf, so the returned note again uses CR LF.
 */
#include "sales/linedialogs/MenuItemNote.h"

#include "core/orders/OrderLines.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/touch/TouchPanel.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
QString minText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmMenuItemNote::TfrmMenuItemNote(const QString& note, QWidget* parent) : QDialog(parent) {
    setObjectName(minText("frmMenuItemNote"));
    setWindowTitle(Tr(483, minText("Item Note")));
    agTranslator::SetTextTag(this, 483);

    memNote = new QPlainTextEdit(this);
    memNote->setObjectName(minText("memNote"));
    QString shown = note;
    // For example, "a\r\nb\r\n" is shown as "a\nb".
    shown.replace(minText("\r\n"), minText("\n"));
    if (shown.endsWith(QLatin1Char('\n')))
        shown.chop(1);
    memNote->setPlainText(shown);
    TouchPanel::OpenOnTouch(memNote);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnOK, &btnCancel);
    connect(btnOK, &TVelmorButton::clicked, this, [this] { accept(); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(memNote, 1);
    main->addLayout(buttons);
    resize(420, 260);
    memNote->setFocus();
    // Putting the cursor at the end lets the user append to the existing note straight away.
    memNote->moveCursor(QTextCursor::End);
}

QString TfrmMenuItemNote::Note() const { return POSUtils::NoteWithCrLf(memNote->toPlainText()); }

namespace MenuItemNote {
std::optional<QString> EditMenuItemNote(const QString& note) {
    TfrmMenuItemNote window(note);
    // Cancel returns nothing, so the caller keeps the old note untouched.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.Note();
}
} // namespace MenuItemNote
