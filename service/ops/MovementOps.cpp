#include "service/Context.h"
namespace velor::service {
void AddMovementOperations(OperationTable&) {}
} // namespace velor::service
