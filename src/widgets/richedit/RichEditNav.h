#pragma once
// The formatting bar of a rich-text editor: font name and size boxes, bold, italic and underline
// toggles, left/right/centre alignment and bullets. It acts on the editor set with SetRichEdit: on the
// selection when text is selected, else on the format of what is typed next. The Items page puts one
// above the recipe editor; the notes and tasks pages do the same.
//
// TDBRichEdit is the data-aware editor it usually serves: it shows a stored rich text (HTML, or the
// plain text of an old RTF value, core/text/RichText) and writes HTML back only when the user changes it.

#include "widgets/dbcontrols/DataControlLink.h"

#include <QFrame>
#include <QPointer>
#include <QTextEdit>

class QComboBox;
class QFontComboBox;
class QToolButton;
class QButtonGroup;

class TRichEditNav : public QFrame {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TRichEditNav")
public:
    explicit TRichEditNav(QWidget* parent = nullptr);

    QTextEdit* RichEdit() const { return richEdit_; }
    // The bar follows the editor's cursor (its buttons show the format there).
    void SetRichEdit(QTextEdit* editor);

    // While true the controls do not act on the editor (set while the bar shows the cursor's format).
    bool updating = false;

    QFontComboBox* cbxFontName = nullptr;
    QComboBox* cbxFontSize = nullptr;
    QToolButton* btnBold = nullptr;
    QToolButton* btnItalic = nullptr;
    QToolButton* btnUnderline = nullptr;
    QToolButton* btnAlignLeft = nullptr;
    QToolButton* btnAlignRight = nullptr;
    QToolButton* btnAlignCenter = nullptr;
    QToolButton* btnBullet = nullptr;

    // The actions, as the controls run them.
    void FontNameChange();
    // The size box's text as a whole number; any other text shows a message and changes nothing.
    bool FontSizeChange();
    void BoldClick();
    void ItalicClick();
    void UnderlineClick();
    void AlignClick(Qt::Alignment alignment);
    void BulletClick();

private:
    void mergeFormat(const QTextCharFormat& format);
    void showCursorFormat();

    QPointer<QTextEdit> richEdit_;
    QMetaObject::Connection cursorConnection_, formatConnection_;
};

class TDBRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit TDBRichEdit(QWidget* parent = nullptr);
    TDataControlLink* DataLink() const { return link_; }

private:
    void dataChange();
    TDataControlLink* link_;
    QVariant shown_; // the stored value now shown
    bool loading_ = false;
};
