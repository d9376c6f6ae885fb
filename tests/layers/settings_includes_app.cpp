// Must not compile: the settings window sits below the main window.
#include "app/form1.h"
