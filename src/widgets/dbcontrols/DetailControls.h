#pragma once
// Data-aware controls of the detail areas beside a list: a line edit, a check box of a "1"/"0" column, a
// memo and a combo box choosing the key of a lookup list. Each shows its field of the current row and
// writes what the user changes through the data set (which puts the row into edit); Save posts it.

#include "widgets/dbcontrols/DataControlLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace DbControls {

class TDBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    TDataControlLink* DataLink() const { return link_; }

    // A money field: the amount edit's typing rule (digits and one decimal separator of the system),
    // the value shown as a plain number to edit (no grouping or currency sign) and written as a number.
    void SetAmount(bool on = true);
    bool IsAmount() const { return amount_; }

private:
    void dataChange();
    void userEdit(const QString& text);
    TDataControlLink* link_;
    bool amount_ = false;
};

class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TDBCheckBox(QWidget* parent = nullptr);
    TDataControlLink* DataLink() const { return link_; }

private:
    void dataChange();
    TDataControlLink* link_;
};

class TDBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    TDataControlLink* DataLink() const { return link_; }

private:
    void dataChange();
    TDataControlLink* link_;
    bool loading_ = false;
};

// The items are the rows of a lookup list (text and key); the field holds the key.
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDBLookupComboBox(QWidget* parent = nullptr);
    TDataControlLink* DataLink() const { return link_; }
    // Reads the list again from its select; a database failure leaves the list empty and is shown.
    void SetList(Db::Database& db, const QString& sql, const QString& keyField, const QString& textField);
    void Reload();
    void Clear();

private:
    void dataChange();
    TDataControlLink* link_;
    Db::Database* db_ = nullptr;
    QString sql_, keyField_, textField_;
};

} // namespace DbControls
