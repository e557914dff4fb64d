#pragma once
// The program's application object. A failure that escapes a command (a database error while a list
// scrolls, a connection lost under a button) would otherwise end the program in the cashier's hands:
// Qt does not carry exceptions through its event loop. It is shown as an error instead, the event is
// dropped and the till goes on; whatever the command had written is in its own transaction.

#include <QApplication>

class TTillApplication : public QApplication {
public:
    TTillApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& message);
    bool m_reporting = false; // a failure while the message is shown is only logged
};
