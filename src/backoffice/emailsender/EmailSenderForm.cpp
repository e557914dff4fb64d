/*
 * Builds the e-mail sender window around one TEmailSender: a grid of its message data set above a
 * splitter, data-bound editors for the current row below, and four command buttons. Every control
 * works on the sender's data set and each button only calls a sender method, so the window keeps
 * no message state of its own. UpdateCommands matches the editors, Delete and Send to whether rows
 * exist and whether a mailing runs, and is rerun on data-set changes, on show, after Delete and
 * Send, and when a mailing ends. The grid layout and the list height persist in the configuration
 * ini under one section.
 */
#include "backoffice/emailsender/EmailSenderForm.h"

#include "core/config/ConfigFile.h"
#include "core/config/VelmorMemIniFile.h"
#include "core/data/DataModule.h"
#include "core/services/StatusBar.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/dbcontrols/DBDropDownList.h"
#include "widgets/dbcontrols/DetailControls.h"
#include "widgets/grid/GridRowLink.h"
#include "widgets/grid/VelmorDBGrid.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/page/PageRegistry.h"
#include "widgets/panel/VelmorPanel.h"
#include "widgets/touch/TouchPanel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// One ini section holds both the grid layout written by SaveLayout and the list height written by
// the destructor.
const QString kEmailSenderSection = QStringLiteral("EmailSender");
const QString kEmailListHeight = QStringLiteral("MessageList_Height");
// The list height in pixels used when there is no ini or no stored value.
constexpr int kEmailDefaultListHeight = 199;
} // namespace

