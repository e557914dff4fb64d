/*
 * Four data-aware widgets, each owning a TDataControlLink parented to itself: a user's change goes
 * out through Write(), and the link's DataChange brings the field's value back in. Each widget
 * writes only from signals that user actions raise (textEdited, clicked, activated), or it guards
 * its own loading, so putting a value on screen never writes it back. The line edit can switch to
 * money mode, which uses the amount edit's validator and the same amount parsing. The combo box
 * reads its items from a select and matches them to the field by an integer key.
 */
#include "widgets/dbcontrols/DetailControls.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/money/Money.h"
#include "core/services/Prompt.h"
#include "widgets/edits/AmountEdit.h"

#include <QLocale>
#include <QSqlQuery>

#include <optional>

namespace DbControls {

namespace {
// An amount as typed; none for a text that is no number (a separator alone).
std::optional<double> dbeAmount(const QString& text) {
    try {
        return POSUtils::ParseAmount(text);
    } catch (const POSUtils::EConvertError&) {
        return std::nullopt;
    }
}
} // namespace

// The link is a child of the edit and is freed with it. textEdited fires for typing only, not for
// setText, so the text that dataChange sets never comes back as a write.
TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBEdit::dataChange);
    connect(this, &QLineEdit::textEdited, this, &TDBEdit::userEdit);
}

void TDBEdit::SetAmount(bool on) {
    amount_ = on;
    setValidator(on ? TAmountEdit::MakeValidator(this) : nullptr);
    setAlignment(on ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    // Redraws at once, so switching the mode reformats the value already shown.
    dataChange();
}

void TDBEdit::userEdit(const QString& text) {
    // Outside money mode, an emptied edit writes a null value rather than an empty string.
    if (!amount_) {
        link_->Write(text.isEmpty() ? QVariant() : QVariant(text));
        return;
    }
    if (text.isEmpty()) {
        link_->Write(QVariant());
        return;
    }
    // A text that parses as no number writes nothing. The field keeps its last value until the
    // typing forms a number again.
    if (const std::optional<double> v = dbeAmount(text))
        link_->Write(*v);
}

void TDBEdit::dataChange() {
    QString shown = link_->HasField() ? link_->Link()->text() : QString();
    if (amount_ && link_->HasField()) {
        const QVariant v = link_->Value();
        // Both a null value and an invalid value show as an empty edit.
        if (v.isNull() || !v.isValid()) {
            shown.clear();
        } else {
            // What is being typed stays as typed while it is the field's value ("5." is 5).
            const std::optional<double> typed = dbeAmount(text());
            // Example: typing "5." writes 5. The field's 5 then equals the parsed "5.", so the
            // method returns early and the separator stays, instead of the text becoming "5".
            if (!text().isEmpty() && typed && *typed == v.toDouble())
                return;
            QLocale plain;
            plain.setNumberOptions(QLocale::OmitGroupSeparator);
            // FloatingPointShortest gives the fewest digits that read back as the same double, so
            // 12.5 shows as "12.5". The system locale's separator matches the one the validator
            // accepts.
            shown = plain.toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
        }
    }
    // Setting the same text again would still reset the cursor and the undo history while the user
    // types.
    if (shown != text())
        setText(shown);
    // A limit of 0 or less from the link leaves the edit's current maximum as it is.
    if (link_->Link() && link_->Link()->maxLength() > 0)
        setMaxLength(link_->Link()->maxLength());
}

TDBCheckBox::TDBCheckBox(QWidget* parent) : QCheckBox(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBCheckBox::dataChange);
    // clicked() comes from the user only.
    connect(this, &QCheckBox::clicked, this,
            [this](bool on) { link_->Write(on ? QStringLiteral("1") : QStringLiteral("0")); });
}

// setChecked does not emit clicked, so showing the flag never writes it back.
void TDBCheckBox::dataChange() { setChecked(DM::GetFlag(link_->Value())); }

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent), link_(new TDataControlLink(this)) {
    connect(link_, &TDataControlLink::DataChange, this, &TDBMemo::dataChange);
    // textChanged also fires for setPlainText, hence the loading_ flag that dataChange sets around
    // it.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            link_->Write(toPlainText());
    });
}

void TDBMemo::dataChange() {
    const QString shown = link_->Value().toString();
    // Skipping equal text keeps the cursor and the undo history when the user's own write comes
    // back.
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

// Only stores the source of the list; nothing is read until Reload.
void TDBLookupComboBox::SetList(Db::Database& db, const QString& sql, const QString& keyField,
                                const QString& textField) {
    db_ = &db;
    sql_ = sql;
    keyField_ = keyField;
    textField_ = textField;
}

void TDBLookupComboBox::Reload() {
    // The items are rebuilt from nothing; with no database set, the list stays empty.
    clear();
    if (db_) {
        try {
            QSqlQuery q = Db::Sql::select(*db_, sql_);
            // Each row adds its trimmed text, with its key as item data for Write and for
            // matching.
            while (q.next())
                addItem(q.value(textField_).toString().trimmed(), q.value(keyField_));
        } catch (const Db::SqlError& e) {
            Services::Prompt().error(QString(), e.message());
        }
    }
    // The field's current key is matched again against the new items.
    dataChange();
}

// Clears the items only; the field and its link stay as they are.
void TDBLookupComboBox::Clear() { clear(); }

void TDBLookupComboBox::dataChange() {
    const QVariant key = link_->Value();
    // Keys are compared as integers, so a field holding 7 matches an item whose key is 7 or "7". A
    // null key or no match leaves index -1, which shows no selection.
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
