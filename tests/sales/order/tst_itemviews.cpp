/*
 * Tests the order screen's item views. It loads category and item rows from a fresh database copy
 * and builds captions, tooltips and invoice values from plain strings. It also covers
 * TItemChoiceModel, which makes pictures and button faces only when a row's decoration is asked
 * for. init and cleanup give each test function its own TemplateCopy, so rows added in one
 * function never reach the next. pngOf supplies in-memory PNG bytes of a known size for the model
 * checks.
 */
#include "sales/order/ItemChoiceList.h"
#include "sales/order/ItemViews.h"

#include "core/db/Sql.h"
#include "core/money/MoneySettings.h"
#include "support/TestDb.h"
#include "widgets/listview/VelmorDBListView.h"

#include <QBuffer>
#include <QMimeData>
#include <QPainter>
#include <QtTest>
#include <memory>

using TestSupport::TemplateCopy;

namespace {
// Shorthand that turns a UTF-8 literal into a QString.
QString S(const char* t) { return QString::fromUtf8(t); }

// Returns the PNG bytes of an image of the given size filled with one colour. It writes through a
// QBuffer opened on the byte array, so nothing touches disk.
QByteArray pngOf(QSize size, QColor color) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}
} // namespace

// Each private slot gets a new database through init and cleanup.
class TestItemViews : public QObject {
    Q_OBJECT

    std::unique_ptr<TemplateCopy> m_t;
    Db::Database& db() { return m_t->db(); }
    // Inserts a category and returns its itemcatid. A typed null parent (QMetaType::Int) makes it
    // top-level; the colour defaults to a null btcolor.
    int addCat(const char* name, const QVariant& parent, const QVariant& color = {}) {
        return Db::Sql::insertReturning(db(),
                                        S("insert into ItemCat (name, parenticid, btcolor) values (?, ?, ?) "
                                          "returning itemcatid"),
                                        {S(name), parent, color}, S("ITEMCATID"))
            .toInt();
    }
    // Every item gets price 1.5 and note 'n', which itemRows reads back. The defaults, status 0
    // and sale "1", make an active sale item.
    int addItem(const char* name, const char* code, int cat, int status = 0, const char* sale = "1") {
        return Db::Sql::insertReturning(db(),
                                        S("insert into Item (name, code, itemcatid, status, issaleitem, price, note) "
                                          "values (?, ?, ?, ?, ?, 1.5, 'n') returning itemid"),
                                        {S(name), S(code), cat, status, S(sale)}, S("ITEMID"))
            .toInt();
    }

private slots:
    // Runs before each test function. A failed copy stops that function with the copy's error
    // text.
    void init() {
        m_t = std::make_unique<TemplateCopy>();
        QVERIFY2(m_t->ok(), qPrintable(m_t->error()));
    }
    // Drops the copy after each test function, so the next one starts empty.
    void cleanup() { m_t.reset(); }

    // One row per category whatever the number of its children; the children under their parent.
    void categoriesWithChildren() {
        const int food = addCat("Food", QVariant(QMetaType(QMetaType::Int)));
        // btcolor is stored as the integer 0x0000FF.
        const int drinks = addCat("Drinks", QVariant(QMetaType(QMetaType::Int)), 0x0000FF);
        const int a = addCat("Soups", food), b = addCat("Mains", food), c = addCat("Desserts", food);
        addCat("Sweet", c);
        // Parent 0 gives the top-level categories. The expected order, Food then Drinks, is the
        // insertion order, not the alphabetical one.
        const QList<Order::CategoryRow> top = Order::LoadCategoryRows(db(), 0);
        QCOMPARE(top.size(), 2);
        QCOMPARE(top[0].id, food);
        // Food has three children yet is still a single row, marked only by hasChildren.
        QVERIFY(top[0].hasChildren);
        QCOMPARE(top[1].id, drinks);
        QVERIFY(!top[1].hasChildren);
        // The stored 0x0000FF comes back as Rgb(255, 0, 0), so red is read from the low byte.
        QCOMPARE(top[1].color, ColorRef::Rgb(255, 0, 0));
        const QList<Order::CategoryRow> children = Order::LoadCategoryRows(db(), food);
        QCOMPARE(children.size(), 3);
        // The children come in insertion order (Soups, Mains, Desserts), not alphabetically.
        QCOMPARE((QList<int>{children[0].id, children[1].id, children[2].id}), (QList<int>{a, b, c}));
        // Only Desserts has a child (Sweet), so only the last row is marked.
        QVERIFY(!children[0].hasChildren && children[2].hasChildren);
        // A category without children gives an empty list, not an error.
        QVERIFY(Order::LoadCategoryRows(db(), drinks).isEmpty());
    }