// m_sender is a member, so it is built before this body runs and its data set can be bound to the
// controls below.
TfrmEmailSender::TfrmEmailSender(Db::Database& db, QWidget* parent) : QWidget(parent), m_sender(db) {
    setObjectName(QStringLiteral("frmEmailSender"));
    setWindowTitle(Tr(11940, QStringLiteral("Email Sender")));
    Db::DataSet& data = m_sender.Messages();

    splMessages = new QSplitter(Qt::Vertical, this);
    splMessages->setObjectName(QStringLiteral("splMessages"));
    // Neither pane can be dragged down to nothing.
    splMessages->setChildrenCollapsible(false);

    grdMessageList = new TVelmorDBGrid(splMessages);
    grdMessageList->setObjectName(QStringLiteral("grdMessageList"));
    // Indexes 0 to 3 of the widths below follow this field order.
    grdMessageList->SetColumnFields(
        {QStringLiteral("destname"), QStringLiteral("cdate"), QStringLiteral("sdate"), QStringLiteral("subject")});
    grdMessageList->SetColumnWidth(0, 110);
    grdMessageList->SetColumnWidth(1, 150);
    grdMessageList->SetColumnWidth(2, 150);
    grdMessageList->SetColumnWidth(3, 500);
    grdMessageList->SetChangeColumnsVisibility(true);
    grdMessageList->SetDataSet(&data);
    grdMessageList->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdMessageList->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid only selects rows; all editing goes through the controls below it.
    grdMessageList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Loads from the same section that SaveLayout writes, so a layout changed in one session
    // returns in the next.
    grdMessageList->LoadGridLayout(POSUtils::ConfigIni(), kEmailSenderSection);
    VelmorDBGrid::LinkCurrentRow(grdMessageList);

    auto* editor = new QWidget(splMessages);
    editor->setObjectName(QStringLiteral("pnlMessage"));
    auto* form = new QFormLayout(editor);
    cbxDestId = new TDBDropDownList(editor);
    cbxDestId->setObjectName(QStringLiteral("cbxDestId"));
    // Listed in the order of the EmailRecipientGroup values 0, 1 and 2.
    cbxDestId->addItems({Tr(11941, QStringLiteral("Clients")), Tr(11942, QStringLiteral("Vendors")),
                         Tr(11943, QStringLiteral("Workers"))});
    cbxDestId->setMinimumHeight(32);
    cbxDestId->SetDataSource(&data);
    cbxDestId->SetDataField(QStringLiteral("destid"));
    auto* checks = new QHBoxLayout;
    chkReadReceipt = new DbControls::TDBCheckBox(editor);
    chkReadReceipt->setObjectName(QStringLiteral("chkReadReceipt"));
    chkReadReceipt->setText(Tr(5692, QStringLiteral("Request a read receipt")));
    chkReadReceipt->DataLink()->SetDataSource(&data);
    chkReadReceipt->DataLink()->SetDataField(QStringLiteral("readreceipt"));
    chkDeliveryReceipt = new DbControls::TDBCheckBox(editor);
    chkDeliveryReceipt->setObjectName(QStringLiteral("chkDeliveryReceipt"));
    chkDeliveryReceipt->setText(Tr(5693, QStringLiteral("Request a delivery receipt")));
    chkDeliveryReceipt->DataLink()->SetDataSource(&data);
    chkDeliveryReceipt->DataLink()->SetDataField(QStringLiteral("deliveryreceipt"));
    // Both check boxes get the same minimum height as the other controls.
    for (QWidget* c : std::initializer_list<QWidget*>{chkReadReceipt, chkDeliveryReceipt}) {
        c->setMinimumHeight(32);
        checks->addWidget(c);
    }
    checks->addStretch(1);
    auto* destRow = new QHBoxLayout;
    destRow->addWidget(cbxDestId);
    destRow->addSpacing(20);
    // The check boxes take the spare width, so the group list keeps its own size.
    destRow->addLayout(checks, 1);
    form->addRow(MakeTextLabel(editor, QStringLiteral("lblDestId"), 11944, QStringLiteral("Send To")), destRow);
    edtSubject = new DbControls::TDBEdit(editor);
    edtSubject->setObjectName(QStringLiteral("edtSubject"));
    edtSubject->setMinimumHeight(32);
    edtSubject->DataLink()->SetDataSource(&data);
    edtSubject->DataLink()->SetDataField(QStringLiteral("subject"));
    TouchPanel::OpenOnTouch(edtSubject);
    form->addRow(MakeTextLabel(editor, QStringLiteral("lblSubject"), 11945, QStringLiteral("Subject")), edtSubject);
    mmoBody = new DbControls::TDBMemo(editor);
    mmoBody->setObjectName(QStringLiteral("mmoBody"));
    // Tab moves the focus on instead of inserting a tab into the text.
    mmoBody->setTabChangesFocus(true);
    mmoBody->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines are shown as typed and never wrapped, so both scroll bars stay visible.
    mmoBody->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoBody->DataLink()->SetDataSource(&data);
    mmoBody->DataLink()->SetDataField(QStringLiteral("body"));
    TouchPanel::OpenOnTouch(mmoBody);
    form->addRow(MakeTextLabel(editor, QStringLiteral("lblBody"), 11946, QStringLiteral("Message")), mmoBody);

    pnlBottom = new TVelmorPanel(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->SetRole(QStringLiteral("bottombuttons"));
    auto* buttons = new QHBoxLayout(pnlBottom);
    // Each button is placed in the bottom panel with the same minimum size and added left to
    // right, so the call order below is the screen order.
    auto button = [this, buttons](const char* name, int id, const char* english) {
        TVelmorButton* b = MakeTextButton(pnlBottom, QString::fromLatin1(name), id, QString::fromLatin1(english));
        b->setMinimumSize(100, 40);
        buttons->addWidget(b);
        return b;
    };
    btnSend = button("btnSend", 11947, "Send");
    btnNew = button("btnNew", 11948, "New");
    btnSave = button("btnSave", 41, "Save");
    btnDelete = button("btnDelete", 53, "Delete");
    buttons->addStretch(1);

    // Extra height goes to the editor pane, so the list keeps the height restored below.
    splMessages->setStretchFactor(1, 1);
    const TVelmorMemIniFile* ini = POSUtils::ConfigIni();
    // Without an ini the default is used; with one, ReadInteger falls back to the same default.
    const int listHeight = ini ? ini->ReadInteger(kEmailSenderSection, kEmailListHeight, kEmailDefaultListHeight)
                               : kEmailDefaultListHeight;
    // The list is never made smaller than 40 pixels, so a stored 10 gives 40; the editor's 400 is
    // only a starting share.
    splMessages->setSizes({qMax(40, listHeight), 400});
    auto* page = new QVBoxLayout(this);
    page->addWidget(splMessages, 1);
    page->addWidget(pnlBottom);

    connect(btnSend, &TVelmorButton::clicked, this, &TfrmEmailSender::btnSendClick);
    connect(btnNew, &TVelmorButton::clicked, this, &TfrmEmailSender::btnNewClick);
    connect(btnSave, &TVelmorButton::clicked, this, &TfrmEmailSender::btnSaveClick);
    connect(btnDelete, &TVelmorButton::clicked, this, &TfrmEmailSender::btnDeleteClick);
    // Progress texts go straight to the main status bar; the end of a mailing reruns
    // UpdateCommands so Send comes back on.
    connect(&m_sender, &EmailSender::TEmailSender::status, this,
            [](const QString& text) { Services::StatusBar().SetStatusText(text); });
    connect(&m_sender, &EmailSender::TEmailSender::finished, this, [this] { UpdateCommands(); });
    // A reset, insert or removal can change whether there are rows, which decides what
    // UpdateCommands enables.
    connect(&data, &Db::DataSet::resetDone, this, [this] { UpdateCommands(); });
    connect(&data, &Db::DataSet::rowsInserted, this, [this] { UpdateCommands(); });
    connect(&data, &Db::DataSet::rowsRemoved, this, [this] { UpdateCommands(); });
    // The layout is saved on every column resize and title-menu action as well as in the
    // destructor.
    connect(grdMessageList->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { SaveLayout(); });
    connect(grdMessageList->TitleMenu(), &QMenu::triggered, this, [this] { SaveLayout(); });
    UpdateCommands();
}

// The grid's actual height is stored as the list height that the constructor restores. m_sender is
// destroyed after this body, and its own destructor waits for any running mailing.
TfrmEmailSender::~TfrmEmailSender() {
    SaveLayout();
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        ini->WriteInteger(kEmailSenderSection, kEmailListHeight, grdMessageList->height());
}

void TfrmEmailSender::SaveLayout() {
    if (TVelmorMemIniFile* ini = POSUtils::ConfigIni())
        grdMessageList->SaveGridLayout(ini, kEmailSenderSection);
}

// Showing the page opens the messages, which can change whether there are rows, so the commands
// are refreshed after it.
void TfrmEmailSender::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_sender.Show();
    UpdateCommands();
}

