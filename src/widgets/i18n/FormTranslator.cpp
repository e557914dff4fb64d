/*
 * Puts a window's texts into the active language. Each form's section comes from its property, its
 * class info or its class name. Every child object is visited depth first, and each control's
 * value (looked up by object name, else by numbered tag) is split into caption and hint parts and
 * written through the setter that the control's kind needs. Before a language first changes a
 * control, its own texts go into a process-wide table keyed by the object, so a later language
 * without a value can put them back once. An application-wide event filter translates each window
 * as it is shown, and TranslateAllForms is registered for a language change.
 */
#include "widgets/i18n/FormTranslator.h"

#include "core/i18n/Translator.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVarLengthArray>
#include <QWidget>

namespace agTranslator {

namespace {

// The texts a control had before a language first changed them: [caption, hint, caption, hint, ...],
// and whether a language has changed them since they were last given back. Kept beside the controls
// rather than in a dynamic property: a property read searches the class's meta data, which would
// cost more than setting the text itself.
struct Designed {
    QStringList texts;
    bool changed = false;
    QStringList written; // what the language last wrote
};

// A function-local static: one table for the process, built on first use, holding entries only for
// controls a language has touched.
QHash<const QObject*, Designed>& designedTexts() {
    static QHash<const QObject*, Designed> texts;
    return texts;
}

// First change of a control by a language: keeps its designed texts.
void noteChanged(QObject* o, const QStringList& current) {
    // Connected once, when the entry is created, so the table never keeps the texts of a destroyed
    // object whose address a new object could reuse.
    QObject::connect(o, &QObject::destroyed, [o] { designedTexts().remove(o); });
    // written starts empty; applyValue fills it at the end of the same call.
    designedTexts().insert(o, Designed{current, true});
}

// A property that a class declares or that was set on the object; the class's meta data is searched
// once per class.
QVariant lightProperty(const QObject* o, const char* name) {
    // Cached per meta object and name pointer: the key holds the address of name, not its text, so
    // callers pass the same constants (kTagProperty, kFormClassProperty) each time. A result of -1
    // is cached too, so a class without the property is searched only once.
    static QHash<QPair<const QMetaObject*, const char*>, int> metaIndex;
    const QMetaObject* mo = o->metaObject();
    const QPair<const QMetaObject*, const char*> key(mo, name);
    auto it = metaIndex.constFind(key);
    if (it == metaIndex.cend())
        it = metaIndex.insert(key, mo->indexOfProperty(name));
    if (*it >= 0)
        return mo->property(*it).read(o);
    // Not declared by the class: only a name set dynamically on this object can match. The list
    // check returns an invalid QVariant early for every other object, and fromRawData wraps name
    // without copying it.
    const QList<QByteArray> dynamic = o->dynamicPropertyNames();
    if (dynamic.isEmpty() || !dynamic.contains(QByteArray::fromRawData(name, qstrlen(name))))
        return QVariant();
    return o->property(name);
}

// Whether the class declares the form class name as class info, cached per meta object.
bool declaresClassName(const QMetaObject* mo) {
    static QHash<const QMetaObject*, bool> declares;
    auto it = declares.constFind(mo);
    if (it == declares.cend())
        it = declares.insert(mo, mo->indexOfClassInfo(kFormClassProperty) >= 0);
    return *it;
}

// Picks how a control's texts are counted, read and written. kindOf never returns Form; only
// translateFormWith uses it, for the form itself.
enum class Kind {
    Form,
    Pages,
    StackPages,
    TabBar,
    Combo,
    ListBox,
    Header,
    Label,
    Button,
    GroupBox,
    Menu,
    Action,
    Other
};

struct Part {
    QString caption, hint;
};

// Splits at the first '~': "Save~Stores the record" gives caption "Save" and hint "Stores the
// record". Without '~' the hint is empty, and any later '~' stays in the hint.
Part splitPart(const QString& item) {
    const qsizetype tilde = item.indexOf(QLatin1Char('~'));
    if (tilde < 0)
        return {item, QString()};
    return {item.left(tilde), item.mid(tilde + 1)};
}

QList<Part> splitList(const QString& value) {
    QList<Part> parts;
    // Empty items are dropped, so "A||B" gives two parts, and B lands at index 1.
    const QStringList items = value.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    parts.reserve(items.size());
    for (const QString& item : items)
        parts << splitPart(item);
    return parts;
}

// A non-widget is either an Action or Other. Table and tree views count as Header, because what
// gets translated is their model's horizontal header texts.
Kind kindOf(QObject* o) {
    if (!o->isWidgetType())
        return qobject_cast<QAction*>(o) ? Kind::Action : Kind::Other;
    if (qobject_cast<QAbstractButton*>(o))
        return Kind::Button;
    if (qobject_cast<QLabel*>(o))
        return Kind::Label;
    if (qobject_cast<QTabWidget*>(o))
        return Kind::Pages;
    if (qobject_cast<QStackedWidget*>(o))
        return Kind::StackPages;
    if (qobject_cast<QTabBar*>(o))
        return Kind::TabBar;
    if (qobject_cast<QComboBox*>(o))
        return Kind::Combo;
    if (qobject_cast<QListWidget*>(o))
        return Kind::ListBox;
    if (qobject_cast<QTableView*>(o) || qobject_cast<QTreeView*>(o))
        return Kind::Header;
    if (qobject_cast<QGroupBox*>(o))
        return Kind::GroupBox;
    if (qobject_cast<QMenu*>(o))
        return Kind::Menu;
    return Kind::Other;
}

// A writable text property of that name, -1 when the class has none (what controls without a
// caption rely on: their look stays, only what they do have is set).
int stringProperty(const QObject* o, const char* name) {
    const QMetaObject* mo = o->metaObject();
    const int i = mo->indexOfProperty(name);
    if (i < 0)
        return -1;
    const QMetaProperty p = mo->property(i);
    // A read-only or non-string property counts as absent, so writeProperty never writes a value
    // of another type.
    return p.isWritable() && p.metaType().id() == QMetaType::QString ? i : -1;
}

// Index -1 reads as an empty text and writeProperty ignores it, so an Other object without such a
// property keeps what it has.
QString readProperty(const QObject* o, int index) {
    return index < 0 ? QString() : o->metaObject()->property(index).read(o).toString();
}

void writeProperty(QObject* o, int index, const QString& text) {
    if (index >= 0)
        o->metaObject()->property(index).write(o, text);
}

// Called only for Kind::Header, which kindOf gives just for QTableView and QTreeView; a view
// without a model gives nullptr.
QAbstractItemModel* headerModel(QObject* o) {
    auto* view = static_cast<QAbstractItemView*>(o);
    return view->model();
}

// The number of parts applyValue reads and writes. It is 1 for single-text kinds and the item
// count for lists; a view without a model gives 0, so that view is left untouched.
int countOf(QObject* o, Kind k) {
    switch (k) {
    case Kind::Pages: return static_cast<QTabWidget*>(o)->count();
    case Kind::StackPages: return static_cast<QStackedWidget*>(o)->count();
    case Kind::TabBar: return static_cast<QTabBar*>(o)->count();
    case Kind::Combo: return static_cast<QComboBox*>(o)->count();
    case Kind::ListBox: return static_cast<QListWidget*>(o)->count();
    case Kind::Header: {
        QAbstractItemModel* m = headerModel(o);
        return m ? m->columnCount() : 0;
    }
    default: return 1;
    }
}

// Single-text kinds ignore i, which is then always 0. Combo, ListBox and Header have no hint, so
// their hint part is always empty.
Part readPart(QObject* o, Kind k, int i) {
    switch (k) {
    case Kind::Form: {
        auto* w = static_cast<QWidget*>(o);
        return {w->windowTitle(), w->toolTip()};
    }
    case Kind::Label: {
        auto* w = static_cast<QLabel*>(o);
        return {w->text(), w->toolTip()};
    }
    case Kind::Button: {
        auto* w = static_cast<QAbstractButton*>(o);
        return {w->text(), w->toolTip()};
    }
    case Kind::GroupBox: {
        auto* w = static_cast<QGroupBox*>(o);
        return {w->title(), w->toolTip()};
    }
    case Kind::Menu: {
        auto* w = static_cast<QMenu*>(o);
        return {w->title(), w->toolTip()};
    }
    case Kind::Action: {
        auto* a = static_cast<QAction*>(o);
        return {a->text(), a->toolTip()};
    }
    case Kind::Pages: {
        auto* w = static_cast<QTabWidget*>(o);
        return {w->tabText(i), w->tabToolTip(i)};
    }
    case Kind::StackPages: {
        QWidget* page = static_cast<QStackedWidget*>(o)->widget(i);
        return {page->windowTitle(), page->toolTip()};
    }
    case Kind::TabBar: {
        auto* w = static_cast<QTabBar*>(o);
        return {w->tabText(i), w->tabToolTip(i)};
    }
    case Kind::Combo: return {static_cast<QComboBox*>(o)->itemText(i), QString()};
    case Kind::ListBox: return {static_cast<QListWidget*>(o)->item(i)->text(), QString()};
    case Kind::Header: return {headerModel(o)->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), QString()};
    // Any other object: its caption and toolTip properties when it has writable string ones, else
    // empty texts.
    case Kind::Other:
        return {readProperty(o, stringProperty(o, "caption")), readProperty(o, stringProperty(o, "toolTip"))};
    }
    return {};
}

// Writes what differs from the current texts.
void writePart(QObject* o, Kind k, int i, const Part& now, const Part& next) {
    // Comparing first means no setter is called for a text the control already shows.
    const bool caption = next.caption != now.caption;
    const bool hint = next.hint != now.hint;
    if (!caption && !hint)
        return;
    switch (k) {
    case Kind::Form: {
        auto* w = static_cast<QWidget*>(o);
        if (caption)
            w->setWindowTitle(next.caption);
        if (hint)
            w->setToolTip(next.hint);
        break;
    }
    case Kind::Label: {
        auto* w = static_cast<QLabel*>(o);
        if (caption)
            w->setText(next.caption);
        if (hint)
            w->setToolTip(next.hint);
        break;
    }
    case Kind::Button: {
        auto* w = static_cast<QAbstractButton*>(o);
        if (caption)
            w->setText(next.caption);
        if (hint)
            w->setToolTip(next.hint);
        break;
    }
    case Kind::GroupBox: {
        auto* w = static_cast<QGroupBox*>(o);
        if (caption)
            w->setTitle(next.caption);
        if (hint)
            w->setToolTip(next.hint);
        break;
    }
    case Kind::Menu: {
        auto* w = static_cast<QMenu*>(o);
        if (caption)
            w->setTitle(next.caption);
        if (hint)
            w->setToolTip(next.hint);
        break;
    }
    case Kind::Action: {
        auto* a = static_cast<QAction*>(o);
        if (caption)
            a->setText(next.caption);
        if (hint)
            a->setToolTip(next.hint);
        break;
    }
    case Kind::Pages: {
        auto* w = static_cast<QTabWidget*>(o);
        if (caption)
            w->setTabText(i, next.caption);
        if (hint)
            w->setTabToolTip(i, next.hint);
        break;
    }
    case Kind::StackPages: {
        QWidget* page = static_cast<QStackedWidget*>(o)->widget(i);
        if (caption)
            page->setWindowTitle(next.caption);
        if (hint)
            page->setToolTip(next.hint);
        break;
    }
    // A tab bar, combo box, list widget or header gets only its captions; hints are not written
    // for these.
    case Kind::TabBar:
        if (caption)
            static_cast<QTabBar*>(o)->setTabText(i, next.caption);
        break;
    case Kind::Combo:
        if (caption)
            static_cast<QComboBox*>(o)->setItemText(i, next.caption);
        break;
    case Kind::ListBox:
        if (caption)
            static_cast<QListWidget*>(o)->item(i)->setText(next.caption);
        break;
    case Kind::Header:
        if (caption)
            headerModel(o)->setHeaderData(i, Qt::Horizontal, next.caption, Qt::DisplayRole);
        break;
    case Kind::Other:
        if (caption)
            writeProperty(o, stringProperty(o, "caption"), next.caption);
        if (hint)
            writeProperty(o, stringProperty(o, "toolTip"), next.hint);
        break;
    }
}

// Pairs laid out as [caption0, hint0, caption1, hint1, ...], the form that Designed entries store
// and compare.
QStringList flatten(const QVarLengthArray<Part, 4>& parts) {
    QStringList out;
    out.reserve(parts.size() * 2);
    for (const Part& p : parts)
        out << p.caption << p.hint;
    return out;
}

// Sets the control's texts from value; an empty value puts back the designed texts once, when a
// language had changed them.
void applyValue(QObject* o, Kind k, const QString& value) {
    auto& designed = designedTexts();
    const auto saved = designed.find(o);
    // restore: a language changed this control and its designed texts have not been given back
    // since.
    const bool restore = saved != designed.end() && saved->changed;
    // No language text and nothing to give back: the control keeps whatever it shows.
    if (value.isEmpty() && !restore)
        return;
    const int count = countOf(o, k);
    QVarLengthArray<Part, 4> now;
    now.reserve(count);
    for (int i = 0; i < count; ++i)
        now.append(readPart(o, k, i));
    QVarLengthArray<Part, 4> next = now;
    // Texts the program set after the language wrote its own (a page that changed its kind) are the
    // control's designed texts from then on (items added since do not count).
    const QStringList current = flatten(now);
    // Only the parts present both now and when the language last wrote are compared, so a combo
    // that has gained items still counts as unchanged when its first items match.
    const qsizetype common = saved != designed.end() ? std::min(current.size(), saved->written.size()) : 0;
    const bool setByProgram =
        saved != designed.end() && saved->changed && current.mid(0, common) != saved->written.mid(0, common);
    if (setByProgram)
        saved->texts = current;
    // No language text, and the program has already replaced what the language wrote: those texts
    // stay, and the entry is marked as given back.
    if (value.isEmpty() && setByProgram) {
        saved->changed = false;
        return;
    }
    if (value.isEmpty()) {
        // Items added since then keep their texts.
        const QStringList& texts = saved->texts;
        // Restores a pair only where both its caption and hint were stored. With 3 stored pairs (6
        // texts) and 5 items now, i runs 0 to 2 and items 3 and 4 are left as they are.
        for (int i = 0; i < count && 2 * i + 1 < texts.size(); ++i)
            next[i] = {texts.at(2 * i), texts.at(2 * i + 1)};
        // Once: what the program sets later stays.
        saved->changed = false;
    } else {
        // An entry already given back takes the current texts as designed again, because the
        // program may have set new ones since then.
        if (saved != designed.end()) {
            if (!saved->changed)
                saved->texts = current;
            saved->changed = true;
        } else {
            // saved is end() here, so the written texts at the end are stored through designed[o],
            // which finds the entry just made.
            noteChanged(o, current);
        }
        switch (k) {
        case Kind::Pages:
        case Kind::StackPages: {
            // Every page gets a text; pages beyond the list get empty ones.
            const QList<Part> items = splitList(value);
            // With "General|Extra" over 3 pages, page 2 gets an empty caption and an empty hint.
            for (int i = 0; i < count; ++i)
                next[i] = i < items.size() ? items.at(i) : Part();
            break;
        }
        case Kind::TabBar:
        case Kind::Combo:
        case Kind::ListBox:
        case Kind::Header: {
            // Only the captions of items the list covers change: "A|B" over 4 combo items leaves
            // items 2 and 3 as they are.
            const QList<Part> items = splitList(value);
            for (int i = 0; i < count && i < items.size(); ++i)
                next[i].caption = items.at(i).caption;
            break;
        }
        // A single-text control: the whole value is one caption~hint.
        default: next[0] = splitPart(value); break;
        }
    }
    // A combo box keeps its selection and raises no change of it.
    const QSignalBlocker blocker(k == Kind::Combo ? o : nullptr);
    for (int i = 0; i < count; ++i)
        writePart(o, k, i, now.at(i), next.at(i));
    if (!value.isEmpty()) {
        // As the control reads back (a control without a caption keeps its own text).
        QVarLengthArray<Part, 4> written;
        for (int i = 0; i < count; ++i)
            written.append(readPart(o, k, i));
        // The next call's setByProgram check compares against these, so any difference means the
        // program has written the texts since.
        designed[o].written = flatten(written);
    }
}

// A missing tag reads as 0, which is never translated.
int tagOf(const QObject* o) {
    const QVariant tag = lightProperty(o, kTagProperty);
    return tag.isValid() ? tag.toInt() : 0;
}

bool hasOwnClassName(const QWidget* w) {
    return declaresClassName(w->metaObject()) || lightProperty(w, kFormClassProperty).isValid();
}

// A top-level widget counts as a form unless it is a popup (such as a menu), a tool tip, a splash
// screen or the desktop.
bool isWindowForm(const QWidget* w) {
    if (!w->isWindow())
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop: return false;
    default: return true;
    }
}

