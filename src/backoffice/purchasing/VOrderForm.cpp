/*
 * The page for one vendor document. It builds the header, the search bar, the lines grid, the
 * footer of figures and the command buttons, and hands every edit to m_logic, which holds the
 * document's header and lines. A non-spontaneous show opens the document through m_logic and
 * redraws it, and a non-spontaneous hide saves it. redraw fills the widgets from m_logic with
 * m_drawing set, so the change signals those fills raise are ignored. Grid and footer edits are
 * written back through m_logic and followed by a redraw. Commands that leave the document or hand
 * it elsewhere save it first.
 */
#include "backoffice/purchasing/VOrderForm.h"

#include "backoffice/purchasing/VOrdersForm.h"
#include "backoffice/vendors/VendorsForm.h"
#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/devices/HandlerStack.h"
#include "core/money/ConvertError.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/services/ItemChooser.h"
#include "core/services/Prompt.h"
#include "core/state/Flavour.h"
#include "core/state/LogOnState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/edits/AmountEdit.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageModel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/touch/TouchPanel.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Latin-1 conversion for the literal object names and fallback texts passed to widgets.
QString vofS(const char* s) { return QString::fromLatin1(s); }

// One scanner source shared by every page, kept in a function-local static. SetScannerSource
// writes it and showEvent reads it; an empty source means no scanning.
TfrmVOrder::ScannerSource& vofScannerSource() {
    static TfrmVOrder::ScannerSource source;
    return source;
}

// Column indices of grdLines, in the same order as the header labels at 366. VofColumnCount sizes
// the table and bounds the width loops.
enum VofColumn { VofName, VofQty, VofUnit, VofCost, VofExtCost, VofColumnCount };

// A button with a text id and fallback text, at least 40 pixels high so it can be touched. The
// width defaults to 110.
TVelmorButton* vofButton(QWidget* parent, const char* name, int id, const char* text, int width = 110) {
    TVelmorButton* b = MakeTextButton(parent, vofS(name), id, vofS(text));
    b->setMinimumSize(width, 40);
    return b;
}

// A right-aligned amount field capped at 120 pixels that opens the touch keypad when touched.
TAmountEdit* vofAmountEdit(QWidget* parent, const char* name) {
    auto* e = new TAmountEdit(parent);
    e->setObjectName(vofS(name));
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    TouchPanel::OpenOnTouch(e);
    return e;
}

// Every cell is selectable and enabled, but only editable ones get ItemIsEditable, so the grid's
// edit triggers open an editor only on those. Number cells are right-aligned.
QTableWidgetItem* vofCell(const QString& text, bool editable, bool number) {
    auto* c = new QTableWidgetItem(text);
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        f |= Qt::ItemIsEditable;
    c->setFlags(f);
    if (number)
        c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

} // namespace

namespace VOrders {

// Gets the registered page with the caption of the list's current type and gives its logic the
// document id and type, without showing it. If the registry returns no TfrmVOrder, nothing
// happens.
void LoadVOrder(int vorderId) {
    auto* page =
        qobject_cast<TfrmVOrder*>(PageRegistry::CreatePage(vofS(kVOrderPageId), DocCaption(ListDocType()), 649));
    if (!page)
        return;
    page->PageLogic().SetDocument(vorderId);
    page->SetDocType(ListDocType());
}

void ShowVOrder(int vorderId) {
    LoadVOrder(vorderId);
    // Looks up the page that LoadVOrder just prepared.
    auto* page = qobject_cast<TfrmVOrder*>(PageRegistry::PageOf(vofS(kVOrderPageId)));
    if (!page)
        return;
    // Showing runs the page's show handler (a page already shown is hidden first), which opens the
    // document and puts its type's caption into the header.
    POSUtils::ShowPage(page);
}

} // namespace VOrders

// Takes effect at the next non-spontaneous show, when showEvent builds the scan handler.
void TfrmVOrder::SetScannerSource(ScannerSource source) { vofScannerSource() = std::move(source); }

