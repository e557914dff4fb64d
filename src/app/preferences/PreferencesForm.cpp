/*
 * Builds the preferences dialog from the PrefsWindow row table: a tree of pages on the left, a
 * stack with one widget per Pages() entry, and an OK, Cancel and Help panel at the bottom. The
 * constructor builds every page from Controls() and registers each widget by its design name in
 * m_controls. showValues then copies the model's values into the widgets. OK runs readValues, lets
 * the model check and apply the values, and hands changed scanner and card-reader names to the
 * devices. The tree and the stack agree through each node's UserRole page index. The upload-server
 * connection test runs on a worker thread, and while it runs OK, Cancel and closing the window are
 * refused.
 */
#include "app/preferences/PreferencesForm.h"

#include "app/main/MainCommands.h"
#include "core/data/DataModule.h"
#include "core/net/FtpClient.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "core/util/ColorRef.h"
#include "devices/DeviceHolder.h"
#include "platform/opos/OposDisp.h"
#include "platform/shell/Autostart.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QThread>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSerialPortInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

using namespace PrefsWindow;

namespace {

// Pixels of left spacing per indent level of a row: a row with indent 2 starts 40 pixels in.
constexpr int kIndent = 20;

// A spin edit whose emptied text stands for its lower bound, as OK reads it.
class TPrefSpinEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    // Blank text is accepted, so the user may empty the spin edit. Any other text goes through
    // QSpinBox's own check against the range.
    QValidator::State validate(QString& text, int& pos) const override {
        if (text.trimmed().isEmpty())
            return QValidator::Acceptable;
        return QSpinBox::validate(text, pos);
    }
    // Blank text maps to minimum(), so with bounds 1..99 an emptied edit reads as 1. readValues
    // looks at the text itself, though, and passes an empty string to the model.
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
            // Only a key whose text is one printable character other than 0-9 is swallowed.
            // Arrows, Backspace and Ctrl combinations carry no printable text and fall through.
            if (text.size() == 1 && text[0].isPrint() && !(text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9')))
                return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

// The system's serial ports by device path, as the caller-ID device opens them.
QStringList SerialPortNames() {
    // systemLocation gives the port's device path rather than its short name.
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names << port.systemLocation();
    // Sorted, so the ports follow the row's own items in a fixed order.
    names.sort();
    return names;
}

// A device-name list that takes the names of the device list each time it opens; a name may be typed.
class TDeviceNameCombo : public QComboBox {
public:
    // Editable, so a name that is missing from the device list can still be typed and stored.
    TDeviceNameCombo(const QString& deviceClass, QWidget* parent) : QComboBox(parent), m_class(deviceClass) {
        setEditable(true);
    }
    // The list is refilled on every opening. The typed text is saved first because clear() and
    // addItems replace the edit text, and it is put back before the popup shows.
    void showPopup() override {
        const QString typed = currentText();
        QStringList names;
        // The device class is the one given at construction; makeControl passes "MSR" or
        // "Scanner".
        OposDisp::ListOposDevices(m_class, names);
        clear();
        addItems(names);
        setEditText(typed);
        QComboBox::showPopup();
    }

private:
    QString m_class;
};

// A positive text id goes through Tr with the English text alongside it. An id of 0 or below shows
// the English text as it is.
QString captionText(const Caption& c) { return c.textId > 0 ? Tr(c.textId, c.english) : c.english; }

// These kinds get stretch 3 in buildPage, so edits and combos widen while check boxes and buttons
// keep their size hint.
bool isEditKind(CtlKind k) {
    return k == CtlKind::Edit || k == CtlKind::Password || k == CtlKind::TextList || k == CtlKind::ChoiceText;
}

// "lbl" plus the name without its first three letters: "cbxCallerIDInitCmd" gives
// "lblCallerIDInitCmd", which is how cbxCallerIDDeviceChange finds the label beside the list.
QString labelName(const QString& controlName) { return QStringLiteral("lbl") + controlName.mid(3); }

} // namespace

// The order of steps matters. showValues and the change handlers find controls by name through
// m_controls, which buildPages fills, so the pages must exist before any value is shown.
TfrmPreferences::TfrmPreferences(QWidget* parent, DeviceHolder* devices) : QDialog(parent), m_devices(devices) {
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
    // reject passes through done(), so Cancel is refused while a connection test runs.
    connect(btnCancel, &TVelmorButton::clicked, this, &QDialog::reject);
    // OK does not close the window by itself: btnOkClick calls accept only after the model's check
    // passes.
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

    // Each chooser returns nothing when its dialog is cancelled, and the click handlers then leave
    // both the panel and the model untouched. The handlers also return early when the hook is
    // empty.
    chooseFont = [this](const QFont& initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    // QColorDialog returns an invalid colour on Cancel, which maps here to no value.
    chooseColor = [this](const QColor& initial) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, this);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    // Cancel yields an empty path, which btnFileOpenClick ignores.
    chooseSoundFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("WAV Files (*.wav)"));
    };

