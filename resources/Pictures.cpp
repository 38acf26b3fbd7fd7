#include "resources/Pictures.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function of its own and must stand outside any namespace.
static void initVelorResource() {
    Q_INIT_RESOURCE(velor);
}

namespace velor::resources {

void InitPictures() {
    static const bool done = [] {
        initVelorResource();
        return true;
    }();
    (void)done;
}

} // namespace velor::resources