TfrmVOrder::TfrmVOrder(Db::Database& db, QWidget* parent) : QWidget(parent), m_logic(db) {
    setObjectName(vofS("frmVOrder"));
    agTranslator::SetFormClass(this, vofS("TfrmVOrder"));
    // Asked by the logic when it needs the setting; without loaded preferences the discount is
    // spread.
    m_logic.spreadDiscount = [] {
        const auto prefs = Preferences::Prefs();
        return !prefs || prefs->SpreadDiscount;
    };
    // askOk and askImportFile are replaceable members used by btnDeleteClick and btnImportClick,
    // so the prompts can be swapped without touching those handlers.
    askOk = [this](const QString& q) { return Services::Prompt().askOkCancel(windowTitle(), q); };
    askImportFile = [this](QChar* separator) {
        const QStringList filters{Tr(11110, "CSV (Comma delimited) (*.csv)"),
                                  Tr(11111, "CSV (Semicolon delimited) (*.csv)"),
                                  Tr(11112, "Text (Tab delimited) (*.txt)")};
        QString chosen;
        const QString file =
            QFileDialog::getOpenFileName(this, Tr(11113, "Import"), QString(), filters.join(vofS(";;")), &chosen);
        // The separator follows the chosen filter's position: 0 gives a comma, 1 a semicolon, and
        // anything else a tab, including -1 when no filter matched. For example, choosing the
        // second filter gives ';'.
        const int index = filters.indexOf(chosen);
        *separator = index == 0 ? QLatin1Char(',') : index == 1 ? QLatin1Char(';') : QLatin1Char('\t');
        return file;
    };

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(6, 6, 6, 0);

    // ---- Header
    lblCaption = new QLabel(this);
    lblCaption->setObjectName(vofS("lblCaption"));
    QFont big = lblCaption->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblCaption->setFont(big);
    page->addWidget(lblCaption);

    auto* header = new QGridLayout;
    edtVendor = new QLineEdit(this);
    edtVendor->setObjectName(vofS("edtVendor"));
    edtVendor->setReadOnly(true);
    btnChooseVendor = vofButton(this, "btnChooseVendor", 0, "...", 40);
    auto* vendorRow = new QHBoxLayout;
    vendorRow->addWidget(edtVendor, 1);
    vendorRow->addWidget(btnChooseVendor);
    header->addWidget(MakeTextLabel(this, vofS("lblVendor"), 11102, vofS("Vendor:")), 0, 0);
    header->addLayout(vendorRow, 0, 1);
    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(vofS("dtpDate"));
    dtpDate->setCalendarPopup(true);
    header->addWidget(MakeTextLabel(this, vofS("lblDate"), 11103, vofS("Date:")), 1, 0);
    header->addWidget(dtpDate, 1, 1);
    lblCode = new QLabel(this);
    lblCode->setObjectName(vofS("lblCode"));
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(vofS("lblStatus"));
    header->addWidget(MakeTextLabel(this, vofS("lblCodeCaption"), 11104, vofS("Code:")), 0, 2);
    header->addWidget(lblCode, 0, 3);
    header->addWidget(MakeTextLabel(this, vofS("lblStatusCaption"), 11105, vofS("Status:")), 1, 2);
    header->addWidget(lblStatus, 1, 3);
    mmoNotes = new QPlainTextEdit(this);
    mmoNotes->setObjectName(vofS("mmoNotes"));
    mmoNotes->setMaximumHeight(60);
    mmoNotes->setTabChangesFocus(true);
    TouchPanel::OpenOnTouch(mmoNotes);
    header->addWidget(MakeTextLabel(this, vofS("lblNotes"), 11106, vofS("Instructions/Notes:")), 0, 4);
    header->addWidget(mmoNotes, 0, 5, 2, 1);
    header->setColumnStretch(1, 2);
    header->setColumnStretch(5, 3);
    page->addLayout(header);

    // ---- Search and line commands
    auto* search = new QHBoxLayout;
    search->addWidget(MakeTextLabel(this, vofS("lblSearch"), 11107, vofS("Search and add an item:")));
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(vofS("edtSearch"));
    edtSearch->setMinimumSize(220, 34);
    TouchPanel::OpenOnTouch(edtSearch);
    search->addWidget(edtSearch);
    btnAdd = vofButton(this, "btnAdd", 51, "Add");
    btnDeleteLine = vofButton(this, "btnDeleteLine", 53, "Delete");
    btnImport = vofButton(this, "btnImport", 11108, "Import...");
    search->addWidget(btnAdd);
    search->addWidget(btnDeleteLine);
    search->addStretch(1);
    search->addWidget(btnImport);
    page->addLayout(search);

    // ---- Lines
    grdLines = new QTableWidget(0, VofColumnCount, this);
    grdLines->setObjectName(vofS("grdLines"));
    grdLines->setHorizontalHeaderLabels(
        {Tr(11123, "Name"), Tr(11124, "Qty"), Tr(11114, "Unit"), Tr(11125, "Cost"), Tr(11126, "Ext Cost")});
    grdLines->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdLines->setSelectionMode(QAbstractItemView::SingleSelection);
    grdLines->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grdLines->horizontalHeader()->setStretchLastSection(false);
    grdLines->horizontalHeader()->setSectionResizeMode(VofName, QHeaderView::Stretch);
    grdLines->verticalHeader()->setDefaultSectionSize(32);
    TouchPanel::OpenOnTouchInView(grdLines);
    page->addWidget(grdLines, 1);
    // Widths for Qty through Ext Cost come from section "VOrder", keys Col1 to Col4, defaulting to
    // 110. Name stretches, so its width is never stored. Without a config file the defaults stay.
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        for (int c = VofQty; c < VofColumnCount; ++c)
            grdLines->setColumnWidth(c, ini->ReadInteger(vofS("VOrder"), QStringLiteral("Col%1").arg(c), 110));
    // Connected only after the widths are set, so restoring them does not write them back. Each
    // later resize stores all the widths at once.
    connect(grdLines->horizontalHeader(), &QHeaderView::sectionResized, this, &TfrmVOrder::saveLayout);

    // ---- Footer
    auto* footer = new QGridLayout;
    int col = 0;
    // Places label and field pairs in two rows: pair k goes to row k%2, columns 2*(k/2) and
    // 2*(k/2)+1. Subtotal (k=0) lands at row 0, columns 0–1, Discount % (k=1) at row 1, columns
    // 0–1, and Total (k=11) at row 1, columns 10–11.
    const auto put = [&](QWidget* label, QWidget* field) {
        footer->addWidget(label, col % 2, (col / 2) * 2);
        footer->addWidget(field, col % 2, (col / 2) * 2 + 1);
        ++col;
    };
    lblSubtotal = new QLabel(this);
    lblSubtotal->setObjectName(vofS("lblSubtotal"));
    put(MakeTextLabel(this, vofS("lblSubtotalCaption"), 11127, vofS("Subtotal")), lblSubtotal);
    edtDiscPerc = vofAmountEdit(this, "edtDiscPerc");
    put(MakeTextLabel(this, vofS("lblDiscPerc"), 11128, vofS("Discount %")), edtDiscPerc);
    edtDiscount = vofAmountEdit(this, "edtDiscount");
    put(MakeTextLabel(this, vofS("lblDiscount"), 11129, vofS("Discount")), edtDiscount);
    edtFreight = vofAmountEdit(this, "edtFreight");
    put(MakeTextLabel(this, vofS("lblFreight"), 11130, vofS("Freight")), edtFreight);
    edtFee = vofAmountEdit(this, "edtFee");
    put(MakeTextLabel(this, vofS("lblFee"), 11131, vofS("Fee")), edtFee);
    for (int n = 0; n < 6; ++n) {
        lblTax[n] = new QLabel(this);
        lblTax[n]->setObjectName(QStringLiteral("lblTax%1").arg(n + 1));
        // Names the fields edtTax1 to edtTax6 to match the labels lblTax1 to lblTax6.
        edtTax[n] = vofAmountEdit(this, QStringLiteral("edtTax%1").arg(n + 1).toLatin1().constData());
        put(lblTax[n], edtTax[n]);
    }
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(vofS("lblTotal"));
    QFont bold = lblTotal->font();
    bold.setBold(true);
    lblTotal->setFont(bold);
    put(MakeTextLabel(this, vofS("lblTotalCaption"), 11132, vofS("Total")), lblTotal);
    page->addLayout(footer);

    // ---- Bottom commands
    auto* buttons = new QHBoxLayout;
    btnNew = vofButton(this, "btnNew", 267, "New");
    btnDelete = vofButton(this, "btnDelete", 53, "Delete");
    btnPrint = vofButton(this, "btnPrint", 643, "Print");
    btnClose = vofButton(this, "btnClose", 11109, "Close");
    btnList = vofButton(this, "btnList", 650, "Purchase Orders", 160);
    btnCreate = vofButton(this, "btnCreate", 11115, "Create Receive Voucher", 200);
    btnDuplicate = vofButton(this, "btnDuplicate", 11117, "Duplicate");
    for (TVelmorButton* b : {btnNew, btnDelete, btnPrint, btnClose})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (TVelmorButton* b : {btnList, btnCreate, btnDuplicate})
        buttons->addWidget(b);
    page->addLayout(buttons);

    // ---- Wiring
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmVOrder::btnAddClick);
    connect(edtSearch, &QLineEdit::returnPressed, this, &TfrmVOrder::btnAddClick);
    connect(btnDeleteLine, &TVelmorButton::clicked, this, &TfrmVOrder::btnDeleteLineClick);
    connect(btnImport, &TVelmorButton::clicked, this, &TfrmVOrder::btnImportClick);
    connect(btnChooseVendor, &TVelmorButton::clicked, this, &TfrmVOrder::btnChooseVendorClick);
    connect(btnNew, &TVelmorButton::clicked, this, &TfrmVOrder::btnNewClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmVOrder::btnDeleteClick);
    connect(btnPrint, &TVelmorButton::clicked, this, &TfrmVOrder::btnPrintClick);
    connect(btnClose, &TVelmorButton::clicked, this, &TfrmVOrder::btnCloseClick);
    connect(btnList, &TVelmorButton::clicked, this, &TfrmVOrder::btnListClick);
    connect(btnCreate, &TVelmorButton::clicked, this, &TfrmVOrder::btnCreateClick);
    connect(btnDuplicate, &TVelmorButton::clicked, this, &TfrmVOrder::btnDuplicateClick);
    connect(grdLines, &QTableWidget::cellChanged, this, &TfrmVOrder::lineEdited);
    // Bound to the grid only (WidgetShortcut), so pressing Delete inside an edit field does not
    // remove a line.
    auto* del = new QShortcut(QKeySequence(Qt::Key_Delete), grdLines);
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &TfrmVOrder::btnDeleteLineClick);
    // Footer figures are committed on editingFinished, not on each keystroke. The lambda passes
    // the field so footerEdited knows which figure changed.
    for (TAmountEdit* e : {edtDiscPerc, edtDiscount, edtFreight, edtFee})
        connect(e, &QLineEdit::editingFinished, this, [this, e] { footerEdited(e); });
    for (TAmountEdit* e : edtTax)
        connect(e, &QLineEdit::editingFinished, this, [this, e] { footerEdited(e); });
    // These fire on every change, including the setDate and setPlainText calls in redraw;
    // headerEdited ignores them while m_drawing is set.
    connect(dtpDate, &QDateEdit::dateChanged, this, &TfrmVOrder::headerEdited);
    connect(mmoNotes, &QPlainTextEdit::textChanged, this, &TfrmVOrder::headerEdited);

    // Sets the captions for the list's current type before any document is opened; OpenDocument
    // later switches to the stored document's type.
    SetDocType(VOrders::ListDocType());
}

