#include "widgets/dbcontrols/RVComboBox.h"

TRVComboBox::TRVComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(8);
}

void TRVComboBox::SetDropDownCount(int count) { setMaxVisibleItems(std::max(0, count)); }

void TRVComboBox::setBoxText(const QString& text) {
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TRVComboBox::AddValue(const QString& text) {
    // Removing or inserting entries moves Qt's current entry and with it the shown text; the text
    // the box had (or the searched one) is put back at the end.
    const QString shown = currentText();
    bool removed = false;
    for (int i = count() - 1; i >= 0; --i) {
        if (itemText(i) == text) {
            removeItem(i);
            removed = true;
        }
    }
    insertItem(0, text);
    const int limit = DropDownCount();
    if (limit > 0 && count() > limit)
        removeItem(count() - 1);
    setBoxText(removed ? text : shown);
}

void TRVComboBox::SetValue(const QString& text) {
    const int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return;
    setCurrentIndex(i);
    if (isEditable())
        setEditText(itemText(i));
}
