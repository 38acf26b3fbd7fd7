#pragma once

#include "platform/widgets/Msg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace velor::test {

// Answers the modal windows the code under test opens, one queued action per window, and
// records each window it saw. A window without a queued action is counted as unexpected and
// closed with Esc (with "&Tamam" where only message boxes are answered and the box shows it).
//
// Checks placed inside an action pass unnoticed when the window never opens, so a test asserts
// answered() (or what seen holds); an action still queued when the answerer goes is a failure.
class ModalAnswerer final : public QObject {
public:
    using Action = std::function<void(QWidget* modal)>;

    enum class Scope {
        AnyWindow,
        // Only ShowMsg boxes; other modal windows are left to the test (an entry window it
        // drives itself).
        MessageBoxes,
    };

    struct Seen {
        QString objectName;
        bool messageBox = false;
        QString title; // of a message box
        QString text;  // of a message box
    };

    explicit ModalAnswerer(Scope scope = Scope::AnyWindow)
        : m_scope(scope) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    ~ModalAnswerer() override {
        if (!m_actions.empty())
            ADD_FAILURE() << m_actions.size()
                          << " queued answer(s) never used: the window did not open";
    }

    void then(Action action) { m_actions.push_back(std::move(action)); }
    // A message box answered with one of Tfrm_Msg's results.
    void then(Tfrm_Msg::Result result) { then(answer(result)); }

    static Action click(const QString& caption) {
        return [caption](QWidget* modal) {
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && b->text() == caption) {
                    b->click();
                    return;
                }
            }
            ADD_FAILURE() << "no visible button " << caption.toStdString();
            QTest::keyClick(modal, Qt::Key_Escape);
        };
    }
    static Action escape() {
        return [](QWidget* modal) {
            QTest::keyClick(modal, Qt::Key_Escape);
        };
    }
    static Action answer(Tfrm_Msg::Result result) {
        return [result](QWidget* modal) {
            auto* box = qobject_cast<Tfrm_Msg*>(modal);
            if (!box) {
                ADD_FAILURE() << "expected a message box, got "
                              << modal->objectName().toStdString();
                QTest::keyClick(modal, Qt::Key_Escape);
                return;
            }
            QPushButton* button = result == Tfrm_Msg::Evet    ? box->EvetButton
                                  : result == Tfrm_Msg::Hayir ? box->HayirButton
                                  : result == Tfrm_Msg::Tamam ? box->TamamButton
                                                              : nullptr;
            if (button && button->isVisible()) {
                button->click();
                return;
            }
            ADD_FAILURE() << "the message box has no visible button for result " << result;
            box->reject();
        };
    }

    // Windows answered by a queued action.
    int answered() const { return m_answered; }
    // Titles and texts of the message boxes seen, in order.
    QStringList titles() const { return boxTexts(&Seen::title); }
    QStringList texts() const { return boxTexts(&Seen::text); }

    std::vector<Seen> seen;
    int unexpected = 0;

private:
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        auto* box = qobject_cast<Tfrm_Msg*>(modal);
        if (!box && m_scope == Scope::MessageBoxes)
            return;
        Seen s;
        s.objectName = modal->objectName();
        if (box) {
            s.messageBox = true;
            s.title = box->TitleLabel->text();
            s.text = box->MessageLabel->text();
        }
        seen.push_back(s);
        if (m_actions.empty()) {
            ++unexpected;
            if (box && m_scope == Scope::MessageBoxes && box->TamamButton->isVisible())
                box->TamamButton->click();
            else
                QTest::keyClick(modal, Qt::Key_Escape);
            return;
        }
        Action action = std::move(m_actions.front());
        m_actions.pop_front();
        ++m_answered;
        action(modal);
    }

    QStringList boxTexts(QString Seen::*member) const {
        QStringList out;
        for (const Seen& s : seen) {
            if (s.messageBox)
                out << s.*member;
        }
        return out;
    }

    Scope m_scope;
    QTimer m_timer;
    std::deque<Action> m_actions;
    int m_answered = 0;
};

} // namespace velor::test
