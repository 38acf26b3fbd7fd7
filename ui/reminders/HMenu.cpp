/*
 * Builds the six rows of the reminder add menu and passes the chosen type code to a callback that
 * is set each time the menu opens. ReminderAddItems supplies the rows to the Tfrm_CMenu base at
 * construction. ShowAddMenu stores the callback in m_add and then opens the menu. The base's
 * chosen signal, connected once in the constructor, forwards the type to whatever m_add holds when
 * it fires.
 */
#include "ui/reminders/HMenu.h"

namespace {

// Turns the five byte strings into one AddMenuItem. Caption, party, hint and example are read as
// UTF-8 because they hold Turkish letters, and the one-letter type code is read as Latin-1. The
// second field is left as an empty QString.
velor::lists::AddMenuItem item(const char* caption, const char* party, const char* hint,
                               const char* example, const char* type) {
    return {QString::fromUtf8(caption), QString(),
            QString::fromUtf8(party),   QString::fromUtf8(hint),
            QString::fromUtf8(example), QString::fromLatin1(type)};
}

} // namespace

// Each call builds a fresh list of six rows: three with party Müşteri and three with Tedarikçi.
// The last argument of each row is the type code that the chosen signal carries back.
QList<velor::lists::AddMenuItem> ReminderAddItems() {
    // The hints as stored: the purpose, "##", the example with "#" line breaks.
    return {
        item("Tahsilat", "Müşteri",
             "Müşteriden ileride alınacak tahsilatın takibi için hatırlatma oluşturur. ",
             "Örneğin, herhangi bir borç işlemine karşılık, bu borcun ileride#tahsilatı ve "
             "takibi için kullanılır.",
             "A"),
        item("Alınan Çek", "Müşteri",
             "Müşteriden alınan çek veya çeklerin takibi için hatırlatma oluşturur. ",
             "Örneğin, herhangi bir borç işlemine karşılık, müşteriden alınan çeklerin#tahsilatı "
             "ve takibi için kullanılır.",
             "C"),
        item("Alınan Senet", "Müşteri",
             "Müşteriden alınan senet veya senetlerin takibi için hatırlatma oluşturur. ",
             "Örneğin, herhangi bir borç işlemine karşılık, müşteriden alınan "
             "senetlerin#tahsilatı ve takibi için kullanılır.",
             "E"),
        item("Ödeme", "Tedarikçi",
             "Tedarikçiye ileride yapılacak ödemenin takibi için hatırlatma oluşturur. ",
             "Örneğin, herhangi bir alacak işlemine karşılık, bu alacağın ileride#ödemesi ve "
             "takibi için kullanılır.",
             "B"),
        item("Verilen Çek", "Tedarikçi",
             "Tedarikçiye verilen çek veya çeklerin takibi için hatırlatma oluşturur. ",
             "Örneğin, herhangi bir alacak işlemine karşılık, tedarikçiye verilen çeklerin#ödemesi "
             "ve takibi için kullanılır.",
             "D"),
        item("Verilen Senet", "Tedarikçi",
             "Tedarikçiye verilen senet veya senetlerin takibi için hatırlatma oluşturur. ",
             "Örneğin, herhangi bir alacak işlemine karşılık, tedarikçiye verilen "
             "senetlerin#ödemesi ve takibi için kullanılır.",
             "F"),
    };
}

Tfrm_HMenu::Tfrm_HMenu(QWidget* parent)
    : Tfrm_CMenu(ReminderAddItems(), parent) {
    setObjectName(QStringLiteral("frm_HMenu"));
    // Connected once for the menu's lifetime. The lambda reads m_add when the signal fires, so a
    // later ShowAddMenu replaces the receiver without reconnecting.
    connect(this, &Tfrm_CMenu::chosen, this, [this](const QString& type) {
        // An empty std::function is skipped, so a choice made before any ShowAddMenu does nothing
        // instead of throwing bad_function_call.
        if (m_add)
            m_add(type);
    });
}

void Tfrm_HMenu::ShowAddMenu(QWidget* anchor, QChar mode, std::function<void(const QString&)> add) {
    // Stored before Open, so a choice made while the menu is open finds the new callback.
    m_add = std::move(add);
    Open(anchor, mode);
}