    // Controls that are not built yet have no entry, so Control returns nullptr, every
    // qobject_cast in showValues fails, and the value would be dropped.
    buildPages();
    showValues();
    // The gateway page of the stored gateway, and the modem's initialisation list only for the modem.
    cbxCCGatewayChange();
    cbxCallerIDDeviceChange();
    // The box mirrors the platform's autostart entry rather than a model value: it is checked only
    // when the service is available and enabled. applyAutostart writes it back on OK.
    if (auto* autostart = qobject_cast<QCheckBox*>(Control(QStringLiteral("chbAutostart")))) {
        AutostartService& entry = CurrentAutostartService();
        autostart->setChecked(entry.Available() && entry.Enabled());
    }
    if (QWidget* status = Control(QStringLiteral("lblFTPStatus")))
        status->hide(); // shown by the connection test
    // The upload server list starts on "Main"; the tree shows page 0 with every node open.
    ShowPage(0);
    resize(480, 609);
}

// The abort flag is the one the worker passes to FtpClient::List.
TfrmPreferences::~TfrmPreferences() {
    // Only reached with a test running when the program itself goes down: stop it and wait.
    if (m_ftpThread) {
        m_ftpAbort = true;
        m_ftpThread->wait();
    }
}

// Unknown names give nullptr, which every caller either checks or passes through qobject_cast.
QWidget* TfrmPreferences::Control(const QString& name) const { return m_controls.value(name, nullptr); }

// Stack index i is Pages()[i], because buildPages adds exactly one widget per page, in order.
QWidget* TfrmPreferences::Page(int index) const { return ctlPreferences->widget(index); }

int TfrmPreferences::CurrentPage() const { return ctlPreferences->currentIndex(); }

// Each page gets one stack widget and one tree node, in Pages() order, so node data i, stack index
// i and Pages()[i] name the same page.
void TfrmPreferences::buildPages() {
    const auto& pages = Pages();
    std::vector<QTreeWidgetItem*> nodes;
    for (size_t i = 0; i < pages.size(); ++i) {
        const PrefPage& p = pages[i];
        auto* page = new QWidget(ctlPreferences);
        page->setObjectName(p.name);
        // The caption is kept as the page's window title so that formActivate can copy the
        // possibly translated text into the tree later.
        page->setWindowTitle(captionText(p.caption));
        if (p.caption.textId > 0)
            agTranslator::SetTextTag(page, p.caption.textId);
        ctlPreferences->addWidget(page);
        // A parent of -1, or one not made yet, puts the node at the top level. The depth-first
        // table order makes parents before their children.
        QTreeWidgetItem* node = p.parent >= 0 && size_t(p.parent) < nodes.size()
                                    ? new QTreeWidgetItem(nodes[size_t(p.parent)])
                                    : new QTreeWidgetItem(trwPreferences);
        node->setText(0, page->windowTitle());
        node->setData(0, Qt::UserRole, int(i));
        nodes.push_back(node);
        buildPage(int(i));
    }
    trwPreferences->expandAll();
    // Clicks and keyboard moves both show the page. ShowPage sets the current item only when it
    // differs, so its own currentItemChanged does not loop back.
    connect(trwPreferences, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) {
        if (node)
            ShowPage(node->data(0, Qt::UserRole).toInt());
    });
    connect(trwPreferences, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node)
            ShowPage(node->data(0, Qt::UserRole).toInt());
    });
}

