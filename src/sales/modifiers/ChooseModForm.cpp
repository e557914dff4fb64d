/*
 * Runs the modifier chooser dialog for one order line and keeps it in step with the data module's
 * shared sets. Choose moves the shared order lines to the line, opens the available and selected
 * modifier sets, creates a TChooseModLogic for the length of exec and drops it afterwards. Add,
 * Delete, a double click, a scan and a typed barcode all pass through Change, which does nothing
 * while no logic exists and shows any database error. Showing attaches the scanner when the
 * barcode reader is in use. Hiding releases the scanner and saves both grids' layouts, which the
 * constructor loads and the destructor saves again.
 */
#include "sales/modifiers/ChooseModForm.h"

#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/db/Sql.h"
#include "core/devices/HandlerStack.h"
#include "core/prefs/Prefs.h"
#include "core/services/Prompt.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/panel/VelmorPanel.h"

#include <QLabel>
#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace {
// Turns a Latin-1 literal into a QString; it is used for object names, field names and the
// fallback texts given to Tr.
QString S(const char* text) { return QString::fromLatin1(text); }

// The ini section under which both grids' layouts are loaded and saved.
const char* const kSection = "ChooseMod";
// Face of an available modifier without its own colour (hex CEACAB as stored).
constexpr quint32 kDefaultFace = 13544619;
// Geometry constants read only by FormResize.
constexpr int kButtonsWidth = 110;
constexpr int kMargin = 6;
constexpr int kOkHeight = 40;
constexpr int kBarcodeHeight = 34;

TVelmorPanel* cmPanel(QWidget* parent, const char* name) {
    auto* p = new TVelmorPanel(parent);
    p->setObjectName(QLatin1String(name));
    return p;
}
} // namespace

// BuildLayout must come before LoadLayout, because loading needs the grids to exist.
TfrmChooseMod::TfrmChooseMod(DataModule& dm, Services::IPOSScanner* scanner, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_scanner(scanner) {
    setObjectName(S("frmChooseMod"));
    setWindowTitle(Tr(408, S("Choose Modifiers for selected menu item")));
    agTranslator::SetTextTag(this, 408);
    BuildLayout();
    resize(760, 520);
    grdAvailable->LoadLayout(POSUtils::ConfigIni(), S(kSection));
    grdSelected->LoadGridLayout(POSUtils::ConfigIni(), S(kSection));
}

// The scanner handler goes first, so no label reaches a window being torn down. The grids are then
// detached from the data module's sets, which outlive this dialog.
TfrmChooseMod::~TfrmChooseMod() {
    m_scan.reset();
    SaveLayouts();
    grdSelected->SetDataSet(nullptr);
    grdAvailable->SetDataSet(nullptr);
}

// With no config file loaded, nothing is saved.
void TfrmChooseMod::SaveLayouts() const {
    if (TVelmorMemIniFile* config = POSUtils::ConfigIni()) {
        grdAvailable->SaveLayout(config, S(kSection));
        grdSelected->SaveGridLayout(config, S(kSection));
    }
}

void TfrmChooseMod::BuildLayout() {
    pnlAvailable = cmPanel(this, "pnlAvailable");
    grdAvailable = new TVelmorDBListView(pnlAvailable);
    grdAvailable->setObjectName(S("grdAvailable"));
    grdAvailable->SetIconCaptionField(S("name"));
    // SelectedValue returns this field, so Add and the barcode path work with modifier ids.
    grdAvailable->SetValueField(S("modifierid"));
    grdAvailable->AddColumn(Tr(119, S("Name")), 180);
    grdAvailable->AddColumn(Tr(391, S("Price")), 80, Qt::AlignRight);
    grdAvailable->SetViewStyle(TVelmorDBListView::vsReport);
    connect(grdAvailable, &TVelmorDBListView::clicked, this, &TfrmChooseMod::grdAvailableClick);
    connect(grdAvailable, &TVelmorDBListView::doubleClicked, this, &TfrmChooseMod::btnAddClick);

    btnAvModsViews = MakeTextButton(pnlAvailable, S("btnAvModsViews"), 6407, S("Views"));
    connect(btnAvModsViews, &TVelmorButton::clicked, this, &TfrmChooseMod::btnAvModsViewsClick);
    mnuModsViews = new QMenu(this);
    mnuModsViews->setObjectName(S("mnuModsViews"));
    mniModsViewsDetails = mnuModsViews->addAction(Tr(326, S("Details")));
    mniModsViewsDetails->setObjectName(S("mniModsViewsDetails"));
    agTranslator::SetTextTag(mniModsViewsDetails, 326);
    mniModsViewsDetails->setCheckable(true);
    connect(mniModsViewsDetails, &QAction::triggered, this, &TfrmChooseMod::mniModsViewsDetailsClick);
    mniModsViewsButtons = mnuModsViews->addAction(Tr(327, S("Buttons")));
    mniModsViewsButtons->setObjectName(S("mniModsViewsButtons"));
    agTranslator::SetTextTag(mniModsViewsButtons, 327);
    mniModsViewsButtons->setCheckable(true);
    connect(mniModsViewsButtons, &QAction::triggered, this, &TfrmChooseMod::mniModsViewsButtonsClick);

    pnlButtons = cmPanel(this, "pnlButtons");
    btnAdd = MakeTextButton(pnlButtons, S("btnAdd"), 405, S("Add"));
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmChooseMod::btnAddClick);
    btnDelete = MakeTextButton(pnlButtons, S("btnDelete"), 406, S("Delete"));
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmChooseMod::btnDeleteClick);

    pnlSelected = cmPanel(this, "pnlSelected");
    grdSelected = new TVelmorDBGrid(pnlSelected);
    grdSelected->setObjectName(S("grdSelected"));
    grdSelected->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSelected->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSelected->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSelected->verticalHeader()->hide();
    // A double click on a selected row removes one of that modifier, the same as Delete.
    connect(grdSelected, &QAbstractItemView::doubleClicked, this, [this] { btnDeleteClick(); });

    pnlBarcode = cmPanel(this, "pnlBarcode");
    auto* lblBarcode = MakeTextLabel(pnlBarcode, S("lblBarcode"), 9001, S("Barcode:"));
    lblBarcode->setGeometry(kMargin, 6, 70, 22);
    edtBarcode = new QLineEdit(pnlBarcode);
    edtBarcode->setObjectName(S("edtBarcode"));
    edtBarcode->setGeometry(80, 4, 220, 26);
    // The filter lets Enter in the box be handled in eventFilter instead of reaching the dialog.
    edtBarcode->installEventFilter(this);
    // Every edit looks the text up, so a barcode is added as soon as its full text is present.
    connect(edtBarcode, &QLineEdit::textChanged, this, &TfrmChooseMod::edtBarcodeChange);

    btnOK = MakeTextButton(this, S("btnOK"), 45, S("OK"));
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);
}

