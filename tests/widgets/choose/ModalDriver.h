#pragma once
// Acts on a modal window once it is up: the test calls OnModal, then the routine that runs exec().

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace TestSupport {

// Runs act on the first visible top-level window of type Form as soon as one shows (polled every
// 10 ms, given up after five seconds). Returns the timer so a test can tell whether it fired.
template <typename Form> QPointer<QTimer> OnModal(std::function<void(Form*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act, tries] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<Form*>(w);
            if (form && form->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(form);
                return;
            }
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

} // namespace TestSupport
