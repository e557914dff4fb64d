/*
 * Receives refresh broadcasts over UDP and applies them to the current page. TRefreshListener
 * binds a shared socket, and readPending passes each arriving datagram to HandleDatagram.
 * HandleDatagram turns the datagram's text into a RefreshKind and calls the matching refresh only
 * when the current page offers it. Start and Stop also switch POSUtils' UDP-server flag, so the
 * flag follows whether a socket is bound.
 */
#include "app/main/RefreshListener.h"

#include "core/logon/Workstation.h"

#include "core/services/MainPages.h"
#include "core/state/Flavour.h"
#include "core/state/Settings.h"
#include "widgets/page/PageModel.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QWidget>

namespace MainParts {

// Bytes after the first zero byte are dropped, so "2\0xyz" reads as "2"; a datagram with no zero
// byte is kept whole.
QString DatagramText(const QByteArray& datagram) {
    const int zero = datagram.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? datagram : datagram.left(zero));
}

// Only an exact match counts, so "1 " or "12" give None.
RefreshKind RefreshKindOf(const QString& text) {
    if (text == QLatin1String("1"))
        return RefreshKind::KitchenBar;
    if (text == QLatin1String("2"))
        return RefreshKind::OrderList;
    return RefreshKind::None;
}

// The result is also None when the kind matches but the current page is not of that kind, or when
// there is no current page, since dynamic_cast of null gives null.
RefreshKind HandleDatagram(const QByteArray& datagram) {
    QWidget* page = POSUtils::CurrentPage();
    switch (RefreshKindOf(DatagramText(datagram))) {
    case RefreshKind::KitchenBar:
        if (auto* kitchen = dynamic_cast<Services::IKitchenBarPage*>(page)) {
            kitchen->RefreshWithSound();
            return RefreshKind::KitchenBar;
        }
        break;
    case RefreshKind::OrderList:
        if (auto* list = dynamic_cast<Services::IOrderListPage*>(page)) {
            list->RefreshList();
            return RefreshKind::OrderList;
        }
        break;
    case RefreshKind::None: break;
    }
    return RefreshKind::None;
}

bool RefreshListenerWanted() {
    return POSUtils::ProductFlavour() == 0 && !POSUtils::Settings().KitchenBarNewItemsSound.isEmpty();
}

TRefreshListener::TRefreshListener(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("srvUDP")); }

TRefreshListener::~TRefreshListener() { Stop(); }

// Stop runs first, so a second Start closes the old socket before binding anew. After a failed
// bind nothing stays bound and the UDP-server flag is not switched on.
bool TRefreshListener::Start(const QHostAddress& address, quint16 port) {
    Stop();
    m_socket = new QUdpSocket(this);
    // Other programs of the shop (and a second listener on this computer) share the port.
    if (!m_socket->bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &TRefreshListener::readPending);
    POSUtils::SetUdpServerActive(true); // this workstation's refresh broadcasts go out from now on
    return true;
}

// Does nothing when no socket is bound, so the destructor may call it after an explicit Stop.
void TRefreshListener::Stop() {
    if (!m_socket)
        return;
    m_socket->close();
    delete m_socket;
    m_socket = nullptr;
    POSUtils::SetUdpServerActive(false);
}

bool TRefreshListener::Active() const { return m_socket != nullptr; }

quint16 TRefreshListener::Port() const { return m_socket ? m_socket->localPort() : 0; }

// Loops until the queue is empty, because one readyRead may stand for several datagrams. Each
// datagram emits datagramHandled, even when the result is None.
void TRefreshListener::readPending() {
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket->receiveDatagram();
        const RefreshKind kind = HandleDatagram(datagram.data());
        emit datagramHandled(kind);
    }
}

} // namespace MainParts