// Leaving the page posts any pending edit; the result is not used here.
void TfrmEmailSender::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    m_sender.Hide();
}

void TfrmEmailSender::UpdateCommands() {
    Db::DataSet& data = m_sender.Messages();
    // A closed set counts as empty, so everything below stays disabled until Show has opened it.
    const bool rows = data.isOpen() && !data.isEmpty();
    // A message is typed only after New made one.
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbxDestId, chkReadReceipt, chkDeliveryReceipt, edtSubject, mmoBody})
        w->setEnabled(rows);
    btnDelete->setEnabled(rows);
    // One mailing at a time; the window stays usable while it runs.
    btnSend->setEnabled(rows && !m_sender.IsSending());
}

// The focus moves to the subject only when a new row was actually appended.
void TfrmEmailSender::btnNewClick() {
    if (m_sender.New())
        edtSubject->setFocus();
}

void TfrmEmailSender::btnSaveClick() { m_sender.Save(); }

// Refreshed here as well, whichever way Delete went, including a cancelled insert or a declined
// question.
void TfrmEmailSender::btnDeleteClick() {
    m_sender.Delete();
    UpdateCommands();
}

// Refreshed right away, so Send is disabled while IsSending holds, until finished enables it
// again.
void TfrmEmailSender::btnSendClick() {
    m_sender.Send();
    UpdateCommands();
}

namespace EmailSenderPage {

void RegisterPage() {
    // Registers a factory under "EmailSender" that builds the window on the database that
    // frmDM().co() returns.
    PageRegistry::RegisterPage(QStringLiteral("EmailSender"), [] { return new TfrmEmailSender(frmDM().co()); });
}

} // namespace EmailSenderPage
