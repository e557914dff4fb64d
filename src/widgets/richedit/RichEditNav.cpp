/*
 * Builds the formatting bar's controls in a single row and routes each control to an action that
 * merges a format into the attached editor. SetRichEdit hooks the editor's cursor and format
 * signals to showCursorFormat, which sets the controls to match the editor while updating blocks
 * the actions from writing back. TDBRichEdit loads the linked field's value into its document and
 * writes the document back as HTML on each user edit; the loading_ flag keeps loads from being
 * written back.
 */
#include "widgets/richedit/RichEditNav.h"

#include "core/services/Prompt.h"
#include "core/text/RichText.h"
#include "core/text/Tr.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QTextBlock>
#include <QTextList>
#include <QToolButton>

namespace {

// Builds a flat 23x22 tool button whose icon comes from the :/widgets resource file of the given
// picture name. It takes no focus, so clicking it leaves the keyboard focus in the editor.
QToolButton* makeButton(QWidget* parent, const char* name, const char* picture, bool toggle) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(QIcon(QStringLiteral(":/widgets/%1.png").arg(QLatin1String(picture))));
    b->setAutoRaise(true); // flat
    b->setCheckable(toggle);
    b->setFixedSize(23, 22);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

TRichEditNav::TRichEditNav(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("RichEditNav"));
    setFixedHeight(25);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    cbxFontName = new QFontComboBox(this);
    cbxFontName->setObjectName(QStringLiteral("cbxFontName"));
    cbxFontName->setFixedHeight(23);
    cbxFontSize = new QComboBox(this);
    cbxFontSize->setObjectName(QStringLiteral("cbxFontSize"));
    cbxFontSize->setEditable(true);
    // Sizes typed into the box are applied without being added to the list.
    cbxFontSize->setInsertPolicy(QComboBox::NoInsert);
    cbxFontSize->setFixedSize(50, 23);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 28, 36, 48, 72})
        cbxFontSize->addItem(QString::number(size));

    btnBold = makeButton(this, "btnBold", "BOLD", true);
    btnItalic = makeButton(this, "btnItalic", "ITALIC", true);
    btnUnderline = makeButton(this, "btnUnderline", "UNDERLINE", true);
    btnAlignLeft = makeButton(this, "btnAlignLeft", "ALIGNLEFT", true);
    btnAlignRight = makeButton(this, "btnAlignRight", "ALIGNRIGHT", true);
    btnAlignCenter = makeButton(this, "btnAlignCenter", "ALIGNCENTER", true);
    btnBullet = makeButton(this, "btnBullet", "BULLET", true);

    row->addWidget(cbxFontName);
    row->addSpacing(1);
    row->addWidget(cbxFontSize);
    row->addSpacing(3);
    row->addWidget(btnBold);
    row->addSpacing(1);
    row->addWidget(btnItalic);
    row->addSpacing(1);
    row->addWidget(btnUnderline);
    row->addSpacing(3);
    row->addWidget(btnAlignLeft);
    row->addSpacing(1);
    row->addWidget(btnAlignRight);
    row->addSpacing(1);
    row->addWidget(btnAlignCenter);
    row->addSpacing(3);
    row->addWidget(btnBullet);
    row->addStretch(1);

    connect(cbxFontName, &QFontComboBox::activated, this, [this] { FontNameChange(); });
    connect(cbxFontSize, &QComboBox::textActivated, this, [this] { FontSizeChange(); });
    connect(btnBold, &QToolButton::clicked, this, &TRichEditNav::BoldClick);
    connect(btnItalic, &QToolButton::clicked, this, &TRichEditNav::ItalicClick);
    connect(btnUnderline, &QToolButton::clicked, this, &TRichEditNav::UnderlineClick);
    connect(btnAlignLeft, &QToolButton::clicked, this, [this] { AlignClick(Qt::AlignLeft); });
    connect(btnAlignRight, &QToolButton::clicked, this, [this] { AlignClick(Qt::AlignRight); });
    connect(btnAlignCenter, &QToolButton::clicked, this, [this] { AlignClick(Qt::AlignHCenter); });
    connect(btnBullet, &QToolButton::clicked, this, &TRichEditNav::BulletClick);
}

void TRichEditNav::SetRichEdit(QTextEdit* editor) {
    // Drops the old editor's connections first, so the previous editor can no longer update the
    // bar; with a null editor the bar stays detached.
    disconnect(cursorConnection_);
    disconnect(formatConnection_);
    richEdit_ = editor;
    if (!editor)
        return;
    cursorConnection_ = connect(editor, &QTextEdit::cursorPositionChanged, this, &TRichEditNav::showCursorFormat);
    formatConnection_ = connect(editor, &QTextEdit::currentCharFormatChanged, this, &TRichEditNav::showCursorFormat);
    showCursorFormat();
}

