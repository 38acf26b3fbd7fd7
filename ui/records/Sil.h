#pragma once

#include "data/DeleteCascade.h"
#include "platform/widgets/ShellDialog.h"

#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velor::widgets {
class Button;
}

// The nine kinds of record the delete confirmation handles.
enum class DeleteKind {
    Firma,
    CariKart,
    CariHareket,
    KasaKart,
    KasaHareket,
    BankaKart,
    BankaHareket,
    Hatirlatma,
    Kategori,
};

// The kind's name as the window shows it ("Kasa Kart", "Hatırlatma" …).
QString DeleteKindName(DeleteKind kind);

// Shows the confirmation for the current row of the kind's table over `owner`, without the
// carried-over refusal (the company window judges its own rows); QDialog::Accepted after the
// deletion.
int OpenDeleteConfirmation(QWidget* owner, DeleteKind kind);

// The one call a screen's delete command makes for the current row of the kind's table (for
// "Hatırlatma" opened by the account reminders window frm_HTCari: X_Hatirlatma's): refuses in a
// carried-over company, otherwise asks for confirmation over `owner`, deletes on the service
// and corrects every table and open list. True when the record was deleted.
bool DeleteCurrentRecord(QWidget* owner, DeleteKind kind);

// A screen or window that lists reminders (the reminder page, an account's reminders) and
// brings its count label and indicators in step after reminders were deleted.
class ReminderListView {
public:
    virtual ~ReminderListView() = default;
    virtual void RemindersDeleted() = 0;
};

// The delete confirmation: what is about to go, the password (cards always, other kinds unless
// the setting "SilSifreSor" is 1), the tick some kinds require, then the request and the local
// consequences. Made on first use, kept and reused.
class Tfrm_Sil final : public velor::widgets::ShellDialog {
    Q_OBJECT
public:
    explicit Tfrm_Sil(QWidget* parent);

    // Shows the window modally for the current row; QDialog::Accepted after the deletion.
    int Open(QWidget* owner, DeleteKind kind);

    DeleteKind kind() const { return m_kind; }
    bool passwordShown() const { return m_askPassword; }
    bool tickShown() const { return m_tickShown; }

    QLabel* HeadingLabel = nullptr;
    QLabel* Label1 = nullptr; // the record
    QLabel* Label2 = nullptr; // the warning
    QLabel* LabelSifre = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* CapsLockLabel = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    velor::widgets::Button* Button1 = nullptr; // Evet
    velor::widgets::Button* Button2 = nullptr; // Hayır

    void EvetClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The record as it was current on opening; the deletion works on this, wherever the
    // cursor moves meanwhile.
    struct Target {
        int id = 0;
        velor::data::DeletedMovement movement;
        int seriesHead = 0; // reminders: TAKSITID
        bool inSeries = false;
        QString description;
    };

    Target readTarget() const;
    bool fromAccountReminders() const;
    bool passwordAccepted();
    bool tickRequired() const;
    bool seriesChosen() const;
    int reminderNumber() const;
    QString request() const;
    bool replyAccepted(const QString& reply) const;
    void applyLocally(const QString& reply);
    void fail(const QString& text, const QString& title, QWidget* focus);
    void updateCapsLock();

    QPointer<QWidget> m_owner;
    DeleteKind m_kind = DeleteKind::CariKart;
    Target m_target;
    bool m_askPassword = true;
    bool m_tickShown = false;
};
