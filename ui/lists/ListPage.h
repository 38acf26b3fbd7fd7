#pragma once

#include <QPointer>
#include <QWidget>

namespace velor::lists {

// What the windows opened from a card-and-movements page (entry, card editor, notes, delete)
// ask of it after a save. The account, cash-box and bank pages implement it; a window keeps the
// page it was opened from and finds it again with PageOf, so a page that is gone is skipped.
class MovementPage {
public:
    virtual ~MovementPage() = default;

    // T_… changed locally: balances, totals and counts again, the cursor on the movement (0:
    // the same rows stay on screen).
    virtual void RefreshMovements(int movementId) = 0;
    // The movements view's header from the card: title, category, totals, the passive banner
    // and the balance label.
    virtual void RefreshAccountHeader() = 0;
    virtual void UpdateReminderBanner(int cardId) = 0;
    virtual void HideChart() = 0;
    // The notes button of the movements view follows the card's note flag.
    virtual void SetCardNoteMark(bool marked) = 0;
    virtual bool MovementsShown() const = 0;
    // The card list's count label after a card was added or removed.
    virtual void UpdateCardCounts() = 0;
};

// A window opened from a page, or from a window opened from one, remembers its opener.
class OpenedFromPage {
public:
    virtual ~OpenedFromPage() = default;
    void setOpener(QWidget* opener) { m_opener = opener; }
    QWidget* opener() const { return m_opener; }

private:
    QPointer<QWidget> m_opener;
};

// The page behind a widget: the widget itself, a parent, or the page its window was opened
// from; null when there is none (any more).
MovementPage* PageOf(QWidget* widget);

} // namespace velor::lists
