// The one application object.
#include "app/holtscan_app.h"

CHoltscanApp theApp;
