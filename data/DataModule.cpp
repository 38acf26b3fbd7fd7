#include "data/DataModule.h"

TDM* DM = nullptr;

TDM::TDM(QObject* parent)
    : QObject(parent) {
    if (!DM)
        DM = this;
}

TDM::~TDM() {
    if (DM == this)
        DM = nullptr;
}
