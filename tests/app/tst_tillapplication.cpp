// A failure escaping a command is shown, the event is dropped and the program goes on.

#include "app/TillApplication.h"
#include "core/db/Database.h"
#include "core/services/Prompt.h"

#include <QTimer>
#include <QtTest>

#include <stdexcept>

namespace {

// Checks that a failure thrown from an event handler, while TTillApplication delivers events, is
// handed to the installed prompt as an error message, and that later events are still delivered.
// RecordingPrompt stands in as the prompt and records each error text. Thrower throws whatever its
// toThrow holds on each QEvent::User. A failure raised from inside the prompt's own error call is
// expected to bring no further message.
class RecordingPrompt : public Services::IPrompt {
public:
    // Installs itself and keeps the prompt it replaced; the destructor puts that one back.
    RecordingPrompt() { m_previous = Services::SetPrompt(this); }
    ~RecordingPrompt() override { Services::SetPrompt(m_previous); }
    QStringList errors;
    std::function<void()> onError;
    bool askOkCancel(const QString&, const QString&) override { return false; }
    void information(const QString&, const QString&) override {}
    void error(const QString&, const QString& text) override {
        errors << text;
        if (onError)
            onError();
    }
    void setBusy(bool) override {}
    void processEvents() override {}

private:
    Services::IPrompt* m_previous = nullptr;
};

// Throws what it is told to from its event handler.
class Thrower : public QObject {
public:
    std::function<void()> toThrow;
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        // handled is counted before the throw, so it counts failing attempts as well.
        toThrow();
        return true;
    }
};

} // namespace

class TestTillApplication : public QObject {
    Q_OBJECT
private slots:
    void failuresAreShownAndTheLoopGoesOn() {
        RecordingPrompt prompt;
        Thrower thrower;
        thrower.toThrow = [] { throw Db::SqlError(QStringLiteral("connection shutdown")); };
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(thrower.handled, 1);
        QCOMPARE(prompt.errors, QStringList{QStringLiteral("connection shutdown")});

        thrower.toThrow = [] { throw std::runtime_error("out of paper"); };
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(prompt.errors.size(), 2);
        QCOMPARE(prompt.errors.last(), QStringLiteral("out of paper"));

        // A failure while the message is up is not shown a second time (no cascade of boxes).
        prompt.onError = [&] {
            prompt.onError = nullptr;
            QEvent nested(QEvent::User);
            QCoreApplication::sendEvent(&thrower, &nested);
        };
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        // Four events in all: three posted plus the nested one sent from the prompt. Only three
        // errors means the nested failure reached no message.
        QTRY_COMPARE(thrower.handled, 4);
        QCOMPARE(prompt.errors.size(), 3);
    }
};

int main(int argc, char** argv) {
    // Uses Qt's offscreen platform so the application can start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TTillApplication app(argc, argv);
    TestTillApplication test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tillapplication.moc"
