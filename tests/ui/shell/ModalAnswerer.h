/*
 * A test helper polls every 15 ms for the active modal widget. For each visible one it records the
 * object name, plus the title and message text when the widget is a Tfrm_Msg, then runs the oldest
 * queued action on it. Actions are queued with then() before the code under test opens its
 * windows, and click() and escape() build the usual ones. The timer only fires while an event loop
 * runs, so windows are answered during a nested loop such as a modal exec.
 */
#pragma once

#include "platform/widgets/Msg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace velor::shell::test {

// Answers the modal windows the code under test opens, one queued action per window, and
// records every message box it saw. Without a queued action a window gets Esc.
class ModalAnswerer final : public QObject {
public:
    using Action = std::function<void(QWidget* modal)>;

    struct Seen {
        QString title;
        QString text;
        QString objectName;
    };

    ModalAnswerer() {
        // Nothing marks a modal as handled, so one that is still open at the next tick is recorded
        // again and takes the next action. Each action must close or replace its window.
        m_timer.setInterval(15);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    void then(Action action) { m_actions.push_back(std::move(action)); }

    static Action click(const QString& caption) {
        return [caption](QWidget* modal) {
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && b->text() == caption) {
                    b->click();
                    return;
                }
            }
            // A missing caption fails the test but still sends Esc, so the modal can close and its
            // nested loop can end.
            ADD_FAILURE() << "no visible button " << caption.toStdString();
            QTest::keyClick(modal, Qt::Key_Escape);
        };
    }
    static Action escape() {
        return [](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key_Escape);
        };
    }

    std::vector<Seen> seen;
    int unexpected = 0;

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        // A hidden or absent modal records nothing and takes nothing from the queue.
        if (!modal || !modal->isVisible())
            return;
        Seen s;
        s.objectName = modal->objectName();
        if (auto* box = qobject_cast<Tfrm_Msg*>(modal)) {
            s.title = box->TitleLabel->text();
            s.text = box->MessageLabel->text();
        }
        seen.push_back(s);
        if (m_actions.empty()) {
            ++unexpected;
            QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        // Actions run first in, first out. The action is moved out and popped before it runs, so
        // an action that queues more sees the queue without itself.
        Action action = std::move(m_actions.front());
        m_actions.pop_front();
        action(modal);
    }

    QTimer m_timer;
    std::deque<Action> m_actions;
};

} // namespace velor::shell::test