TfrmVOrder::~TfrmVOrder() = default;

// Writes the same keys the constructor reads, so the widths survive to the next page.
void TfrmVOrder::saveLayout() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        for (int c = VofQty; c < VofColumnCount; ++c)
            ini->WriteInteger(vofS("VOrder"), QStringLiteral("Col%1").arg(c), grdLines->columnWidth(c));
}

// Types 1 and 2 pick their own text ids; any other type uses the third id in each pair. On a
// receiving voucher btnCreate offers the return voucher and elsewhere the receive voucher,
// matching the choice in btnCreateClick.
void TfrmVOrder::SetDocType(int type) {
    m_logic.SetDocType(type);
    const QString caption = VOrders::DocCaption(type);
    setWindowTitle(caption);
    lblCaption->setText(caption);
    PageRegistry::SetPageCaption(this, caption, type == 1 ? 645 : type == 2 ? 647 : 649);
    // The buttons' text ids follow the type: the form translator writes captions from them when the
    // page is shown.
    btnList->setText(VOrders::ListCaption(type));
    agTranslator::SetTextTag(btnList, type == 1 ? 646 : type == 2 ? 648 : 650);
    const bool receiving = type == VOrders::ReceivingVoucher;
    btnCreate->setText(receiving ? Tr(11116, "Create Return Voucher") : Tr(11115, "Create Receive Voucher"));
    agTranslator::SetTextTag(btnCreate, receiving ? 11116 : 11115);
}

