/*
 * Tests TTemplateSelector::SelectTemplate against a copy of the template database. initTestCase
 * seeds it once with one deposit template, three bill templates and one row of an unknown type.
 * FakePicker stands in for the process-wide template picker while it is alive. It records the
 * title, the preselected id and the offered ids, and returns a scripted answer. RecordingPrompt
 * collects the error messages shown. Each case passes id and body by reference and checks that
 * they change only when a template is really taken. m_ids maps template names to their generated
 * ids, so rows can name templates instead of assuming id values.
 */
#include "core/db/DataSet.h"
#include "core/db/Sql.h"
#include "core/services/TemplatePicker.h"
#include "core/templates/ChooseTemplate.h"
#include "support/RecordingPrompt.h"
#include "support/TestDb.h"

#include <QtTest>

using namespace ChooseTemplate;

namespace {

// Answers as told and records what it was offered.
class FakePicker : public Services::ITemplatePicker {
public:
    // SetTemplatePicker returns the picker it replaces. The constructor keeps it and the
    // destructor puts it back, so the override lasts only for the test's scope.
    // severalWithoutChooser relies on no picker being left installed afterwards.
    FakePicker() { m_previous = Services::SetTemplatePicker(this); }
    ~FakePicker() override { Services::SetTemplatePicker(m_previous); }

    // Left empty, PickTemplate returns nullopt, which severalTemplates treats as a cancel. A set
    // value is returned as the chosen id, and 0 stands for OK with nothing chosen.
    std::optional<int> answer;
    int calls = 0;
    QString title;
    int preselect = -1;
    QList<int> offered;

    // Each call overwrites title, preselect and offered. After a test, they describe only the last
    // call, and calls tells how many there were.
    std::optional<int> PickTemplate(const QString& t, Db::DataSet& templates, int preselectId) override {
        ++calls;
        title = t;
        preselect = preselectId;
        offered.clear();
        // Every row is read into offered in the data set's own order, so a test can compare the
        // whole offer, order included, against the expected ids.
        templates.fetchAll();
        for (int r = 0; r < templates.fetchedCount(); ++r)
            offered << templates.valueAt(r, templates.fieldIndex(QStringLiteral("templateid"))).toInt();
        return answer;
    }

private:
    Services::ITemplatePicker* m_previous = nullptr;
};

} // namespace

class TestChooseTemplate : public QObject {
    Q_OBJECT

    TestSupport::TemplateCopy m_db;
    // Filled once in initTestCase and read by every later test, so rows refer to templates by name
    // rather than by the database's generated ids.
    QHash<QString, int> m_ids;

    // Inserts one row and takes the new id from the returned templateid column. It records that id
    // under the template's name, so later lookups never depend on which ids the database hands
    // out.
    int addTemplate(const QString& name, int type, const QString& body) {
        const int id =
            Db::Sql::insertReturning(m_db.db(),
                                     QStringLiteral("insert into template (name, body, templatetype) values (?, ?, ?) "
                                                    "returning templateid"),
                                     {name, body, type}, QStringLiteral("TEMPLATEID"))
                .toInt();
        m_ids[name] = id;
        return id;
    }

private slots:
    void initTestCase() {
        QVERIFY2(m_db.ok(), qPrintable(m_db.error()));
        // Clearing the table first makes the count per type depend only on the rows added below:
        // ttDeposit has one, ttBill has three and ttFolio has none.
        Db::Sql::exec(m_db.db(), QStringLiteral("delete from template"));
        addTemplate(QStringLiteral("Deposit slip"), ttDeposit, QStringLiteral("Deposit <amount>\r\n"));
        // Added out of id order on purpose: the offer follows the ids.
        addTemplate(QStringLiteral("Bill wide"), ttBill, QStringLiteral("wide <totalar>"));
        addTemplate(QStringLiteral("Bill narrow"), ttBill, QString::fromUtf8("narrow \u0641\u0644\u0633 <total>"));
        addTemplate(QStringLiteral("Bill kitchen"), ttBill, QStringLiteral("kitchen"));
        // The type lies outside the ten known types, so this row never matches any type the tests
        // query.
        addTemplate(QStringLiteral("Invoice"), ttQuote + 10, QStringLiteral("not a known type"));
    }

    void typeNames() {
        // The table has ten entries, each with a type equal to its index. TemplateTypeName(t)
        // returns the name for t, and out-of-range values such as -1 and 10 give an empty string.
        QCOMPARE(TemplateTypes().size(), size_t(10));
        const QStringList expected{"Invoice", "Quote",   "Client's Form", "Z-Out Cash Drawer", "Z-Out Property Close",
                                   "Folio",   "Deposit", "X-Out Status",  "Z-Out Monthly",     "Bill"};
        for (int t = 0; t < 10; ++t) {
            QCOMPARE(TemplateTypes()[t].type, t);
            QCOMPARE(TemplateTypeName(t), expected[t]);
        }
        QVERIFY(TemplateTypeName(10).isEmpty());
        QVERIFY(TemplateTypeName(-1).isEmpty());
    }

    // One template: taken without a window, whatever id was passed.
    void oneTemplate_data() {
        QTest::addColumn<int>("passedId");
        QTest::newRow("no preselection") << 0;
        QTest::newRow("another id preselected") << 999;
    }
    // With one deposit template, the id becomes that template's id whether 0 or an unknown id such
    // as 999 was passed. The body is replaced, the picker is never called and no error is shown.
    void oneTemplate() {
        QFETCH(int, passedId);
        FakePicker picker;
        TestSupport::RecordingPrompt prompt;
        TTemplateSelector selector(m_db.db());
        int id = passedId;
        QString body = QStringLiteral("before");
        QVERIFY(selector.SelectTemplate(ttDeposit, QStringLiteral("Choose Deposit Template"), id, true, body));
        QCOMPARE(id, m_ids[QStringLiteral("Deposit slip")]);
        QCOMPARE(body, QStringLiteral("Deposit <amount>\r\n"));
        QCOMPARE(picker.calls, 0);
        QVERIFY(prompt.errors.isEmpty());
    }