    // Sale items of the category or of the whole catalogue, by code or by name.
    void itemRows() {
        const int cat = addCat("Drinks", QVariant(QMetaType(QMetaType::Int)));
        const int other = addCat("Other", QVariant(QMetaType(QMetaType::Int)));
        const int cola = addItem("Cola", "B2", cat);
        const int beer = addItem("Zest beer", "A1", cat);
        addItem("Old", "A0", cat, 1);
        addItem("Stock only", "A3", cat, 0, "0");
        const int bread = addItem("Bread", "C1", other);
        const auto ids = [](const QList<Order::ItemRow>& rows) {
            QList<int> out;
            for (const auto& r : rows)
                out << r.id;
            return out;
        };
        // The false flag orders by code: A1 (beer) comes before B2 (cola). The inactive A0 and the
        // non-sale A3 are left out.
        QCOMPARE(ids(Order::LoadItemRows(db(), cat, false, {})), (QList<int>{beer, cola}));
        // The true flag orders by name: Cola before Zest beer.
        QCOMPARE(ids(Order::LoadItemRows(db(), cat, true, {})), (QList<int>{cola, beer}));
        // std::nullopt widens the query to every category; Bread from Other comes first by name.
        QCOMPARE(ids(Order::LoadItemRows(db(), std::nullopt, true, {})), (QList<int>{bread, cola, beer}));
        const QList<Order::ItemRow> rows = Order::LoadItemRows(db(), cat, false, {});
        QCOMPARE(rows[0].code, S("A1"));
        QCOMPARE(rows[0].nowPrice, 1.5);
        QCOMPARE(rows[0].note, S("n"));
        // hasPicture is false while largeicon is empty.
        QVERIFY(!rows[0].hasPicture && !rows[1].hasPicture);
        // Once largeicon holds bytes, the next load marks that row, and LoadItemPicture returns
        // those same bytes.
        Db::Sql::exec(db(), S("update Item set largeicon = ? where itemid = ?"), {QByteArray("pic"), cola});
        const QList<Order::ItemRow> again = Order::LoadItemRows(db(), cat, false, {});
        QVERIFY(!again[0].hasPicture && again[1].hasPicture);
        QCOMPARE(Order::LoadItemPicture(db(), cola), QByteArray("pic"));
    }

    void captionsTipsAndInvoiceValue() {
        // The second name is joined with a backslash only when the flag is on and it is not empty.
        QCOMPARE(Order::ItemCaption(S("Tea"), S("Chai"), true), S("Tea\\Chai"));
        QCOMPARE(Order::ItemCaption(S("Tea"), S("Chai"), false), S("Tea"));
        QCOMPARE(Order::ItemCaption(S("Tea"), QString(), true), S("Tea"));

        // Counts the calls, so the checks can show that the on-hand quantity is fetched only when
        // the template uses it.
        int asked = 0;
        const auto onHand = [&] {
            ++asked;
            return 2.5;
        };
        // The C locale fixes how the 2.5 from onHand is formatted.
        QLocale::setDefault(QLocale::c());
        // An empty template gives the default tip: the note, then the price and code lines; no
        // stock lookup happens.
        QCOMPARE(Order::ItemInfoTip(QString(), S("Tea"), S("T1"), S("2.00"), S("Hot"), onHand),
                 S("Hot\nPrice: 2.00\nCode: T1"));
        QCOMPARE(asked, 0);
        // Each <…> placeholder is replaced by its value, and onHand is still not called.
        QCOMPARE(Order::ItemInfoTip(S("<itemname> (<itemcode>) <itemprice> <itemnote>"), S("Tea"), S("T1"), S("2.00"),
                                    S("Hot"), onHand),
                 S("Tea (T1) 2.00 Hot"));
        QCOMPARE(asked, 0);
        // The {$itemname} form works too, <newline> becomes a line break, and <itemonhandqty>
        // calls onHand exactly once.
        const QString withStock = Order::ItemInfoTip(S("{$itemname}<newline><itemonhandqty>"), S("Tea"), S("T1"),
                                                     S("2.00"), S("Hot"), onHand);
        QCOMPARE(asked, 1);
        // Only the digits 2 and 5 are checked, so the exact decimal form of 2.5 is left open.
        QVERIFY2(withStock.startsWith(S("Tea\n2")) && withStock.contains(S("5")), qPrintable(withStock));

        // SOItemsQty gives the count as text. SOItemsName has no value here.
        QVERIFY(Order::InvoiceValue(S("SOItemsQty"), 3).has_value());
        QCOMPARE(*Order::InvoiceValue(S("SOItemsQty"), 3), S("3"));
        QVERIFY(!Order::InvoiceValue(S("SOItemsName"), 3).has_value());
    }

