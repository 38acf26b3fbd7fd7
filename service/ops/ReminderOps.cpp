#include "service/Context.h"
namespace velor::service {
void AddReminderOperations(OperationTable&) {}
} // namespace velor::service
