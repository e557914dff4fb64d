#pragma once
// The combo box of find boxes: AddValue keeps the most recent distinct searches at the top of its list
// (at most DropDownCount of them), and SetValue selects a fixed entry by its exact text. Editable by
// default; the list changes only through AddValue and the window's own code, never by Enter.

#include <QComboBox>

class TRVComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)

public:
    explicit TRVComboBox(QWidget* parent = nullptr);

    // Entries the list shows at once and, for AddValue, keeps (0: no limit). Initially 8.
    int DropDownCount() const { return maxVisibleItems(); }
    void SetDropDownCount(int count);

    // Removes every entry equal to text (case-sensitive), puts text first and drops the last entry
    // when the list then holds more than DropDownCount. The box's text becomes text when an entry was
    // removed; otherwise it stays as it was.
    void AddValue(const QString& text);
    // Selects the first entry equal to text (case-sensitive) and shows it; no match changes nothing.
    void SetValue(const QString& text);

private:
    void setBoxText(const QString& text);
};