    // Pictures and button faces are made only for rows asked for; an unreadable picture gives none.
    void modelDecorations() {
        // Each entry below carries four texts to match the 4 given here.
        TItemChoiceModel model(4);
        QList<TItemChoiceEntry> entries;
        // A thousand rows show that SetEntries builds nothing up front. Row 0 holds a valid PNG
        // and row 1 holds unreadable bytes. Rows 2 and 3 leave the picture to pictureToLoad; the
        // loader returns a picture only for id 3, which is row 2.
        for (int i = 0; i < 1000; ++i) {
            TItemChoiceEntry e;
            e.id = i + 1;
            e.texts = QStringList{S("Item %1").arg(i), S("C%1").arg(i), S("1.00"), QString()};
            if (i == 0)
                e.picture = pngOf(QSize(65, 65), Qt::red);
            if (i == 1)
                e.picture = QByteArray("not a picture at all");
            e.pictureToLoad = i == 2 || i == 3;
            entries << e;
        }
        int loaded = 0;
        // Counts loader calls. An empty result means the row has no picture.
        model.pictureLoader = [&](int id) {
            ++loaded;
            return id == 3 ? pngOf(QSize(130, 65), Qt::blue) : QByteArray();
        };
        model.SetEntries(entries, TItemChoiceModel::PictureDecoration, QSize(65, 65), QFont());
        QCOMPARE(model.rowCount(), 1000);
        // Right after SetEntries, no decoration has been made yet.
        QCOMPARE(model.DecorationsMade(), 0);
        const QVariant red = model.data(model.index(0, 0), Qt::DecorationRole);
        QVERIFY(red.canConvert<QPixmap>());
        QCOMPARE(red.value<QPixmap>().size(), QSize(65, 65));
        QVERIFY(!model.data(model.index(1, 0), Qt::DecorationRole).isValid());
        const QVariant blue = model.data(model.index(2, 0), Qt::DecorationRole);
        // 130×65 fitted into 65×65 keeps its ratio: 65 × 65/130 = 32.5, which comes out as 32.
        QCOMPARE(blue.value<QPixmap>().size(), QSize(65, 32)); // kept in proportion
        // Row 3's loader returned empty bytes, so it has no decoration.
        QVERIFY(!model.data(model.index(3, 0), Qt::DecorationRole).isValid());
        // Row 4 holds no bytes and is not marked to load, so the loader is never called for it.
        QVERIFY(!model.data(model.index(4, 0), Qt::DecorationRole).isValid());
        QCOMPARE(loaded, 2); // rows 2 and 3; the first two held their bytes, the others have none
        model.data(model.index(2, 0), Qt::DecorationRole);
        // Asking for row 2 again builds nothing new: five rows asked, five made, and the loader
        // count stays at 2.
        QCOMPARE(model.DecorationsMade(), 5);
        QCOMPARE(loaded, 2);
        // Ids run one above the row number, so IdAt and RowOfId map each way between them.
        QCOMPARE(model.IdAt(999), 1000);
        QCOMPARE(model.RowOfId(500), 499);
        // Column 2 holds the price text and is aligned right and centred vertically.
        QCOMPARE(model.data(model.index(5, 2), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        // The caller owns the returned mime data.
        std::unique_ptr<QMimeData> mime(model.mimeData({model.index(4, 0)}));
        QVERIFY(mime->hasFormat(S(TItemChoiceModel::kMimeType)));

        // Buttons: the face in the row's colour, with the caption on it, of the icon size.
        QList<TItemChoiceEntry> buttons;
        // One long caption and one empty caption, both on the same face colour.
        for (const char* caption : {"Espresso with a long name", ""}) {
            TItemChoiceEntry e;
            e.id = buttons.size() + 1;
            e.texts = QStringList{QString()};
            e.buttonCaption = S(caption);
            e.face = ColorRef::Rgb(0x40, 0xA0, 0x40);
            buttons << e;
        }
        // New entries reset the decoration count to 0.
        model.SetEntries(buttons, TItemChoiceModel::ButtonDecoration, QSize(100, 80), QFont());
        QCOMPARE(model.DecorationsMade(), 0);
        const QImage withText = model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>().toImage();
        const QImage plain = model.data(model.index(1, 0), Qt::DecorationRole).value<QPixmap>().toImage();
        QCOMPARE(withText.size(), QSize(100, 80));
        // With no caption, the face is exactly IconFace at the icon size and colour. Adding a
        // caption changes the image, while the centre pixel of the plain face keeps the row
        // colour.
        QCOMPARE(plain.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 VelmorDBListView::IconFace(100, 80, ColorRef::Rgb(0x40, 0xA0, 0x40)));
        QVERIFY(withText.convertToFormat(plain.format()) != plain);
        QCOMPARE(QColor(plain.pixel(50, 40)), QColor(0x40, 0xA0, 0x40));
    }
};

// Needs a GUI application, since the decorations are QPixmaps.
QTEST_MAIN(TestItemViews)
#include "tst_itemviews.moc"
