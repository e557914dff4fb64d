/*
 * Provides the dialog that edits either the bill printer's settings or one notification printer's
 * settings, chosen by the mode passed in. The build methods create every control and register each
 * one under its settings key in m_controls, with radio groups also in m_groups. ShowValues copies
 * m_model's values into those controls, and ReadValues copies them back. One of LoadBill or
 * LoadNotification must run before the dialog is shown, since each sets the file or dataset row
 * that Save writes to. ShowBillConfig and the registered page commands open the dialog in the
 * right mode, and the Preview tab renders the unsaved template from the same model.
 */
#include "devices/bill/BillConfigForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/services/Devices.h"
#include "core/services/Prompt.h"
#include "core/services/SettingsHost.h"
#include "core/state/Settings.h"
#include "core/text/ExSysUtils.h"
#include "core/text/TextFont.h"
#include "core/text/Tr.h"
#include "devices/bill/BillRenderer.h"
#include "devices/display/PoleDetailsForm.h"
#include "devices/drawer/CashDrawerOptsForm.h"
#include "devices/printer/POSPrinter.h"
#include "platform/opos/OposDisp.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QValidator>

namespace {

using namespace BillConfig;

// The margin boxes: digits and one decimal separator of the system.
class TMarginValidator : public QValidator {
public:
    // The decimal separator is read once, when the validator is made. validate returns only
    // Acceptable or Invalid and never Intermediate, so any keystroke that MarginTextAllowed
    // refuses is rejected outright.
    explicit TMarginValidator(QObject* parent) : QValidator(parent), m_point(SystemDecimalPoint()) {}
    State validate(QString& input, int&) const override {
        return MarginTextAllowed(input, m_point) ? Acceptable : Invalid;
    }

private:
    QChar m_point;
};

// The whole-number boxes: digits only (the range is checked by Save).
class TDigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Checks each character against '0'..'9' by code point, so digits from other scripts are
    // refused. Empty text passes because the loop never runs, which leaves an empty box for Save
    // to judge. For example, "12a" is Invalid at 'a', and "" is Acceptable.
    State validate(QString& input, int&) const override {
        for (const QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        return Acceptable;
    }
};

// A logical-device-name box: lists the names of its OPOS class when dropped down; any name may be typed.
class TLdnComboBox : public QComboBox {
public:
    // The box is editable so that a device name not in the list can still be typed. The list
    // itself is filled only when the box drops down.
    TLdnComboBox(QWidget* parent, QString oposClass) : QComboBox(parent), m_class(std::move(oposClass)) {
        setEditable(true);
    }
    void showPopup() override {
        // The typed text is saved before clear() and put back after addItems(), so the device list
        // is queried again on each drop-down without losing what the user typed. If the query
        // returns no names, the popup is empty but the text stays.
        const QString typed = currentText();
        QStringList names;
        OposDisp::ListOposDevices(m_class, names);
        clear();
        addItems(names);
        setEditText(typed);
        QComboBox::showPopup();
    }

private:
    QString m_class;
};

// Set by SetCashDrawer and handed to each dialog that ShowBillConfig creates. While it is null,
// the dialogs fall back to bcNullDrawer.
Services::IPOSCashDrawer* g_drawer = nullptr;

// A function-local static built on first use and shared by every dialog. It gives Details and Open
// an object to call when no drawer was supplied.
Services::IPOSCashDrawer& bcNullDrawer() {
    static Services::NullPOSCashDrawer drawer;
    return drawer;
}

// Each page is appended at the end of the tab widget, so the order of the calls fixes the order of
// the tabs.
QWidget* bcTab(QTabWidget* tabs, const QString& name, const QString& caption) {
    auto* page = new QWidget(tabs);
    page->setObjectName(name);
    tabs->addTab(page, caption);
    return page;
}

QWidget* bcPanel(QWidget* parent, const QString& name) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    return w;
}

QLabel* bcLabel(QWidget* parent, const QString& name, const QString& caption) {
    return MakeTextLabel(parent, name, 0, caption);
}

} // namespace

// The mode chooses both the window title and the translation tag. It also decides which parts are
// hidden once all pages are built.
TfrmBillConfig::TfrmBillConfig(int mode, Services::IPOSCashDrawer* drawer, QWidget* parent)
    : QDialog(parent), m_model(mode), m_drawer(drawer) {
    setObjectName(QStringLiteral("frmBillConfig"));
    if (mode == kBillMode) {
        setWindowTitle(Tr(37, QStringLiteral("Bill Configuration")));
        agTranslator::SetTextTag(this, 37);
    } else {
        setWindowTitle(Tr(276, QStringLiteral("Notification Printer Configuration")));
        agTranslator::SetTextTag(this, 276);
    }

    pgcBillConfig = new QTabWidget(this);
    pgcBillConfig->setObjectName(QStringLiteral("pgcBillConfig"));
    // Called before the other four tabs are added, so Template and Preview become the first two
    // tabs.
    buildTemplateTabs();
    tsParameters = bcTab(pgcBillConfig, QStringLiteral("tsParameters"), QStringLiteral("Parameters"));
    tsAdvanced = bcTab(pgcBillConfig, QStringLiteral("tsAdvanced"), QStringLiteral("Advanced"));
    tsPrinter = bcTab(pgcBillConfig, QStringLiteral("tsPrinter"), QStringLiteral("Printer"));
    tsCashDrawerPole = bcTab(pgcBillConfig, QStringLiteral("tsCashDrawerPole"), QStringLiteral("Cash Drawer and Pole"));
    // Each build method lays out a page that must already exist. For that reason the four bcTab
    // calls come first.
    buildParametersTab();
    buildAdvancedTab();
    buildPrinterTab();
    buildCashDrawerPoleTab();

    btnHelp = MakeTextButton(this, QStringLiteral("btnHelp"), 0, QStringLiteral("Help"));
    btnSave = MakeTextButton(this, QStringLiteral("btnSave"), 0, QStringLiteral("Save"));
    for (TVelmorButton* b : {btnHelp, btnSave})
        b->setMinimumSize(110, 40);
    connect(btnHelp, &TVelmorButton::clicked, this, &TfrmBillConfig::btnHelpClick);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmBillConfig::btnSaveClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(btnSave);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pgcBillConfig, 1);
    layout->addLayout(buttons);

    // Bill mode hides the notification panel; notification printers have no drawer, pole or fiscal printer.
    pnlNotification->setVisible(mode != kBillMode);
    // Hiding the tab leaves its controls registered in m_controls. ShowValues and ReadValues still
    // move their values in notification mode.
    pgcBillConfig->setTabVisible(pgcBillConfig->indexOf(tsCashDrawerPole), mode == kBillMode);
    chkIsFiscalPrinter->setVisible(mode == kBillMode);

    // The preview is rebuilt each time its tab becomes current, so it shows unsaved edits. Through
    // PreviewText this also runs ReadValues, which overwrites m_model from the controls.
    connect(pgcBillConfig, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgcBillConfig->widget(index) == tsPreview)
            ShowPreview();
    });
    resize(760, 600);
}

