#pragma once
// "Reading Card": waits for a swipe before a card charge. With a reader name (MSRLDN) the window takes
// over the reader's handler pair while it is open and gives back exactly the pair (and enabled state)
// that was there before, however it closes. Without one, a keyboard-wedge reader types the tracks into
// the narrow focused input and its Enter presses "Manual Entry", the default button.

#include "core/services/Devices.h"
#include "core/devices/HandlerStack.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class TVelmorButton;

namespace ReadCard {
// Reads a card into POSUtils::CardTransData() through the program's reader (SetCardReader) and the
// preference MSRLDN. True when a swipe gave track 1; when the window closed with OK without track 1
// (a swipe without it, or "Manual Entry") the manual entry window decides. Cancel gives false.
bool ReadCardData();
// The same with a given reader and reader name (tests, and callers that hold the reader).
bool ReadCardData(Services::IPOSMSR& reader, const QString& readerName);
} // namespace ReadCard

class TfrmReadCard : public QDialog {
    Q_OBJECT
    Q_CLASSINFO("velmorClass", "TfrmReadCard")
public:
    static constexpr int mrCancel = 2;

    TfrmReadCard(Services::IPOSMSR& reader, const QString& readerName, QWidget* parent = nullptr);
    ~TfrmReadCard() override;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCardData(const Services::TMSRData& card);
    void OnCardError(int resultCode, int extendedCode);
    void edtMSRInputChange(const QString& text);
    void releaseReader();

    Services::IPOSMSR& m_reader;
    QString m_readerName;
    std::unique_ptr<Devices::ScopedCardHandler> m_attached;
    bool m_activated = false;

    QLabel* lblHeader;
    QLabel* lblInvitation;
    QLabel* lblError;
    QLineEdit* edtMSRInput;
    TVelmorButton* btnOK;
    TVelmorButton* btnCancel;
};