// The shared lines are moved only when no row is current or the current row is another line.
void TfrmChooseMod::Choose(int lineId) {
    auto& lines = m_dm.qryOrder;
    // The shared sets follow the line: its item's modifiers and its own modifier lines.
    if (lines.isOpen() && (lines.currentRow() < 0 || lines.value(S("menuitemid")).toInt() != lineId))
        lines.locate(S("menuitemid"), lineId);
    if (!m_dm.tblOrderMod.isOpen())
        m_dm.tblOrderMod.open();
    if (!m_dm.tblAvMod.isOpen())
        m_dm.tblAvMod.open();
    // A fresh logic for each showing. Before it exists and after the reset below, Change returns
    // false and writes nothing.
    m_logic = std::make_unique<ChooseMod::TChooseModLogic>(m_dm.co(), m_dm.tblAvMod, m_dm.tblOrderMod, lineId);
    grdSelected->SetDataSet(&m_dm.tblOrderMod);
    // The default columns are set only when no loaded layout has supplied any.
    if (grdSelected->ColumnFields().isEmpty())
        grdSelected->SetColumnFields({S("name"), S("qty"), S("price")});
    exec();
    // Once exec returns, a late scan or click can no longer change the line.
    m_logic.reset();
}

void TfrmChooseMod::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events, such as a restore from the window system, do not attach the scanner
    // again or refill the list.
    if (!event->spontaneous())
        FormShow();
}

void TfrmChooseMod::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

void TfrmChooseMod::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormResize();
}

void TfrmChooseMod::FormShow() {
    const bool useReader = Preferences::Prefs()->UseBarcodeReader;
    pnlBarcode->setVisible(useReader);
    // Dropping m_scan hands the scanner back.
    if (useReader && m_scanner)
        m_scan = std::make_unique<Devices::ScopedScanHandler>(*m_scanner,
                                                              [this](const QString& label) { ScannerData(label); });
    grdAvailable->SetIconFaceColor(ColorRef(kDefaultFace));
    grdAvailable->SetIconWidth(POSUtils::Settings().ItemIconWidth);
    grdAvailable->SetIconHeight(POSUtils::Settings().ItemIconHeight);
    grdAvailable->ReportColumnFields = S("price");
    grdAvailable->FaceColorField = S("btcolor");
    // FormResize runs after the barcode panel's visibility is set, because it reads that
    // visibility.
    RefillAvailable();
    FormResize();
    if (useReader)
        edtBarcode->setFocus();
    else
        grdAvailable->setFocus();
}

void TfrmChooseMod::FormHide() {
    // The scanner goes back to the handler and enabled state it had before (the order screen's).
    m_scan.reset();
    SaveLayouts();
}