// Rows are laid out in lines. Each line is a QHBoxLayout holding the indent spacing and a closing
// stretch, and controls are inserted before the stretch so they pack to the left. A Group row
// makes a framed box whose layout later rows reach through their group name, and it ends the
// current line.
void TfrmPreferences::buildPage(int pageIndex) {
    QWidget* page = ctlPreferences->widget(pageIndex);
    auto* pageLayout = new QVBoxLayout(page);
    // The flavour is read once per page and decides visibility for every row on it.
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
        // A group name with no Group row above it falls back to the page layout.
        QVBoxLayout* target = row->group.isEmpty() ? pageLayout : groups.value(row->group, pageLayout);
        // Widgets are parented to the group box when the target layout belongs to one, and to the
        // page otherwise.
        QWidget* parent = target->parentWidget() ? target->parentWidget() : page;
        QWidget* w = makeControl(*row, parent);
        m_controls.insert(row->name, w);
        // Rows hidden for this flavour are still made and registered, so showValues and readValues
        // still pass their values.
        const bool visible = VisibleIn(*row, flavour);

        QLabel* label = nullptr;
        if (row->labelAt != LabelAt::None) {
            // The label is registered under its lbl name so that handlers can show or hide it
            // together with its control.
            label = MakeTextLabel(parent, labelName(row->name), row->label.textId, row->label.english);
            m_controls.insert(label->objectName(), label);
        }
        QBoxLayout* cell = nullptr;
        if (label) {
            // Above gives a vertical cell with the label over the control; Left gives a horizontal
            // cell.
            cell = row->labelAt == LabelAt::Above ? static_cast<QBoxLayout*>(new QVBoxLayout)
                                                  : static_cast<QBoxLayout*>(new QHBoxLayout);
            cell->setSpacing(2);
            cell->addWidget(label);
            cell->addWidget(w);
            label->setVisible(visible);
        }
        w->setVisible(visible);

        // A new line starts unless the row is sameLine and the open line belongs to the same
        // layout. A Beside row that follows a Group row therefore starts fresh, because the Group
        // row cleared line.
        if (!row->sameLine || !line || lineOwner != target) {
            line = new QHBoxLayout;
            line->addSpacing(row->indent * kIndent);
            line->addStretch(1);
            target->addLayout(line);
            lineOwner = target;
        }
        // A panel's stretch of 100 takes all free width on its line. Kinds with stretch 0 keep
        // their size hint.
        const int stretch = row->kind == CtlKind::Panel ? 100 : isEditKind(row->kind) ? 3 : 0;
        // A fresh line holds [spacing, stretch], so the first control lands at index 1 and each
        // later one lands just before the stretch, keeping left-to-right order.
        const int at = line->count() - 1; // before the closing stretch
        if (cell)
            line->insertLayout(at, cell, stretch);
        else
            line->insertWidget(at, w, stretch, Qt::AlignBottom);
    }
    // The trailing stretch pushes every line to the top of the page.
    pageLayout->addStretch(1);
}

