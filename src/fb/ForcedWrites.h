#pragma once
// The database's forced-writes flag (every page written through to the disk at once). A file being
// built from scratch, which is deleted when the build fails, may do without it and have it set
// again once it is complete. Needs the file to have no other attachment in this process.
#include "Firebird.h"

namespace fb {

void setForcedWrites(const ConnectParams &params, bool on);

}
