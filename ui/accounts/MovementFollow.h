#pragma once

#include "platform/table/RecordTable.h"
#include "ui/lists/MovementSave.h"

#include <QString>

class QWidget;

namespace velor::accounts {

// A movement just saved, shown on every screen at once: the account, cash box and bank
// account it names take the totals of the reply (and so do a cash box or bank account it was
// moved away from); every loaded movement list whose card it names holds it, those whose card
// it no longer names lose it; the account, cash and bank pages refresh what changed.
struct SavedMovementView {
    const velor::lists::MovementPayload& movement;
    int did = 0;
    bool isNew = true;
    bool noted = false; // a note was written with the new movement
    const QString& reply;
    // The list the window has written itself (the one its page shows), or null.
    velor::table::RecordTable* written = nullptr;
};

// `window`: the entry window; its page (PageOf) selects the new movement.
void ShowSavedMovement(QWidget* window, const SavedMovementView& saved);

} // namespace velor::accounts