// Spontaneous shows, such as a window restored by the system, neither reopen the document nor
// rebuild the scanner. The scan handler is made only when preferences enable the barcode reader, a
// source is set and it yields a scanner; it lives in m_scan until hide.
void TfrmVOrder::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    OpenDocument();
    const auto prefs = Preferences::Prefs();
    if (prefs && prefs->UseBarcodeReader && vofScannerSource())
        if (Services::IPOSScanner* scanner = vofScannerSource()())
            m_scan =
                std::make_unique<Devices::ScopedScanHandler>(*scanner, [this](const QString& code) { onScan(code); });
}

// The handler is dropped first so no scan arrives while hiding. Only non-spontaneous hides save,
// so minimizing the window writes nothing.
void TfrmVOrder::hideEvent(QHideEvent* e) {
    m_scan.reset();
    if (!e->spontaneous())
        m_logic.Save();
    QWidget::hideEvent(e);
}

// When Open fails, the widgets are still redrawn from whatever header the logic holds, and the
// captions keep their type. On success the stored document's type drives the captions.
void TfrmVOrder::OpenDocument() {
    if (!m_logic.Open()) {
        redraw();
        return;
    }
    SetDocType(m_logic.GetHeader().type);
    redraw();
}

// m_drawing blocks headerEdited, footerEdited and lineEdited, which the setDate, setPlainText and
// setItem calls below would otherwise trigger and write straight back. Notes are replaced only
// when they differ, which avoids a needless textChanged.
void TfrmVOrder::redraw() {
    m_drawing = true;
    const VOrders::Header& h = m_logic.GetHeader();
    edtVendor->setText(h.vendorName());
    dtpDate->setDate(h.sdate.isValid() ? h.sdate.date() : QDate::currentDate());
    lblCode->setText(h.vorderId ? QString::number(h.code) : QString());
    lblStatus->setText(VOrders::StatusText(h.status));
    if (mmoNotes->toPlainText() != h.notes)
        mmoNotes->setPlainText(h.notes);
    // The current row is kept and clamped into the new row count. For example, with row 5 current
    // and one of six lines deleted, five lines remain and row 4 becomes current.
    const int current = grdLines->currentRow();
    const QList<VOrders::Line>& lines = m_logic.Lines();
    const bool open = !m_logic.Closed();
    grdLines->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const VOrders::Line& l = lines[r];
        grdLines->setItem(r, VofName, vofCell(l.name(), false, false));
        grdLines->setItem(r, VofQty, vofCell(POSUtils::FormatQty(l.qty), open, true));
        grdLines->setItem(r, VofUnit, vofCell(l.unitName, false, false));
        // A closed document's costs are the costs its stock was posted at: read only.
        grdLines->setItem(r, VofCost, vofCell(POSUtils::FormatAmount(l.cost), open, true));
        grdLines->setItem(r, VofExtCost, vofCell(POSUtils::FormatAmount(l.extCost()), false, true));
    }
    if (!lines.isEmpty())
        grdLines->setCurrentCell(std::clamp(current, 0, int(lines.size()) - 1), VofQty);
    // Cleared here because redrawFooter sets and clears the flag itself.
    m_drawing = false;
    redrawFooter();
    applyStatus();
}