// Makes the widget for the row's kind, then sets the object name and the translation tag, and
// wires the handlers by design name. Renaming a row in the table therefore drops its handler
// without any error.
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
        // Both bounds at 0 mean no bounds, so the full int range is used; a plain QSpinBox would
        // otherwise stay at 0..99.
        if (row.min != 0 || row.max != 0)
            s->setRange(row.min, row.max);
        else
            s->setRange(INT_MIN, INT_MAX);
        w = s;
        break;
    }
    case CtlKind::Grid: {
        // The grid starts with no rows; showValues sets the row count from the stored cells.
        auto* g = new QTableWidget(0, 2, parent);
        g->setHorizontalHeaderLabels({QStringLiteral("Turnover"), QStringLiteral("Discount %")});
        g->setColumnWidth(0, 92);
        g->setColumnWidth(1, 90);
        g->verticalHeader()->hide();
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setMinimumHeight(140);
        w = g;
        break;
    }
    case CtlKind::IdList: {
        auto* c = new QComboBox(parent);
        // Without an open co() there is one item, "Regular Price", with id 0. A stored 0 still
        // shows, while any other id finds no item and readValues then leaves the stored id as it
        // is.
        if (HasDataModule() && frmDM().co().isOpen())
            POSUtils::FillPriceLevelCombo(c, frmDM().co());
        else
            c->addItem(QStringLiteral("Regular Price"), 0);
        w = c;
        break;
    }
    case CtlKind::List:
    case CtlKind::TextList:
    case CtlKind::ChoiceText: {
        // These two lists take their items from the device list each time they open, not from the
        // table.
        if (row.name == QLatin1String("cbxBarcodeReaderLDN") || row.name == QLatin1String("cbxMSRLDN")) {
            w = new TDeviceNameCombo(
                row.name == QLatin1String("cbxMSRLDN") ? QStringLiteral("MSR") : QStringLiteral("Scanner"), parent);
            break;
        }
        auto* c = new QComboBox(parent);
        // Only TextList takes typed text. ChoiceText picks one of its items, and readValues stores
        // that item's text.
        c->setEditable(row.kind == CtlKind::TextList);
        for (const ListItem& i : ItemsIn(row, flavour))
            c->addItem(captionText(i.text));
        // The serial ports are appended after the table's own items.
        if (row.name == QLatin1String("cbxCallerIDComPort"))
            c->addItems(SerialPortNames());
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
        // Captions of three characters or fewer get a small 28-pixel button; longer ones are at
        // least 120 pixels wide.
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
    // buildPage makes Group rows itself; this case only keeps w non-null for every kind.
    case CtlKind::Group: w = new QGroupBox(parent); break;
    }
    w->setObjectName(row.name);
    // Buttons and labels are skipped here because their makers already receive the text id.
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
    else if (n == QLatin1String("btnTurnoverDiscountAdd"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this,
                &TfrmPreferences::btnTurnoverDiscountAddClick);
    else if (n == QLatin1String("btnTurnoverDiscountDelete"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this,
                &TfrmPreferences::btnTurnoverDiscountDeleteClick);
    else if (n == QLatin1String("cbxCCGateway"))
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this,
                &TfrmPreferences::cbxCCGatewayChange);
    else if (n == QLatin1String("cbxCallerIDDevice"))
        connect(static_cast<QComboBox*>(w), &QComboBox::currentIndexChanged, this,
                &TfrmPreferences::cbxCallerIDDeviceChange);
    else if (n == QLatin1String("btnFTPTest"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this, &TfrmPreferences::btnFTPTestClick);
    else if (n == QLatin1String("btnChooseEvents"))
        connect(static_cast<TVelmorButton*>(w), &TVelmorButton::clicked, this, &TfrmPreferences::btnChooseEventsClick);
    return w;
}

// The model's values into the controls with a key (only the upload server's when ftpOnly).
void TfrmPreferences::showValues(bool ftpOnly) {
    // The widget's class chooses how a value is shown; a row's kind matters only among combos.
    // With ftpOnly, only the upload-server rows are refilled, as after a change of server.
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
            // Text that is not a number gives 0, and setValue clamps it into the range: "abc" with
            // bounds 1..99 shows 1.
            s->setValue(v.toString().toInt());
        } else if (auto* t = qobject_cast<QTimeEdit*>(w)) {
            t->setTime(v.toTime());
        } else if (auto* g = qobject_cast<QTableWidget*>(w)) {
            // Cells come in pairs, so six cells give three rows and an odd last cell is dropped.
            // The current cell moves to the last row, so Add inserts below it.
            const QStringList cells = v.toStringList();
            g->setRowCount(int(cells.size() / 2));
            for (int i = 0; i + 1 < cells.size(); i += 2) {
                g->setItem(i / 2, 0, new QTableWidgetItem(cells[i]));
                g->setItem(i / 2, 1, new QTableWidgetItem(cells[i + 1]));
            }
            g->setCurrentCell(g->rowCount() - 1, 0);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (row->kind == CtlKind::List) {
                const int i = v.toInt();
                // A stored index outside the list shows no item.
                c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
            } else if (row->kind == CtlKind::IdList) {
                // An id that is not listed gives -1, so nothing is shown and readValues skips the
                // row.
                c->setCurrentIndex(c->findData(v.toInt()));
            } else if (row->kind == CtlKind::TextList) {
                c->setEditText(v.toString());
            } else {
                // The match is exact and case-sensitive. With no match, designIndex is selected; a
                // designIndex of -1 shows no item.
                const int i = c->findText(v.toString(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
                c->setCurrentIndex(i >= 0 ? i : row->designIndex);
            }
        }
    }
}

// The controls with a key into the model.
void TfrmPreferences::readValues() {
    // This mirrors showValues. An emptied spin edit passes an empty string rather than its
    // minimum, so the model decides what blank means. Widgets of any other class are skipped.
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
        else if (auto* g = qobject_cast<QTableWidget*>(w)) {
            // Every row goes in, including the blank last one, with cells trimmed. A missing item
            // gives an empty string, so the list always has two cells per row.
            QStringList cells;
            for (int r = 0; r < g->rowCount(); ++r)
                for (int col = 0; col < 2; ++col)
                    cells << (g->item(r, col) ? g->item(r, col)->text().trimmed() : QString());
            v = cells;
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (row->kind == CtlKind::IdList) {
                // A stored record that is not listed stays as it is.
                if (c->currentIndex() < 0)
                    continue;
                v = c->currentData();
            } else {
                // List rows store the index; other combos store their text, which keeps text typed
                // into editable ones.
                v = row->kind == CtlKind::List ? QVariant(c->currentIndex()) : QVariant(c->currentText());
            }
        } else
            continue;
        m_model.SetValue(row->name, v);
    }
}

