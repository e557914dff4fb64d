#include "app/preferences/PreferencesForm.h"

#include "app/main/MainCommands.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "core/util/ColorRef.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

using namespace PrefsWindow;

namespace {

constexpr int kIndent = 20;

// A spin edit whose emptied text stands for its lower bound, as OK reads it.
class TPrefSpinEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override {
        if (text.trimmed().isEmpty())
            return QValidator::Acceptable;
        return QSpinBox::validate(text, pos);
    }
    int valueFromText(const QString& text) const override {
        if (text.trimmed().isEmpty())
            return minimum();
        return QSpinBox::valueFromText(text);
    }
};

// Drops typed keys other than digits; editing keys and pasting still work.
class TDigitsOnlyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent*>(e)->text();
            if (text.size() == 1 && text[0].isPrint() && !(text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')))
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

QString captionText(const Caption& c) { return c.textId > 0 ? Tr(c.textId, c.english) : c.english; }

bool isEditKind(CtlKind k) {
    return k == CtlKind::Edit || k == CtlKind::Password || k == CtlKind::TextList || k == CtlKind::ChoiceText;
}

QString labelName(const QString& controlName) { return QStringLiteral("lbl") + controlName.mid(3); }

} // namespace

TfrmPreferences::TfrmPreferences(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreferences"));
    setWindowTitle(Tr(86, QStringLiteral("Preferences")));
    agTranslator::SetTextTag(this, 86);

    trwPreferences = new QTreeWidget(this);
    trwPreferences->setObjectName(QStringLiteral("trwPreferences"));
    trwPreferences->setHeaderHidden(true);
    trwPreferences->setFixedWidth(156);
    trwPreferences->setEditTriggers(QAbstractItemView::NoEditTriggers);

    ctlPreferences = new QStackedWidget(this);
    ctlPreferences->setObjectName(QStringLiteral("ctlPreferences"));

    pnlButtons = new TVelmorPanel(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    pnlButtons->SetRole(QStringLiteral("bottombuttons"));
    pnlButtons->setFixedHeight(44);
    pnlButtons->ControlsSizing()->SetLayout(TControlsSizing::cslRightToLeft);
    pnlButtons->ControlsSizing()->SetHorizontalSpacing(5);
    // OK, Cancel and Help from left to right at the right edge.
    btnOk = MakeTextButton(pnlButtons, QStringLiteral("btnOk"), 45, QStringLiteral("OK"));
    btnCancel = MakeTextButton(pnlButtons, QStringLiteral("btnCancel"), 42, QStringLiteral("Cancel"));
    btnHelp = MakeTextButton(pnlButtons, QStringLiteral("btnHelp"), 4, QStringLiteral("Help"));
    for (TVelmorButton* b : {btnOk, btnCancel, btnHelp})
        b->resize(100, 34);
    btnOk->SetDefault(true);
    btnCancel->SetCancel(true);
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    connect(btnOk, &TVelmorButton::clicked, this, [this] { btnOkClick(); });
    connect(btnHelp, &TVelmorButton::clicked, this, &TfrmPreferences::btnHelpClick);

    auto* body = new QHBoxLayout;
    body->addWidget(trwPreferences);
    body->addWidget(ctlPreferences, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(body, 1);
    column->addWidget(pnlButtons);

    chooseFont = [this](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    chooseColor = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    chooseSoundFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("WAV Files (*.wav)"));
    };

    buildPages();
    showValues();
    // The upload server list starts on "Main"; the tree shows page 0 with every node open.
    ShowPage(0);
    resize(480, 609);
}

QWidget* TfrmPreferences::Control(const QString& name) const { return m_controls.value(name, nullptr); }

QWidget* TfrmPreferences::Page(int index) const { return ctlPreferences->widget(index); }

int TfrmPreferences::CurrentPage() const { return ctlPreferences->currentIndex(); }

void TfrmPreferences::buildPages() {
    const auto& pages = Pages();
    std::vector<QTreeWidgetItem*> nodes;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PrefPage& p = pages[i];
        auto* page = new QWidget(ctlPreferences);
        page->setObjectName(p.name);
        page->setWindowTitle(captionText(p.caption));
        if (p.caption.textId > 0)
            agTranslator::SetTextTag(page, p.caption.textId);
        ctlPreferences->addWidget(page);
        QTreeWidgetItem* node = p.parent >= 0 && size_t(p.parent) < nodes.size()
                                    ? new QTreeWidgetItem(nodes[size_t(p.parent)])
                                    : new QTreeWidgetItem(trwPreferences);
        node->setText(0, page->windowTitle());
        node->setData(0, Qt::UserRole, int(i));
        nodes.push_back(node);
        buildPage(int(i));
    }
    trwPreferences->expandAll();
    connect(trwPreferences, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        if (node)
            ShowPage(node->data(0, Qt::UserRole).toInt());
    });
    connect(trwPreferences, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node)
            ShowPage(node->data(0, Qt::UserRole).toInt());
    });
}