    // None: false, nothing changed, the message only when asked for.
    void noTemplate_data() {
        QTest::addColumn<bool>("showMessage");
        QTest::newRow("message") << true;
        QTest::newRow("silent") << false;
    }
    // With no folio templates, SelectTemplate returns false and leaves id at 5 and body as passed.
    // The only effect of showMessage is the single error text.
    void noTemplate() {
        QFETCH(bool, showMessage);
        FakePicker picker;
        TestSupport::RecordingPrompt prompt;
        int id = 5;
        QString body = QStringLiteral("built-in");
        QVERIFY(!TTemplateSelector(m_db.db()).SelectTemplate(ttFolio, QStringLiteral("Choose Folio Template"), id,
                                                             showMessage, body));
        QCOMPARE(id, 5);
        QCOMPARE(body, QStringLiteral("built-in"));
        QCOMPARE(picker.calls, 0);
        QCOMPARE(prompt.errors, showMessage
                                    ? QStringList{QStringLiteral("Templates of this type not found. Add a template "
                                                                 "using menu Configuration - Templates...")}
                                    : QStringList{});
    }

    // Several: the picker is offered every template of the type in id order with the passed id.
    void severalTemplates_data() {
        QTest::addColumn<QString>("passed"); // template name preselected; empty: 0
        QTest::addColumn<int>("answer"); // -1 cancel, 0 OK with nothing chosen, else the index chosen
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("expectedName"); // template of the id afterwards; "-": 0; "=": as passed
        QTest::addColumn<QString>("expectedBody"); // "=": unchanged
        QTest::newRow("cancel") << "Bill narrow" << -1 << false << "="
                                << "=";
        QTest::newRow("cancel without preselection") << "" << -1 << false << "="
                                                     << "=";
        QTest::newRow("ok with nothing chosen") << "Bill wide" << 0 << false << "-"
                                                << "=";
        QTest::newRow("ok") << "" << 2 << true << "Bill narrow"
                            << QString::fromUtf8("narrow \u0641\u0644\u0633 <total>");
        QTest::newRow("ok keeps the preselection") << "Bill kitchen" << 3 << true << "Bill kitchen"
                                                   << "kitchen";
    }
    void severalTemplates() {
        QFETCH(QString, passed);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedBody);
        const QList<int> bills{m_ids[QStringLiteral("Bill wide")], m_ids[QStringLiteral("Bill narrow")],
                               m_ids[QStringLiteral("Bill kitchen")]};
        FakePicker picker;
        // Maps the row's answer to the picker's return value. -1 leaves it empty (cancel), 0
        // returns 0, and 1 to 3 pick from bills. For example, 2 returns the id of "Bill narrow",
        // which must then become id with its body.
        if (answer >= 0)
            picker.answer = answer == 0 ? 0 : bills[answer - 1];
        const int passedId = passed.isEmpty() ? 0 : m_ids[passed];
        int id = passedId;
        QString body = QStringLiteral("unchanged");
        QCOMPARE(
            TTemplateSelector(m_db.db()).SelectTemplate(ttBill, QStringLiteral("Choose Template"), id, false, body),
            result);
        // The picker is called exactly once, with the given title and the passed id as
        // preselection. It is offered the three bills in rising id order: wide, narrow, kitchen,
        // the order they were inserted.
        QCOMPARE(picker.calls, 1);
        QCOMPARE(picker.title, QStringLiteral("Choose Template"));
        QCOMPARE(picker.preselect, passedId);
        QCOMPARE(picker.offered, bills);
        // "=" expects the passed id back and "-" expects 0. "ok with nothing chosen" therefore
        // returns false yet still sets id to 0 while leaving body unchanged.
        QCOMPARE(id, expectedName == "=" ? passedId : expectedName == "-" ? 0 : m_ids[expectedName]);
        QCOMPARE(body, expectedBody == "=" ? QStringLiteral("unchanged") : expectedBody);
    }

    // Without an installed chooser several templates give false and change nothing.
    void severalWithoutChooser() {
        // No FakePicker is alive here, so the picker service reports itself unavailable. Several
        // bill templates then yield false.
        QVERIFY(!Services::TemplatePicker().available());
        int id = 0;
        QString body;
        QVERIFY(
            !TTemplateSelector(m_db.db()).SelectTemplate(ttBill, QStringLiteral("Choose Template"), id, true, body));
        QCOMPARE(id, 0);
        // body must still be a null QString, not merely empty, which shows it was never assigned.
        QVERIFY(body.isNull());
    }

    // A database failure is shown and gives false.
    void databaseFailure() {
        TestSupport::RecordingPrompt prompt;
        // A default-constructed Database is not open, so the query fails. The selector must show
        // exactly one error and leave id and body as passed.
        Db::Database closed;
        int id = 3;
        QString body = QStringLiteral("kept");
        QVERIFY(!TTemplateSelector(closed).SelectTemplate(ttBill, QStringLiteral("Choose Template"), id, false, body));
        QCOMPARE(id, 3);
        QCOMPARE(body, QStringLiteral("kept"));
        QCOMPARE(prompt.errors.size(), 1);
    }
};

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestChooseTemplate)
#include "tst_choosetemplate.moc"
