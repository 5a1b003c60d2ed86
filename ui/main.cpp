// kvx7300edit [DATABASE.qcf]: the editor's entry point.
#include "ui/zelmorix_app.h"

wxIMPLEMENT_APP(ZelmorixApp);
