/*
 * Tests the template chooser window through ChooseTemplate::SelectTemplate, using a copied test
 * database that holds exactly three bill templates. initTestCase connects a DataModule and
 * replaces every template row. It also installs the chooser form's picker as the template-picker
 * service; cleanupTestCase puts the previous picker back. select() registers an OnModal callback
 * that may record what the window shows before running the row's action. It then calls
 * SelectTemplate, which blocks until the window closes and reports the result, the chosen id and
 * the template body. Icon size and touch-screen mode are shared program settings, so each case
 * sets what it needs and leaves the defaults behind.
 */
#include "widgets/choose/ModalDriver.h"

#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/services/TemplatePicker.h"
#include "core/state/Settings.h"
#include "core/templates/ChooseTemplate.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dialogs/ChooseTemplateForm.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/panel/VelmorPanel.h"

#include <QListView>
#include <QtTest>

using TestSupport::OnModal;
using Form = TfrmChooseTemplate;
using Act = std::function<void(Form*)>;

namespace {

// Gives the centre of one icon in the icon view, in viewport coordinates, as the mouse helpers
// need.
QPoint iconCentre(Form* f, int row) {
    QListView* view = f->lstTemplates->IconView();
    return view->visualRect(view->model()->index(row, 0)).center();
}

// As the window system delivers it: press, release, double click, release.
void doubleClick(Form* f, QPoint at) {
    // Mouse events go to the viewport, because that is where a QListView receives mouse input.
    QWidget* viewport = f->lstTemplates->IconView()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    // A choosing double click closes the window, so the trailing release is sent only while the
    // window is still visible.
    if (f->isVisible())
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}

} // namespace

class TestChooseTemplateForm : public QObject {
    Q_OBJECT

    TestSupport::TemplateCopy m_db;
    DataModule m_dm;
    std::unique_ptr<ScopedDataModule> m_scope;
    // m_bills holds the generated TEMPLATEID values, so tests refer to templates by index rather
    // than by fixed ids.
    QList<int> m_bills; // "Bill A", "Bill B", "Bill C" in id order
    // Holds the picker that was in place before initTestCase, so cleanupTestCase can restore it.
    Services::ITemplatePicker* m_previousPicker = nullptr;

    // Holds what the window showed when it came up; it is filled only when select() is given a
    // Seen.
    struct Seen {
        QString title, header;
        QStringList captions;
        int selected = -1;
        bool listFocused = false;
        QSize iconSize;
        QImage firstIcon;
        ColorRef face;
    };