// ---- Layout

QCheckBox* TfrmBillConfig::check(QWidget* parent, const char* key, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    // The key is stored as given, while the object name comes from Key(...).controlName().
    // ShowValues, ReadValues and focusKey look controls up by the plain key.
    c->setObjectName(Key(QString::fromLatin1(key)).controlName());
    m_controls.insert(QLatin1String(key), c);
    return c;
}

QLineEdit* TfrmBillConfig::numberEdit(QWidget* parent, const char* key, bool decimal) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(Key(QString::fromLatin1(key)).controlName());
    // The ternary needs a common pointer type, hence the cast. The validator is parented to the
    // edit, so it is destroyed with it.
    e->setValidator(decimal ? static_cast<QValidator*>(new TMarginValidator(e)) : new TDigitsValidator(e));
    e->setMaximumWidth(90);
    m_controls.insert(QLatin1String(key), e);
    return e;
}

QComboBox* TfrmBillConfig::combo(QWidget* parent, const char* key, const QStringList& items, bool editable) {
    auto* c = new QComboBox(parent);
    c->setObjectName(Key(QString::fromLatin1(key)).controlName());
    c->addItems(items);
    // Editable combos are moved by text in ShowValues and ReadValues. Non-editable ones are moved
    // by index or by item text.
    c->setEditable(editable);
    m_controls.insert(QLatin1String(key), c);
    return c;
}

// Unlike the other helpers, this one does not register the box in m_controls. The drawer and pole
// boxes are registered by their callers. The printer box is never registered; its text travels
// through m_model.PrinterLdn instead.
QComboBox* TfrmBillConfig::ldnCombo(QWidget* parent, const QString& name, const QString& oposClass) {
    auto* c = new TLdnComboBox(parent, oposClass);
    c->setObjectName(name);
    c->setMinimumWidth(220);
    return c;
}

// Button ids equal the item positions 0..n-1, so checkedId is the chosen item's index. Object
// names are the group's name plus that index, so a group named X has buttons X0, X1 and so on.
QButtonGroup* TfrmBillConfig::radioGroup(QGroupBox* box, const char* key, const QStringList& items) {
    auto* group = new QButtonGroup(box);
    group->setObjectName(Key(QString::fromLatin1(key)).controlName());
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        r->setObjectName(group->objectName() + QString::number(i));
        group->addButton(r, i);
        layout->addWidget(r);
    }
    m_groups.insert(QLatin1String(key), group);
    // A QButtonGroup is not a widget, so the group box is registered here so focusKey has
    // something to focus. ShowValues and ReadValues skip the box in their control loops and handle
    // the group through m_groups.
    m_controls.insert(QLatin1String(key), box);
    return group;
}