void TfrmPreferences::buildPage(int pageIndex) {
    QWidget* page = ctlPreferences->widget(pageIndex);
    auto* pageLayout = new QVBoxLayout(page);
    const int flavour = POSUtils::ProductFlavour();
    QHash<QString, QVBoxLayout*> groups;
    QHBoxLayout* line = nullptr;
    QVBoxLayout* lineOwner = nullptr;

    for (const PrefControl* row : ControlsOfPage(pageIndex)) {
        if (row->kind == CtlKind::Group) {
            auto* box = new QGroupBox(captionText(row->caption), page);
            box->setObjectName(row->name);
            if (row->caption.textId > 0)
                agTranslator::SetTextTag(box, row->caption.textId);
            groups.insert(row->name, new QVBoxLayout(box));
            pageLayout->addWidget(box);
            m_controls.insert(row->name, box);
            line = nullptr;
            continue;
        }
        QVBoxLayout* target = row->group.isEmpty() ? pageLayout : groups.value(row->group, pageLayout);
        QWidget* parent = target->parentWidget() ? target->parentWidget() : page;
        QWidget* w = makeControl(*row, parent);
        m_controls.insert(row->name, w);
        const bool visible = VisibleIn(*row, flavour);

        QLabel* label = nullptr;
        if (row->labelAt != LabelAt::None) {
            label = MakeTextLabel(parent, labelName(row->name), row->label.textId, row->label.english);
            m_controls.insert(label->objectName(), label);
        }
        QBoxLayout* cell = nullptr;
        if (label) {
            cell = row->labelAt == LabelAt::Above ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                                  : static_cast<QBoxLayout*>(new QHBoxLayout);
            cell->setSpacing(2);
            cell->addWidget(label);
            cell->addWidget(w);
            label->setVisible(visible);
        }
        w->setVisible(visible);

        if (!row->sameLine || !line || lineOwner != target) {
            line = new QHBoxLayout;
            line->addSpacing(row->indent * kIndent);
            line->addStretch(1);
            target->addLayout(line);
            lineOwner = target;
        }
        const int stretch = row->kind == CtlKind::Panel ? 100 : isEditKind(row->kind) ? 3 : 0;
        const int at = line->count() - 1; // before the closing stretch
        if (cell)
            line->insertLayout(at, cell, stretch);
        else
            line->insertWidget(at, w, stretch, Qt::AlignBottom);
    }
    pageLayout->addStretch(1);
}

