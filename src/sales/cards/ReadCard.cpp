/*
 * Reads a card for payment. When a reader name is set, TfrmReadCard attaches a handler to that
 * device while it is shown, and a device swipe fills the shared card record and closes the window
 * with OK. With no reader name, the keystrokes of a wedge reader go into a tiny input and keep
 * refreshing Track1. Manual Entry also closes with OK, after which ReadCardData opens the
 * hand-entry window unless Track1 already holds a swipe. The device handler is released in done()
 * and in the destructor.
 */
#include "sales/cards/ReadCard.h"

#include "core/prefs/Prefs.h"
#include "core/state/SalesState.h"
#include "core/text/Tr.h"
#include "sales/cards/EnterCardData.h"
#include "sales/cards/ReadCardLogic.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/i18n/TextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace ReadCard {

// Uses the program's card reader and the MSRLDN preference as the reader name; an empty name means
// a wedge reader.
bool ReadCardData() { return ReadCardData(CardReader(), Preferences::Prefs()->MSRLDN); }

bool ReadCardData(Services::IPOSMSR& reader, const QString& readerName) {
    int result = 0;
    {
        TfrmReadCard window(reader, readerName);
        result = window.exec();
    } // the reader is given back before the manual entry opens
    if (result != QDialog::Accepted)
        return false;
    // A swipe, from the device or the wedge, has already filled Track1, so no hand entry is
    // needed; Manual Entry with Track1 empty goes on to it.
    if (!POSUtils::CardTransData().Track1.isEmpty())
        return true;
    return EnterCardData::AskCardData();
}

} // namespace ReadCard

TfrmReadCard::TfrmReadCard(Services::IPOSMSR& reader, const QString& readerName, QWidget* parent)
    : QDialog(parent), m_reader(reader), m_readerName(readerName) {
    setObjectName(QStringLiteral("frmReadCard"));
    setWindowTitle(Tr(773, QStringLiteral("Reading Card")));
    agTranslator::SetTextTag(this, 773);
    resize(380, 200);

    lblHeader = MakeTextLabel(this, QStringLiteral("lblHeader"), 773, QStringLiteral("Reading Card"));
    SetHeaderFont(lblHeader);

    lblInvitation = MakeTextLabel(this, QStringLiteral("lblInvitation"), 774, QStringLiteral("Swipe a card..."));

    lblError = new QLabel(QStringLiteral("-"), this);
    lblError->setObjectName(QStringLiteral("lblError"));
    lblError->setWordWrap(true);
    lblError->setStyleSheet(QStringLiteral("color: #b00000"));

    // The keystrokes of a wedge reader land here; three pixels wide, so nothing of the track shows.
    edtMSRInput = new QLineEdit(this);
    edtMSRInput->setObjectName(QStringLiteral("edtMSRInput"));
    edtMSRInput->setFixedWidth(3);
    connect(edtMSRInput, &QLineEdit::textChanged, this, &TfrmReadCard::edtMSRInputChange);

    btnOK = new TVelmorButton(this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->SetCaption(Tr(775, QStringLiteral("Manual Entry")));
    agTranslator::SetTextTag(btnOK, 775);
    btnOK->SetModalResult(QDialog::Accepted);
    btnOK->SetDefault(true);
    btnOK->setFocusPolicy(Qt::NoFocus); // the input keeps the focus for the reader's keystrokes
    btnOK->setMinimumSize(120, 40);

    btnCancel = new TVelmorButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->SetCaption(Tr(380, QStringLiteral("Cancel")));
    agTranslator::SetTextTag(btnCancel, 380);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    btnCancel->setFocusPolicy(Qt::NoFocus);
    btnCancel->setMinimumSize(120, 40);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(edtMSRInput);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addSpacing(8);
    layout->addWidget(lblInvitation);
    layout->addWidget(lblError);
    layout->addStretch();
    layout->addLayout(buttons);
    edtMSRInput->setFocus();
}

TfrmReadCard::~TfrmReadCard() { releaseReader(); }

void TfrmReadCard::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // showEvent can run more than once; the focus is reset each time, but the handler is attached
    // only on the first show.
    edtMSRInput->setFocus();
    if (m_activated)
        return;
    m_activated = true;
    // With no reader name the device is never attached, and the wedge input is the only source.
    if (m_readerName.isEmpty())
        return;
    // The handlers hold only a guarded pointer: a late event after the window went reaches nothing.
    QPointer<TfrmReadCard> self(this);
    m_attached = std::make_unique<Devices::ScopedCardHandler>(
        m_reader,
        [self](const Services::TMSRData& card) {
            if (self)
                self->OnCardData(card);
        },
        [self](int resultCode, int extendedCode, int) {
            if (self)
                self->OnCardError(resultCode, extendedCode);
        });
}

void TfrmReadCard::done(int result) {
    // accept, reject and OnCardData all end in done(), so the reader is detached before the modal
    // loop returns.
    releaseReader();
    QDialog::done(result);
}

// The second reset, from the destructor after done(), finds the pointer null and does nothing.
void TfrmReadCard::releaseReader() { m_attached.reset(); }

void TfrmReadCard::OnCardData(const Services::TMSRData& card) {
    // The swipe goes into the shared record before the window closes, and ReadCardData then sees
    // Track1 set.
    ReadCard::TakeSwipe(POSUtils::CardTransData(), card);
    done(QDialog::Accepted);
}

void TfrmReadCard::OnCardError(int resultCode, int extendedCode) {
    // The window stays open for another swipe; the error text replaces the "-" placeholder.
    lblError->setText(ReadCard::ReaderErrorText(resultCode, extendedCode));
    lblInvitation->setText(Tr(793, QStringLiteral("Try to swipe the card again...")));
    agTranslator::SetTextTag(lblInvitation, 793);
}

void TfrmReadCard::edtMSRInputChange(const QString& text) {
    // When a device is named, keystrokes in the input are ignored.
    if (!m_readerName.isEmpty())
        return;
    // Each change parses the whole input again, so Track1 follows the text as it grows; nothing
    // here closes the window.
    POSUtils::CardTransData().Track1 = ReadCard::WedgeTrack1(text);
}