void TfrmVOrder::redrawFooter() {
    m_drawing = true;
    const VOrders::Header& h = m_logic.GetHeader();
    lblSubtotal->setText(POSUtils::FormatAmount(h.subtotal));
    edtDiscPerc->setText(POSUtils::FormatAmount(h.discPerc));
    edtDiscount->setText(POSUtils::FormatAmount(h.discount));
    edtFreight->setText(POSUtils::FormatAmount(h.freight));
    edtFee->setText(POSUtils::FormatAmount(h.fee));
    for (int n = 0; n < 6; ++n)
        edtTax[n]->setText(POSUtils::FormatAmount(h.tax[n]));
    lblTotal->setText(POSUtils::FormatAmount(h.total));
    // A changed quantity or cost changes its ext cost, so those cells are refreshed too. The loop
    // is bounded by both counts in case the grid and the logic differ.
    for (int r = 0; r < grdLines->rowCount() && r < m_logic.Lines().size(); ++r)
        if (QTableWidgetItem* c = grdLines->item(r, VofExtCost))
            c->setText(POSUtils::FormatAmount(m_logic.Lines()[r].extCost()));
    m_drawing = false;
}

// Editable means a document is loaded and not closed. Import stays visible but is disabled
// otherwise. Delete, Print and Duplicate only need a loaded document, closed ones included.
void TfrmVOrder::applyStatus() {
    const bool open = !m_logic.Closed() && m_logic.IsOpen();
    btnClose->setVisible(open);
    for (QWidget* w :
         {static_cast<QWidget*>(edtVendor), static_cast<QWidget*>(btnChooseVendor), static_cast<QWidget*>(dtpDate),
          static_cast<QWidget*>(mmoNotes), static_cast<QWidget*>(edtSearch), static_cast<QWidget*>(btnAdd),
          static_cast<QWidget*>(btnDeleteLine), static_cast<QWidget*>(edtDiscPerc), static_cast<QWidget*>(edtDiscount),
          static_cast<QWidget*>(edtFreight), static_cast<QWidget*>(edtFee)})
        w->setEnabled(open);
    btnImport->setVisible(true);
    btnImport->setEnabled(open);
    btnCreate->setVisible(m_logic.CanCreateNext());
    const bool autoTaxes = m_logic.calcSettings().autoTaxes;
    const auto& settings = POSUtils::Settings();
    for (int n = 0; n < 6; ++n) {
        // A tax appears only when its CalcTax setting is on. When taxes are computed automatically
        // its field is read-only but still enabled, so the computed value is shown and cannot be
        // typed over.
        const bool shown = settings.CalcTax[n];
        lblTax[n]->setText(settings.TaxName[n]);
        lblTax[n]->setVisible(shown);
        edtTax[n]->setVisible(shown);
        edtTax[n]->setReadOnly(autoTaxes);
        edtTax[n]->setEnabled(open);
    }
    for (TVelmorButton* b : {btnDelete, btnPrint, btnDuplicate})
        b->setEnabled(m_logic.IsOpen());
}