// A widget with its own class name is a form even when it sits inside another window.
bool isForm(const QWidget* w) { return hasOwnClassName(w) || isWindowForm(w); }

// The name's key in the form's section comes first. A tag above 0 is used only when that key gives
// nothing and the translator allows tags. An empty result is what applyValue takes as "give back
// the designed texts".
QString valueFor(const TagTranslator& t, const QString& section, const QString& key, int tag) {
    QString value = key.isEmpty() ? QString() : t.ReadLangString(section, key);
    if (value.isEmpty() && tag > 0 && t.UseTag())
        value = t.GetNumberedString(tag);
    return value;
}

void translateFormWith(const TagTranslator& t, QWidget* form);

// Depth first over every child object, layouts and actions included. A nested form is translated
// whole under its own section, and its children are not walked again under this one.
void walk(const TagTranslator& t, QObject* parent, const QString& section) {
    const QObjectList& children = parent->children();
    for (QObject* child : children) {
        if (child->isWidgetType() && isForm(static_cast<QWidget*>(child))) {
            translateFormWith(t, static_cast<QWidget*>(child));
            continue;
        }
        TranslateComponent(t, child, section);
        walk(t, child, section);
    }
}

void translateFormWith(const TagTranslator& t, QWidget* form) {
    // The form's own caption and hint sit under the key "Self" of its section.
    const QString section = FormClassName(form);
    applyValue(form, Kind::Form, valueFor(t, section, QStringLiteral("Self"), tagOf(form)));
    walk(t, form, section);
}

class ShowTranslationFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only shows that are not spontaneous, that is, not coming from the window system.
        // Returning false lets the event go on to the widget.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (isWindowForm(w))
                TranslateFormIfActive(w);
        }
        return false;
    }
};

// Parented to the application object: the QPointer turns null if that object deletes the filter,
// and InstallFormTranslation can then install it again.
QPointer<ShowTranslationFilter> g_showFilter;

} // namespace

void SetFormClass(QWidget* form, const QString& className) { form->setProperty(kFormClassProperty, className); }

void SetTextTag(QObject* component, int textId) { component->setProperty(kTagProperty, textId); }

QString FormClassName(const QWidget* form) {
    // The property set on the widget wins over class info; class info is read as UTF-8, the class
    // name as Latin-1.
    const QVariant own = lightProperty(form, kFormClassProperty);
    if (own.isValid())
        return own.toString();
    const QMetaObject* mo = form->metaObject();
    const int info = mo->indexOfClassInfo(kFormClassProperty);
    if (info >= 0)
        return QString::fromUtf8(mo->classInfo(info).value());
    return QString::fromLatin1(mo->className());
}

void TranslateComponent(const TagTranslator& t, QObject* component, const QString& section) {
    const QString name = component->objectName();
    if (name.startsWith(QLatin1String("qt_")))
        return; // Qt's own parts of a control
    const int tag = tagOf(component);
    // Nothing to look the object up by: an unnamed object without a tag keeps its texts.
    if (name.isEmpty() && tag <= 0)
        return;
    applyValue(component, kindOf(component), valueFor(t, section, name, tag));
}

