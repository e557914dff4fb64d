/*
 * Builds the Take Payment dialog from fixed-geometry panels, passes every user action to the
 * TPaymentSession it owns, and copies the session's state back into the widgets through
 * SyncFromSession. The constructor opens the session before binding the pay-option list and the
 * payment grid to its data sets, so a Db::SqlError from opening escapes the constructor;
 * Show_frmTakePayment catches it, shows it and answers false. The m_syncing flag keeps the signals
 * that SyncFromSession itself triggers from reaching the session again. One process-wide service
 * object offers Show_frmTakePayment as both the payment window and the deposit payment window once
 * InstallPaymentWindow has run.
 */
#include "sales/payment/TakePayment.h"

#include "core/accounts/DepositServices.h"
#include "core/config/ConfigFile.h"
#include "core/data/DataModule.h"
#include "core/money/Money.h"
#include "core/prefs/Prefs.h"
#include "core/db/Sql.h"
#include "core/services/OrderScreen.h"
#include "core/services/PaymentWindow.h"
#include "core/services/Prompt.h"
#include "core/state/LogOnState.h"
#include "core/state/SalesState.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/listview/VelmorDBListView.h"
#include "widgets/page/PageModel.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/touch/TouchPanel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// The header holds the caption row, the icon list (top 34, height 156) and the three amount panels
// (top 196, height 58, ending at 254); More... starts at 258 and is 28 tall, so it ends at 286,
// inside these 290.
constexpr int kTpHeaderHeight = 290;
constexpr int kTpButtonsHeight = 52;
constexpr int kTpIconFace = 13544619; // $CEACAB

