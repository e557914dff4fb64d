/*
 * Builds the welcome and about dialogs at fixed pixel positions and shows each through
 * ShowFormWithPlacement. The welcome dialog writes its "don't show again" box on every click and
 * sends Escape to Help; the about dialog opens the home page when its drawn logo is clicked.
 * ShowWelcome and ShowAbout create a new form each time and, when a hook has been set through
 * WelcomeHook or AboutHook, queue a call of it with that form, so the hook runs once events are
 * processed rather than inside ShowWelcome before the show call.
 */
#include "app/welcome/WelcomeForm.h"

#include "app/welcome/WelcomeLogic.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "core/text/Tr.h"
#include "platform/shell/Shell.h"
#include "widgets/button/TextButton.h"
#include "widgets/button/VelmorButton.h"
#include "widgets/i18n/FormTranslator.h"
#include "widgets/page/PageModel.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {

// Set from outside through WelcomeHook and AboutHook; while empty, no call is queued.
std::function<void(TfrmWelcome&)> g_welcomeHook;
std::function<void(TfrmAbout&)> g_aboutHook;

void wfFixedDialog(QDialog* d, const char* name, int width, int height) {
    d->setObjectName(QLatin1String(name));
    d->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                      Qt::MSWindowsFixedSizeDialogHint);
    d->setFixedSize(width, height);
    // Centred on the screen until a remembered placement moves it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        d->move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
}

// The maker's logo: drawn, so the program needs no picture file for it.
QPixmap wfLogo(int width, int height) {
    QPixmap pm(width, height);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x0b, 0x24, 0x4a));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // Inset by one pixel so the antialiased edge stays inside the pixmap.
    p.drawRoundedRect(QRectF(1, 1, width - 2, height - 2), 12, 12);
    QFont f(QStringLiteral("Arial"));
    // The letters' height is 11/20 of the logo's in integer pixels: 90 gives 49.
    f.setPixelSize(height * 11 / 20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QStringLiteral("VC"));
    return pm;
}

} // namespace

TfrmWelcome::TfrmWelcome(QWidget* parent) : QDialog(parent) {
    wfFixedDialog(this, "frmWelcome", 408, 200);
    setWindowTitle(Tr(147, QStringLiteral("Welcome")));
    agTranslator::SetTextTag(this, 147);

    lblWelcome = new QLabel(Welcome::WelcomeText(), this);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    agTranslator::SetTextTag(lblWelcome, 148);
    // Positions are fixed pixels inside the 408 by 200 dialog: label, check box and the two
    // buttons stack from the top with 8-pixel margins.
    lblWelcome->setGeometry(8, 8, 392, 112);
    lblWelcome->setFrameStyle(QFrame::Box | QFrame::Sunken);
    lblWelcome->setAlignment(Qt::AlignCenter);
    lblWelcome->setWordWrap(true);
    lblWelcome->setMargin(6);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    lblWelcome->setFont(f);

    chkReminder = new QCheckBox(Tr(139, QStringLiteral("Don't show this message again.")), this);
    chkReminder->setObjectName(QStringLiteral("chkReminder"));
    agTranslator::SetTextTag(chkReminder, 139);
    chkReminder->setGeometry(8, 128, 392, 22);
    // Starts unchecked each time; the setting is written only once the box is clicked.
    chkReminder->setChecked(false);
    // Every click is written at once, whatever way the dialog ends.
    connect(chkReminder, &QCheckBox::clicked, this, [](bool checked) { Welcome::WriteDontShow(checked); });

    btnOK = MakeTextButton(this, QStringLiteral("btnOK"), 45, QStringLiteral("OK"));
    btnOK->setGeometry(208, 158, 92, 34);
    btnOK->SetDefault(true);
    connect(btnOK, &TVelmorButton::clicked, this, &QDialog::accept);

    btnHelp = MakeTextButton(this, QStringLiteral("btnHelp"), 4, QStringLiteral("Help"));
    btnHelp->setGeometry(308, 158, 92, 34);
    btnHelp->SetCancel(true);
    // Help leaves the dialog open; only OK accepts it.
    connect(btnHelp, &TVelmorButton::clicked, this,
            [] { POSUtils::OpenHelpPage(QString::fromLatin1(Welcome::kWelcomeHelpKey)); });
    btnOK->setFocus();
}

void TfrmWelcome::keyPressEvent(QKeyEvent* e) {
    // Plain Escape opens help instead of closing the dialog; with Shift, Ctrl or Alt held the key
    // goes to QDialog's own handling.
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        btnHelp->Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
    wfFixedDialog(this, "frmAbout", 381, 292);
    // The title and product line follow the running flavour.
    setWindowTitle(About::ProductTitle(POSUtils::ProductFlavour()));

    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(130, 20, 120, 90);
    imgLogo->setPixmap(wfLogo(120, 90));
    imgLogo->setCursor(Qt::PointingHandCursor);
    // A label has no click signal, so the filter below catches the release on it.
    imgLogo->installEventFilter(this);

    lblAppName = new QLabel(QString::fromLatin1(About::kAppName), this);
    lblAppName->setObjectName(QStringLiteral("lblAppName"));
    lblAppName->setGeometry(10, 126, 361, 34);
    lblAppName->setAlignment(Qt::AlignCenter);
    QFont nameFont(QStringLiteral("Tahoma"));
    nameFont.setPixelSize(22);
    nameFont.setBold(true);
    lblAppName->setFont(nameFont);

    QFont versionFont(QStringLiteral("Tahoma"));
    versionFont.setPixelSize(14);
    lblProductLine = new QLabel(About::ProductLineName(POSUtils::ProductFlavour()), this);
    lblProductLine->setObjectName(QStringLiteral("lblProductLine"));
    lblProductLine->setGeometry(10, 162, 361, 24);
    lblProductLine->setAlignment(Qt::AlignCenter);
    lblProductLine->setFont(versionFont);

    lblVersion = new QLabel(About::VersionText(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(10, 192, 361, 24);
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setFont(versionFont);

    btOk = MakeTextButton(this, QStringLiteral("btOk"), 45, QStringLiteral("OK"));
    btOk->setGeometry(140, 234, 100, 40);
    btOk->SetDefault(true);
    btOk->SetCancel(true);
    connect(btOk, &TVelmorButton::clicked, this, &QDialog::accept);
    btOk->setFocus();
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* e) {
    // Only a left-button release on the logo is taken and consumed; every other event goes on to
    // QDialog.
    if (watched == imgLogo && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        ShellOpen(About::HomePageAddress());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

namespace Welcome {

std::function<void(TfrmWelcome&)>& WelcomeHook() { return g_welcomeHook; }

void ShowWelcome() {
    auto* form = new TfrmWelcome;
    if (g_welcomeHook)
        QMetaObject::invokeMethod(
            form, [form] { g_welcomeHook(*form); }, Qt::QueuedConnection);
    POSUtils::ShowFormWithPlacement(form, true, true);
    POSUtils::CloseFormWithPlacement(form, true);
    POSUtils::SettingsConfirmed(); // "Do not show again"
}

} // namespace Welcome

namespace About {

std::function<void(TfrmAbout&)>& AboutHook() { return g_aboutHook; }

void ShowAbout() {
    auto* form = new TfrmAbout;
    if (g_aboutHook)
        QMetaObject::invokeMethod(
            form, [form] { g_aboutHook(*form); }, Qt::QueuedConnection);
    POSUtils::ShowFormWithPlacement(form, true, true);
    POSUtils::CloseFormWithPlacement(form, true);
}

} // namespace About
