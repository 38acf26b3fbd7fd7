#pragma once

#include "core/Session.h"

#include <QObject>

// The data module: the service session and its one request call (inherited from Session, so
// windows write DM->PostRequest, DM->SessionID, DM->SignIn), and the in-memory record tables
// that every screen shows. One instance lives for the whole program, created by the start-up
// code after the main window; DM points at it.
class TDM final : public QObject, public velor::core::Session {
    Q_OBJECT

public:
    explicit TDM(QObject* parent = nullptr);
    ~TDM() override;

    // ---- record tables ----
};

// The program's data module; null before it is created and after it is destroyed.
extern TDM* DM;
