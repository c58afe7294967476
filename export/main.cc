// orolift-export: the converter's files as GIS layers, polygons and points in longitude and
// latitude.
#include "export/program.h"

int main(int argc, char** argv) {
  return lwm_export::RunExport(argc, argv);
}