void TRichEditNav::showCursorFormat() {
    if (!richEdit_)
        return;
    // Guards the action methods while the controls are set to the cursor's format.
    updating = true;
    const QTextCharFormat f = richEdit_->currentCharFormat();
    const QFont font = f.font();
    cbxFontName->setCurrentFont(font);
    // A font sized in pixels has no point size, so the size box keeps its previous text.
    if (font.pointSizeF() > 0)
        cbxFontSize->setEditText(QString::number(qRound(font.pointSizeF())));
    // Weights above Bold also show the button as checked.
    btnBold->setChecked(f.fontWeight() >= QFont::Bold);
    btnItalic->setChecked(f.fontItalic());
    btnUnderline->setChecked(f.fontUnderline());
    const Qt::Alignment a = richEdit_->alignment();
    btnAlignLeft->setChecked(a & Qt::AlignLeft);
    btnAlignRight->setChecked(a & Qt::AlignRight);
    btnAlignCenter->setChecked(a & Qt::AlignHCenter);
    btnBullet->setChecked(richEdit_->textCursor().currentList() != nullptr);
    updating = false;
}

// mergeCurrentCharFormat applies to the selection, or without one to what is typed next.
void TRichEditNav::mergeFormat(const QTextCharFormat& format) {
    if (!richEdit_)
        return;
    richEdit_->mergeCurrentCharFormat(format);
}

void TRichEditNav::FontNameChange() {
    // Returns early while the font box has no current entry (index below 0).
    if (updating || !richEdit_ || cbxFontName->currentIndex() < 0)
        return;
    QTextCharFormat f;
    f.setFontFamilies({cbxFontName->currentFont().family()});
    mergeFormat(f);
}

bool TRichEditNav::FontSizeChange() {
    if (updating || !richEdit_)
        return false;
    bool ok = false;
    const QString text = cbxFontSize->currentText().trimmed();
    const int size = text.toInt(&ok);
    // Accepts whole numbers from 1 to 1638 only. For example, "0", "12.5" or "abc" shows the
    // message and leaves the format unchanged.
    if (!ok || size < 1 || size > 1638) {
        Services::Prompt().error(QString(), Tr(8200, "'%1' is not a valid font size: type a whole number.").arg(text));
        return false;
    }
    QTextCharFormat f;
    f.setFontPointSize(size);
    mergeFormat(f);
    return true;
}

void TRichEditNav::BoldClick() {
    if (updating)
        return;
    QTextCharFormat f;
    f.setFontWeight(btnBold->isChecked() ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

void TRichEditNav::ItalicClick() {
    if (updating)
        return;
    QTextCharFormat f;
    f.setFontItalic(btnItalic->isChecked());
    mergeFormat(f);
}

void TRichEditNav::UnderlineClick() {
    if (updating)
        return;
    QTextCharFormat f;
    f.setFontUnderline(btnUnderline->isChecked());
    mergeFormat(f);
}

void TRichEditNav::AlignClick(Qt::Alignment alignment) {
    if (updating || !richEdit_)
        return;
    // AlignAbsolute keeps left and right from being mirrored in right-to-left text.
    richEdit_->setAlignment(alignment | Qt::AlignAbsolute);
    // Re-reads the alignment so that exactly the matching button stays checked. For example,
    // clicking Right while Left is checked unchecks Left, and clicking an already checked button
    // turns it back on.
    showCursorFormat();
}

void TRichEditNav::BulletClick() {
    if (updating || !richEdit_)
        return;
    QTextCursor cursor = richEdit_->textCursor();
    // The edit block makes the list change a single undo step.
    cursor.beginEditBlock();
    if (btnBullet->isChecked()) {
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        cursor.createList(list);
    } else if (QTextList* list = cursor.currentList()) {
        // Every block the selection touches leaves the list; its indent goes with it.
        const int first = richEdit_->document()->findBlock(cursor.selectionStart()).blockNumber();
        const int last = richEdit_->document()->findBlock(cursor.selectionEnd()).blockNumber();
        // Walks from the block holding the selection start through the block holding the selection
        // end; with no selection this is just the cursor's block.
        for (QTextBlock b = richEdit_->document()->findBlockByNumber(first); b.isValid() && b.blockNumber() <= last;
             b = b.next()) {
            if (QTextList* l = b.textList()) {
                l->remove(b);
                QTextCursor c(b);
                QTextBlockFormat bf = c.blockFormat();
                bf.setIndent(0);
                c.setBlockFormat(bf);
            }
        }
        Q_UNUSED(list);
    }
    cursor.endEditBlock();
}

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent), link_(new TDataControlLink(this)) {
    setAcceptRichText(true);
    connect(link_, &TDataControlLink::DataChange, this, &TDBRichEdit::dataChange);
    // Only a change the user makes reaches the field: an old RTF value stays as it is until then.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (loading_)
            return;
        const QString html = RichText::StoredForm(*document());
        // Storing shown_ before Write means dataChange skips the reload if the link reports this
        // same value back. An empty document is written as a null value.
        shown_ = html;
        link_->Write(html.isEmpty() ? QVariant() : QVariant(html));
    });
}

void TDBRichEdit::dataChange() {
    const QVariant value = link_->Value();
    // Skips a reload only when the value equals what is already shown and the document has
    // content; an empty document is always reloaded.
    if (value == shown_ && !document()->isEmpty())
        return;
    shown_ = value;
    loading_ = true;
    RichText::LoadDocument(*document(), value.toString());
    // Marks the freshly loaded document as unmodified.
    document()->setModified(false);
    loading_ = false;
}
