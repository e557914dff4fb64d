/*
 * Shows one order line's commission, lets the user pick a hostess and type a whole-percent rate,
 * and writes both back to the line. The constructor loads the line into m_line through
 * OrderDialogsLogic::LoadCommissionLine, and showLine copies m_line to the labels and the rate
 * box. btnChooseWorkerClick swaps the worker in m_line and fills in that worker's last rate for
 * the item. btnChooseClick parses the box and writes worker, rate and amount with WriteCommission
 * before accepting. Key presses in the rate box are filtered so that only ASCII digits get
 * through.
 */
#include "sales/orderdialogs/ChooseCommission.h"

#include "core/db/Sql.h"
#include "core/orders/AddItem.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"
#include "widgets/touch/TouchPanel.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QString ccmText(const char* text) { return QString::fromLatin1(text); }
} // namespace

TfrmChooseCommission::TfrmChooseCommission(Db::Database& db, int lineId, QWidget* parent)
    : QDialog(parent), m_db(db), m_lineId(lineId) {
    setObjectName(ccmText("frmChooseCommission"));
    setWindowTitle(Tr(6504, ccmText("Choose Commission")));
    agTranslator::SetTextTag(this, 6504);
    // A line that cannot be loaded falls back to a default-constructed CommissionLine instead of
    // stopping the dialog.
    m_line = OrderDialogsLogic::LoadCommissionLine(db, lineId).value_or(OrderDialogsLogic::CommissionLine{});

    lblItem = MakeTextLabel(this, ccmText("lblItem"), 0, QString());
    SetHeaderFont(lblItem);
    lblWorker = MakeTextLabel(this, ccmText("lblWorker"), 0, QString());
    btnChooseWorker = MakeTextButton(this, ccmText("btnChooseWorker"), 9207, ccmText("Choose Worker"));
    btnChooseWorker->setMinimumSize(140, 44);
    connect(btnChooseWorker, &TVelmorButton::clicked, this, &TfrmChooseCommission::btnChooseWorkerClick);
    edtRate = new QLineEdit(this);
    edtRate->setObjectName(ccmText("edtRate"));
    edtRate->setAlignment(Qt::AlignRight);
    edtRate->setMinimumHeight(34);
    // Three digits hold every rate up to 100; a longer text could not be a rate at all.
    edtRate->setMaxLength(3);
    edtRate->installEventFilter(this);
    TouchPanel::OpenOnTouch(edtRate);

    QHBoxLayout* buttons = MakeOkCancelRow(this, &btnChoose, &btnCancel);
    btnChoose->setObjectName(ccmText("btnChoose"));
    btnChoose->SetCaption(Tr(176, ccmText("Choose")));
    agTranslator::SetTextTag(btnChoose, 176);
    btnChoose->SetDefault(true);
    connect(btnChoose, &TVelmorButton::clicked, this, &TfrmChooseCommission::btnChooseClick);

    auto* grid = new QGridLayout;
    grid->addWidget(lblItem, 0, 0, 1, 3);
    grid->addWidget(MakeTextLabel(this, ccmText("lblWorkerCaption"), 9208, ccmText("Worker:")), 1, 0);
    grid->addWidget(lblWorker, 1, 1);
    grid->addWidget(btnChooseWorker, 1, 2);
    grid->addWidget(MakeTextLabel(this, ccmText("lblRate"), 9209, ccmText("Commission rate, %:")), 2, 0);
    grid->addWidget(edtRate, 2, 1);
    grid->setColumnStretch(1, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addStretch();
    main->addLayout(buttons);
    resize(460, 220);
    showLine();
    edtRate->setFocus();
}

void TfrmChooseCommission::showLine() {
    lblItem->setText(m_line.itemName);
    lblWorker->setText(m_line.workerName);
    // A rate of 0 shows as an empty box, so "no rate" and 0 look the same; with the box empty,
    // btnChooseClick does nothing.
    edtRate->setText(m_line.rate == 0 ? QString() : QString::number(m_line.rate));
}

bool TfrmChooseCommission::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtRate && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Printable text other than one ASCII digit is swallowed, because returning true stops the
        // event. For example "5" passes, while "a", "-" or a non-ASCII digit do not. Keys with no
        // printable text, such as Backspace or the arrows, still reach the edit. Text that arrives
        // another way is checked again by ParseCommissionRate.
        if (!text.isEmpty() && text[0].isPrint() && !(text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmChooseCommission::btnChooseWorkerClick() {
    // The hostess prompt writes the chosen worker into the line at once.
    const int chosen = DBLogic::ChooseHostess(m_db, m_lineId);
    // 0 means no hostess was chosen, so m_line keeps its worker, name and rate.
    if (chosen == 0)
        return;
    m_line.workerId = chosen;
    QSqlQuery w = Db::Sql::select(m_db, ccmText("select fname, lname from worker where workerid=:workerid"),
                                  {{ccmText("workerid"), chosen}});
    // Only first and last name are used here, without the company that LoadCommissionLine adds. A
    // worker row that is not found gives an empty name.
    m_line.workerName =
        w.next() ? OrderDialogsLogic::ChosenWorkerName(w.value(0).toString(), w.value(1).toString()) : QString();
    // The rate is replaced by the last rate this worker had for this item, or 0 when there is
    // none, overwriting anything typed.
    m_line.rate = OrderDialogsLogic::LastCommissionRate(m_db, m_line.itemId, chosen);
    showLine();
}

void TfrmChooseCommission::btnChooseClick() {
    // An empty rate or a missing worker returns without any message and leaves the dialog open.
    if (edtRate->text().trimmed().isEmpty() || m_line.workerId == 0)
        return;
    QString error;
    const std::optional<int> rate = OrderDialogsLogic::ParseCommissionRate(edtRate->text(), error);
    if (!rate) {
        Services::Prompt().error(QString(), error);
        return;
    }
    // The amount comes from itemPrice as loaded with the line, which is the item table's price and
    // not the order line's price.
    OrderDialogsLogic::WriteCommission(m_db, m_lineId, m_line.workerId, *rate, m_line.itemPrice);
    accept();
}

namespace ChooseCommission {
// Modal, with the result ignored: the database write happens inside btnChooseClick before accept.
void ShowChooseCommission(Db::Database& db, int lineId) {
    TfrmChooseCommission window(db, lineId);
    window.exec();
}
} // namespace ChooseCommission
