/*
 * Builds the tables and makes the first instance DM.
 */
#include "data/DataModule.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent)
    : QObject(parent) {
    setupTables();
    if (!DM)
        DM = this;
}

TDM::~TDM() {
    if (DM == this)
        DM = nullptr;
}
