/*
 * Tests agTranslator's form translation against language files written into a temporary directory:
 * a window's texts are looked up in its section by object name, and a control with a numeric text
 * tag reads the [Strings] section instead. TestForm holds one control of each translated kind, so
 * one TranslateForm call can be checked widget by widget. initTestCase writes the files and
 * installs the application-wide hook once; init clears the preset and makes a fresh TagTranslator
 * on the directory, which starts in English, and cleanup destroys it. The tests then switch
 * languages, show and hide windows, and check which texts are replaced, kept or given back.
 */
#include "core/i18n/Translator.h"
#include "widgets/i18n/FormTranslator.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// In an entry, ~ splits a text from its hint, | splits the texts of items, pages, tabs or columns,
// and || is a line break written out as \r\n; Self is the window itself. The section [tfrmtest] is
// in lower case while the form's class is TfrmTest, and translatesEveryKind still expects its
// texts.
const QByteArray kGerman = QByteArray("[Strings]\n"
                                      "LanguageName=Deutsch\n"
                                      "4000=Bestätigen~Eingabe bestätigen\n"
                                      "[tfrmtest]\n"
                                      "Self=Testfenster~Fensterhinweis\n"
                                      "lblName=Name||zweite Zeile:\n"
                                      "chkAll=Alle~Alle Zeilen\n"
                                      "grpOptions=Optionen\n"
                                      "actNew=Neu~Neuer Auftrag\n"
                                      "mnuFile=Datei\n"
                                      "pgcMain=A~a|B\n"
                                      "stkPages=P1~h1|P2\n"
                                      "tabKinds=X|Y\n"
                                      "cbxKind=eins|zwei||drei|vier\n"
                                      "lstItems=erste|zweite\n"
                                      "grdLines=Nummer|Bezeichnung\n"
                                      "lvwList=Spalte 1|Spalte 2\n"
                                      "edtCode=Kode~Kodehinweis\n"
                                      "pnlInfo=Hinweis\n"
                                      "[TfrmInner]\n"
                                      "Self=Innere Seite\n"
                                      "lblName=Innen\n");
// English has a language name and no control texts, so switching to it gives every control its
// designed texts back.
const QByteArray kEnglish = "[Strings]\nLanguageName=English\n";

// A control with a caption of its own, like the program's panels.
class CaptionPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    using QFrame::QFrame;
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; }

private:
    // translatesEveryKind expects the pnlInfo entry to replace this through the caption property.
    QString m_caption = QStringLiteral("Info");
};

