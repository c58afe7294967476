#pragma once

namespace lwm_export {

/// orolift-export with the command line `argc`, `argv`: writes the GIS layers of the files named
/// and returns the exit status.
int RunExport(int argc, char** argv);

}  // namespace lwm_export