void TfrmChooseMod::FormResize() {
    // This guards a resize that arrives before BuildLayout has made the panels.
    if (!pnlAvailable)
        return;
    // isVisibleTo gives the right answer even before the dialog is on screen.
    const int barcode = pnlBarcode->isVisibleTo(this) ? kBarcodeHeight : 0;
    const int top = kMargin + barcode;
    const int bottom = height() - kOkHeight - 2 * kMargin;
    // Example at 760×520 with the barcode panel shown: half is (760−110)/2 = 325, so the columns
    // span 0–325, 325–435 and 435–760. top is 40 and bottom is 520−40−12 = 468, so the panels are
    // 428 high and OK sits at y 474.
    const int half = (width() - kButtonsWidth) / 2;
    pnlBarcode->setGeometry(0, 0, width(), barcode);
    pnlAvailable->setGeometry(0, top, half, bottom - top);
    pnlButtons->setGeometry(half, top, kButtonsWidth, bottom - top);
    pnlSelected->setGeometry(half + kButtonsWidth, top, width() - half - kButtonsWidth, bottom - top);
    btnAvModsViews->setGeometry(kMargin, 0, 90, 30);
    grdAvailable->setGeometry(kMargin, 34, half - 2 * kMargin, pnlAvailable->height() - 34);
    btnAdd->setGeometry(kMargin, 40, kButtonsWidth - 2 * kMargin, 40);
    btnDelete->setGeometry(kMargin, 90, kButtonsWidth - 2 * kMargin, 40);
    grdSelected->setGeometry(kMargin, 34, pnlSelected->width() - 2 * kMargin, pnlSelected->height() - 34);
    // OK sits under the Add button's left edge.
    btnOK->setGeometry(half + btnAdd->x(), bottom + kMargin, 110, kOkHeight);
}

// On a database error the message is shown and the list keeps whatever it held before.
void TfrmChooseMod::RefillAvailable() {
    try {
        grdAvailable->SetDataSet(&m_dm.tblAvMod);
        grdAvailable->LoadFromDataSet();
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), e.message());
    }
}

// Returns the work's own result. It returns false when there is no logic or the database throws,
// and in the second case it also shows the message.
template <typename Work> bool TfrmChooseMod::Change(Work work) {
    if (!m_logic)
        return false;
    try {
        return work(*m_logic);
    } catch (const Db::SqlError& e) {
        Services::Prompt().error(QString(), Tr(9000, S("The modifiers of the line could not be changed.")) + S("\n") +
                                                e.message());
    }
    return false;
}

void TfrmChooseMod::btnAddClick() {
    const int modifierId = grdAvailable->SelectedValue();
    // A value of 0 means nothing is selected, so nothing is added.
    if (modifierId == 0)
        return;
    Change([modifierId](ChooseMod::TChooseModLogic& l) { return l.Add(modifierId); });
}

void TfrmChooseMod::btnDeleteClick() {
    Change([](ChooseMod::TChooseModLogic& l) { return l.Delete(); });
}

void TfrmChooseMod::ScannerData(const QString& label) {
    int found = 0;
    // found is captured by reference so the selection can follow the match after Change returns.
    const bool added = Change([&](ChooseMod::TChooseModLogic& l) {
        found = l.FindBarcode(label);
        return found != 0 && l.Add(found);
    });
    // On a miss the typed text stays in the box, so typing can continue.
    if (!added)
        return;
    grdAvailable->SetSelectedValue(found);
    // The cleared box fires textChanged with empty text, which edtBarcodeChange ignores.
    edtBarcode->clear();
}

void TfrmChooseMod::edtBarcodeChange() {
    // Blank or whitespace-only text is not looked up.
    if (!edtBarcode->text().trimmed().isEmpty())
        ScannerData(edtBarcode->text());
}

// Enter looks up the box's current text, the same as an edit.
void TfrmChooseMod::edtBarcodeKeyDown() { edtBarcodeChange(); }

bool TfrmChooseMod::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtBarcode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            edtBarcodeKeyDown();
            // Consuming the key stops the dialog's default button from reacting to Enter.
            return true; // Enter looks the code up; it does not close the chooser
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmChooseMod::btnAvModsViewsClick() {
    // The two checks show the list's current style each time the menu opens.
    const bool details = grdAvailable->ViewStyle() == TVelmorDBListView::vsReport;
    mniModsViewsDetails->setChecked(details);
    mniModsViewsButtons->setChecked(grdAvailable->ViewStyle() == TVelmorDBListView::vsIcon);
    // The menu opens under the button's bottom-left corner.
    mnuModsViews->popup(btnAvModsViews->mapToGlobal(QPoint(0, btnAvModsViews->height())));
}

void TfrmChooseMod::mniModsViewsDetailsClick() {
    grdAvailable->SetViewStyle(TVelmorDBListView::vsReport);
    // The list is reloaded so it is drawn in the newly chosen style.
    RefillAvailable();
}

void TfrmChooseMod::mniModsViewsButtonsClick() {
    grdAvailable->SetViewStyle(TVelmorDBListView::vsIcon);
    RefillAvailable();
}

void TfrmChooseMod::grdAvailableClick() {
    // On a touch screen a single tap adds the modifier. Otherwise adding takes a double click or
    // the Add button.
    if (POSUtils::Settings().UseTouchScreen)
        btnAddClick();
}