void TfrmVOrder::headerEdited() {
    if (m_drawing || m_logic.Closed())
        return;
    // The stored date always gets the time 00:00.
    m_logic.SetDate(QDateTime(dtpDate->date(), QTime(0, 0)));
    m_logic.SetNotes(mmoNotes->toPlainText());
}

void TfrmVOrder::footerEdited(TAmountEdit* edit) {
    if (m_drawing || m_logic.Closed() || !m_logic.IsOpen())
        return;
    // Input that does not parse changes nothing. The unconditional redrawFooter then puts the
    // stored figure back in the field, and after a valid entry it shows the recalculated figures.
    bool ok = false;
    const double v = edit->Amount(&ok);
    if (ok) {
        if (edit == edtDiscPerc)
            m_logic.SetDiscountPercent(v);
        else if (edit == edtDiscount)
            m_logic.SetDiscount(v);
        else if (edit == edtFreight)
            m_logic.SetFreight(v);
        else if (edit == edtFee)
            m_logic.SetFee(v);
        else
            for (int n = 0; n < 6; ++n)
                if (edit == edtTax[n])
                    m_logic.SetTax(n + 1, v);
    }
    redrawFooter();
}

void TfrmVOrder::lineEdited(int row, int column) {
    // Only quantity and cost are editable; the other columns are made read-only by vofCell.
    if (m_drawing || (column != VofQty && column != VofCost))
        return;
    QTableWidgetItem* c = grdLines->item(row, column);
    if (!c)
        return;
    double v = 0;
    // On a parse error the message is shown and redraw restores the cell's previous text.
    try {
        v = POSUtils::ParseNumber(c->text());
    } catch (const POSUtils::EConvertError& e) {
        Services::Prompt().error(QString(), e.message());
        redraw();
        return;
    }
    // The cost is rounded to money before it is stored; the quantity is stored as parsed.
    if (column == VofQty)
        m_logic.SetLineQty(row, v);
    else
        m_logic.SetLineCost(row, POSUtils::RoundMoney(v));
    // The page redraws after the edit has finished (the editor still holds the cell now).
    QMetaObject::invokeMethod(
        this, [this] { redraw(); }, Qt::QueuedConnection);
}

