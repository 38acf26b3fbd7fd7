// Account, cash-box and bank-account cards.
#include "service/Context.h"
namespace velor::service {
void AddCardOperations(OperationTable&) {}
} // namespace velor::service
