/*
 * Catches any exception that escapes an event handler in notify, logs it, shows it once through
 * report, and answers the event as unhandled.
 */
#include "app/TillApplication.h"

#include "core/db/Database.h"
#include "core/services/Prompt.h"
#include "core/text/Tr.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcTill, "velmor.app")
} // namespace

TTillApplication::TTillApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TTillApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Db::SqlError& e) {
        report(e.message());
    } catch (const std::exception& e) {
        report(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void TTillApplication::report(const QString& message) {
    qCCritical(lcTill).noquote() << "command failed:" << message;
    // The message box runs its own event loop, so a failure raised while it is open comes back
    // here and is only logged; boxes never stack.
    if (m_reporting)
        return;
    m_reporting = true;
    Services::Prompt().error(Tr(776, QStringLiteral("Error")), message);
    m_reporting = false;
}