// The velmorClass class info names the section this window reads; inner is marked TfrmInner, so it
// and its children read that section.
class TestForm : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmTest")
public:
    TestForm() {
        setWindowTitle("Test");
        auto* layout = new QVBoxLayout(this);
        auto add = [&](auto* w, const char* name) {
            w->setObjectName(QLatin1String(name));
            layout->addWidget(w);
            return w;
        };
        auto* bar = new QMenuBar(this);
        mnuFile = bar->addMenu("File");
        mnuFile->setObjectName("mnuFile");
        actNew = new QAction("New", this);
        actNew->setObjectName("actNew");
        mnuFile->addAction(actNew);
        lblName = add(new QLabel("Name:"), "lblName");
        btnOk = add(new QPushButton("OK"), "btnOk");
        // Tag 4000 has a [Strings] entry, so the button takes that text and hint although the
        // window's section has no btnOk key.
        agTranslator::SetTextTag(btnOk, 4000);
        btnHelp = add(new QPushButton("Help"), "btnHelp");
        // Tag 19 is in no file; English gives it the built-in text Contents, while Deutsch leaves
        // it so as well.
        agTranslator::SetTextTag(btnHelp, 19);
        btnKeep = add(new QPushButton("Keep"), "btnKeep");
        // With tag -1 the button is left alone: it keeps Keep in every test.
        agTranslator::SetTextTag(btnKeep, -1);
        chkAll = add(new QCheckBox("All"), "chkAll");
        grpOptions = add(new QGroupBox("Options"), "grpOptions");
        pgcMain = add(new QTabWidget, "pgcMain");
        // Three pages but two texts in pgcMain=A~a|B: the third page's text is emptied, and page
        // 2's designed hint is cleared because B has none.
        for (const char* t : {"Page 1", "Page 2", "Page 3"})
            pgcMain->addTab(new QWidget, t);
        pgcMain->setTabToolTip(1, "tip 2");
        stkPages = add(new QStackedWidget, "stkPages");
        for (int i = 0; i < 2; ++i)
            stkPages->addWidget(new QWidget);
        // Unlike the tab widget, a tab bar keeps the text of a tab beyond the list: t3 stays.
        tabKinds = add(new QTabBar, "tabKinds");
        for (const char* t : {"t1", "t2", "t3"})
            tabKinds->addTab(t);
        cbxKind = add(new QComboBox, "cbxKind");
        cbxKind->addItems({"one", "two", "three"});
        // Index 2 must survive the items being replaced, with no index or text change signalled.
        cbxKind->setCurrentIndex(2);
        lstItems = add(new QListWidget, "lstItems");
        lstItems->addItems({"a", "b"});
        lstItems->setCurrentRow(1);
        // Three columns and two header texts: Qty keeps its designed label.
        grdLines = add(new QTableWidget(2, 3), "grdLines");
        grdLines->setHorizontalHeaderLabels({"Code", "Name", "Qty"});
        lvwList = add(new QTreeView, "lvwList");
        auto* model = new QStandardItemModel(0, 2, lvwList);
        model->setHorizontalHeaderLabels({"Col 1", "Col 2"});
        lvwList->setModel(model);
        edtCode = add(new QLineEdit("abc"), "edtCode");
        pnlInfo = add(new CaptionPanel, "pnlInfo");
        // Added to the layout like any control, yet translated from its own section, as a form
        // inside a form.
        inner = add(new QWidget, "inner");
        agTranslator::SetFormClass(inner, "TfrmInner");
        inner->setWindowTitle("Inner");
        innerLabel = new QLabel("Inner label", inner);
        // Shares the outer label's object name; only the section tells them apart, giving Innen
        // here and the two-line Name text outside.
        innerLabel->setObjectName("lblName");
    }

    QMenu* mnuFile;
    QAction* actNew;
    QLabel* lblName;
    QPushButton *btnOk, *btnHelp, *btnKeep;
    QCheckBox* chkAll;
    QGroupBox* grpOptions;
    QTabWidget* pgcMain;
    QStackedWidget* stkPages;
    QTabBar* tabKinds;
    QComboBox* cbxKind;
    QListWidget* lstItems;
    QTableWidget* grdLines;
    QTreeView* lvwList;
    QLineEdit* edtCode;
    CaptionPanel* pnlInfo;
    QWidget* inner;
    QLabel* innerLabel;
};

// Collects each column's horizontal header in the display role, where QTableWidget and
// QStandardItemModel keep their labels.
QStringList headers(QAbstractItemModel* m) {
    QStringList out;
    for (int i = 0; i < m->columnCount(); ++i)
        out << m->headerData(i, Qt::Horizontal).toString();
    return out;
}

QStringList tabTexts(QTabWidget* w) {
    QStringList out;
    for (int i = 0; i < w->count(); ++i)
        out << w->tabText(i);
    return out;
}

QStringList comboTexts(QComboBox* c) {
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

} // namespace