void TranslateForm(const TagTranslator& t, QWidget* form) {
    // Without languages nothing is written and no Designed entries are made, so designed texts
    // stay.
    if (!form || !t.HasLanguages())
        return;
    translateFormWith(t, form);
}

void TranslateFormIfActive(QWidget* form) {
    if (const TagTranslator* t = Translator())
        TranslateForm(*t, form);
}

void TranslateAllForms() {
    const TagTranslator* t = Translator();
    // topLevelWidgets needs a QApplication; under a plain QCoreApplication nothing happens.
    if (!t || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Hidden windows are included, so they already show the new language when they appear.
    for (QWidget* w : windows) {
        if (isForm(w))
            TranslateForm(*t, w);
    }
}

void InstallFormTranslation() {
    // A second call does nothing while the filter still exists.
    if (g_showFilter || !QCoreApplication::instance())
        return;
    g_showFilter = new ShowTranslationFilter(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_showFilter);
    // Hands TranslateAllForms to the translator, so all windows are translated again when a
    // language is activated.
    SetTranslateAllForms(&TranslateAllForms);
}

void RemoveFormTranslation() {
    // Deleting the filter also removes it from the application's event filters; on a null pointer
    // the delete does nothing.
    delete g_showFilter.data();
    SetTranslateAllForms(nullptr);
}

} // namespace agTranslator
