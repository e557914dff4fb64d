#pragma once
// The Notes page (View > Notes...): the notes on the left, newest change first, with a search by title
// and keywords; the selected note's title, keywords and body on the right. The body's context menu
// holds the line commands, Find, Evaluate (the selection through the expression calculator, "=" and
// the value written behind it) and the links between notes ("[Title]" with Ctrl and a click; Navigate
// Back returns). Made on first use and kept for the run; its work without widgets is Notes::TNotesLogic.

#include "backoffice/notes/Notes.h"

#include <QWidget>

#include <functional>

class DataModule;
class QAction;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class TRVComboBox;
class TVelmorButton;
class TVelmorDBGrid;
class TVelmorPanel;
namespace DbControls {
class TDBEdit;
}

class TfrmNotes : public QWidget {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmNotes")
public:
    explicit TfrmNotes(DataModule& dm, QWidget* parent = nullptr);
    ~TfrmNotes() override;

    static void RegisterPage();

    Notes::TNotesLogic& Logic() { return m_logic; }
    // The question of Delete and the text Find asks for; replaced by tests.
    void SetAsk(std::function<bool(const QString&)> ask) { m_ask = std::move(ask); }
    void SetFindText(std::function<QString()> ask) { m_askFind = std::move(ask); }

    void btnFindClick();
    void btnClearClick();
    void actAddExecute();
    void actSaveExecute();
    void actEditExecute();
    void actDeleteExecute();
    void mniFindClick();
    void mniFindNextClick();
    void mniEvaluateClick();
    void mniInsertLineSeparatorClick();
    void mniInsertDateClick();
    void mniDeleteLineClick();
    void mniDeleteUntilEndOfLineClick();
    void mniDuplicateLineClick();
    void mniUpperCaseClick();
    void mniLowerCaseClick();
    void mniCapitalCaseClick();
    void mniBulletedListClick();
    void mniNumberedListClick();
    void mniNavigateBackClick();
    // Ctrl and a click at a place of the body: the note of the link there, if any.
    void FollowLinkAt(int position);

    TVelmorPanel* pnlTop;
    TRVComboBox* cbxFindText;
    TVelmorButton* btnFind;
    TVelmorButton* btnClear;
    QSplitter* splNotes;
    QWidget* pnlList;
    TVelmorDBGrid* grdNotes;
    DbControls::TDBEdit* edtTitle;
    DbControls::TDBEdit* edtKeywords;
    QPlainTextEdit* mmoBody;
    QMenu* popBody;
    TVelmorPanel* pnlItemButtons;
    TVelmorButton* btnAdd;
    TVelmorButton* btnSave;
    TVelmorButton* btnEdit;
    TVelmorButton* btnDelete;
    QAction* actAdd;
    QAction* actSave;
    QAction* actEdit;
    QAction* actDelete;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addMenuCommand(const char* name, int textId, const QString& english, const QKeySequence& key,
                            void (TfrmNotes::*slot)());
    void showBody();
    void bodyChanged();
    bool putIntoEdit();
    // Replaces the whole body text (the line commands) and puts the caret at caret.
    void setBody(const Notes::BodyEdit& edit);
    void replaceSelection(const std::function<QString(const QString&)>& change);
    QString bodyText() const;
    void showError();
    void saveLayout();

    Notes::TNotesLogic m_logic;
    std::function<bool(const QString&)> m_ask;
    std::function<QString()> m_askFind;
    QString m_findText;
    bool m_loading = false;
};
