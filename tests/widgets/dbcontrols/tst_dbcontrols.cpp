#include "core/db/Sql.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"
#include "widgets/dbcontrols/DBColorPanel.h"
#include "widgets/dbcontrols/DBDateTimePicker.h"
#include "widgets/dbcontrols/DBDropDownList.h"

#include <QtTest>

using namespace Db;

namespace {

const QDateTime kFirst(QDate(2024, 3, 1), QTime(10, 30));
const QDateTime kSecond(QDate(2023, 12, 24), QTime(18, 0));
const ColorRef kRed = ColorRef::Rgb(255, 0, 0);

} // namespace

class TestDbControls : public QObject {
    Q_OBJECT

    TestSupport::TemplateCopy m_db;
    std::unique_ptr<DataSet> m_ds;

    QVariant stored(const char* column, int id) {
        return Sql::value(m_db.db(), QStringLiteral("select %1 from CtlTest where id = ?").arg(QLatin1String(column)),
                          {id});
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_db.ok(), qPrintable(m_db.error()));
        Sql::exec(m_db.db(), QStringLiteral("create table CtlTest (id integer not null primary key, d timestamp, "
                                            "dd date, c integer, k integer)"));
    }

    // Rows 1 and 2 with values, row 3 empty; the data set on row 1.
    void init() {
        Sql::exec(m_db.db(), QStringLiteral("delete from CtlTest"));
        Sql::exec(m_db.db(), QStringLiteral("insert into CtlTest values (1, ?, ?, ?, 1)"),
                  {kFirst, kFirst.date(), kRed.toInt()});
        Sql::exec(m_db.db(), QStringLiteral("insert into CtlTest values (2, ?, ?, ?, 5)"),
                  {kSecond, kSecond.date(), Colors::clBtnFace.toInt()});
        Sql::exec(m_db.db(), QStringLiteral("insert into CtlTest (id) values (3)"));
        m_ds = std::make_unique<DataSet>(m_db.db());
        m_ds->setSql(QStringLiteral("select * from CtlTest order by id"));
        m_ds->setTable(QStringLiteral("CtlTest"), QStringLiteral("id"));
        m_ds->open();
    }
    void cleanup() { m_ds.reset(); }

    // ---- Date picker

    void pickerStartsToday() {
        TDBDateTimePicker picker;
        QCOMPARE(picker.date(), QDate::currentDate());
        QVERIFY(picker.calendarPopup());
        QVERIFY(picker.displayFormat().contains(QLatin1String("yyyy")));
    }

    // The field's date/time on every data change: a date column at midnight, an empty one as the zero date.
    void pickerShowsField_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("timestamp") << "d";
        QTest::newRow("date") << "dd";
    }
    void pickerShowsField() {
        QFETCH(QString, field);
        const bool dateOnly = field == QLatin1String("dd");
        TDBDateTimePicker picker;
        picker.SetDataSource(m_ds.get());
        picker.SetDataField(field);
        QCOMPARE(picker.dateTime(), dateOnly ? QDateTime(kFirst.date(), QTime(0, 0)) : kFirst);
        QVERIFY(m_ds->next());
        QCOMPARE(picker.dateTime(), dateOnly ? QDateTime(kSecond.date(), QTime(0, 0)) : kSecond);
        QVERIFY(picker.text().contains(QString::number(kSecond.date().year())));
        QVERIFY(m_ds->next());
        QCOMPARE(picker.dateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        QVERIFY2(picker.text().trimmed().isEmpty(), qPrintable(picker.text())); // an empty box, not 1899
        QCOMPARE(m_ds->state(), DataSet::State::Browse);
        // Closed: the picker keeps what it showed.
        m_ds->close();
        QCOMPARE(picker.date(), QDate(1899, 12, 30));
    }

    // A change by the user puts the record into edit with the link modified; the post stores the
    // picker's date/time, time of day included.
    void pickerUserChangePosts() {
        TDBDateTimePicker picker;
        picker.SetDataSource(m_ds.get());
        picker.SetDataField(QStringLiteral("d"));
        picker.setCurrentSection(QDateTimeEdit::DaySection);
        picker.stepBy(1);
        const QDateTime wanted(kFirst.date().addDays(1), kFirst.time());
        QCOMPARE(picker.dateTime(), wanted);
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        QVERIFY(picker.DataLink()->Link()->isModified());
        QCOMPARE(m_ds->value("d").toDateTime(), wanted);
        QVERIFY(m_ds->post());
        QCOMPARE(stored("d", 1).toDateTime(), wanted);
        QVERIFY(!picker.DataLink()->Link()->isModified());
    }

    // A step in an empty box starts at today.
    void pickerStepFromEmptyGivesToday() {
        TDBDateTimePicker picker;
        picker.SetDataSource(m_ds.get());
        picker.SetDataField(QStringLiteral("d"));
        QVERIFY(m_ds->next());
        QVERIFY(m_ds->next());
        QVERIFY(picker.text().trimmed().isEmpty());
        picker.setCurrentSection(QDateTimeEdit::DaySection);
        picker.stepBy(1);
        QCOMPARE(picker.date(), QDate::currentDate());
        QCOMPARE(m_ds->value("d").toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    }

    // A refused change shows the reason and the picker goes back to the field.
    void pickerRefusedChange() {
        TestSupport::RecordingPrompt prompt;
        m_ds->setReadOnly(true);
        TDBDateTimePicker picker;
        picker.SetDataSource(m_ds.get());
        picker.SetDataField(QStringLiteral("d"));
        picker.setDateTime(kSecond);
        QCOMPARE(prompt.errors.size(), 1);
        QCOMPARE(picker.dateTime(), kFirst);
        QCOMPARE(m_ds->state(), DataSet::State::Browse);
    }

    // ---- Colour panel

    void colorPanelShowsField() {
        TDBColorPanel panel;
        panel.SetColor(Colors::clWhite);
        panel.SetDataField(QStringLiteral("c"));
        QCOMPARE(panel.Color(), Colors::clWhite); // no data set yet: nothing linked
        panel.SetDataSource(m_ds.get());
        QCOMPARE(panel.Color(), kRed);
        QVERIFY(m_ds->next());
        QCOMPARE(panel.Color(), Colors::clBtnFace); // a system colour, stored negative
        QVERIFY(m_ds->next());
        QCOMPARE(panel.Color(), ColorRef(0)); // empty reads as 0
    }

    void colorPanelSetColorValue() {
        TDBColorPanel panel;
        panel.SetDataSource(m_ds.get());
        panel.SetDataField(QStringLiteral("c"));
        QVERIFY(m_ds->next());
        const ColorRef teal = ColorRef::Rgb(0, 128, 128);
        panel.SetColorValue(teal);
        QCOMPARE(panel.Color(), teal);
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        QVERIFY(panel.DataLink()->Link()->isModified());
        QVERIFY(m_ds->post());
        QCOMPARE(stored("c", 2).toInt(), teal.toInt());
        // Cancelled: the panel shows the stored colour again.
        panel.SetColorValue(kRed);
        m_ds->cancel();
        QCOMPARE(panel.Color(), teal);
        // Without a data set the panel just takes the colour.
        TDBColorPanel loose;
        loose.SetColorValue(kRed);
        QCOMPARE(loose.Color(), kRed);
    }

    // ---- Drop-down list

    // The position given by the field; a value outside the entries, or no linked field, selects nothing.
    void dropDownShowsField() {
        TDBDropDownList list;
        list.addItems({"zero", "one", "two"});
        QCOMPARE(list.currentIndex(), 0);
        list.SetDataSource(m_ds.get());
        QCOMPARE(list.currentIndex(), -1); // no field named yet
        list.SetDataField(QStringLiteral("k"));
        QCOMPARE(list.currentIndex(), 1);
        QVERIFY(m_ds->next());
        QCOMPARE(list.currentIndex(), -1); // 5 with three entries
        QVERIFY(m_ds->next());
        QCOMPARE(list.currentIndex(), 0); // empty reads as 0
        m_ds->close();
        QCOMPARE(list.currentIndex(), -1);
    }

    // A selection by the user is written and posted.
    void dropDownUserSelection() {
        TDBDropDownList list;
        list.addItems({"zero", "one", "two"});
        list.SetDataSource(m_ds.get());
        list.SetDataField(QStringLiteral("k"));
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(list.currentIndex(), 2);
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        QVERIFY(list.DataLink()->Link()->isModified());
        QVERIFY(m_ds->post());
        QCOMPARE(stored("k", 1).toInt(), 2);
    }

    // A selection from code leaves nothing pending and is lost when the record is shown again;
    // MarkModified writes it.
    void dropDownCodeSelection() {
        TDBDropDownList list;
        list.addItems({"zero", "one", "two"});
        list.SetDataSource(m_ds.get());
        list.SetDataField(QStringLiteral("k"));
        list.setCurrentIndex(2);
        QCOMPARE(m_ds->state(), DataSet::State::Browse);
        QVERIFY(!m_ds->isModified());
        QVERIFY(m_ds->refresh());
        QCOMPARE(list.currentIndex(), 1);
        QCOMPARE(stored("k", 1).toInt(), 1);

        list.setCurrentIndex(0);
        list.MarkModified();
        QCOMPARE(m_ds->state(), DataSet::State::Edit);
        QVERIFY(list.DataLink()->Link()->isModified());
        QCOMPARE(m_ds->value("k").toInt(), 0);
        QVERIFY(m_ds->post());
        QCOMPARE(stored("k", 1).toInt(), 0);
    }

    // While the record is edited another field's change leaves the selection alone; cancelling
    // shows the field again.
    void dropDownWhileEditing() {
        TDBDropDownList list;
        list.addItems({"zero", "one", "two"});
        list.SetDataSource(m_ds.get());
        list.SetDataField(QStringLiteral("k"));
        QVERIFY(m_ds->edit());
        list.setCurrentIndex(2);
        QVERIFY(m_ds->setValue("c", 7));
        QCOMPARE(list.currentIndex(), 2);
        m_ds->cancel();
        QCOMPARE(list.currentIndex(), 1);
    }

    // ---- Binding

    // Controls outlive their data set; they let go of it.
    void dataSetFreedFirst() {
        TDBDropDownList list;
        list.addItems({"zero", "one"});
        TDBDateTimePicker picker;
        list.SetDataSource(m_ds.get());
        list.SetDataField(QStringLiteral("k"));
        picker.SetDataSource(m_ds.get());
        picker.SetDataField(QStringLiteral("d"));
        m_ds.reset();
        QVERIFY(!list.DataSource());
        QVERIFY(!list.DataLink()->Link());
        QCOMPARE(list.currentIndex(), -1);
        QVERIFY(!picker.DataSource());
        picker.setDateTime(kSecond); // nothing to write to
        list.setCurrentIndex(0);
        list.MarkModified();
    }

    // The properties as layouts set them.
    void properties() {
        TDBColorPanel panel;
        QVERIFY(panel.setProperty("DataSource", QVariant::fromValue(m_ds.get())));
        QVERIFY(panel.setProperty("DataField", QStringLiteral("c")));
        QCOMPARE(panel.Color(), kRed);
        QCOMPARE(panel.property("DataField").toString(), QStringLiteral("c"));
        QCOMPARE(panel.property("DataSource").value<DataSet*>(), m_ds.get());
    }
};

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