// Commands on lines are ignored unless a loaded document is still open.
void TfrmVOrder::btnAddClick() {
    if (m_logic.Closed() || !m_logic.IsOpen())
        return;
    // Opens the chooser with the search text; cancelling gives no item and nothing changes.
    const std::optional<int> item = Services::ItemChooser().SelectItem(edtSearch->text(), 1);
    if (!item)
        return;
    // The search text is cleared only when a line was actually added, for example not when a
    // serial or expiry prompt is cancelled.
    if (m_logic.AddItem(*item, POSUtils::ProductFlavour()))
        edtSearch->clear();
    redraw();
    // Puts the cursor on the quantity of the last row, where a new line appears.
    if (grdLines->rowCount() > 0)
        grdLines->setCurrentCell(grdLines->rowCount() - 1, VofQty);
}

void TfrmVOrder::onScan(const QString& code) {
    if (m_logic.Closed() || !m_logic.IsOpen())
        return;
    // A scanned code that adds nothing leaves the page as drawn.
    if (m_logic.AddByBarcode(code, POSUtils::ProductFlavour()))
        redraw();
}

void TfrmVOrder::btnDeleteLineClick() {
    if (m_logic.Closed())
        return;
    // With no current row this passes -1 to the logic.
    m_logic.DeleteLine(grdLines->currentRow());
    redraw();
}

void TfrmVOrder::btnImportClick() {
    if (m_logic.Closed() || !m_logic.IsOpen())
        return;
    // Comma is the default until askImportFile sets the separator from the chosen filter; an empty
    // file name means the dialog was cancelled.
    QChar separator(QLatin1Char(','));
    const QString file = askImportFile(&separator);
    if (file.isEmpty())
        return;
    // Saving first means the import works against the stored header. Items are created only when
    // the preference says so, and never without preferences.
    m_logic.Save();
    const auto prefs = Preferences::Prefs();
    m_logic.Import(file, separator, prefs && prefs->CreateNewItemsOnImport);
    redraw();
}

