#include "widgets/dbcontrols/DetailControls.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/services/Prompt.h"

#include <QSqlQuery>

namespace DbControls {

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBEdit::dataChange);
    connect(this, &QLineEdit::textEdited, this,
            [this](const QString& text) { link_->Write(text.isEmpty() ? QVariant() : QVariant(text)); });
}

void TDBEdit::dataChange() {
    const QString shown = link_->HasField() ? link_->Link()->text() : QString();
    if (shown != text())
        setText(shown);
    if (link_->Link() && link_->Link()->maxLength() > 0)
        setMaxLength(link_->Link()->maxLength());
}

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBCheckBox::dataChange);
    // clicked() comes from the user only.
    connect(this, &QCheckBox::clicked, this,
            [this](bool on) { link_->Write(on ? QStringLiteral("1") : QStringLiteral("0")); });
}

void TDBCheckBox::dataChange() { setChecked(DM::GetFlag(link_->Value())); }

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBMemo::dataChange);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            link_->Write(toPlainText());
    });
}

void TDBMemo::dataChange() {
    const QString shown = link_->Value().toString();
    if (shown == toPlainText())
        return;
    loading_ = true;
    setPlainText(shown);
    loading_ = false;
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent) : QComboBox(parent), link_(new TDataControlLink(this)) {
    setEditable(false);
    connect(link_, &TDataControlLink::DataChange, this, &TDBLookupComboBox::dataChange);
    // activated() comes from the user only, never from setCurrentIndex().
    connect(this, &QComboBox::activated, this, [this](int index) { link_->Write(itemData(index)); });
}

void TDBLookupComboBox::SetList(Db::Database& db, const QString& sql, const QString& keyField,
                                const QString& textField) {
    db_ = &db;
    sql_ = sql;
    keyField_ = keyField;
    textField_ = textField;
}

void TDBLookupComboBox::Reload() {
    clear();
    if (db_) {
        try {
            QSqlQuery q = Db::Sql::select(*db_, sql_);
            while (q.next())
                addItem(q.value(textField_).toString().trimmed(), q.value(keyField_));
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    }
    dataChange();
}

void TDBLookupComboBox::Clear() { clear(); }

void TDBLookupComboBox::dataChange() {
    const QVariant key = link_->Value();
    int index = -1;
    if (!key.isNull() && key.isValid())
        for (int i = 0; i < count(); ++i)
            if (itemData(i).toInt() == key.toInt()) {
                index = i;
                break;
            }
    setCurrentIndex(index);
}

} // namespace DbControls
