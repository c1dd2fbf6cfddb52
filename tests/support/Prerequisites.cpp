#include "support/Prerequisites.h"

namespace Prerequisites {

bool required()
{
    return !qEnvironmentVariableIsEmpty("CI");
}

} // namespace Prerequisites