void TfrmVOrder::btnChooseVendorClick() {
    if (m_logic.Closed() || !m_logic.IsOpen())
        return;
    // Saved before the vendors page takes over, which receives the current vendor and this
    // document's id.
    m_logic.Save();
    Vendors::ShowVendors(m_logic.GetHeader().vendorId, m_logic.DocumentId());
}

void TfrmVOrder::btnNewClick() {
    // Saves the current document, resets the type to the list's and sets document id 0. ShowPage
    // then reruns the hide and show handlers, which open that document.
    m_logic.Save();
    SetDocType(VOrders::ListDocType());
    m_logic.SetDocument(0);
    POSUtils::ShowPage(this);
}

void TfrmVOrder::btnDeleteClick() {
    if (!m_logic.IsOpen())
        return;
    // Nothing is deleted without confirmation; after a successful delete the page goes to the
    // list.
    if (!askOk(Tr(11101, "Are you sure you want to delete this order?")))
        return;
    if (m_logic.Delete())
        btnListClick();
}

void TfrmVOrder::btnCloseClick() {
    // The button may be hidden while its shortcut still works: a closed document stays as it is.
    if (m_logic.Closed() || !m_logic.IsOpen())
        return;
    m_logic.Close();
    redraw();
}

void TfrmVOrder::btnListClick() {
    m_logic.Save();
    VOrders::ShowVOrders(VOrders::ListDocType());
}

void TfrmVOrder::btnCreateClick() {
    if (!m_logic.CanCreateNext())
        return;
    // A purchase order leads to a receiving voucher, and any other type to a return voucher. On
    // success the page switches to the new type and reshows; the redraw runs either way.
    const int next =
        m_logic.GetHeader().type == VOrders::PurchaseOrder ? VOrders::ReceivingVoucher : VOrders::ReturnVoucher;
    if (m_logic.Copy(next, POSUtils::CurrentWorkerId())) {
        SetDocType(next);
        POSUtils::ShowPage(this);
    }
    redraw();
}

void TfrmVOrder::btnDuplicateClick() {
    if (!m_logic.IsOpen())
        return;
    // Unlike Create, the copy keeps the type and is taken after saving, so unsaved edits carry
    // over.
    m_logic.Save();
    const int type = m_logic.GetHeader().type;
    if (m_logic.Copy(type, POSUtils::CurrentWorkerId())) {
        SetDocType(type);
        POSUtils::ShowPage(this);
    }
    redraw();
}

// Built from the header and lines held in m_logic. Each line carries its name with any serial
// number, its quantity and its cost.
Services::VendorDocPrintJob TfrmVOrder::PrintJob() const {
    const VOrders::Header& h = m_logic.GetHeader();
    Services::VendorDocPrintJob job;
    job.title = VOrders::DocCaption(h.type);
    job.code = h.code;
    job.date = h.sdate;
    job.company = h.company;
    job.fname = h.fname;
    job.lname = h.lname;
    job.street1 = h.street1;
    job.street2 = h.street2;
    job.zip = h.zip;
    job.city = h.city;
    for (const VOrders::Line& l : m_logic.Lines())
        job.lines.append({l.name(), l.qty, l.cost});
    job.subtotal = h.subtotal;
    job.discPerc = h.discPerc;
    job.discount = h.discount;
    job.freight = h.freight;
    job.fee = h.fee;
    job.tax = h.tax;
    job.total = h.total;
    job.notes = h.notes;
    return job;
}

void TfrmVOrder::btnPrintClick() {
    if (!m_logic.IsOpen())
        return;
    // Saved first so the preview matches the stored document. When printing is unavailable, only
    // an error is shown.
    m_logic.Save();
    Services::IVendorDocPrintout& printout = Services::VendorDocPrintout();
    if (!printout.available()) {
        Services::Prompt().error(QString(), Tr(11118, "Printing is not available."));
        return;
    }
    printout.ShowVendorDocPreview(PrintJob());
}