QWidget* TfrmPreferences::makeControl(const PrefControl& row, QWidget* parent) {
    const int flavour = POSUtils::ProductFlavour();
    QWidget* w = nullptr;
    switch (row.kind) {
    case CtlKind::Check: w = new QCheckBox(captionText(row.caption), parent); break;
    case CtlKind::Edit:
    case CtlKind::Password: {
        auto* e = new QLineEdit(parent);
        if (row.kind == CtlKind::Password)
            e->setEchoMode(QLineEdit::Password);
        if (row.digitsOnly)
            e->installEventFilter(new TDigitsOnlyFilter(e));
        w = e;
        break;
    }
    case CtlKind::Spin: {
        auto* s = new TPrefSpinEdit(parent);
        if (row.min != 0 || row.max != 0)
            s->setRange(row.min, row.max);
        else
            s->setRange(INT_MIN, INT_MAX);
        w = s;
        break;
    }
    case CtlKind::List:
    case CtlKind::TextList:
    case CtlKind::ChoiceText: {
        auto* c = new QComboBox(parent);
        c->setEditable(row.kind == CtlKind::TextList);
        for (const ListItem& i : ItemsIn(row, flavour))
            c->addItem(captionText(i.text));
        w = c;
        break;
    }
    case CtlKind::Time: {
        auto* t = new QTimeEdit(parent);
        t->setDisplayFormat(QStringLiteral("HH:mm"));
        w = t;
        break;
    }
    case CtlKind::Button: {
        TVelmorButton* b = MakeTextButton(parent, row.name, row.caption.textId, row.caption.english);
        b->setMinimumSize(row.caption.english.size() <= 3 ? 28 : 120, 28);
        w = b;
        break;
    }
    case CtlKind::Label: w = MakeTextLabel(parent, row.name, row.caption.textId, row.caption.english); break;
    case CtlKind::Panel: {
        auto* p = new QLabel(captionText(row.caption), parent);
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        p->setAlignment(Qt::AlignCenter);
        p->setAutoFillBackground(true);
        p->setMinimumHeight(90);
        p->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        w = p;
        break;
    }
    case CtlKind::Group: w = new QGroupBox(parent); break;
    }
    w->setObjectName(row.name);
    if (row.caption.textId > 0 && row.kind != CtlKind::Button && row.kind != CtlKind::Label)
        agTranslator::SetTextTag(w, row.caption.textId);

    const QString& n = row.name;
    if (n == QLatin1String("cbxFontType"))
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this, &TfrmPreferences::cbxFontTypeChange);
    else if (n == QLatin1String("btnFont"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this, &TfrmPreferences::btnFontClick);
    else if (n == QLatin1String("btnFillColor"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this, &TfrmPreferences::btnFillColorClick);
    else if (n == QLatin1String("cbxFTPServer"))
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this,
                &TfrmPreferences::cbxFTPServerChange);
    else if (n == QLatin1String("btnFileOpen"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this, &TfrmPreferences::btnFileOpenClick);
    else if (n == QLatin1String("btnChooseEvents"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this, &TfrmPreferences::btnChooseEventsClick);
    return w;
}

// The model's values into the controls with a key (only the upload server's when ftpOnly).
void TfrmPreferences::showValues(bool ftpOnly) {
    for (const PrefControl* row : ApplyOrder()) {
        if (ftpOnly && row->holder != Holder::FtpServer)
            continue;
        QWidget* w = Control(row->name);
        const QVariant v = m_model.Value(row->name);
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setChecked(v.toBool());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            e->setText(v.toString());
        } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
            s->setValue(v.toString().toInt());
        } else if (auto* t = qobject_cast<QTimeEdit*>(w)) {
            t->setTime(v.toTime());
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (row->kind == CtlKind::List) {
                const int i = v.toInt();
                c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
            } else if (row->kind == CtlKind::TextList) {
                c->setEditText(v.toString());
            } else {
                const int i = c->findText(v.toString(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
                c->setCurrentIndex(i >= 0 ? i : row->designIndex);
            }
        }
    }
}

// The controls with a key into the model.
void TfrmPreferences::readValues() {
    for (const PrefControl* row : ApplyOrder()) {
        QWidget* w = Control(row->name);
        QVariant v;
        if (auto* c = qobject_cast<QCheckBox*>(w))
            v = c->isChecked();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            v = e->text();
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            v = s->text().trimmed().isEmpty() ? QString() : QString::number(s->value());
        else if (auto* t = qobject_cast<QTimeEdit*>(w))
            v = t->time();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            v = row->kind == CtlKind::List ? QVariant(c->currentIndex()) : QVariant(c->currentText());
        else
            continue;
        m_model.SetValue(row->name, v);
    }
}

void TfrmPreferences::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_activated) {
        m_activated = true;
        formActivate();
    }
}

// On showing: the fonts page shows its first entry, the tree takes the (translated) page captions and
// the focus, and Help follows the preference. Flavour visibility is set as the pages are built.
void TfrmPreferences::formActivate() {
    if (auto* fonts = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxFontType")))) {
        if (fonts->currentIndex() == 0)
            cbxFontTypeChange(0);
        else
            fonts->setCurrentIndex(0);
    }
    QTreeWidgetItemIterator it(trwPreferences);
    for (; *it; ++it) {
        const int index = (*it)->data(0, Qt::UserRole).toInt();
        if (QWidget* page = Page(index))
            (*it)->setText(0, page->windowTitle());
    }
    trwPreferences->setFocus();
    btnHelp->setVisible(Preferences::Prefs()->ShowHelpButtons);
}

