#pragma once
// "Item Note": the note of an order line in a memo.

#include <QDialog>
#include <optional>

class QPlainTextEdit;
class TVelmorButton;

class TfrmMenuItemNote : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMenuItemNote(const QString& note, QWidget* parent = nullptr);

    QPlainTextEdit* memNote = nullptr;
    TVelmorButton* btnOK = nullptr;
    TVelmorButton* btnCancel = nullptr;

    // The memo's text, every line ended by CR LF.
    QString Note() const;
};

namespace MenuItemNote {
// The note edited; nothing when cancelled. (The line is written by POSUtils::EditMenuItemNote.)
std::optional<QString> EditMenuItemNote(const QString& note);
} // namespace MenuItemNote