// Only a positive textId gets a translated caption, a translator tag and top-centred alignment;
// panels made with the default 0 (header, multi-payment panel, button row) stay without a caption.
TVelmorPanel* tpPanel(QWidget* parent, const char* name, const char* role, int textId = 0,
                      const QString& caption = {}) {
    auto* p = new TVelmorPanel(parent);
    p->setObjectName(QLatin1String(name));
    p->SetRole(QLatin1String(role));
    if (textId > 0) {
        p->SetCaption(Tr(textId, caption));
        agTranslator::SetTextTag(p, textId);
        p->SetAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    return p;
}

// With textId 0 the text is shown as given and no translator tag is set; this is how
// lblPaymentMethod starts empty until SyncFromSession fills it.
QLabel* tpLabel(QWidget* parent, const char* name, int textId, const QString& text) {
    auto* l = new QLabel(textId > 0 ? Tr(textId, text) : text, parent);
    l->setObjectName(QLatin1String(name));
    if (textId > 0)
        agTranslator::SetTextTag(l, textId);
    return l;
}

// Read-only edits also refuse focus, so among the amount boxes only Amount Paid can receive focus
// from tabbing or from showEvent.
QLineEdit* tpAmountEdit(QWidget* parent, const char* name, bool readOnly) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(readOnly);
    QFont f = e->font();
    f.setPixelSize(18);
    f.setBold(true);
    e->setFont(f);
    if (readOnly)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

TVelmorButton* tpButton(QWidget* parent, const char* name, int textId, const QString& caption, const QRect& r) {
    TVelmorButton* b = MakeTextButton(parent, QLatin1String(name), textId, caption);
    b->setGeometry(r);
    QFont f = b->font();
    f.setPixelSize(13);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// Adapts the free Show_frmTakePayment function to both service interfaces. For a deposit, the
// order key parameter carries the deposit key and mode is forced to kModeDeposit.
class TakePaymentService : public Services::IPaymentWindow, public DBLogic::IDepositPaymentWindow {
public:
    bool Show_frmTakePayment(int orderId, int clientId, int mode) override {
        return TakePayment::Show_frmTakePayment(orderId, clientId, mode);
    }
    bool TakeDepositPayment(int depositId, int clientId, double& netTotal) override {
        const bool ok = TakePayment::Show_frmTakePayment(depositId, clientId, Payment::kModeDeposit);
        // Read after the window has closed, and set whether or not it closed with OK, so it holds
        // whatever the session left in POSUtils::Sales().
        netTotal = POSUtils::Sales().NetTotal;
        return ok;
    }
};

// A function-local static, created on first use and kept for the program's life, so the pointers
// that InstallPaymentWindow hands out stay valid until RemovePaymentWindow clears them.
TakePaymentService& tpService() {
    static TakePaymentService service;
    return service;
}

} // namespace

namespace TakePayment {

bool Show_frmTakePayment(int orderId, int clientId, int mode) {
    // The parts object lives on this stack frame, so it outlives the modal window that uses it.
    TPaymentParts parts;
    return Show_frmTakePayment(frmDM().co(), parts, orderId, clientId, mode);
}

bool Show_frmTakePayment(Db::Database& db, IPaymentParts& parts, int orderId, int clientId, int mode) {
    std::unique_ptr<TfrmTakePayment> window;
    try {
        // The due amount is always taken from the current order's OrderTotal; in deposit mode the
        // session does not use it.
        window = std::make_unique<TfrmTakePayment>(db, parts, orderId, clientId, mode, POSUtils::Sales().OrderTotal);
    } catch (const Db::SqlError& e) {
        parts.ShowMessage({PaymentMessage::Error, 0, e.message()});
        return false;
    }
    // btnOKClick accepts once Session().Ok() answers true; Cancel and closing the window leave ok
    // false.
    const bool ok = window->exec() == QDialog::Accepted;
    // The placement is written, never read back: the window always opens centred.
    POSUtils::CloseFormWithPlacement(window.get(), false);
    // Result runs after the window has closed but before the unique_ptr frees it, so the session
    // and its data sets still exist; its database errors are shown the same way and count as
    // false.
    try {
        return window->Session().Result(ok);
    } catch (const Db::SqlError& e) {
        parts.ShowMessage({PaymentMessage::Error, 0, e.message()});
        return false;
    }
}

void InstallPaymentWindow() {
    Services::SetPaymentWindow(&tpService());
    DBLogic::SetDepositPaymentWindow(&tpService());
}

void RemovePaymentWindow() {
    Services::SetPaymentWindow(nullptr);
    DBLogic::SetDepositPaymentWindow(nullptr);
}

} // namespace TakePayment

TfrmTakePayment::TfrmTakePayment(Db::Database& db, IPaymentParts& parts, int orderId, int clientId, int mode,
                                 double amountDue, QWidget* parent)
    : QDialog(parent), m_session(db, parts, orderId, clientId, mode, amountDue) {
    setObjectName(QStringLiteral("frmTakePayment"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(Tr(132, QStringLiteral("Take Payment")));
    agTranslator::SetTextTag(this, 132);
    BuildLayout();
    FullHeight = kClientHeight;

    // Order matters here: the list copies the options from the open query into its icons, and only
    // after that does ClosePayOptionsQuery close it.
    m_session.Open();
    lstPMeths->SetDataSet(&m_session.PayOptionsQuery());
    lstPMeths->LoadFromDataSet();
    m_session.ClosePayOptionsQuery();
    lstPMeths->SetSelectedValue(m_session.SelectedOption());
    // ListEnabled is the negation of IsRefund, so on a refund the list stays on the option the
    // session preselected.
    lstPMeths->setEnabled(m_session.ListEnabled());

    grdOrderPmnt->SetDataSet(&m_session.Rows());
    // The column layout saved under "TakePayment" in the config file is restored here and written
    // back in the destructor.
    grdOrderPmnt->LoadGridLayout(POSUtils::ConfigIni(), QStringLiteral("TakePayment"));

    const auto prefs = Preferences::Prefs();
    // Shown when the preference allows it and, if only admins may open the drawer, the logged-on
    // worker is an admin.
    btnOpenCashDrawer->setVisible(prefs->ShowOpenCashDrawer &&
                                  (!prefs->OnlyAdminsOpenCashDrawer || POSUtils::LogOn().IsAdmin));
    btnHelp->setVisible(prefs->ShowHelpButtons);
    btnShowPMethods->setVisible(m_session.MoreVisible());
    pnlTotalDue->setVisible(m_session.TotalDueVisible());
    // The window size is fixed here from FullHeight; SyncFromSession(true) then puts the proposed
    // amount into Amount Paid.
    ShowMultiPayments(m_session.MultiPaymentsShown());
    SyncFromSession(true);
}

// Child widgets are deleted by the QDialog base destructor, which runs after m_session has been
// destroyed; detaching the data set here keeps the grid from holding on to the session's rows.
TfrmTakePayment::~TfrmTakePayment() {
    grdOrderPmnt->SaveGridLayout(POSUtils::ConfigIni(), QStringLiteral("TakePayment"));
    grdOrderPmnt->SetDataSet(nullptr);
}

void TfrmTakePayment::BuildLayout() {
    pnlHeader = tpPanel(this, "pnlHeader", "header");
    pnlHeader->setGeometry(0, 0, kClientWidth, kTpHeaderHeight);

    QFont bold = font();
    bold.setPixelSize(15);
    bold.setBold(true);
    lblPaymentMethodCaption = tpLabel(pnlHeader, "lblPaymentMethodCaption", 133, QStringLiteral("Payment Method"));
    lblPaymentMethodCaption->setGeometry(10, 8, 130, 22);
    lblPaymentMethod = tpLabel(pnlHeader, "lblPaymentMethod", 0, QString());
    lblPaymentMethod->setGeometry(145, 8, 245, 22);
    lblPaymentMethod->setFont(bold);

    lstPMeths = new TVelmorDBListView(pnlHeader);
    lstPMeths->setObjectName(QStringLiteral("lstPMeths"));
    lstPMeths->setGeometry(5, 34, kClientWidth - 10, 156);
    lstPMeths->SetIconCaptionField(QStringLiteral("name"));
    lstPMeths->SetValueField(QStringLiteral("payoptionid"));
    lstPMeths->SetIconFaceColor(ColorRef(kTpIconFace));
    lstPMeths->SetIconWidth(POSUtils::Settings().ItemIconWidth);
    lstPMeths->SetIconHeight(POSUtils::Settings().ItemIconHeight);

    const int panelTop = 196;
    // With a width of 400 this gives 126 per panel, placed at x 5, 136 and 267 with gaps of 5, so
    // the last one ends at 393.
    const int panelWidth = (kClientWidth - 20) / 3;
    pnlTotalDue = tpPanel(pnlHeader, "pnlTotalDue", "details", 284, QStringLiteral("Total Due"));
    pnlTotalDue->setGeometry(5, panelTop, panelWidth, 58);
    edtTotalDue = tpAmountEdit(pnlTotalDue, "edtTotalDue", true);
    edtTotalDue->setGeometry(5, 22, panelWidth - 10, 32);
    pnlPaid = tpPanel(pnlHeader, "pnlPaid", "details", 134, QStringLiteral("Amount Paid"));
    pnlPaid->setGeometry(10 + panelWidth, panelTop, panelWidth, 58);
    edtPaid = tpAmountEdit(pnlPaid, "edtPaid", false);
    edtPaid->setGeometry(5, 22, panelWidth - 10, 32);
    edtPaid->setContextMenuPolicy(Qt::NoContextMenu);
    // Key presses on Amount Paid go through eventFilter, which enforces the typing rule.
    edtPaid->installEventFilter(this);
    TouchPanel::OpenOnTouch(edtPaid);
    pnlChange = tpPanel(pnlHeader, "pnlChange", "details", 135, QStringLiteral("Change"));
    pnlChange->setGeometry(15 + 2 * panelWidth, panelTop, panelWidth, 58);
    edtChange = tpAmountEdit(pnlChange, "edtChange", true);
    edtChange->setGeometry(5, 22, panelWidth - 10, 32);
    // Shown later by SyncFromSession when the session reports ChangeVisible.
    pnlChange->hide();

    btnShowPMethods =
        tpButton(pnlHeader, "btnShowPMethods", 404, QStringLiteral("More..."), QRect(kClientWidth - 115, 258, 110, 28));

    pnlPMethods = tpPanel(this, "pnlPMethods", "details");
    // Placed directly under the 290-pixel header; 290 + 180 + 52 makes up the full client height
    // of 522.
    pnlPMethods->setGeometry(0, kTpHeaderHeight, kClientWidth, kPMethodsHeight);
    auto* lblTotalNet = tpLabel(pnlPMethods, "lblTotalNet", 285, QStringLiteral("Total Net"));
    lblTotalNet->setGeometry(8, 10, 70, 24);
    edtTotalNet = tpAmountEdit(pnlPMethods, "edtTotalNet", true);
    edtTotalNet->setGeometry(78, 5, 95, 32);
    chkTips = new QCheckBox(Tr(677, QStringLiteral("Tips")), pnlPMethods);
    chkTips->setObjectName(QStringLiteral("chkTips"));
    agTranslator::SetTextTag(chkTips, 677);
    chkTips->setGeometry(180, 8, 60, 28);
    btnAdd = tpButton(pnlPMethods, "btnAdd", 405, QStringLiteral("Add"), QRect(242, 4, 74, 34));
    btnDelete = tpButton(pnlPMethods, "btnDelete", 406, QStringLiteral("Delete"), QRect(321, 4, 74, 34));
    grdOrderPmnt = new TVelmorDBGrid(pnlPMethods);
    grdOrderPmnt->setObjectName(QStringLiteral("grdOrderPmnt"));
    agTranslator::SetTextTag(grdOrderPmnt, 407);
    grdOrderPmnt->setGeometry(5, 44, kClientWidth - 10, kPMethodsHeight - 49);
    grdOrderPmnt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOrderPmnt->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOrderPmnt->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOrderPmnt->verticalHeader()->hide();
    // The labels are set on the rows data set, which gives the grid its headers; the widths below
    // follow this same order of seven columns.
    const QList<std::pair<QString, QString>> columns{{QStringLiteral("paid"), QStringLiteral("Paid")},
                                                     {QStringLiteral("change"), QStringLiteral("Change")},
                                                     {QStringLiteral("net"), QStringLiteral("Net")},
                                                     {QStringLiteral("pmntname"), QStringLiteral("Payment")},
                                                     {QStringLiteral("edate"), QStringLiteral("Date")},
                                                     {QStringLiteral("workername"), QStringLiteral("Worker")},
                                                     {QStringLiteral("paidforname"), QStringLiteral("Paid For")}};
    QStringList fields;
    for (const auto& [field, label] : columns) {
        fields << field;
        m_session.Rows().setDisplayLabel(field, label);
    }
    grdOrderPmnt->SetColumnFields(fields);
    const int widths[] = {60, 60, 60, 170, 120, 80, 80};
    for (int i = 0; i < int(std::size(widths)); ++i)
        grdOrderPmnt->SetColumnWidth(i, widths[i]);
    // Hidden at build time; ShowMultiPayments later decides whether it is shown.
    pnlPMethods->hide();

    pnlButtons = tpPanel(this, "pnlButtons", "bottombuttons");
    // At full height the row sits at 522 - 52 = 470; ShowMultiPayments moves it whenever the panel
    // above it is toggled.
    pnlButtons->setGeometry(0, kClientHeight - kTpButtonsHeight, kClientWidth, kTpButtonsHeight);
    btnOK = tpButton(pnlButtons, "btnOK", 45, QStringLiteral("OK"), QRect(6, 8, 76, 36));
    btnOK->SetDefault(true);
    btnCancel = tpButton(pnlButtons, "btnCancel", 42, QStringLiteral("Cancel"), QRect(87, 8, 76, 36));
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(2);
    btnOpenCashDrawer =
        tpButton(pnlButtons, "btnOpenCashDrawer", 291, QStringLiteral("Open Cash Drawer"), QRect(168, 8, 162, 36));
    btnHelp = tpButton(pnlButtons, "btnHelp", 4, QStringLiteral("Help"), QRect(335, 8, 59, 36));

    setTabOrder(edtPaid, lstPMeths);
    setTabOrder(lstPMeths, btnOK);

    connect(lstPMeths, &TVelmorDBListView::clicked, this, &TfrmTakePayment::lstPMethsClick);
    // Both signals lead to the same handler; the m_syncing guard drops the selectionChanged that
    // SetSelectedValue raises inside SyncFromSession.
    connect(lstPMeths, &TVelmorDBListView::selectionChanged, this, &TfrmTakePayment::lstPMethsClick);
    connect(chkTips, &QCheckBox::clicked, this, &TfrmTakePayment::chkTipsClick);
    // textChanged fires for setText as well as for typing, which is why edtPaidChange returns
    // early while m_syncing is set.
    connect(edtPaid, &QLineEdit::textChanged, this, &TfrmTakePayment::edtPaidChange);
    connect(btnShowPMethods, &TVelmorButton::clicked, this, &TfrmTakePayment::btnShowPMethodsClick);
    connect(btnAdd, &TVelmorButton::clicked, this, &TfrmTakePayment::btnAddClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmTakePayment::btnDeleteClick);
    connect(btnOK, &TVelmorButton::clicked, this, &TfrmTakePayment::btnOKClick);
    connect(btnOpenCashDrawer, &TVelmorButton::clicked, this, &TfrmTakePayment::btnOpenCashDrawerClick);
    connect(btnHelp, &TVelmorButton::clicked, this, &TfrmTakePayment::btnHelpClick);
}

// Hidden: the height becomes 522 - 180 = 342, and the buttons move to y 290, directly under the
// header. Shown: 522, with the buttons at 470.
void TfrmTakePayment::ShowMultiPayments(bool shown) {
    m_session.SetMultiPayments(shown);
    pnlPMethods->setVisible(shown);
    const int height = shown ? FullHeight : FullHeight - kPMethodsHeight;
    pnlButtons->move(0, height - kTpButtonsHeight);
    setFixedSize(kClientWidth, height);
}

// amountToo is false when the text came from the user, so the edit is not rewritten and the caret
// stays put. When it is true and the text differs, the new text is selected so that the next key
// replaces it.
void TfrmTakePayment::SyncFromSession(bool amountToo) {
    m_syncing = true;
    // Option 0 means that no option is chosen yet, so the label asks the user to choose one.
    lblPaymentMethod->setText(m_session.SelectedOption() ? m_session.SelectedName()
                                                         : Tr(833, QStringLiteral("Choose...")));
    if (lstPMeths->SelectedValue() != m_session.SelectedOption())
        lstPMeths->SetSelectedValue(m_session.SelectedOption());
    edtTotalDue->setText(POSUtils::FormatAmount(m_session.AmountDue()));
    if (amountToo && edtPaid->text() != m_session.AmountText()) {
        edtPaid->setText(m_session.AmountText());
        edtPaid->selectAll();
    }
    edtChange->setText(m_session.ChangeText());
    pnlChange->setVisible(m_session.ChangeVisible());
    edtTotalNet->setText(POSUtils::FormatAmount(m_session.TotalNet()));
    btnAdd->setVisible(m_session.AddVisible());
    btnDelete->setVisible(m_session.DeleteVisible());
    chkTips->setVisible(m_session.TipsVisible());
    chkTips->setChecked(m_session.TipsChecked());
    m_syncing = false;
}

void TfrmTakePayment::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus and full selection let the first typed key replace the proposed amount.
    edtPaid->setFocus();
    edtPaid->selectAll();
}

bool TfrmTakePayment::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtPaid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Pasted text would bypass the key rule.
        if (key->matches(QKeySequence::Paste))
            return true;
        // Keys without printable text, such as Backspace and the arrows, pass through unchecked;
        // returning true swallows the key.
        const QString typed = key->text();
        if (!typed.isEmpty() && typed.at(0).isPrint()) {
            // The rule is checked against the text that would remain once the key replaces the
            // selection. For example, with "12.50" fully selected, a typed separator is judged
            // against empty text and is therefore accepted.
            QString kept = edtPaid->text();
            if (edtPaid->hasSelectedText())
                kept.remove(edtPaid->selectionStart(), edtPaid->selectedText().size());
            // The separator comes from the default QLocale, the same one the user types with.
            const QChar separator = QLocale().decimalPoint().at(0);
            if (!Payment::AmountKeyAccepted(kept, typed.at(0), m_session.IsRefund(), separator))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTakePayment::lstPMethsClick() {
    if (m_syncing)
        return;
    // SelectedValue gives the payoptionid of the chosen icon, since that is the list's value
    // field.
    m_session.ChoosePayOption(lstPMeths->SelectedValue());
    SyncFromSession(true);
}

// No m_syncing guard is needed: clicked is emitted only by user clicks, never by the setChecked
// call in SyncFromSession.
void TfrmTakePayment::chkTipsClick() {
    m_session.SetTipsChecked(chkTips->isChecked());
    SyncFromSession(true);
    edtPaid->setFocus();
}

void TfrmTakePayment::edtPaidChange(const QString& text) {
    if (m_syncing)
        return;
    // The session recomputes the change; the sync leaves the edit alone so that typing is not
    // disturbed.
    m_session.SetAmountText(text);
    SyncFromSession(false);
}

void TfrmTakePayment::btnShowPMethodsClick() {
    ShowMultiPayments(!pnlPMethods->isVisible());
    edtPaid->setFocus();
}

void TfrmTakePayment::btnAddClick() {
    const auto result = m_session.Add();
    SyncFromSession(true);
    // NoOption sends focus to the list so the user can pick a pay option; any other result sends
    // it back to the amount.
    if (result == Payment::TPaymentSession::AddResult::NoOption)
        lstPMeths->setFocus();
    else
        edtPaid->setFocus();
}

void TfrmTakePayment::btnDeleteClick() {
    Db::DataSet& rows = m_session.Rows();
    // The grid's current index is used when it is valid, otherwise the data set's current row; the
    // bounds check makes an empty grid or a stale row do nothing.
    int row = grdOrderPmnt->currentIndex().isValid() ? grdOrderPmnt->currentIndex().row() : rows.currentRow();
    if (row < 0 || row >= rows.fetchedCount())
        return;
    // The key is read from the orderpmntid column; Delete's answer is not used because
    // SyncFromSession shows the rows and totals either way.
    const int id = rows.valueAt(row, rows.fieldIndex(QStringLiteral("orderpmntid"))).toInt();
    m_session.Delete(id);
    SyncFromSession(true);
    edtPaid->setFocus();
}

void TfrmTakePayment::btnOKClick() {
    if (m_session.Ok()) {
        accept();
        return;
    }
    // When OK is refused, the window stays open and is refreshed from the session.
    SyncFromSession(true);
    edtPaid->setFocus();
}

void TfrmTakePayment::btnOpenCashDrawerClick() { m_session.OpenCashDrawer(); }

void TfrmTakePayment::btnHelpClick() { POSUtils::OpenHelpPage(QStringLiteral("takepayment")); }