void TfrmBillConfig::buildTemplateTabs() {
    tsTemplate = bcTab(pgcBillConfig, QStringLiteral("tsTemplate"), QStringLiteral("Template"));
    tsPreview = bcTab(pgcBillConfig, QStringLiteral("tsPreview"), QStringLiteral("Preview (read-only)"));
    // Both editors use this font until ApplyBillFont finds a readable bill font.
    const QFont fixed = TPOSPrinter::DefaultFont(); // what a bill prints in without a font of its own

    memTemplate = new QPlainTextEdit(tsTemplate);
    memTemplate->setObjectName(QStringLiteral("memTemplate"));
    memTemplate->setLineWrapMode(QPlainTextEdit::NoWrap);
    memTemplate->setFont(fixed);
    // The filter lets eventFilter catch Ctrl+Alt+Shift+V in the template editor.
    memTemplate->installEventFilter(this);
    btnChangeFont = MakeTextButton(tsTemplate, QStringLiteral("btnChangeFont"), 0, QStringLiteral("Change Font"));
    btnChangeFont->setMinimumSize(130, 36);
    connect(btnChangeFont, &TVelmorButton::clicked, this, &TfrmBillConfig::btnChangeFontClick);
    // Registered only so focusKey can take the user to it when a problem names BillFont. Both
    // value loops skip it, because BillFont travels through m_billFont.
    m_controls.insert(QStringLiteral("BillFont"), btnChangeFont);
    auto* t = new QVBoxLayout(tsTemplate);
    t->addWidget(memTemplate, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(btnChangeFont);
    t->addLayout(row);

    memPreview = new QPlainTextEdit(tsPreview);
    memPreview->setObjectName(QStringLiteral("memPreview"));
    memPreview->setReadOnly(true);
    memPreview->setLineWrapMode(QPlainTextEdit::NoWrap);
    memPreview->setFont(fixed);
    auto* p = new QVBoxLayout(tsPreview);
    p->addWidget(memPreview);
}

void TfrmBillConfig::buildParametersTab() {
    // Column 0 holds one check box per row. Column 1 holds the number boxes in a nested grid
    // spanning those rows, and the notification panel sits below both. With the 17 entries here, r
    // ends at 17, the numbers span rows 0 to 16, row 17 stretches, and the notification panel goes
    // in row 18.
    auto* grid = new QGridLayout(tsParameters);
    const std::pair<const char*, const char*> checks[] = {
        {"ShowLogo", "Show Property Logo"},
        {"StretchLogo", "Stretch Logo"},
        {"ShowCategories", "Show Categories"},
        {"ShowMenuItems", "Show Menu Items"},
        {"ShowQuantity", "Show Quantity"},
        {"ShowPrice", "Show Price"},
        {"CalcQtyForCats", "Calc Qty for Categories"},
        {"ShowFreeModifiers", "Show free modifiers"},
        {"ShowTaxName", "Show Tax Name"},
        {"ShowAltName", "Show Alternative Name"},
        {"ShowNotesForItems", "Show order notes for items"},
        {"ShowNote", "Show Note"},
        {"ShowTimeAdded", "Show Time Added"},
        {"ShowMenuItemIcons", "Show Menu Item Icons"},
        {"UseHTMLTags", "Use HTML Tags"},
        {"AutocutBill", "Auto Cut Bill"},
        {"PrintInCenter", "Print in center of paper"},
    };
    int r = 0;
    for (const auto& [key, caption] : checks)
        grid->addWidget(check(tsParameters, key, QString::fromLatin1(caption)), r++, 0);
    grid->setRowStretch(r, 1);

    auto* numbers = new QGridLayout;
    int n = 0;
    auto addNumber = [&](const char* key, const QString& caption) {
        QLineEdit* e = numberEdit(tsParameters, key, false);
        // mid(3) drops the first three characters of the control's object name. A three-character
        // prefix is therefore replaced by "lbl" to name the label.
        numbers->addWidget(bcLabel(tsParameters, QStringLiteral("lbl") + e->objectName().mid(3), caption), n, 0);
        numbers->addWidget(e, n++, 1);
    };
    addNumber("IconScaleFactor", QStringLiteral("Icon Scale Factor"));
    addNumber("LogoScaleFactor", QStringLiteral("Logo Scale Factor"));
    addNumber("QRCodeScaleFactor", QStringLiteral("QR Code Scale Factor"));
    addNumber("CuttingRate", QStringLiteral("Cutting Rate"));
    addNumber("CharsCount", QStringLiteral("Chars count in one line of a bill (use it for formatting)"));
    addNumber("BillCopies", QStringLiteral("Number of bill copies"));
    cbxPrnModule = combo(tsParameters, "PrnModule", PrnModuleItems(), false);
    numbers->addWidget(bcLabel(tsParameters, QStringLiteral("lblPrnModule"), QStringLiteral("Printing Module")), n, 0);
    numbers->addWidget(cbxPrnModule, n++, 1);
    numbers->setRowStretch(n, 1);
    grid->addLayout(numbers, 0, 1, r, 1);

    // The constructor shows this panel only outside bill mode.
    pnlNotification = bcPanel(tsParameters, QStringLiteral("pnlNotification"));
    auto* notif = new QVBoxLayout(pnlNotification);
    notif->setContentsMargins(0, 0, 0, 0);
    notif->addWidget(check(pnlNotification, "PrintOnlyNewItems", QStringLiteral("Print only new items")));
    notif->addWidget(check(pnlNotification, "PrintAllCatsItems", QStringLiteral("Print items of all categories")));
    notif->addWidget(check(pnlNotification, "ShowPricesForItems", QStringLiteral("Show prices for items")));
    grid->addWidget(pnlNotification, r + 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void TfrmBillConfig::buildAdvancedTab() {
    auto* v = new QVBoxLayout(tsAdvanced);
    auto* margins = new QGroupBox(QStringLiteral("Margins"), tsAdvanced);
    margins->setObjectName(QStringLiteral("grpMargins"));
    auto* m = new QGridLayout(margins);
    // Cell positions come from i/2 for the row and (i%2)*2 for the label column. Top and Left
    // share row 0, Bottom and Right share row 1, and each edit sits just right of its label.
    const std::pair<const char*, const char*> sides[] = {
        {"MarginTop", "Top"}, {"MarginLeft", "Left"}, {"MarginBottom", "Bottom"}, {"MarginRight", "Right"}};
    int i = 0;
    for (const auto& [key, caption] : sides) {
        QLineEdit* e = numberEdit(margins, key, true);
        m->addWidget(bcLabel(margins, QStringLiteral("lbl") + e->objectName().mid(3), QString::fromLatin1(caption)),
                     i / 2, (i % 2) * 2);
        m->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    v->addWidget(margins);
    v->addWidget(check(tsAdvanced, "WrapItemNames", QStringLiteral("Put long item names on second line")));
    auto* len = new QHBoxLayout;
    QLineEdit* maxLen = numberEdit(tsAdvanced, "MaxItemNameLen", false);
    len->addWidget(
        bcLabel(tsAdvanced, QStringLiteral("lblMaxItemNameLen"), QStringLiteral("Max chars count in name of item")));
    len->addWidget(maxLen);
    len->addStretch(1);
    v->addLayout(len);
    v->addWidget(check(tsAdvanced, "ShowLogoOnlyOnFirstCopy", QStringLiteral("Show logo only on first copy")));

    // Kept as a member because the constructor hides it outside bill mode and UpdatePanels reads
    // its state.
    chkIsFiscalPrinter = check(tsAdvanced, "IsFiscalPrinter", QStringLiteral("Is Fiscal Printer"));
    v->addWidget(chkIsFiscalPrinter);
    pnlFiscal = bcPanel(tsAdvanced, QStringLiteral("pnlFiscal"));
    auto* f = new QGridLayout(pnlFiscal);
    int r = 0;
    // UpdatePanels compares this box's text. ReadValues, however, stores it by index even if its
    // key is text-typed.
    cbxFiscPrinterInterface = combo(pnlFiscal, "FiscPrinterInterface", FiscalInterfaceItems(), false);
    f->addWidget(
        bcLabel(pnlFiscal, QStringLiteral("lblFiscPrinterInterface"), QStringLiteral("Fiscal Printer Interface")), r,
        0);
    f->addWidget(cbxFiscPrinterInterface, r++, 1);
    f->addWidget(check(pnlFiscal, "UseTrainingMode", QStringLiteral("Use Training Mode")), r++, 0, 1, 2);
    // The COM panel and the SDC panel below share this space. UpdatePanels shows exactly one of
    // them.
    pnlFiscalCOM = bcPanel(pnlFiscal, QStringLiteral("pnlFiscalCOM"));
    auto* com = new QHBoxLayout(pnlFiscalCOM);
    com->setContentsMargins(0, 0, 0, 0);
    com->addWidget(bcLabel(pnlFiscalCOM, QStringLiteral("lblCOMPort"), QStringLiteral("COM port")));
    com->addWidget(combo(pnlFiscalCOM, "COMPort", ComPorts(), true));
    com->addStretch(1);
    f->addWidget(pnlFiscalCOM, r++, 0, 1, 2);
    pnlFijiSDC = bcPanel(pnlFiscal, QStringLiteral("pnlFijiSDC"));
    auto* sdc = new QGridLayout(pnlFijiSDC);
    sdc->setContentsMargins(0, 0, 0, 0);
    // No member points at this edit. Its value is reached only through m_controls under ServerURL.
    auto* server = new QLineEdit(pnlFijiSDC);
    server->setObjectName(Key(u"ServerURL").controlName());
    m_controls.insert(QStringLiteral("ServerURL"), server);
    edtAccessCode = new QLineEdit(pnlFijiSDC);
    edtAccessCode->setObjectName(Key(u"AccessCode").controlName());
    // Password echo hides the text on screen only. ReadValues still stores it in m_model.Values as
    // plain text.
    edtAccessCode->setEchoMode(QLineEdit::Password);
    m_controls.insert(QStringLiteral("AccessCode"), edtAccessCode);
    sdc->addWidget(bcLabel(pnlFijiSDC, QStringLiteral("lblServerURL"), QStringLiteral("Server")), 0, 0);
    sdc->addWidget(server, 0, 1);
    // The service's own CA beside its address, for an authority whose CA the machine does not trust.
    auto* caFile = new QLineEdit(pnlFijiSDC);
    caFile->setObjectName(Key(u"ServerCAFile").controlName());
    caFile->setPlaceholderText(Tr(12611, QStringLiteral("empty: the system's certificates")));
    m_controls.insert(QStringLiteral("ServerCAFile"), caFile);
    sdc->addWidget(MakeTextLabel(pnlFijiSDC, QStringLiteral("lblServerCAFile"), 12610,
                                 Tr(12610, QStringLiteral("CA file of the server"))),
                   1, 0);
    sdc->addWidget(caFile, 1, 1);
    sdc->addWidget(bcLabel(pnlFijiSDC, QStringLiteral("lblAccessCode"), QStringLiteral("Access Code")), 2, 0);
    sdc->addWidget(edtAccessCode, 2, 1);
    f->addWidget(pnlFijiSDC, r++, 0, 1, 2);
    edtAdminPassword = new QLineEdit(pnlFiscal);
    edtAdminPassword->setObjectName(Key(u"AdminPassword").controlName());
    edtAdminPassword->setEchoMode(QLineEdit::Password);
    m_controls.insert(QStringLiteral("AdminPassword"), edtAdminPassword);
    f->addWidget(bcLabel(pnlFiscal, QStringLiteral("lblAdminPassword"), QStringLiteral("Admin Password")), r, 0);
    f->addWidget(edtAdminPassword, r++, 1);
    f->addWidget(check(pnlFiscal, "ShowName", QStringLiteral("Show Item's Name")), r++, 0, 1, 2);
    f->addWidget(check(pnlFiscal, "ShowDiscountedPrices", QStringLiteral("Show Discounted Prices")), r++, 0, 1, 2);
    f->setColumnStretch(1, 1);
    v->addWidget(pnlFiscal);
    v->addStretch(1);

    // Both signals re-run UpdatePanels, so the fiscal panels follow the check box and the
    // interface choice as they change.
    connect(chkIsFiscalPrinter, &QCheckBox::toggled, this, &TfrmBillConfig::UpdatePanels);
    connect(cbxFiscPrinterInterface, &QComboBox::currentIndexChanged, this, &TfrmBillConfig::UpdatePanels);
}

void TfrmBillConfig::buildPrinterTab() {
    auto* v = new QVBoxLayout(tsPrinter);
    auto* method = new QHBoxLayout;
    cbxPrinterType = combo(tsPrinter, "PrinterType", PrinterTypeItems(), false);
    method->addWidget(bcLabel(tsPrinter, QStringLiteral("lblPrinterType"), QStringLiteral("Printing method")));
    method->addWidget(cbxPrinterType);
    method->addStretch(1);
    v->addLayout(method);

    // One panel per method, each at the same place.
    pnlPrinterMethod = new QStackedWidget(tsPrinter);
    // Panels are added windows, OPOS, serial, command. Stack index i therefore matches item i of
    // the printing-method box through UpdatePanels.
    pnlPrinterMethod->setObjectName(QStringLiteral("pnlPrinterMethod"));
    QWidget* windows = bcPanel(pnlPrinterMethod, QStringLiteral("pnlWindowsPrinter"));
    auto* w = new QHBoxLayout(windows);
    lblPrinterName = new QLabel(windows);
    // This label is not in m_controls. Its text travels through m_model.PrinterLabel in ShowValues
    // and ReadValues.
    lblPrinterName->setObjectName(Key(u"BillPrinterName").controlName());
    QFont bold = lblPrinterName->font();
    bold.setBold(true);
    lblPrinterName->setFont(bold);
    btnChoose = MakeTextButton(windows, QStringLiteral("btnChoose"), 0, QStringLiteral("Choose"));
    btnChoose->setMinimumSize(110, 36);
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmBillConfig::btnChooseClick);
    w->addWidget(lblPrinterName, 1);
    w->addWidget(btnChoose);
    QWidget* opos = bcPanel(pnlPrinterMethod, QStringLiteral("pnlOposPrinter"));
    auto* o = new QHBoxLayout(opos);
    cbxPrinterLDN = ldnCombo(opos, QStringLiteral("cbxPrinterLDN"), QStringLiteral("POSPrinter"));
    o->addWidget(bcLabel(opos, QStringLiteral("lblPrinterLDN"), QStringLiteral("Logical Device Name (LDN)")));
    o->addWidget(cbxPrinterLDN, 1);
    QWidget* serial = bcPanel(pnlPrinterMethod, QStringLiteral("pnlSerialPrinter"));
    auto* s = new QHBoxLayout(serial);
    s->addWidget(bcLabel(serial, QStringLiteral("lblPrnCOMPort"), QStringLiteral("COM port")));
    s->addWidget(combo(serial, "PrnCOMPort", ComPorts(), true));
    s->addStretch(1);
    QWidget* command = bcPanel(pnlPrinterMethod, QStringLiteral("pnlCommandPrinter"));
    auto* c = new QHBoxLayout(command);
    auto* prnCommand = new QLineEdit(command);
    prnCommand->setObjectName(Key(u"PrnCommand").controlName());
    m_controls.insert(QStringLiteral("PrnCommand"), prnCommand);
    c->addWidget(bcLabel(command, QStringLiteral("lblPrnCommand"), QStringLiteral("Printng Command")));
    c->addWidget(prnCommand, 1);
    for (QWidget* panel : {windows, opos, serial, command})
        pnlPrinterMethod->addWidget(panel);
    pnlPrinterMethod->setMaximumHeight(70);
    v->addWidget(pnlPrinterMethod);
    v->addStretch(1);
    connect(cbxPrinterType, &QComboBox::currentIndexChanged, this, &TfrmBillConfig::UpdatePanels);
}

void TfrmBillConfig::buildCashDrawerPoleTab() {
    QWidget* tab = tsCashDrawerPole;
    auto* v = new QVBoxLayout(tab);
    chkUseCashDrawer = check(tab, "UseCashDrawer", QStringLiteral("Use Cash Drawer"));
    v->addWidget(chkUseCashDrawer);
    auto* drawer = new QHBoxLayout;
    // Registered here by hand because ldnCombo does not register. Being editable, the box moves
    // its value as text.
    cbxCashDrawerLDN = ldnCombo(tab, Key(u"CashDrawerLDN").controlName(), QStringLiteral("CashDrawer"));
    m_controls.insert(QStringLiteral("CashDrawerLDN"), cbxCashDrawerLDN);
    btnCDDetails = MakeTextButton(tab, QStringLiteral("btnCDDetails"), 0, QStringLiteral("Details..."));
    btnCDOpen = MakeTextButton(tab, QStringLiteral("btnCDOpen"), 0, QStringLiteral("Open"));
    btnCDOpen->setToolTip(QStringLiteral("Press Open button in order to test your cash drawer"));
    for (TVelmorButton* b : {btnCDDetails, btnCDOpen})
        b->setMinimumSize(100, 34);
    connect(btnCDDetails, &TVelmorButton::clicked, this, &TfrmBillConfig::btnCDDetailsClick);
    connect(btnCDOpen, &TVelmorButton::clicked, this, &TfrmBillConfig::btnCDOpenClick);
    drawer->addWidget(bcLabel(tab, QStringLiteral("lblCashDrawerLDN"), QStringLiteral("Logical Device Name (LDN)")));
    drawer->addWidget(cbxCashDrawerLDN, 1);
    drawer->addWidget(btnCDDetails);
    drawer->addWidget(btnCDOpen);
    v->addLayout(drawer);
    auto* modeBox = new QGroupBox(QStringLiteral("Open Cash Drawer:"), tab);
    modeBox->setObjectName(QStringLiteral("grpCashDrawerMode"));
    rgCashDrawerMode = radioGroup(modeBox, "CashDrawerMode", CashDrawerModeItems());
    v->addWidget(modeBox);

    v->addWidget(check(tab, "UsePole", QStringLiteral("Use Pole")));
    auto* poleBox = new QGroupBox(QStringLiteral("Select Pole connection method"), tab);
    poleBox->setObjectName(QStringLiteral("grpPoleConMethod"));
    // UpdatePanels treats id 1 as the COM method. Any other id, including -1 when nothing is
    // checked, shows the OPOS panel.
    rgPoleConMethod = radioGroup(poleBox, "PoleConMethod", PoleConMethodItems());
    v->addWidget(poleBox);
    pnlPoleOPOS = bcPanel(tab, QStringLiteral("pnlPoleOPOS"));
    auto* po = new QHBoxLayout(pnlPoleOPOS);
    po->setContentsMargins(0, 0, 0, 0);
    cbxPoleLDN = ldnCombo(pnlPoleOPOS, Key(u"PoleLDN").controlName(), QStringLiteral("LineDisplay"));
    m_controls.insert(QStringLiteral("PoleLDN"), cbxPoleLDN);
    po->addWidget(bcLabel(pnlPoleOPOS, QStringLiteral("lblPoleLDN"), QStringLiteral("Logical Device Name (LDN)")));
    po->addWidget(cbxPoleLDN, 1);
    v->addWidget(pnlPoleOPOS);
    pnlPoleCOM = bcPanel(tab, QStringLiteral("pnlPoleCOM"));
    auto* pc = new QHBoxLayout(pnlPoleCOM);
    pc->setContentsMargins(0, 0, 0, 0);
    pc->addWidget(bcLabel(pnlPoleCOM, QStringLiteral("lblPoleCOMPort"), QStringLiteral("COM port")));
    pc->addWidget(combo(pnlPoleCOM, "PoleCOMPort", ComPorts(), true));
    pc->addWidget(bcLabel(pnlPoleCOM, QStringLiteral("lblPoleCommandGroup"), QStringLiteral("Command group")));
    pc->addWidget(combo(pnlPoleCOM, "PoleCommandGroup", PoleCommandGroups(), false));
    pc->addStretch(1);
    v->addWidget(pnlPoleCOM);
    auto* poleRow = new QHBoxLayout;
    btnPoleDetails = MakeTextButton(tab, QStringLiteral("btnPoleDetails"), 0, QStringLiteral("Details..."));
    btnPoleDetails->setMinimumSize(100, 34);
    connect(btnPoleDetails, &TVelmorButton::clicked, this, &TfrmBillConfig::btnPoleDetailsClick);
    poleRow->addWidget(btnPoleDetails);
    poleRow->addStretch(1);
    v->addLayout(poleRow);
    v->addWidget(check(tab, "PoleOnFlagged", QStringLiteral("Show pole messages on flagged items panel")));
    auto* codePage = new QHBoxLayout;
    codePage->addWidget(bcLabel(tab, QStringLiteral("lblCodePage"),
                                QStringLiteral("Code page of the pole, fiscal printer and serial devices")));
    codePage->addWidget(combo(tab, "CodePage", CodePageItems(), true));
    codePage->addStretch(1);
    v->addLayout(codePage);
    v->addStretch(1);
    // idClicked fires only on user clicks, not on setChecked. That is why ShowValues calls
    // UpdatePanels itself after setting the radio buttons.
    connect(rgPoleConMethod, &QButtonGroup::idClicked, this, &TfrmBillConfig::UpdatePanels);
}

// ---- Values

bool TfrmBillConfig::LoadBill(TVelmorMemIniFile& config, const QString& templatePath) {
    // The config is referenced, not copied, and must outlive the dialog because Save writes to it.
    // An unreadable template is reported and makes the call return false, and ShowBillConfig then
    // never shows the dialog.
    m_config = &config;
    m_templatePath = templatePath;
    const TemplateFile file = ReadTemplateFile(templatePath);
    if (!file.ok) {
        Services::Prompt().error(
            QString(),
            Tr(8602, QStringLiteral("The bill template \"%1\" cannot be read: %2")).arg(templatePath, file.error));
        return false;
    }
    m_model.TemplateText = file.text;
    m_model.Load(config, config);
    ShowValues();
    pgcBillConfig->setCurrentWidget(tsTemplate);
    memTemplate->setFocus();
    return true;
}

// m_np is kept so saveNotification can write the row back. The caller is expected to have put the
// dataset into edit state.
void TfrmBillConfig::LoadNotification(Db::DataSet& np, TVelmorMemIniFile& config) {
    m_np = &np;
    m_config = &config;
    m_model.LoadNotification(ReadNPrinterRow(np), config);
    ShowValues();
    pgcBillConfig->setCurrentWidget(tsTemplate);
    memTemplate->setFocus();
}

QWidget* TfrmBillConfig::ControlOf(const QString& key) const { return m_controls.value(key); }

// Missing keys give an invalid QVariant, which becomes false or empty text. A non-editable combo
// is set by index when the stored value is an int. Otherwise it searches by text and falls back to
// index 0 when the text is not found, so findText's -1 becomes 0. For example, a stored "abc" that
// matches no item selects the first item.
void TfrmBillConfig::ShowValues() {
    memTemplate->setPlainText(m_model.TemplateText);
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const QVariant v = m_model.Values.value(it.key());
        if (auto* c = qobject_cast<QCheckBox*>(it.value()))
            c->setChecked(v.toBool());
        else if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->setText(v.toString());
        else if (auto* b = qobject_cast<QComboBox*>(it.value())) {
            if (b->isEditable())
                b->setEditText(v.toString());
            else if (v.typeId() == QMetaType::Int)
                b->setCurrentIndex(v.toInt());
            else
                b->setCurrentIndex(std::max(0, b->findText(v.toString())));
        }
    }
    // An id with no button makes button() return null, and the group is then left as it was.
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        if (QAbstractButton* b = it.value()->button(m_model.Values.value(it.key()).toInt()))
            b->setChecked(true);
    // These two widgets are not registered, so they are filled from their own model fields.
    lblPrinterName->setText(m_model.PrinterLabel);
    cbxPrinterLDN->setEditText(m_model.PrinterLdn);
    // ApplyBillFont leaves the editors' font alone when this text is blank or unreadable.
    m_billFont = m_model.Values.value(QStringLiteral("BillFont")).toString();
    ApplyBillFont(m_billFont);
    // Runs last so the visible panels match the values just loaded.
    UpdatePanels();
}

// Mirrors ShowValues. Non-editable combos store their text when the key is text-typed, except
// FiscPrinterInterface, and otherwise store their index. A key that FindKey does not know also
// stores the index. Widgets of any other kind, such as group boxes and the font button, are
// skipped.
void TfrmBillConfig::ReadValues() {
    m_model.TemplateText = memTemplate->toPlainText();
    for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
        const KeyDef* k = FindKey(it.key());
        QVariant v;
        if (auto* c = qobject_cast<QCheckBox*>(it.value()))
            v = c->isChecked();
        else if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            v = e->text();
        else if (auto* b = qobject_cast<QComboBox*>(it.value()))
            v = b->isEditable() || (k && k->type == KeyType::Text && it.key() != QLatin1String("FiscPrinterInterface"))
                    ? QVariant(b->currentText())
                    : QVariant(b->currentIndex());
        else
            continue;
        m_model.Values.insert(it.key(), v);
    }
    for (auto it = m_groups.cbegin(); it != m_groups.cend(); ++it)
        m_model.Values.insert(it.key(), std::max(0, it.value()->checkedId()));
    m_model.Values.insert(QStringLiteral("BillFont"), m_billFont);
    m_model.PrinterLabel = lblPrinterName->text();
    m_model.PrinterLdn = cbxPrinterLDN->currentText();
}

// An empty method box has index -1, which is clamped to show the first panel. The fiscal panel
// needs both bill mode and the fiscal check box. The SDC panel and the COM panel swap on the
// interface's text.
void TfrmBillConfig::UpdatePanels() {
    pnlPrinterMethod->setCurrentIndex(std::max(0, cbxPrinterType->currentIndex()));
    const bool com = rgPoleConMethod->checkedId() == 1;
    pnlPoleOPOS->setVisible(!com);
    pnlPoleCOM->setVisible(com);
    pnlFiscal->setVisible(m_model.Mode == kBillMode && chkIsFiscalPrinter->isChecked());
    const bool sdc = cbxFiscPrinterInterface->currentText() == QLatin1String("FijiSDC");
    pnlFijiSDC->setVisible(sdc);
    pnlFiscalCOM->setVisible(!sdc);
}

// Blank text, or text StrToFont rejects with ConvertError, leaves both editors unchanged.
// Otherwise both get the same font, so the preview lines up like the template.
void TfrmBillConfig::ApplyBillFont(const QString& fontText) {
    if (fontText.trimmed().isEmpty())
        return;
    try {
        const QFont font = ExSysUtils::StrToFont(fontText).toQFont();
        memTemplate->setFont(font);
        memPreview->setFont(font);
    } catch (const ExSysUtils::ConvertError&) {
        // A font text that does not read keeps the editor's font.
    }
}

// An unknown key does nothing. The loop selects the tab that contains the control, since
// isAncestorOf checks the whole parent chain. A line edit's text is then selected so that typing
// replaces the refused value.
void TfrmBillConfig::focusKey(const QString& key) {
    QWidget* control = ControlOf(key);
    if (!control)
        return;
    for (int i = 0; i < pgcBillConfig->count(); ++i)
        if (pgcBillConfig->widget(i)->isAncestorOf(control))
            pgcBillConfig->setCurrentIndex(i);
    control->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->selectAll();
}

// ---- Commands

void TfrmBillConfig::btnSaveClick() {
    // Runs before the mode branch so both save paths take what is on screen.
    ReadValues();
    if (m_model.Mode != kBillMode) {
        saveNotification();
        return;
    }
    if (!m_config)
        return;
    // Every field is checked before anything is written.
    if (const std::optional<Problem> refused = m_model.Validate()) {
        Services::Prompt().error(QString(), refused->message);
        focusKey(refused->key);
        return;
    }
    Problem problem;
    if (!m_model.SaveBill(*m_config, m_templatePath, problem)) {
        Services::Prompt().error(QString(), problem.message);
        focusKey(problem.key);
        return;
    }
    // In force at once: the bill printer values, and the pole and drawer moment of the main settings.
    Services::SettingsHost().loadBillPrinterSettings(*m_config);
    POSUtils::ProgramSettings& s = POSUtils::EditSettings();
    // These are read back from the config just written, not from the controls, so the running
    // settings equal what was saved.
    s.UsePole = Read(*m_config, u"UsePole").toBool();
    s.PoleConMethod = Read(*m_config, u"PoleConMethod").toString();
    s.PoleLDN = Read(*m_config, u"PoleLDN").toString();
    s.PoleCOMPort = Read(*m_config, u"PoleCOMPort").toString();
    s.PoleCommandGroup = Read(*m_config, u"PoleCommandGroup").toString();
    s.PoleOnFlagged = Read(*m_config, u"PoleOnFlagged").toBool();
    s.CashDrawerMode = Read(*m_config, u"CashDrawerMode").toInt();
    accept();
}

// Without a dataset, nothing happens and the dialog stays open.
void TfrmBillConfig::saveNotification() {
    if (!m_np)
        return;
    // Every field is checked before the row changes. The printer name and the bill font stay the bill
    // printer's: a kitchen printer's values belong to its row only.
    NPrinterRow row;
    Problem problem;
    if (!m_model.SaveNotification(row, problem)) {
        Services::Prompt().error(QString(), problem.message);
        focusKey(problem.key);
        return;
    }
    QString error;
    // A failed write keeps the dialog open. An empty error text shows no message.
    if (!WriteNPrinterRow(*m_np, row, &error)) {
        if (!error.isEmpty())
            Services::Prompt().error(QString(), error);
        return;
    }
    accept();
}

// The dialog opens on the current printer when there is one. Cancelling leaves the label as it
// was.
void TfrmBillConfig::btnChooseClick() {
    QPrinter printer;
    if (!lblPrinterName->text().isEmpty())
        printer.setPrinterName(lblPrinterName->text());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        lblPrinterName->setText(printer.printerName());
}

void TfrmBillConfig::btnChangeFontClick() {
    // These are the starting values when m_billFont is blank or unreadable.
    TextFont current;
    current.face = QStringLiteral("Courier New");
    current.pitch = 2;
    current.size = 10;
    if (!m_billFont.trimmed().isEmpty()) {
        try {
            current = ExSysUtils::StrToFont(m_billFont);
        } catch (const ExSysUtils::ConvertError&) {}
    }
    bool ok = false;
    const QFont chosen =
        QFontDialog::getFont(&ok, current.toQFont(), this, QStringLiteral("Change Font"), QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    // The chosen font is merged into current, turned back into text for m_billFont, and applied to
    // both editors. ReadValues later stores it under BillFont.
    current.assignFrom(chosen);
    m_billFont = ExSysUtils::FontToStr(current);
    ApplyBillFont(m_billFont);
}

void TfrmBillConfig::btnCDDetailsClick() {
    // Uses the supplied drawer, or the shared null drawer when none was given, with the LDN as
    // currently typed.
    CashDrawerOpts::ShowCashDrawerOpts(this, m_drawer ? *m_drawer : bcNullDrawer(), cbxCashDrawerLDN->currentText());
}

void TfrmBillConfig::btnCDOpenClick() {
    Services::IPOSCashDrawer& drawer = m_drawer ? *m_drawer : bcNullDrawer();
    // The LDN is taken from the box on each click, so a test uses the typed name even before it is
    // saved.
    drawer.SetLDN(cbxCashDrawerLDN->currentText());
    drawer.Kick();
}

void TfrmBillConfig::btnPoleDetailsClick() { PoleDetails::ShowPoleDetails(this); }

void TfrmBillConfig::btnHelpClick() { POSUtils::OpenHelpPage(QStringLiteral("billconfig")); }

// The values on screen are written into a temporary in-memory ini, and BillSettings are read back
// from it, so the preview uses unsaved settings. The method's zero-based index is passed plus one,
// so the first method goes in as 1. Any std::exception becomes the preview text.
QString TfrmBillConfig::PreviewText() {
    ReadValues();
    TVelmorMemIniFile keys;
    m_model.WriteKeys(keys);
    try {
        return Bill::PreviewText(m_model.TemplateText, Bill::BillSettings::Read(keys), m_model.Mode,
                                 m_model.Value(u"PrinterType").toInt() + 1);
    } catch (const std::exception& e) {
        return Tr(12607, QStringLiteral("The preview could not be made:")) + u'\n' + QString::fromUtf8(e.what());
    }
}

void TfrmBillConfig::ShowPreview() {
    QString text = PreviewText();
    // Each CRLF becomes one newline, so the editor shows one line break per line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memPreview->setPlainText(text);
    // The preview always opens at its top.
    memPreview->moveCursor(QTextCursor::Start);
}

// Replaces the whole template with the clipboard text. setPlainText also clears the editor's undo
// history.
void TfrmBillConfig::PasteWholeTemplate() { memTemplate->setPlainText(QApplication::clipboard()->text()); }

bool TfrmBillConfig::eventFilter(QObject* watched, QEvent* event) {
    if (watched == memTemplate && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        // The masked modifiers must include all three of Ctrl, Alt and Shift. Plain Ctrl+V masks
        // to Ctrl alone, so it falls through to the editor's normal paste.
        if (key->key() == Qt::Key_V && (key->modifiers() & all) == all) {
            PasteWholeTemplate();
            // Returning true consumes the key, so the editor does not paste a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Entry points

namespace BillConfig {

// The pointer is only stored, not owned. It is used by dialogs opened after this call.
void SetCashDrawer(Services::IPOSCashDrawer* drawer) { g_drawer = drawer; }

// Returns false without showing anything when there is no config or data module. The form lives on
// the stack, parented to the active window.
bool ShowBillConfig(int mode) {
    TVelmorMemIniFile* config = POSUtils::ConfigIni();
    if (!config || !HasDataModule())
        return false;
    TfrmBillConfig form(mode, g_drawer, QApplication::activeWindow());
    if (mode == kBillMode) {
        // The bill template is read from billtemp.cfg in the data folder.
        if (!form.LoadBill(*config, frmDM().DataFolder() + QStringLiteral("billtemp.cfg")))
            return false;
    } else {
        Db::DataSet& np = frmDM().qryNPrinters;
        // Refuses when the dataset is closed, or when it has no current row and is not already
        // editing, since then there is no row to configure.
        if (!np.isOpen() || (np.currentRow() < 0 && !np.isEditing()))
            return false;
        // A dataset already in edit state is used as is. Otherwise edit() must succeed, and on
        // failure the dataset's own error is shown.
        if (!np.isEditing() && !np.edit()) {
            Services::Prompt().error(QString(), np.errorToShow());
            return false;
        }
        form.LoadNotification(np, *config);
    }
    // Its result becomes the return value. CloseFormWithPlacement runs whether or not the user
    // saved.
    const bool saved = POSUtils::ShowFormWithPlacement(&form, true, true);
    POSUtils::CloseFormWithPlacement(&form, false);
    return saved;
}

void RegisterBillConfig() {
    // Both commands ignore their int argument and differ only in the mode they pass.
    PageRegistry::RegisterCommand(QStringLiteral("BillConfig"), [](int) { return ShowBillConfig(kBillMode); });
    // The "Options..." of the notification printers page, which lives outside the devices.
    PageRegistry::RegisterCommand(QStringLiteral("NotifPrinterConfig"),
                                  [](int) { return ShowBillConfig(kNotificationMode); });
}

} // namespace BillConfig