void TfrmPreferences::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Only the first show runs formActivate; later shows of the same window skip it.
    if (!m_activated) {
        m_activated = true;
        formActivate();
    }
}

// On showing: the fonts page shows its first entry, the tree takes the (translated) page captions and
// the focus, and Help follows the preference. Flavour visibility is set as the pages are built.
void TfrmPreferences::formActivate() {
    // Setting index 0 runs cbxFontTypeChange through the signal. When the index already is 0 no
    // signal fires, so the handler is called directly, and either way the panel shows entry 0.
    if (auto* fonts = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxFontType")))) {
        if (fonts->currentIndex() == 0)
            cbxFontTypeChange(0);
        else
            fonts->setCurrentIndex(0);
    }
    // The node texts are copied again from the page titles, which may have been translated since
    // buildPages set them.
    QTreeWidgetItemIterator it(trwPreferences);
    for (; *it; ++it) {
        const int index = (*it)->data(0, Qt::UserRole).toInt();
        if (QWidget* page = Page(index))
            (*it)->setText(0, page->windowTitle());
    }
    trwPreferences->setFocus();
    // Help is hidden whenever ShowHelpButtons is off.
    btnHelp->setVisible(Preferences::Prefs()->ShowHelpButtons);
}

void TfrmPreferences::ShowPage(int index) {
    // Indexes outside the stack are ignored. The search stops at the first node that carries the
    // index.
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

// Returns false, leaving the window open, while a test runs or when the check fails. The scanner
// and card-reader names are read before Apply so that a change can be detected after it.
bool TfrmPreferences::btnOkClick() {
    if (m_ftpTestRunning)
        return false;
    readValues();
    const QString scanner = Preferences::Prefs()->BarcodeReaderLDN;
    const QString reader = Preferences::Prefs()->MSRLDN;
    // A problem carries its page, its control's name and its message. Nothing is applied until the
    // check passes.
    if (const auto problem = m_model.Check()) {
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
    // The autostart entry is set before the model applies; a failure there only warns and does not
    // stop OK.
    applyAutostart();
    m_model.Apply();
    // The scanner and card reader take changed names at once (an open device is opened again).
    if (m_devices) {
        const auto prefs = Preferences::Prefs();
        if (prefs->BarcodeReaderLDN != scanner)
            m_devices->POSScanner().SetDeviceName(prefs->BarcodeReaderLDN);
        if (prefs->MSRLDN != reader)
            m_devices->POSMSR().SetDeviceName(prefs->MSRLDN);
    }
    // accept goes through done(), which is not blocked here because a running test returned
    // earlier.
    POSUtils::SettingsConfirmed();
    accept();
    return true;
}

void TfrmPreferences::done(int result) {
    // Every way of ending the dialog passes through done(): OK's accept, Cancel's reject and
    // Escape. None of them closes the window while a test runs.
    if (m_ftpTestRunning)
        return;
    QDialog::done(result);
}

void TfrmPreferences::closeEvent(QCloseEvent* e) {
    // The window's own close button is ignored while a test runs.
    if (m_ftpTestRunning) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// The autostart entry follows the box; where there is no place for it, it is left alone. A failure is
// shown and the other steps of OK still run.
void TfrmPreferences::applyAutostart() {
    auto* box = qobject_cast<QCheckBox*>(Control(QStringLiteral("chbAutostart")));
    AutostartService& entry = CurrentAutostartService();
    // When there is no box or no place for the entry, the box's state is not written anywhere.
    if (!box || !entry.Available())
        return;
    QString error;
    // The program's own path is passed, so the entry names this executable.
    if (!entry.SetEnabled(box->isChecked(), QCoreApplication::applicationFilePath(), &error))
        Services::Prompt().warning(QString(),
                                   Tr(9500, QStringLiteral("The autostart entry could not be changed: %1")).arg(error));
}

void TfrmPreferences::btnHelpClick() { POSUtils::OpenHelpPage(QStringLiteral("preferences")); }

// ---- Fonts page

void TfrmPreferences::cbxFontTypeChange(int index) {
    // The panel shows the chosen entry's stored font, with the font's colour as its text colour.
    // The palette starts from the panel's current one, so an entry with no stored font or fill
    // keeps the previous look for that part.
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
    // Only an entry with a fill colour changes the panel's background.
    if (const auto fill = m_model.FillColor(index))
        pal.setColor(QPalette::Window, ColorRef(quint32(*fill)).toQColor());
    panel->setPalette(pal);
}

void TfrmPreferences::btnFontClick() {
    auto* panel = qobject_cast<QLabel*>(Control(QStringLiteral("pnlFont")));
    auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxFontType")));
    if (!panel || !list || !chooseFont)
        return;
    // The dialog starts from the panel's current font.
    const auto chosen = chooseFont(panel->font());
    if (!chosen)
        return;
    panel->setFont(*chosen);
    const int item = list->currentIndex();
    // The stored font is read first so that assignFrom lays the chosen QFont over it rather than
    // over a blank TextFont. Empty or unreadable text starts from TextFont().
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
    // The dialog starts from the panel's current background, and the colour is stored for the
    // entry selected in cbxFontType.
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
    // An index of -1, or choosing the server already shown, is ignored. readValues runs first so
    // the model holds the edits of the server being left before it switches, and then only the
    // upload-server rows are refilled.
    if (index < 0 || index == m_model.CurrentFTPServer())
        return;
    readValues();
    m_model.ChangeFTPServer(index);
    showValues(true);
}

void TfrmPreferences::btnFileOpenClick() {
    if (!chooseSoundFile)
        return;
    // An empty path means the chooser was cancelled, and the edit keeps its text.
    const QString path = chooseSoundFile();
    if (path.isEmpty())
        return;
    if (auto* e = qobject_cast<QLineEdit*>(Control(QStringLiteral("edtSoundFileName"))))
        e->setText(path);
}

// ---- Loyalty Programs page

void TfrmPreferences::btnTurnoverDiscountAddClick() {
    auto* g = qobject_cast<QTableWidget*>(Control(QStringLiteral("grdTurnoverDiscount")));
    if (!g)
        return;
    // The row is inserted below the current row, or at 0 when there is no current row. Empty items
    // are set so that each cell has an item for readValues to read.
    const int at = g->currentRow() + 1;
    g->insertRow(at);
    g->setItem(at, 0, new QTableWidgetItem);
    g->setItem(at, 1, new QTableWidgetItem);
    g->setCurrentCell(at, 0);
}

void TfrmPreferences::btnTurnoverDiscountDeleteClick() {
    auto* g = qobject_cast<QTableWidget*>(Control(QStringLiteral("grdTurnoverDiscount")));
    if (!g || g->rowCount() == 0)
        return;
    // The last row is emptied, never removed, so there is always a row to type into.
    if (g->rowCount() >= 2) {
        // The current row is removed, or row 0 when no row is current. With a single row left, its
        // two cells are replaced by empty items instead.
        g->removeRow(std::max(0, g->currentRow()));
        return;
    }
    g->setItem(0, 0, new QTableWidgetItem);
    g->setItem(0, 1, new QTableWidgetItem);
}

// ---- Credit Cards and Caller ID pages

void TfrmPreferences::cbxCCGatewayChange() {
    auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxCCGateway")));
    if (!list)
        return;
    // Index 0 shows the first gateway's controls and index 1 the second's. Any other index hides
    // both.
    if (QWidget* a = Control(QStringLiteral("shtAuthorizeNet")))
        a->setVisible(list->currentIndex() == 0);
    if (QWidget* n = Control(QStringLiteral("shtNETePay")))
        n->setVisible(list->currentIndex() == 1);
}

void TfrmPreferences::cbxCallerIDDeviceChange() {
    auto* list = qobject_cast<QComboBox*>(Control(QStringLiteral("cbxCallerIDDevice")));
    if (!list)
        return;
    // Item 0 is the modem, the same mapping CallerIDDeviceIndex uses.
    const bool modem = list->currentIndex() == 0;
    for (const char* name : {"cbxCallerIDInitCmd", "lblCallerIDInitCmd"})
        if (QWidget* w = Control(QLatin1String(name)))
            w->setVisible(modem);
}

// The server list and the test button are disabled as well, so the server cannot change and no
// second test can start mid-test.
void TfrmPreferences::setFtpTestRunning(bool running) {
    m_ftpTestRunning = running;
    for (TVelmorButton* b : {btnOk, btnCancel})
        b->setEnabled(!running);
    for (const char* name : {"btnFTPTest", "cbxFTPServer"})
        if (QWidget* w = Control(QLatin1String(name)))
            w->setEnabled(!running);
}

// readValues and StoreFTPControls run first, so that Prefs()->FTPServer returns the values shown
// on screen. A port that is not an integer, such as "21x", is reported through ftpTestDone and no
// thread is started.
void TfrmPreferences::btnFTPTestClick() {
    if (m_ftpTestRunning)
        return; // no second test inside the first
    readValues();
    m_model.StoreFTPControls();
    const TFTPServer server = Preferences::Prefs()->FTPServer(m_model.CurrentFTPServer());
    auto* status = qobject_cast<QLabel*>(Control(QStringLiteral("lblFTPStatus")));
    if (status)
        status->show();
    bool portOk = false;
    const int port = server.Port.trimmed().toInt(&portOk);
    if (!portOk) {
        ftpTestDone(Tr(5161, QStringLiteral("'%1' is not a valid integer value")).arg(server.Port), false);
        return;
    }
    Net::FtpSettings settings;
    settings.host = server.Site;
    settings.port = port;
    settings.passive = server.Passive;
    settings.userName = server.UserName;
    settings.password = server.UserPassword;
    settings.connectTimeoutMs = 15000;
    settings.timeoutMs = 30000;

    // The running state is set before the thread starts, so OK, Cancel and closing are blocked
    // from the very start of the test.
    setFtpTestRunning(true);
    m_ftpAbort = false;
    // The client's status texts reach the label through the window's event queue.
    const Net::FtpStatus tell = [this](const QString& text) {
        // The status text is posted to the window's thread with the window as context, so the
        // label is only touched on the GUI thread.
        QMetaObject::invokeMethod(
            this,
            [this, text] {
                if (auto* l = qobject_cast<QLabel*>(Control(QStringLiteral("lblFTPStatus"))))
                    l->setText(text);
            },
            Qt::QueuedConnection);
    };
    // The worker lists "/" as the test and posts its result back the same way. settings and tell
    // are copied into the lambda, so nothing on the window's stack is read from the thread.
    m_ftpThread = QThread::create([this, settings, tell] {
        const Net::FtpResult r = Net::FtpClient(settings).List(QStringLiteral("/"), tell, &m_ftpAbort);
        QMetaObject::invokeMethod(
            this, [this, r] { ftpTestDone(r.error, r.ok); }, Qt::QueuedConnection);
    });
    // The thread object deletes itself once finished. ftpTestDone waits on it and then forgets the
    // pointer.
    connect(m_ftpThread, &QThread::finished, m_ftpThread, &QObject::deleteLater);
    m_ftpThread->start();
}

// The test's end: the buttons come back, then the result box (these texts are not translated).
void TfrmPreferences::ftpTestDone(const QString& error, bool ok) {
    // The pointer is null when the port check failed before any thread was made.
    if (m_ftpThread) {
        // The result is posted before the thread's function returns, so this wait lets the thread
        // end before the pointer is dropped.
        m_ftpThread->wait();
        m_ftpThread = nullptr;
    }
    // The buttons are enabled again before the modal result box opens.
    setFtpTestRunning(false);
    if (ok)
        Services::Prompt().information(QString(), QStringLiteral("Connection was successfully established"));
    else if (error.isEmpty())
        Services::Prompt().error(QString(), QStringLiteral("Connection was not established"));
    else
        Services::Prompt().error(QString(), QStringLiteral("Connection error: ") + error);
}

// ---- General page

void TfrmPreferences::btnChooseEventsClick() { m_model.ChooseEvents(); }

namespace Preferences {

bool ShowPreferences(DeviceHolder* devices) {
    // The window lives on the stack, with the active window as its parent. The current page is
    // shown again only when OK was accepted.
    TfrmPreferences form(QApplication::activeWindow(), devices);
    const bool ok = POSUtils::ShowFormWithPlacement(&form, true, false);
    POSUtils::CloseFormWithPlacement(&form, false);
    if (ok)
        POSUtils::ReshowCurrentPage();
    return ok;
}

void RegisterPreferencesCommand(std::function<DeviceHolder*()> devices) {
    // The int argument is ignored. The devices getter is called on each run; an empty getter gives
    // nullptr, and OK then skips renaming the devices.
    PageRegistry::RegisterCommand(QString::fromLatin1(MainParts::CommandIds::Preferences),
                                  [devices](int) { return ShowPreferences(devices ? devices() : nullptr); });
}

} // namespace Preferences