void TfrmPreferences::ShowPage(int index) {
    if (index < 0 || index >= ctlPreferences->count())
        return;
    ctlPreferences->setCurrentIndex(index);
    QTreeWidgetItemIterator it(trwPreferences);
    for (; *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toInt() == index) {
            if (trwPreferences->currentItem() != *it)
                trwPreferences->setCurrentItem(*it);
            break;
        }
    }
}

bool TfrmPreferences::btnOkClick() {
    readValues();
    if (const auto problem = m_model.Apply()) {
        // The page and the control first, so the message is read beside the value it names.
        ShowPage(problem->page);
        if (QWidget* w = Control(problem->control)) {
            w->setFocus();
            if (auto* e = qobject_cast<QLineEdit*>(w))
                e->selectAll();
        }
        Services::Prompt().error(QString(), problem->message);
        return false;
    }
    POSUtils::SettingsConfirmed();
    accept();
    return true;
}

void TfrmPreferences::btnHelpClick() { POSUtils::OpenHelpPage(QStringLiteral("preferences")); }

// ---- Fonts page

void TfrmPreferences::cbxFontTypeChange(int index) {
    auto* panel = qobject_cast<QLabel*>(Control(QStringLiteral("pnlFont")));
    if (!panel || index < 0)
        return;
    QPalette pal = panel->palette();
    const QString stored = m_model.FontText(index);
    if (!stored.isEmpty()) {
        try {
            const TextFont font = ExSysUtils::StrToFont(stored);
            panel->setFont(font.toQFont());
            pal.setColor(QPalette::WindowText, ColorRef(quint32(font.color)).toQColor());
        } catch (const ExSysUtils::ConvertError&) {
            // A font text that cannot be read leaves the panel's font as it is.
        }
    }
    if (const auto fill = m_model.FillColor(index))
        pal.setColor(QPalette::Window, ColorRef(quint32(*fill)).toQColor());
    panel->setPalette(pal);
}

void TfrmPreferences::btnFontClick() {
    auto* panel = qobject_cast<QLabel*>(Control(QStringLiteral("pnlFont")));
    auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxFontType")));
    if (!panel || !list || !chooseFont)
        return;
    const auto chosen = chooseFont(panel->font());
    if (!chosen)
        return;
    panel->setFont(*chosen);
    const int item = list->currentIndex();
    TextFont font;
    const QString stored = m_model.FontText(item);
    if (!stored.isEmpty()) {
        try {
            font = ExSysUtils::StrToFont(stored);
        } catch (const ExSysUtils::ConvertError&) {
            font = TextFont();
        }
    }
    font.assignFrom(*chosen);
    m_model.SetFont(item, ExSysUtils::FontToStr(font));
}

void TfrmPreferences::btnFillColorClick() {
    auto* panel = qobject_cast<QLabel*>(Control(QStringLiteral("pnlFont")));
    auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxFontType")));
    if (!panel || !list || !chooseColor)
        return;
    const auto chosen = chooseColor(panel->palette().color(QPalette::Window));
    if (!chosen)
        return;
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, *chosen);
    panel->setPalette(pal);
    m_model.SetFillColor(list->currentIndex(), ColorRef::fromQColor(*chosen).toInt());
}

// ---- Advanced page

void TfrmPreferences::cbxFTPServerChange(int index) {
    if (index < 0 || index == m_model.CurrentFTPServer())
        return;
    readValues();
    m_model.ChangeFTPServer(index);
    showValues(true);
}

void TfrmPreferences::btnFileOpenClick() {
    if (!chooseSoundFile)
        return;
    const QString path = chooseSoundFile();
    if (path.isEmpty())
        return;
    if (auto* e = qobject_cast<QLineEdit*>(Control(QStringLiteral("edtSoundFileName"))))
        e->setText(path);
}

// ---- General page

void TfrmPreferences::btnChooseEventsClick() { m_model.ChooseEvents(); }

namespace Preferences {

bool ShowPreferences() {
    TfrmPreferences form(QApplication::activeWindow());
    const bool ok = POSUtils::ShowFormWithPlacement(&form, true, false);
    POSUtils::CloseFormWithPlacement(&form, false);
    if (ok)
        POSUtils::ReshowCurrentPage();
    return ok;
}

void RegisterPreferencesCommand() {
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::Preferences),
                                  [](int) { return ShowPreferences(); });
}

} // namespace Preferences