    // id is both input (the preselected template) and output, and body is written only when a
    // template is taken; the callback copies act and the seen pointer.
    bool select(int& id, QString& body, const Act& act, Seen* seen = nullptr) {
        OnModal<Form>([act, seen](Form* f) {
            if (seen) {
                seen->title = f->windowTitle();
                seen->header = f->pnlHeader->Caption();
                for (int i = 0; i < f->lstTemplates->ItemCount(); ++i)
                    seen->captions << f->lstTemplates->Item(i).Caption;
                seen->selected = f->lstTemplates->SelectedValue();
                seen->listFocused = f->focusWidget() == f->lstTemplates->IconView();
                seen->iconSize = f->lstTemplates->IconView()->iconSize();
                seen->firstIcon = f->lstTemplates->ItemPicture(0);
                seen->face = f->lstTemplates->IconFaceColor();
            }
            act(f);
        });
        return ChooseTemplate::SelectTemplate(ChooseTemplate::ttBill, QStringLiteral("Choose Template"), id, false,
                                              body);
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_db.ok(), qPrintable(m_db.error()));
        QVERIFY(m_dm.Connect(Db::ParseLocation(m_db.path())));
        m_scope = std::make_unique<ScopedDataModule>(m_dm);
        // All templates are deleted first, so the list holds only these three; insertReturning
        // hands back the new TEMPLATEID.
        Db::Sql::exec(m_dm.co(), QStringLiteral("delete from template"));
        for (const char* name : {"Bill A", "Bill B", "Bill C"})
            m_bills << Db::Sql::insertReturning(
                           m_dm.co(),
                           QStringLiteral("insert into template (name, body, templatetype) values (?, ?, 9) "
                                          "returning templateid"),
                           {QString::fromLatin1(name), QStringLiteral("body of ") + QLatin1String(name)},
                           QStringLiteral("TEMPLATEID"))
                           .toInt();
        // SetTemplatePicker returns the picker it replaces, which is kept for cleanupTestCase.
        m_previousPicker = Services::SetTemplatePicker(&ChooseTemplateForm::Picker());
    }
    void cleanupTestCase() {
        Services::SetTemplatePicker(m_previousPicker);
        m_scope.reset();
    }
    // touchTap turns touch mode on, and settings outlive a test, so every case starts with it off.
    void init() { POSUtils::EditSettings().UseTouchScreen = false; }

    // The window: the caller's title, the templates in id order as icons, the passed id preselected.
    void shows() {
        // The icon size is set before the window opens and put back to 65 by 65 afterwards, so
        // later cases see the usual size.
        POSUtils::EditSettings().ItemIconWidth = 90;
        POSUtils::EditSettings().ItemIconHeight = 70;
        Seen seen;
        int id = m_bills[1];
        QString body;
        // Cancel makes select() return false; only the recorded Seen values matter here.
        select(
            id, body, [](Form* f) { f->btnCancel->click(); }, &seen);
        POSUtils::EditSettings().ItemIconWidth = 65;
        POSUtils::EditSettings().ItemIconHeight = 65;
        QCOMPARE(seen.title, QStringLiteral("Choose Template"));
        QCOMPARE(seen.header, QStringLiteral("Choose Template"));
        QCOMPARE(seen.captions, (QStringList{"Bill A", "Bill B", "Bill C"}));
        QCOMPARE(seen.selected, m_bills[1]);
        QVERIFY(seen.listFocused);
        QCOMPARE(seen.iconSize, QSize(90, 70));
        QCOMPARE(seen.firstIcon.size(), QSize(90, 70));
        // The face colour, stored as $00BBGGRR 13544619: red 171, green 172, blue 206.
        QCOMPARE(seen.face, ColorRef(13544619));
        QCOMPARE(seen.face.toQColor(), QColor(171, 172, 206));
    }

    void choices_data() {
        QTest::addColumn<int>("passed"); // index of the preselected bill, -1: id 0
        QTest::addColumn<Act>("act");
        QTest::addColumn<bool>("result");
        // Example: the "arrow, enter" row passes index 0 and chooses index 1, so it expects id
        // m_bills[1] and "body of Bill B".
        QTest::addColumn<int>("chosen"); // index of the bill taken, -1: templateId 0, -2: as passed
        QTest::newRow("cancel") << 2 << Act([](Form* f) { f->btnCancel->click(); }) << false << -2;
        QTest::newRow("escape") << 2
                                << Act([](Form* f) { QTest::keyClick(f->lstTemplates->IconView(), Qt::Key_Escape); })
                                << false << -2;
        QTest::newRow("close box") << 0 << Act([](Form* f) { f->close(); }) << false << -2;
        QTest::newRow("choose the preselected") << 2 << Act([](Form* f) { f->btnChoose->click(); }) << true << 2;
        // Passing id 0 preselects nothing; Choose then returns false and id stays 0.
        QTest::newRow("choose with nothing selected")
            << -1 << Act([](Form* f) { f->btnChoose->click(); }) << false << -1;
        QTest::newRow("enter") << 1
                               << Act([](Form* f) { QTest::keyClick(f->lstTemplates->IconView(), Qt::Key_Return); })
                               << true << 1;
        // Right moves the selection from Bill A to Bill B, so Return takes index 1.
        QTest::newRow("arrow, enter") << 0 << Act([](Form* f) {
            QTest::keyClick(f->lstTemplates->IconView(), Qt::Key_Right);
            QTest::keyClick(f->lstTemplates->IconView(), Qt::Key_Return);
        }) << true << 1;
        QTest::newRow("double click") << 0 << Act([](Form* f) { doubleClick(f, iconCentre(f, 2)); }) << true << 2;
        QTest::newRow("one click is only a selection") << 0 << Act([](Form* f) {
            QTest::mouseClick(f->lstTemplates->IconView()->viewport(), Qt::LeftButton, {}, iconCentre(f, 1));
            QVERIFY(f->isVisible());
            QCOMPARE(f->lstTemplates->SelectedIndex(), 1);
            f->btnChoose->click();
        }) << true << 1;
        // A point near the viewport's bottom-right corner lies beside the three icons, so the
        // double click must not choose and the window stays open.
        QTest::newRow("double click beside the icons") << 0 << Act([](Form* f) {
            QListView* view = f->lstTemplates->IconView();
            doubleClick(f, QPoint(view->viewport()->width() - 3, view->viewport()->height() - 3));
            const bool open = f->isVisible();
            // Cancel is clicked before the QVERIFY, so a failed check cannot return early and
            // leave the modal window up.
            f->btnCancel->click();
            QVERIFY(open);
        }) << false << -2;
    }
    void choices() {
        QFETCH(int, passed);
        QFETCH(Act, act);
        QFETCH(bool, result);
        QFETCH(int, chosen);
        // Index -1 stands for id 0, which preselects no template.
        const int passedId = passed < 0 ? 0 : m_bills[passed];
        int id = passedId;
        QString body = QStringLiteral("unchanged");
        QCOMPARE(select(id, body, act), result);
        // chosen -2 expects the passed id to come back unchanged, and -1 expects id 0.
        QCOMPARE(id, chosen == -2 ? passedId : chosen == -1 ? 0 : m_bills[chosen]);
        // QChar(u'A' + chosen) turns the index into the template's letter, so index 2 gives "body
        // of Bill C"; without a choice the body stays "unchanged".
        QCOMPARE(body, chosen >= 0 ? QStringLiteral("body of Bill %1").arg(QChar(u'A' + chosen))
                                   : QStringLiteral("unchanged"));
        // No chooser form may be left among the top-level widgets, so the window is freed on every
        // path.
        for (QWidget* w : QApplication::topLevelWidgets()) // freed
            QVERIFY(!qobject_cast<Form*>(w));
    }

    // With the touch screen on, one tap on an icon chooses it.
    void touchTap() {
        // In touch mode a single click on icon 2 is enough to close the window with Bill C taken.
        POSUtils::EditSettings().UseTouchScreen = true;
        int id = m_bills[0];
        QString body;
        QVERIFY(select(id, body, [](Form* f) {
            QTest::mouseClick(f->lstTemplates->IconView()->viewport(), Qt::LeftButton, {}, iconCentre(f, 2));
        }));
        QCOMPARE(id, m_bills[2]);
        QCOMPARE(body, QStringLiteral("body of Bill C"));
    }
};

QTEST_MAIN(TestChooseTemplateForm)
#include "tst_choosetemplateform.moc"