class TestFormTranslator : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made anew in init for each test so every test starts in English from the same directory.
    std::unique_ptr<TagTranslator> m_translator;

    void writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(m_dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private slots:
    // The files are written before any translator is made, since init's translator reads the
    // directory at once and expects English.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        writeFile("German.lng", kGerman);
        writeFile("English.lng", kEnglish);
        // Installed once for the whole run; this hook is what translates windows as they are shown
        // and on language changes.
        agTranslator::InstallFormTranslation();
    }
    void init() {
        // Clears state a previous test may have left, before the new translator is made.
        agTranslator::ResetPreset();
        m_translator = std::make_unique<TagTranslator>();
        m_translator->SetDirectory(m_dir.path());
        QCOMPARE(m_translator->LanguageName(), QStringLiteral("English"));
    }
    void cleanup() { m_translator.reset(); }
    void cleanupTestCase() { agTranslator::RemoveFormTranslation(); }

    // Deutsch translates each control kind; the checks below cover text, hint and list handling
    // per kind.
    void translatesEveryKind() {
        TestForm form;
        m_translator->SetLanguage("Deutsch");
        agTranslator::TranslateForm(*m_translator, &form);

        QCOMPARE(form.windowTitle(), QStringLiteral("Testfenster"));
        QCOMPARE(form.toolTip(), QStringLiteral("Fensterhinweis"));
        QCOMPARE(form.lblName->text(), QStringLiteral("Name\r\nzweite Zeile:"));
        QCOMPARE(form.btnOk->text(), QString::fromUtf8("Bestätigen")); // by its tag
        QCOMPARE(form.btnOk->toolTip(), QString::fromUtf8("Eingabe bestätigen"));
        QCOMPARE(form.btnHelp->text(), QStringLiteral("Contents")); // tag with the built-in English only
        QCOMPARE(form.btnKeep->text(), QStringLiteral("Keep"));
        QCOMPARE(form.chkAll->text(), QStringLiteral("Alle"));
        QCOMPARE(form.chkAll->toolTip(), QStringLiteral("Alle Zeilen"));
        QCOMPARE(form.grpOptions->title(), QStringLiteral("Optionen"));
        QCOMPARE(form.actNew->text(), QStringLiteral("Neu"));
        QCOMPARE(form.actNew->toolTip(), QStringLiteral("Neuer Auftrag"));
        QCOMPARE(form.mnuFile->title(), QStringLiteral("Datei"));
        // Pages beyond the list get empty texts.
        QCOMPARE(tabTexts(form.pgcMain), QStringList({"A", "B", ""}));
        QCOMPARE(form.pgcMain->tabToolTip(0), QStringLiteral("a"));
        QCOMPARE(form.pgcMain->tabToolTip(1), QString());
        QCOMPARE(form.stkPages->widget(0)->windowTitle(), QStringLiteral("P1"));
        QCOMPARE(form.stkPages->widget(0)->toolTip(), QStringLiteral("h1"));
        QCOMPARE(form.stkPages->widget(1)->windowTitle(), QStringLiteral("P2"));
        QCOMPARE(form.tabKinds->tabText(0), QStringLiteral("X"));
        QCOMPARE(form.tabKinds->tabText(1), QStringLiteral("Y"));
        QCOMPARE(form.tabKinds->tabText(2), QStringLiteral("t3"));
        // "||" is a line break, also inside a list.
        QCOMPARE(comboTexts(form.cbxKind), QStringList({"eins", "zwei\r\ndrei", "vier"}));
        QCOMPARE(form.lstItems->item(0)->text(), QStringLiteral("erste"));
        QCOMPARE(form.lstItems->currentRow(), 1);
        QCOMPARE(headers(form.grdLines->model()), QStringList({"Nummer", "Bezeichnung", "Qty"}));
        QCOMPARE(headers(form.lvwList->model()), QStringList({"Spalte 1", "Spalte 2"}));
        // No caption of its own: the text stays, the hint is set.
        QCOMPARE(form.edtCode->text(), QStringLiteral("abc"));
        QCOMPARE(form.edtCode->toolTip(), QStringLiteral("Kodehinweis"));
        QCOMPARE(form.pnlInfo->caption(), QStringLiteral("Hinweis"));
        // A form inside a form uses its own section.
        QCOMPARE(form.inner->windowTitle(), QStringLiteral("Innere Seite"));
        QCOMPARE(form.innerLabel->text(), QStringLiteral("Innen"));
    }

    // The combo's items are rewritten, yet no signal fires and the selection stays on the third
    // item, now vier.
    void comboKeepsItsSelectionQuietly() {
        TestForm form;
        QSignalSpy index(form.cbxKind, &QComboBox::currentIndexChanged);
        QSignalSpy text(form.cbxKind, &QComboBox::currentTextChanged);
        m_translator->SetLanguage("Deutsch");
        agTranslator::TranslateForm(*m_translator, &form);
        QCOMPARE(form.cbxKind->currentIndex(), 2);
        QCOMPARE(form.cbxKind->currentText(), QStringLiteral("vier"));
        QCOMPARE(index.count(), 0);
        QCOMPARE(text.count(), 0);
    }

    // Windows are translated before they appear; all of them, hidden ones too, when the language
    // changes; a language without texts for a control gives it its designed texts back.
    void showAndLanguageChange() {
        // Neither form is shown: a language change reaches hidden windows too, as the checks right
        // after it show.
        TestForm shown;
        TestForm hidden;
        m_translator->SetLanguage("Deutsch");
        QCOMPARE(hidden.lblName->text(), QStringLiteral("Name\r\nzweite Zeile:"));
        QCOMPARE(shown.lblName->text(), QStringLiteral("Name\r\nzweite Zeile:"));

        // Back to English, every control gets its designed text, hint and header back, and the
        // selected combo item stays.
        m_translator->SetLanguage("English");
        QCOMPARE(hidden.lblName->text(), QStringLiteral("Name:"));
        shown.show();
        QCOMPARE(shown.lblName->text(), QStringLiteral("Name:"));
        QCOMPARE(shown.windowTitle(), QStringLiteral("Test"));
        QCOMPARE(shown.btnOk->text(), QStringLiteral("OK"));
        QCOMPARE(shown.btnOk->toolTip(), QString());
        QCOMPARE(tabTexts(shown.pgcMain), QStringList({"Page 1", "Page 2", "Page 3"}));
        QCOMPARE(shown.pgcMain->tabToolTip(1), QStringLiteral("tip 2"));
        QCOMPARE(comboTexts(shown.cbxKind), QStringList({"one", "two", "three"}));
        QCOMPARE(shown.cbxKind->currentIndex(), 2);
        QCOMPARE(headers(shown.grdLines->model()), QStringList({"Code", "Name", "Qty"}));
        QCOMPARE(shown.edtCode->toolTip(), QString());
        QCOMPARE(shown.innerLabel->text(), QStringLiteral("Inner label"));
        QCOMPARE(shown.btnHelp->text(), QStringLiteral("Contents"));

        // Given back once: what the program sets later stays.
        shown.hide();
        // The designed text was handed back only once, so showing the window again keeps what the
        // program set.
        shown.lblName->setText("set by the program");
        shown.show();
        QCOMPARE(shown.lblName->text(), QStringLiteral("set by the program"));

        shown.hide();
        m_translator->SetLanguage("Deutsch");
        // Made while Deutsch is active, it still shows its designed text until it is shown.
        TestForm later; // made after the change: translated when shown
        QCOMPARE(later.lblName->text(), QStringLiteral("Name:"));
        later.show();
        QCOMPARE(later.lblName->text(), QStringLiteral("Name\r\nzweite Zeile:"));
    }

    // A text the program sets after the language wrote its own stays, also when the control's new
    // text id has no text in the language (a document page that turned into another kind of document).
    void textSetByTheProgramAfterATagChange() {
        TestForm form;
        form.show();
        QCOMPARE(form.btnHelp->text(), QStringLiteral("Contents"));
        form.hide();
        // 4999 has no text in any language, so the program's own text is the only one the button
        // has.
        agTranslator::SetTextTag(form.btnHelp, 4999); // no text in the language nor built in
        form.btnHelp->setText(QStringLiteral("Receiving Vouchers"));
        form.show();
        QCOMPARE(form.btnHelp->text(), QStringLiteral("Receiving Vouchers"));
        // And is what a language without a text gives back later.
        form.hide();
        m_translator->SetLanguage("Deutsch");
        // Switching to Deutsch and back to English restores the program's text, not Help or
        // Contents.
        m_translator->SetLanguage("English");
        QCOMPARE(form.btnHelp->text(), QStringLiteral("Receiving Vouchers"));
    }

    // A page inside the main window is not a window of its own: the page switch translates it.
    void pageIsTranslatedByThePageSwitch() {
        // Deutsch is active before the page exists, so only the explicit call below can translate
        // it.
        m_translator->SetLanguage("Deutsch");
        QWidget frame;
        frame.show();
        auto* page = new QWidget;
        agTranslator::SetFormClass(page, "TfrmInner");
        auto* label = new QLabel("Inner label", page);
        label->setObjectName("lblName");
        // Shown inside an already shown frame: as a child, not a window, it is not translated on
        // show.
        page->setParent(&frame);
        page->show();
        QCOMPARE(label->text(), QStringLiteral("Inner label"));
        // The page switch's call; its label and title now come from the TfrmInner section.
        agTranslator::TranslateFormIfActive(page);
        QCOMPARE(label->text(), QStringLiteral("Innen"));
        QCOMPARE(page->windowTitle(), QStringLiteral("Innere Seite"));
    }

    void withoutLanguagesDesignedTextsStay() {
        // The old translator is destroyed before the new one is made, so the two never exist at
        // once.
        m_translator.reset();
        m_translator = std::make_unique<TagTranslator>();
        // A directory that does not exist: no languages are found.
        m_translator->SetDirectory(m_dir.filePath("missing"));
        TestForm form;
        form.show();
        // Without languages even tag 19 keeps its designed Help, where with the English file it
        // became Contents.
        agTranslator::TranslateFormIfActive(&form);
        QCOMPARE(form.btnHelp->text(), QStringLiteral("Help"));
        QCOMPARE(form.lblName->text(), QStringLiteral("Name:"));
    }

    void sectionName() {
        TestForm form;
        // The class info gives the name; SetFormClass then overrides it, and a dialog with neither
        // falls back to its Qt class name.
        QCOMPARE(agTranslator::FormClassName(&form), QStringLiteral("TfrmTest"));
        agTranslator::SetFormClass(&form, "TfrmOther");
        QCOMPARE(agTranslator::FormClassName(&form), QStringLiteral("TfrmOther"));
        QDialog plain;
        QCOMPARE(agTranslator::FormClassName(&plain), QStringLiteral("QDialog"));
    }
};

QTEST_MAIN(TestFormTranslator)
#include "tst_formtranslator.moc"
